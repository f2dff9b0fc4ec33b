#pragma once
// Tools and Help launchers that start something outside the program, and
// the list printer as the main window's printing uses it.
#include <QString>

#include "common/ui/LVPrint.h"
#include "shell/MainWidgets.h"

namespace cv::shell {

// The support web page of Corvanta.
inline constexpr const char* SupportPageUrl = "https://www.corvanta.com/support";

// Tools > Calculator: the desktop's calculator, without waiting.
void StartCalculatorTool();
// Help > Corvanta Website: the support page in the user's browser.
void OpenSupportPage();

// Prints or previews a list under a title (true when done); prints the
// clipboard's picture.
bool PrintList(MainList* list, const QString& title, bool preview);
using cv::PrintClipboardPicture;

} // namespace cv::shell
