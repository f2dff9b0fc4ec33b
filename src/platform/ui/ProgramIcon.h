#pragma once
// The program's icon resources. "ICON" is the window icon of both
// programs, at 16 to 256 pixels.
#include <QIcon>
#include <QString>

namespace cv {

// The icon resource of that name (case-insensitive); a null icon when there is none.
QIcon loadIconResource(const QString& resourceName);
// loadIconResource("ICON").
QIcon programIcon();

} // namespace cv
