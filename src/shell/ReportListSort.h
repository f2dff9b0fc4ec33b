#pragma once
// A header click on the report list: the table sorted (totals last), the
// list filled again and the clicked header marked as the other lists'.
namespace cv {
class ListView;
class ReportTable;
}

namespace cv::shell {

void SortMarkedReportList(ListView& list, ReportTable& table, int column, bool descending);

} // namespace cv::shell
