#include "registers/RegisterCommon.h"

#include <QApplication>
#include <QPalette>

#include <cmath>
#include <limits>

#include "platform/Locale.h"

namespace cv {

QString FormatRegionalNumber(double value) {
    // Round first so that -0.004 shows as 0.00, not -0.00.
    const double scale = std::pow(10.0, regionalDecimals());
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0;
    return regionalLocale().toString(rounded, 'f', regionalDecimals());
}

QColor WindowTextColour() {
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

int KeyId(const QString& key) {
    qint64 v = 0;
    int i = 0;
    while (i < key.size() && key.at(i) == QLatin1Char(' ')) ++i;
    bool any = false;
    for (; i < key.size() && key.at(i).isDigit(); ++i) {
        v = v * 10 + key.at(i).digitValue();
        any = true;
        if (v > std::numeric_limits<int>::max()) return 0;
    }
    return any ? int(v) : 0;
}

} // namespace cv
