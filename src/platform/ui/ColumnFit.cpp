#include "platform/ui/ColumnFit.h"

#include "platform/ui/ListView.h"

#include <algorithm>

namespace cv {

bool holdsFigures(const ColumnHeader& column) {
    return column.alignment() != lvwColumnLeft || column.leastWidth() > 0
           || column.tag().compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0;
}

std::vector<double> widthsWithinTotal(const std::vector<double>& wanted, const std::vector<double>& floors,
                                      double total) {
    std::vector<double> widths(wanted.size());
    if (wanted.empty()) return widths;
    auto widthAt = [&](size_t i, double level) { return std::max(floors[i], std::min(wanted[i], level)); };
    auto sumAt = [&](double level) {
        double sum = 0;
        for (size_t i = 0; i < wanted.size(); ++i) sum += widthAt(i, level);
        return sum;
    };
    // The highest common level at which the columns still fit.
    double low = 0;
    double high = *std::max_element(wanted.begin(), wanted.end());
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        if (sumAt(mid) > total) high = mid;
        else low = mid;
    }
    for (size_t i = 0; i < wanted.size(); ++i) widths[i] = widthAt(i, low);
    return widths;
}

} // namespace cv
