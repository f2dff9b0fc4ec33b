#pragma once
// F1 anywhere in the program opens the help of what has the focus: the
// nearest HelpContextID property on the way from the focused control up to
// its window, else the help contents. A window's Help buttons open the
// same page as F1 in it.
#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace cv {

// Installs the F1 handler on the application (once; later calls do nothing).
void installHelpKey();
// The help context id F1 opens for a widget (0: the contents).
int helpContextOf(const QWidget* widget);
// A window's help page: F1 anywhere in the window and each of the Help
// buttons given open the page of `contextId` (0: F1 opens the contents and
// the buttons nothing). Called again, with or without the buttons, it
// changes the page of both (a window that serves several kinds of record).
void setWindowHelp(QWidget* window, std::initializer_list<QAbstractButton*> helpButtons, int contextId);

} // namespace cv
