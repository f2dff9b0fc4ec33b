#include "platform/ui/ColumnFit.h"

#include "platform/ui/ListView.h"

#include <algorithm>

namespace cv {

QString shortenedName(const QString& name, const QFontMetricsF& metrics, double room) {
    if (metrics.horizontalAdvance(name) <= room) return name;
    // The last word kept whole after the ellipsis, the start as long as the
    // room allows (a few characters at least); else cut evenly.
    const QString ellipsis(QChar(0x2026));
    const QString text = name.trimmed();
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    if (space > 0) {
        const QString end = text.mid(space);
        const double left = room - metrics.horizontalAdvance(ellipsis + end);
        // The longest start that fits (found by halves: a list measures
        // this for every cut cell it paints).
        qsizetype keep = 0, over = space + 1;
        while (over - keep > 1) {
            const qsizetype mid = (keep + over) / 2;
            if (metrics.horizontalAdvance(text.left(mid)) <= left) keep = mid;
            else over = mid;
        }
        const QString start = text.left(keep).trimmed();
        if (start.size() >= 3) return start + ellipsis + end;
    }
    return metrics.elidedText(name, NameElideMode, std::max(room, 0.0));
}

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
