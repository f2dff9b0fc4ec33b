// The main window's commands: every menu item, ribbon button, pane button
// and tab strip reaches the same command procedures (MenuCommands.cpp,
// RibbonCommands.cpp, PaneButtons.cpp, TabStrips.cpp).
#include "shell/FrmMain.h"

namespace cv {

void FrmMain::wireCommands() {
    wireMenus();
    wirePaneButtons();
    wireTabStrips();
    wireRibbon();
}

} // namespace cv
