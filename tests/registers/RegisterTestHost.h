/*
 * Stands in for the register's host by storing each setting in a public field and turning each
 * request into a log entry or counter. A test presets fields such as ticks, find or startup, runs
 * the pane, then inspects what changed. All four dialog accessors hand out the same recorder, so
 * its single list shows the order of calls across the interfaces. No dialog opens and no data is
 * changed from here, so a pane sees the same rows after a dialog call as before it.
 */
#pragma once
// A main window stand-in for the pane tests: keeps the state the panes ask
// for and records what they do to it.
#include <QStringList>
#include <QWidget>

#include "registers/IRegisterHost.h"

namespace cvtest {

// Entries are a word, usually the mode, and the ID, so tests compare plain strings. One object
// implements all four interfaces, which keeps, say, an account dialog and a later schedule dialog
// in one sequence.
class RecordingDialogs : public cv::ITransactionEntry,
                         public cv::IScheduleDialogs,
                         public cv::IReferenceDialogs,
                         public cv::IInvestDialogs {
public:
    QStringList calls;
    void TransactionDialog(cv::DialogMode mode, int id) override { calls << QStringLiteral("Transaction %1 %2").arg(cv::dialogModeWord(mode)).arg(id); }
    void AutoFillDialog(cv::DialogMode mode, int id) override { calls << QStringLiteral("AutoFill %1 %2").arg(cv::dialogModeWord(mode)).arg(id); }
    // IDs are joined in the order received, so 11 then 10 logs as "Multi 11,10", and the order of
    // a selection can be tested. An empty list logs "Multi " with its trailing space.
    void MultiChangeDialog(const QList<int>& ids) override {
        QStringList s;
        for (int i : ids) s << QString::number(i);
        calls << QStringLiteral("Multi ") + s.join(QLatin1Char(','));
    }
    void ScheduleDialog(cv::DialogMode mode, int id) override { calls << QStringLiteral("Schedule %1 %2").arg(cv::dialogModeWord(mode)).arg(id); }
    void InvestTransDialog(cv::DialogMode mode, int id) override { calls << QStringLiteral("InvestTrans %1 %2").arg(cv::dialogModeWord(mode)).arg(id); }
    void AccountDialog(cv::DialogMode mode, int id) override { calls << QStringLiteral("Account %1 %2").arg(cv::dialogModeWord(mode)).arg(id); }
    void BankDialog(cv::DialogMode mode, int id) override { calls << QStringLiteral("Bank %1 %2").arg(cv::dialogModeWord(mode)).arg(id); }
    void ReconcileAccount(int id) override { calls << QStringLiteral("Reconcile %1").arg(id); }
    void EditTransaction(int id) override { calls << QStringLiteral("EditTransaction %1").arg(id); }
    // The handed-over values are not recorded, so this shows only that the call was made.
    void AddScheduleFromEntry(const cv::ScheduleHandOff&) override { calls << QStringLiteral("AddScheduleFromEntry"); }
    void ViewSchedule(int id) override { calls << QStringLiteral("ViewSchedule %1").arg(id); }
    // Returns false without touching the entry form; the text and date arguments are not logged.
    bool AutoFillFromEntry(cv::FrmAccountTrans&, cv::DialogMode mode, int id, const QString&, const QDate&) override {
        calls << QStringLiteral("AutoFillFromEntry %1 %2").arg(cv::dialogModeWord(mode)).arg(id);
        return false;
    }
};

// Holds state by value, so a fresh host per test starts with all three ticks on, no sort, no date
// filter and an empty search text.
class RegisterTestHost : public cv::IRegisterHost {
public:
    cv::ViewTicks ticks{true, true, true};
    int sortColumn = 0;
    bool sortDescending = false;
    bool dateFilter = false;
    QString find;
    int startup = 0;
    QString status;
    QString progressMessage;
    bool progressShown = false;
    // -1 means showProgress has not run yet, which keeps that apart from a maximum of 0.
    // hideProgress leaves the value, so it can still be checked afterwards.
    int progressMax = -1;
    QList<int> progressValues;
    // A depth rather than a flag: nested busy calls must balance to 0, and a value above or below
    // shows a missing or surplus release.
    int busyDepth = 0;
    QStringList history;
    QList<int> reminders;
    int accountsChangedCount = 0;
    QWidget* shownPane = nullptr;
    RecordingDialogs recorder;

    cv::ViewTicks viewTicks() const override { return ticks; }
    int registerSortColumn() const override { return sortColumn; }
    bool registerSortDescending() const override { return sortDescending; }
    // Column and direction are set together, so a pane reading them back gets a matching pair.
    void setRegisterSort(int c, bool d) override { sortColumn = c; sortDescending = d; }
    bool registerDateFilter() const override { return dateFilter; }
    void setRegisterDateFilter(bool on) override { dateFilter = on; }
    QString findText() const override { return find; }
    int startupAccountID() const override { return startup; }
    void setStartupAccountID(int id) override { startup = id; }
    void setStatusBar(const QString& t) override { status = t; }
    QString statusBarText() const override { return status; }
    // Also clears the status text, so anything a test expects in status must be set after progress
    // starts. progressValues is not cleared and gathers updates over several runs.
    void showProgress(int m) override { progressShown = true; progressMax = m; status.clear(); }
    void updateProgress(int v) override { progressValues << v; }
    void hideProgress() override { progressShown = false; progressMessage.clear(); }
    void setProgressMessage(const QString& t) override { progressMessage = t; }
    void setBusy(bool b) override { busyDepth += b ? 1 : -1; }
    // Keeps one pane visible at a time. The pointer is not owned, so a pane must not be destroyed
    // while it is still shownPane if another will be shown later.
    void showPane(QWidget* pane) override {
        // Showing the same pane again skips the hide, which avoids a needless hide and show event
        // pair.
        if (shownPane && shownPane != pane) shownPane->hide();
        shownPane = pane;
        pane->show();
    }
    void addHistory(const QString& v) override { history << v; }
    // Logged in the recorder's list as "Balance Account", unlike the dialog call ReconcileAccount,
    // which logs "Reconcile" and an ID, so a test can tell the two routes apart.
    void reconcileAccount() override { recorder.calls << QStringLiteral("Balance Account"); }
    void loadReminders(int id) override { reminders << id; }
    void accountsChanged() override { ++accountsChangedCount; }
    // The pop-up menu's calls on the main window, in order.
    QStringList menuCalls;
    // Menu actions go to menuCalls and not to the recorder, so their order relative to dialog
    // calls cannot be read from the logs.
    void copySelected() override { menuCalls << QStringLiteral("Copy"); }
    void pasteSelected() override { menuCalls << QStringLiteral("Paste"); }
    void prepareRowSubmenus(int id) override { menuCalls << QStringLiteral("Submenus %1").arg(id); }
    void keywordChosen(int index) override { menuCalls << QStringLiteral("Keyword %1").arg(index); }
    void attachmentChosen(int index) override { menuCalls << QStringLiteral("Attachment %1").arg(index); }
    cv::ITransactionEntry& transactionEntry() override { return recorder; }
    cv::IScheduleDialogs& scheduleDialogs() override { return recorder; }
    cv::IReferenceDialogs& referenceDialogs() override { return recorder; }
    cv::IInvestDialogs& investDialogs() override { return recorder; }
};

} // namespace cvtest
