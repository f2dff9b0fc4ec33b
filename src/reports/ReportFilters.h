#pragma once
// The report state the main window keeps while it lives: what the reports
// are narrowed to, whether the report dates apply, the columns the user hid
// and their widths, the report shown and a custom report's name, dates and
// currency, and the count of summary rows of the report last run. The
// filter, column and custom report dialogs read and write it; the runner
// turns it into SQL; Back and Forward record and restore it.
#include <QString>

namespace cv {

// The filters the filter dialog edits, one kind at a time.
enum class FilterKind { Account, Category, Payee, Investment, Keyword };
// The word a kind is known by in the filter dialog's tag: "ACCOUNT",
// "CATEGORY", "PAYEE", "INVESTMENT" or "KEYWORD".
QString filterKindWord(FilterKind kind);

struct ReportFilters {
    // Id lists: record ids as decimal text joined by "," without blanks;
    // "" means the filter is off.
    QString FilterAccount;
    QString FilterCategory;   // with FilterCategoryParent 1: every row of each chosen parent
    QString FilterPayee;
    QString FilterInvestment; // PayeeIDs of investments
    // Investment action codes (1 to 6) joined by ","; "" = every action.
    QString FilterInvestmentAction;
    QString FilterKeyword;
    // Searched for as a substring; "" = no text condition.
    QString FilterText;
    // Payment type ids for the next run only: the runner uses and clears it.
    QString FilterPayment;
    // 1: the category reports fold sub-categories into their parent.
    short FilterCategoryParent = 0;
    // The report date range applies (the report page's "Set" box).
    bool FilterDate = false;

    // Header texts of the hidden columns joined by ","; widths joined by "|".
    QString ColumnExclude;
    QString ColumnWidths;
    // The custom report on show ("" for a predefined one), the report number
    // of the report last run (0 after a heading row), a custom report's date
    // range ("start#end") and its currency (a CurrencyID as text, "" none).
    QString CustomReportName;
    short CustomReport = 0;
    QString CustomDate;
    QString CustomCurr;

    // The one count of summary (bold total) rows of the report last run:
    // the runner sets it to 0, each summary row written adds 1. The chart
    // and the sort read the data rows as the rows before them.
    long ReportTotalRows = 0;
    // The other names the report code uses for the same counter.
    long& mNonDataRows() { return ReportTotalRows; }
    long& mReportTotalRows() { return ReportTotalRows; }

    // Empties the seven filters and FilterCategoryParent (Remove Filters);
    // dates, columns, currency and FilterPayment stay.
    void clearFilters();
};

// An id list read back from outside (a saved custom report, the history):
// rebuilt from its integer items, joined by ","; items that are not 32-bit
// integers are dropped; "" when none is left.
QString readIdList(const QString& stored);
// Investment action codes read back from outside: the codes 1 to 6 among
// the items, rebuilt as above; "0" (the old "every action") reads as "".
QString readInvestmentAction(const QString& stored);
// Every filter of a state read back from outside, passed through the two
// readers above (the text filter stays as typed).
void sanitiseFilters(ReportFilters& filters);

} // namespace cv
