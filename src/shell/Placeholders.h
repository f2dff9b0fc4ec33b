#pragma once
// The panes, pages and windows of subsystems that are not in the program
// yet. A placeholder pane or window tells the user that it is not available
// and leaves the main window as it was (pane, history, ribbon); the accounts
// and register placeholders show the frame's own empty lists.
// Each subsystem replaces its factory below with its own implementation.
#include <memory>

#include <QStringList>

#include "shell/PaneInterfaces.h"

class QWidget;

namespace cv::shell {

std::unique_ptr<IRegisterPanes> createRegisterPanes(FrmMain& main);
// The placeholder accounts and register panes alone (the frame's own lists).
std::unique_ptr<IRegisterPanes> createPlaceholderRegisterPanes(FrmMain& main);
std::unique_ptr<IInvestPanes> createInvestPanes(FrmMain& main);
std::unique_ptr<IReportPage> createReportPage(FrmMain& main);
std::unique_ptr<IToolWindows> createToolWindows(FrmMain& main);
std::unique_ptr<INavigation> createNavigation(FrmMain& main);
std::unique_ptr<IEditCommands> createEditCommands(FrmMain& main);

// The text that tells the user that a part of the program is not there
// yet: "Payees is not available yet."
QString NotAvailableText(const QString& what);
// Tells the user so in an information box titled with the same words. Inside
// a command that a menu item, button or ribbon button started, the words are
// that item's and the user is told once for the whole command.
void TellNotAvailable(const QString& what);

// For the length of a command: what the user chose, in the words of the menu
// item, button or ribbon button. Scopes inside a running one add nothing.
class ChosenCommand {
public:
    explicit ChosenCommand(const QString& words);
    ~ChosenCommand();
    ChosenCommand(const ChosenCommand&) = delete;
    ChosenCommand& operator=(const ChosenCommand&) = delete;
    // A part of the command was not available (and the user has been told).
    bool notAvailable() const;

private:
    friend void TellNotAvailable(const QString& what);
    bool m_owner = false;
    QString m_words;
    bool m_told = false;
    const QWidget* m_modal = nullptr;   // the modal window when the command began
};

// The words of a menu or button caption: without its access-key marks
// ("&&" stays one "&"), a trailing "..." or the " F5" of Refresh.
QString CaptionWords(const QString& caption);

// Stand-in for a pane command that no subsystem provides yet: records the
// command's name (PendingCommandsReached) and tells the user that it is
// not available, in the words the user knows it by.
void PendingCommand(const QString& name, const QString& words);
// The stand-in commands reached so far, oldest first (read and cleared by tests).
QStringList& PendingCommandsReached();

} // namespace cv::shell
