/*
 * Passes the main window's payee, category, schedule and reminder commands on to the panes kept by
 * MainWindowRegisters. Both classes hold that object through a QPointer, which turns null when it
 * is destroyed. Commands go through run, which then does nothing; refreshShown and printedList
 * test the pointer themselves and report nothing shown.
 */
#include "shell/MainWindowPanes.h"


#include "registers/AccountsPane.h"
#include "shell/CommandGuard.h"
#include "shell/FrmMain.h"
#include "shell/MainWindowRegisters.h"

namespace cv::shell {

namespace {
// Nothing to run once the register host has gone.
template <typename F> void run(const QPointer<MainWindowRegisters>& panes, F&& f) {
    // The pointer is tested before the lambda runs, so the lambdas can use m without a test of
    // their own.
    if (panes) guardedPane(f);
}
} // namespace

void MainWindowPayees::PayeeShow() { run(m, [&] { m->payeePane().Show(); }); }
void MainWindowPayees::CategoryShow() { run(m, [&] { m->categoryPane().Show(); }); }
void MainWindowPayees::ReloadlvPayeeColH() { run(m, [&] { m->payeePane().ReloadColH(); }); }
void MainWindowPayees::ReloadlvCatColH() { run(m, [&] { m->categoryPane().ReloadColH(); }); }
void MainWindowPayees::PayeeAdd() { run(m, [&] { m->payeePane().Add(); }); }
void MainWindowPayees::PayeeEdit() { run(m, [&] { m->payeePane().Edit(); }); }
void MainWindowPayees::PayeeDelete() { run(m, [&] { m->payeePane().Delete(); }); }
void MainWindowPayees::CategoryAdd() { run(m, [&] { m->categoryPane().Add(); }); }
void MainWindowPayees::CategoryEdit() { run(m, [&] { m->categoryPane().Edit(); }); }
void MainWindowPayees::CategoryDelete() { run(m, [&] { m->categoryPane().Delete(); }); }

void MainWindowSchedule::ScheduleShow() { run(m, [&] { m->schedulePane().ScheduleShow(); }); }
void MainWindowSchedule::LoadlvSchedule() { run(m, [&] { m->schedulePane().LoadlvSchedule(); }); }
// The reminders list belongs to the accounts pane, so this command and ShowReminderItem go there
// and not to the schedule pane.
void MainWindowSchedule::LoadlvReminder() { run(m, [&] { m->accountsPane().LoadlvReminder(); }); }
void MainWindowSchedule::ReloadlvScheduleColH() { run(m, [&] { m->schedulePane().ReloadlvScheduleColH(); }); }
void MainWindowSchedule::ScheduleAdd() { run(m, [&] { m->schedulePane().ScheduleAdd(); }); }
void MainWindowSchedule::ScheduleEdit() { run(m, [&] { m->schedulePane().ScheduleEdit(); }); }
void MainWindowSchedule::ScheduleDelete() { run(m, [&] { m->schedulePane().ScheduleDelete(); }); }
void MainWindowSchedule::ShowReminderItem() { run(m, [&] { m->accountsPane().ShowReminderItem(); }); }

bool MainWindowPayees::refreshShown() {
    if (!m) return false;
    // Only one list is refreshed, with categories tested first. The pane is shown before its
    // columns are reloaded, as in the branch for payees.
    if (FrmMain::ListShown(m->paneList(ListCode::Categories))) {
        CategoryShow();
        ReloadlvCatColH();
    } else if (FrmMain::ListShown(m->paneList(ListCode::Payees))) {
        PayeeShow();
        ReloadlvPayeeColH();
    } else {
        // Lets the caller try other panes, since neither list is on screen.
        return false;
    }
    return true;
}

PrintedList MainWindowPayees::printedList() {
    if (!m) return {};
    // The list that was tested is the one returned, paired with the title it prints under.
    if (ListView* list = m->paneList(ListCode::Payees); FrmMain::ListShown(list))
        return {list, QStringLiteral("Payees")};
    if (ListView* list = m->paneList(ListCode::Categories); FrmMain::ListShown(list))
        return {list, QStringLiteral("Categories")};
    return {};
}

bool MainWindowSchedule::refreshShown() {
    // The null test must come first, because paneList is called through m.
    if (!m || !FrmMain::ListShown(m->paneList(ListCode::Schedule))) return false;
    ScheduleShow();
    ReloadlvScheduleColH();
    return true;
}

PrintedList MainWindowSchedule::printedList() {
    if (!m) return {};
    ListView* list = m->paneList(ListCode::Schedule);
    // A schedule that is off screen gives an empty result, the same answer as for a register host
    // that has gone.
    return FrmMain::ListShown(list) ? PrintedList{list, QStringLiteral("Schedule")} : PrintedList{};
}

} // namespace cv::shell
