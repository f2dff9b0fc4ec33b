#pragma once
// Colours as the settings and designs keep them: 0x00BBGGRR, or a system
// colour (0x800000nn, nn the Windows colour index).
#include <QColor>
#include <QPalette>

namespace cv {

// The colour on screen: a system colour by its palette role in `palette`,
// any other value by its red, green and blue bytes.
QColor oleColour(quint32 value, const QPalette& palette);
// The same with the application's palette.
QColor oleColour(quint32 value);

} // namespace cv
