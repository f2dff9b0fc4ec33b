#pragma once
// A report as a table before it is a list: its columns (titles and type
// letters), its data rows and the bold summary rows after them. Each row has
// a key ("counter*id" for data rows, "counter*" for summary rows), an icon,
// bold and colour, and cells that keep their number beside their text, so
// that sorts, charts and tests need not read formatted text back. A thin
// view (reportframe/ReportListView) fills the report list from it.
#include <QDate>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace cv {

struct ReportColumn {
    QString title;
    // "D" date, "N" numeric, "T" text with its own width, "" (or anything
    // else) plain text; compared exactly, with case.
    QString type;
};

struct ReportCell {
    QString text;
    // The value behind a numeric or date cell (a date as its Julian day);
    // NaN when the cell carries no number.
    double number = std::numeric_limits<double>::quiet_NaN();
    bool bold = false;
    bool hasNumber() const { return !std::isnan(number); }
};

struct ReportRow {
    QString key;
    bool summary = false;   // a bold total row after the data rows
    QString icon;           // "PLUS" for data rows, "" for summary rows
    bool bold = false;
    long foreColour = -1;   // 0x00BBGGRR, -1 for the list's own colour
    // Cell 0 is the row's own text; cell k is sub-item k.
    std::vector<ReportCell> cells;

    QString text(int cell) const { return cell >= 0 && cell < int(cells.size()) ? cells[cell].text : QString(); }
    double number(int cell) const {
        return cell >= 0 && cell < int(cells.size()) ? cells[cell].number : std::numeric_limits<double>::quiet_NaN();
    }
    // The id behind a data row: the key's text after its last "*" ("" for a summary row).
    QString id() const;
};

// The data rows of a long listing kept as values (ids, days, amounts, the
// ids behind names) rather than as texts: a cell's text is made when a
// list, a printout, a copy or an export asks for it, so a listing of a
// million rows holds tens of bytes a row instead of a text per cell. Rows
// count from 0 in the order the store was made. Its rows are data rows with
// one icon, neither bold nor coloured; it never changes once made.
class ReportRowStore {
public:
    virtual ~ReportRowStore() = default;
    virtual size_t size() const = 0;
    // The id after the "*" of the row's key.
    virtual qint64 id(size_t row) const = 0;
    // Cells a row has (cell 0 the row's text).
    virtual int cellCount() const = 0;
    virtual QString text(size_t row, int cell) const = 0;
    // The value behind a numeric or date cell (a day as its Julian day);
    // NaN when the cell carries no number.
    virtual double number(size_t row, int cell) const = 0;
    virtual QString icon() const = 0;
    // The sort key of a text cell for every row: texts equal without
    // regard to case share a rank, and ranks follow the case-folded texts'
    // order. By default the texts are made and ranked; a store whose cell
    // names one of a few records ranks the names instead.
    virtual std::vector<quint32> textRanks(int cell) const;
    // Texts of the cell among which are its longest (by character count),
    // for fitting the column; by default every row's text.
    virtual std::vector<QString> longestTexts(int cell, size_t count) const;
};

// The rows of a table as a list shows them: the store's rows first (in
// their sorted order), then the rows kept whole (the summary rows). A copy
// shares what it shows and stays as it is when the table changes.
class ReportRowsView {
public:
    int rowCount() const { return int(storeRows() + (m_rows ? m_rows->size() : 0)); }
    int storeRows() const { return m_store ? int(m_store->size()) : 0; }
    bool fromStore(int row) const { return row < storeRows(); }
    // Row r's key, text of a cell, number, bold, colour and icon (cells as in ReportRow).
    QString key(int row) const;
    int cellCount(int row) const;
    QString text(int row, int cell) const;
    double number(int row, int cell) const;
    bool bold(int row, int cell) const;
    long foreColour(int row) const;
    QString icon(int row) const;
    // The row made whole (a copy for a store row).
    ReportRow row(int row) const;
    // The store row shown at r.
    size_t storeIndex(int row) const { return m_order ? (*m_order)[size_t(row)] : size_t(row); }
    const ReportRowStore* store() const { return m_store.get(); }
    const std::vector<ReportRow>* wholeRows() const { return m_rows.get(); }

private:
    friend class ReportTable;
    std::shared_ptr<const ReportRowStore> m_store;
    std::shared_ptr<const std::vector<quint32>> m_order; // null: the store's own order
    long m_firstCounter = 1;                             // the counter of the store's row 0
    std::shared_ptr<std::vector<ReportRow>> m_rows = std::make_shared<std::vector<ReportRow>>();
};

// Amount text in the regional number format (grouping, negative sign) with
// the given number of decimals (the regional 2 by default).
QString reportAmountText(double value, int decimals = 2);
// A day in the regional short date form ("" for an invalid one), as a
// report's date cells show it.
QString reportDateText(const QDate& date);

class ReportTable {
public:
    // Rows from which a table no longer shown is let go of on a worker thread.
    static constexpr size_t kRowsReleasedInBackground = 2000;

    // The summary rows are counted in the table's own counter, or in the
    // one given (the report state's ReportTotalRows), which must outlive it.
    ReportTable();
    explicit ReportTable(long& totalRowsCounter);

    // Rows and columns removed; the row counter and the summary count to 0.
    void clear();

    // ---- columns, from the runner's comma lists (a trailing "," gives a
    // last, untitled column; "" gives no column)
    void setColumns(const QString& titleList, const QString& typeList);
    const std::vector<ReportColumn>& columns() const { return m_columns; }
    QString titleList() const { return m_titleList; }
    QString typeList() const { return m_typeList; }

    // ---- rows
    // A data row keyed by the next counter value, "*" and id, with the icon
    // "PLUS". The reference stays valid until the next row is added.
    ReportRow& addDataRow(const QString& id, const QString& text);
    // The same for a numeric id (long listings: the key is made in one go).
    ReportRow& addDataRow(qint64 id, QString text);
    // A long listing's data rows in one go: row i is keyed by the next
    // counter value, "*" and ids[i], with the icon "PLUS" and an empty
    // cell 0; fill(worker, i, row) then writes its cells. With many rows
    // they are filled on up to kMaxFillWorkers threads at once (worker is
    // the thread's number, from 0, for data kept per thread): fill may only
    // read what the rows share and write to the row it is given. The
    // regional formats are worked out before, so the setters are safe to
    // call from fill.
    static constexpr int kMaxFillWorkers = 8;
    void addDataRows(const std::vector<qint64>& ids,
                     const std::function<void(int worker, size_t i, ReportRow& row)>& fill);
    // Room for this many more rows, made once before a long listing.
    void reserveRows(size_t more) { ownRows().reserve(m_view.m_rows->size() + more); }
    // A long listing's data rows as values: the store's rows become the
    // table's data rows, keyed by the next counter values, "*" and their
    // ids. Only on a table without rows; the summary rows follow.
    void setRowStore(std::shared_ptr<const ReportRowStore> store);
    // A bold summary row keyed by the next counter value and "*", no icon;
    // adds 1 to ReportTotalRows.
    ReportRow& addSummaryRow(const QString& text);
    // The counter's next value is skipped or repeated by reports that key
    // two rows alike (the cash flow's opening row); normally untouched.
    long rowCounter() const { return m_counter; }
    void setRowCounter(long value) { m_counter = value; }

    // Cell k of a row (0 the row text, k sub-item k); the row grows as needed.
    static void setText(ReportRow& row, int cell, const QString& text);
    static void setText(ReportRow& row, int cell, QString&& text);
    // An amount: its regional text and its number; bold when asked.
    static void setAmount(ReportRow& row, int cell, double value, bool bold = false, int decimals = 2);
    // A count ("Records"): the integer text and its number.
    static void setCount(ReportRow& row, int cell, long long value, bool bold = false);
    // A date: the regional short date and its day number.
    static void setDate(ReportRow& row, int cell, const QDate& date);

    int rowCount() const { return m_view.rowCount(); }
    // Row index (from 0) as a whole row. A table whose data rows are kept
    // in a store makes them whole first: tests and short reports only; a
    // long listing is read through text(), number() and key().
    const ReportRow& row(int index) const { return rows()[size_t(index)]; }
    ReportRow& row(int index) { return ownRows()[size_t(index)]; }
    // Every row whole (made whole first when they are kept in a store).
    const std::vector<ReportRow>& rows() const;
    // A cell read in place, without making the row whole.
    QString text(int index, int cell) const { return m_view.text(index, cell); }
    double number(int index, int cell) const { return m_view.number(index, cell); }
    QString key(int index) const { return m_view.key(index); }
    // The rows as they are now, for a list that shows them: they stay as
    // they are while it holds them (the table changes a copy of its own, and
    // clearing the table leaves them to the list).
    const ReportRowsView& rowsView() const { return m_view; }
    // The summary rows written (the report state's ReportTotalRows).
    long ReportTotalRows() const { return *m_totalRows; }
    // Rows less summary rows.
    int dataRowCount() const { return rowCount() - int(ReportTotalRows()); }

    // Sorts the data rows by a cell (0 the row text), leaving the summary
    // rows last and in their order: by number for "N" and "D" columns (no
    // number first), else by text without regard to case (empty first).
    // Stable: equal rows keep their order. Any number of rows.
    void sortDataRows(int cell, bool descending);

    // The rows as text for tests: one line per row, cells joined by "|";
    // with keys, the key and "|" first; a bold row ends in " [b]".
    QString dump(bool withKeys = false) const;

    // A generator that had to move the report end date back (the scheduled
    // items forecast looks ten years ahead at most) leaves the date it used
    // here, for the page to show; invalid otherwise.
    QDate endDateCap() const { return m_endDateCap; }
    void setEndDateCap(const QDate& date) { m_endDateCap = date; }

private:
    // A data row with that key and text, the icon "PLUS".
    ReportRow& pushDataRow(QString key, QString text);
    // The rows to change: copied first while a list still holds them, and
    // made whole first when a store keeps the data rows.
    std::vector<ReportRow>& ownRows();
    // The rows kept whole, to add to, leaving a store's rows in the store.
    std::vector<ReportRow>& rowsAfterStore();
    // The store's rows made whole rows of the table (logically the same rows).
    void makeWhole() const;

    QDate m_endDateCap;
    std::vector<ReportColumn> m_columns;
    QString m_titleList, m_typeList;
    mutable ReportRowsView m_view;
    long m_counter = 0;
    long m_ownTotalRows = 0;
    long* m_totalRows;
};

// The per-currency totals of a report: one slot per index 1..n of cCurrency
// (slot 0 stays 0), each holding every amount column in report-currency
// terms. A record's amounts go to the slot whose code equals its currency
// without regard to case, multiplied by its exchange rate.
class CurrencyTotals {
public:
    CurrencyTotals(const std::vector<QString>& cCurrency, int amountColumns);
    void add(const QString& currency, double exchange, const std::vector<double>& amounts);
    // Slot i's total of amount column c (both from 0 for c, from 1 for i).
    double total(int currencyIndex, int column) const;
    // Sum over the slots 1..n of column c.
    double grandTotal(int column) const;
    int currencyCount() const { return int(m_codes.size()) - 1; }
    int amountColumns() const { return m_slots.empty() ? 0 : int(m_slots.front().size()); }

    // The summary rows: per currency "Total (code)" for every code of
    // cCurrency (also one without records), or, converted, one "Total (code)"
    // row of the grand totals in the report currency. amountCells names the
    // cell each amount column is written to. plainTotalWhenSingle writes
    // "Total" when there is at most one currency (the monthly reports).
    void writeSummaryRows(ReportTable& table, bool mShowCurrency, const QString& reportCurrencyCode,
                          const std::vector<int>& amountCells, bool plainTotalWhenSingle = false,
                          int decimals = 2) const;

private:
    std::vector<QString> m_codes;
    std::vector<std::vector<double>> m_slots;
};

} // namespace cv
