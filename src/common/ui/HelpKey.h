#pragma once
// F1 anywhere in the program opens the help of what has the focus: the
// nearest HelpContextID property on the way from the focused control up to
// its window, else the help contents.
class QWidget;

namespace cv {

// Installs the F1 handler on the application (once; later calls do nothing).
void installHelpKey();
// The help context id F1 opens for a widget (0: the contents).
int helpContextOf(const QWidget* widget);

} // namespace cv
