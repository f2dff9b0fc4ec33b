#pragma once
// Small pieces the main window's lists share: the View menu's status ticks,
// amounts in the regional number format, the window-text colour, and the
// record id at the start of a row key.
#include <QColor>
#include <QString>

#include "common/ViewTicks.h"

namespace cv {

// An amount in the user's regional number format (regional decimals,
// digit grouping and negative form).
QString FormatRegionalNumber(double value);

// The system's window-text colour (system colour 8).
QColor WindowTextColour();

// The record id at the start of a row key ("123*" gives 123, "0*7" and
// "abc" 0), as a 32-bit number.
int KeyId(const QString& key);

} // namespace cv
