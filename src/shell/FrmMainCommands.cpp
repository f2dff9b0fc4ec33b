// The main window's commands: every menu item and ribbon button reaches the
// same command procedures (MenuCommands.cpp and RibbonCommands.cpp); the
// panes and the report page wire their own panels' buttons.
#include "shell/FrmMain.h"

namespace cv {

void FrmMain::wireCommands() {
    wireMenus();
    wireRibbon();
}

} // namespace cv
