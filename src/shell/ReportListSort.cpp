#include "shell/ReportListSort.h"

#include "registers/ListSorting.h"
#include "reports/ui/ReportListView.h"

namespace cv::shell {

void SortMarkedReportList(ListView& lvReportSelect, ReportTable& table, int column, bool descending) {
    SortReportList(lvReportSelect, table, column, descending);
    MarkSortHeader(lvReportSelect, column, descending);
}

} // namespace cv::shell
