// The main window's commands: every menu item, ribbon button and pane
// button reaches the same command procedures (MenuCommands.cpp,
// RibbonCommands.cpp and PaneButtons.cpp).
#include "shell/FrmMain.h"

namespace cv {

void FrmMain::wireCommands() {
    wireMenus();
    wirePaneButtons();
    wireRibbon();
}

} // namespace cv
