#pragma once
// The columns of the report result list: built from a report's name and
// type lists, hidden by the user's column choice, sized from the widths a
// custom report keeps, and recorded back into the report state.
#include <QList>
#include <QString>

#include <optional>

#include "reports/ReportFilters.h"

namespace cv {

class ListView;
class ReportTable;

// Which report the list shows, and which report the stored widths
// (ColumnWidths) were recorded on: widths are applied only to their own
// report, never by position to another one.
struct ReportWidthsOwner {
    int shownReport = 0;
    int widthsReport = 0;
};

// Builds the columns of an empty list: titles from `names`, one type letter
// per title in `types` ("D" date, "N" numeric, "T" text with its own width,
// anything else plain text), widths a share of the list's width, excluded
// titles (ColumnExclude) at width 0; then applies the stored widths and
// the Description, Ref and Status options (SetReportColumnHeaders, apply
// mode). A bad pair of lists shows its error and keeps the columns added so far.
void AddReportHeader(ListView& lv, const QString& names, const QString& types, const ReportFilters& state,
                     const ReportWidthsOwner& owner);

// Apply mode (record false): the stored widths, when they belong to the
// shown report, then the three column options. Record mode: ColumnWidths
// becomes the present widths and the hidden Description, Ref and Status
// columns are shown again at a tenth of the list's width.
void SetReportColumnHeaders(ListView& lv, bool record, ReportFilters& state, const ReportWidthsOwner& owner);

// Whether the stored widths (ColumnWidths) are the shown report's own, so
// that they size its columns.
bool StoredWidthsApply(const ReportFilters& state, const ReportWidthsOwner& owner);

// Sizes the shown columns (width above 0) from their header and cell texts
// so that together they fit the list's width without a horizontal scroll
// bar: dates, amounts and short texts get what their longest text needs
// (a short text column at most a quarter of the list), the long text
// columns (Description and Payee; without them every text column) share
// what is left. Each column keeps at least its header's width; when even
// that does not fit, the long text columns give way first and the scroll
// bar stays. Hidden columns (width 0) stay hidden; a list narrower than
// 200 pixels (not laid out yet) keeps its widths.
void FitReportColumns(ListView& lv, const ReportTable& table);

// Widths as ColumnWidths keeps them: single precision, "." as the decimal
// point, joined by "|".
QString ReportWidthsText(const QList<double>& widths);
// One stored width read back; a "," is taken as the decimal point as well
// (files written by regional formats). Nothing for an empty or bad entry.
std::optional<double> ReportWidthValue(const QString& text);

} // namespace cv
