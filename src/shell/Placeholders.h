#pragma once
// The panes, pages and windows of subsystems that are not in the program
// yet. A placeholder pane shows its panel and its empty lists and loads
// nothing; a placeholder window tells the user that it is not available.
// Each subsystem replaces its factory below with its own implementation.
#include <memory>

#include <QStringList>

#include "shell/PaneInterfaces.h"

namespace cv::shell {

std::unique_ptr<IRegisterPanes> createRegisterPanes(FrmMain& main);
// The placeholder accounts and register panes alone (the frame's own lists).
std::unique_ptr<IRegisterPanes> createPlaceholderRegisterPanes(FrmMain& main);
std::unique_ptr<IInvestPanes> createInvestPanes(FrmMain& main);
std::unique_ptr<IReportPage> createReportPage(FrmMain& main);
std::unique_ptr<IToolWindows> createToolWindows(FrmMain& main);
std::unique_ptr<INavigation> createNavigation(FrmMain& main);
std::unique_ptr<IEditCommands> createEditCommands(FrmMain& main);

// The text a placeholder window shows.
QString NotAvailableText(const QString& what);

// Stand-in for a pane command that no subsystem provides yet: records the
// command's name (PendingCommandsReached) and tells the user that it is
// not available.
void PendingCommand(const QString& name);
// The stand-in commands reached so far, oldest first (read and cleared by tests).
QStringList& PendingCommandsReached();

} // namespace cv::shell
