/*
 * Hands one column and direction to both the sort and the header mark, so the two agree.
 */
#include "shell/ReportListSort.h"

#include "registers/ListSorting.h"
#include "reports/ui/ReportListView.h"

namespace cv::shell {

void SortMarkedReportList(ListView& list, ReportTable& table, int column, bool descending) {
    SortReportList(list, table, column, descending);
    MarkSortHeader(list, column, descending);
}

} // namespace cv::shell
