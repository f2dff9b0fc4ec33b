#pragma once
// The one place where the program is wired: the one implementation of every
// pane, page, tool window and dialog family is built here, and every
// install call is made here.
#include "panes/DialogInterfaces.h"

namespace cv {
class FrmMain;
}

namespace cv::shell {

// Installs the shell into the program before the first start: the
// interactive start, the unload of the main window for a
// restart, the data file's host, the statement file on the command line,
// the end of the program and the listener for the update program's close
// request.
void InstallShell();
// The message services of the desktop, then the shell (the program's start).
void InstallProgram();

// The panes, page and windows of a new main window, and the window as the
// data layer's host and the transaction dialog's register.
void composeMainWindow(FrmMain& main);

// The program's dialog families (built, and the transaction dialog's
// hand-offs installed, at their first use).
DialogFamilies& dialogFamilies();

} // namespace cv::shell
