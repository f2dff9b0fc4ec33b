#pragma once
// The program's icon resources. "ICON" is the window icon of both
// programs, at 16 to 256 pixels.
//
// A start that wants its first window on screen quickly asks for the large
// sizes (64 to 256 pixels, which only a window switcher or a dock may draw)
// to wait: windows then get the icon at 16 to 48 pixels, which is what the
// title bars and task bars draw, and addLargeIconSizes() later gives every
// window that has it the whole icon.
#include <QIcon>
#include <QString>

namespace cv {

// The icon resource of that name (case-insensitive); a null icon when there is none.
QIcon loadIconResource(const QString& resourceName);
// loadIconResource("ICON").
QIcon programIcon();

// Until addLargeIconSizes(), "ICON" comes without its large sizes (only
// before the first window asks for it; later calls change nothing).
void deferLargeIconSizes();
// The whole icon from now on, also for every top-level window that got the
// small one.
void addLargeIconSizes();

} // namespace cv
