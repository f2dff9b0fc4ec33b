#pragma once
// The report page's report list filled from a report table: one list row
// per table row with its key, texts, icon, bold and colour. Column headers
// are the page's business (AddReportHeader); this only writes rows.
namespace cv {

class ListView;
class ReportTable;

// Shows the table's rows in order in place of the list's rows; the list
// reads them from the table's shared rows and keeps them until it is
// cleared or filled again.
void FillReportList(ListView& list, const ReportTable& table);
// A header click: sorts the table's data rows by the column (from 0; the
// table's column types choose number or text order), totals last, and
// fills the list again.
void SortReportList(ListView& list, ReportTable& table, int column, bool descending);

} // namespace cv
