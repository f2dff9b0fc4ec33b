#pragma once
// Caption and icon of a window, the same in both programs: the caption
// starts with the program's title (appTitle()).
#include <QString>

class QWidget;

namespace cv {

// Sets the caption: the application title alone when `text` is empty, else
// the title, " - " and the text; gives the window (and the top of its chain
// of owner windows) the program's icon. Returns the caption.
QString SetFormCaption(QWidget* window, const QString& text = QString());
// Gives the icon resource to the window and, with includeOwner, first to
// the last window of its owner chain. A missing resource is no error.
void SetWindowIcon(QWidget* window, const QString& resourceName, bool includeOwner);

// Widens a window (never past its screen) so that the window manager's
// title bar shows its whole caption.
void fitWidthToCaption(QWidget* window);

} // namespace cv
