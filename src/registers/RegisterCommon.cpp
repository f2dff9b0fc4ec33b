/*
 * Formats amounts for the lists, reads the window-text colour and takes record ids from row keys.
 */
#include "registers/RegisterCommon.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

#include "platform/LeadingNumber.h"
#include "platform/Locale.h"

namespace cv {

QString FormatRegionalNumber(double value) {
    // Round first so that -0.004 shows as 0.00, not -0.00.
    const double scale = std::pow(10.0, regionalDecimals());
    double rounded = std::round(value * scale) / scale;
    // Negative zero equals 0, so this assignment drops the sign: -0.004 rounds to -0.0 and becomes
    // plain 0.
    if (rounded == 0) rounded = 0;
    return regionalLocale().toString(rounded, 'f', regionalDecimals());
}

QColor WindowTextColour() {
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

int KeyId(const QString& key) { return leadingWholeNumber(key, countReading); }

} // namespace cv
