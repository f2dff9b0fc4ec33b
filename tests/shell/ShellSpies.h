/*
 * Replaces the window's pane families, report page, tool windows and edit commands with spies that
 * log calls, by method name, into one list they share. Spies::install builds them around a single
 * log and hands them to the window, which owns them from then on. A command in the window then
 * reaches a spy, which appends its entry first and, for the pane procedures, goes on to work the
 * window's own widgets and history. Some layout and query calls leave no entry, so the log is not
 * a full record of what the window asks.
 */
#pragma once
// Recording stand-ins for every subsystem the main window hosts: each call
// is written to one shared log ("AccountShow", "LoadReportTab 4", ...).
// The pane procedures show their panel and lists and record their view as
// the real panes do, so that what depends on the visible pane can be seen.
#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <memory>

#include "common/ModCorvanta.h"
#include "SpyPaneLists.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/MainWindowReports.h"
#include "MainWindowParts.h"

namespace cvtest {

using Log = std::shared_ptr<QStringList>;

// Shows a pane's panel and list as the real panes do.
inline void showFramePane(cv::FrmMain& m, QWidget* panel, QWidget* list, const QString& view) {
    // The previous view is cleared before the new panel and list are shown; the other way round,
    // the clearing could hide what was just put up. Sizing follows with the panel already shown,
    // and the view name goes into the history last.
    m.ReSetForm();
    hideRegisterLists(m);
    panel->show();
    list->show();
    m.SizeControls(qobject_cast<QFrame*>(panel));
    m.AddHistory(view);
}

struct SpyRegisterPanes : cv::IRegisterPanes {
    cv::FrmMain& m;
    Log log;
    SpyPaneLists lists;
    cv::RegisterPeriod period;
    SpyRegisterPanes(cv::FrmMain& m, Log l) : m(m), log(std::move(l)), lists(m) {}
    // The entry is written before the lists are touched, so whatever else is logged while the pane
    // is being shown comes after it.
    void AccountShow() override { *log << "AccountShow"; lists.show(m, cv::ListCode::Accounts, "AccountShow"); }
    void TransactionShow() override {
        *log << "TransactionShow";
        lists.show(m, cv::ListCode::Register, "TransactionShow");
    }
    void RefreshDateSelected() override { *log << "RefreshDateSelected"; }
    void ReloadlvBankColH() override { *log << "ReloadlvBankColH"; }
    void FitVisibleColumns() override {}
    void LoadVisibleColumns() override { *log << "LoadVisibleColumns"; }
    void SaveVisibleColumns() override {}
    void LoadAccountMenu() override { *log << "LoadAccountMenu"; }
    void LoadMnuAccounts(int index) override { *log << QStringLiteral("LoadMnuAccounts %1").arg(index); }
    void AccountAdd() override { *log << "AccountAdd"; }
    void AccountEdit() override { *log << "AccountEdit"; }
    void AccountDelete() override { *log << "AccountDelete"; }
    void ShowAccountTransactions() override { *log << "ShowAccountTransactions"; }
    void ReconcileAccount() override { *log << "ReconcileAccount"; }
    void BankAdd() override { *log << "BankAdd"; }
    void BankEdit() override { *log << "BankEdit"; }
    void BankWebSite() override { *log << "BankWebSite"; }
    void TransactionAdd() override { *log << "TransactionAdd"; }
    void TransactionEdit(bool autoFill) override {
        *log << QStringLiteral("TransactionEdit %1").arg(autoFill ? "true" : "false");
    }
    void TransactionDelete() override { *log << "TransactionDelete"; }
    void TransactionClear() override { *log << "TransactionClear"; }
    void TransactionUnClear() override { *log << "TransactionUnClear"; }
    void TransactionReconcile() override { *log << "TransactionReconcile"; }
    void TransactionSchedule() override { *log << "TransactionSchedule"; }
    void TransactionTransfer() override { *log << "TransactionTransfer"; }
    void TransactionKeywords(int i) override { *log << QStringLiteral("TransactionKeywords %1").arg(i); }
    void TransactionAttachments(int i) override { *log << QStringLiteral("TransactionAttachments %1").arg(i); }
    void SetAttachmentMenu(int) override {}
    void SetKeywordMenu(int) override {}
    cv::ListView* paneList(cv::ListCode code) override { return lists.list(code); }
    void layoutListPanes(double W, double H) override { lists.layoutListPanes(W, H); }
    void hideListPanes() override { lists.hideListPanes(); }
    cv::RegisterPeriod registerPeriod() override { return period; }
    void setRegisterPeriod(const cv::RegisterPeriod& p) override { period = p; }
    QString registerDateClause() override { return dateClause; }
    // Set by a test that needs a clause, and empty until then. It is not derived from the period,
    // so setRegisterPeriod leaves it as it was.
    QString dateClause;
    // The spy's lists answer Refresh and Print as the real panes' do.
    bool refreshShown() override {
        // Goes through the spy's own AccountShow or TransactionShow, so a refresh leaves the same
        // entry in the log as showing the pane. The accounts list is asked first; with neither
        // list shown nothing is logged and the answer is false.
        if (cv::FrmMain::ListShown(lists.list(cv::ListCode::Accounts))) AccountShow();
        else if (cv::FrmMain::ListShown(lists.list(cv::ListCode::Register))) TransactionShow();
        else return false;
        return true;
    }
    cv::PrintedList printedList() override {
        // The list is looked up once and tested in the same if, so l is the list that was found
        // shown. The register's title is made from the current account's name at the time of the
        // call: with the name Current it reads "Current - Account Transactions".
        if (cv::ListView* l = lists.list(cv::ListCode::Accounts); cv::FrmMain::ListShown(l)) return {l, "Accounts"};
        if (cv::ListView* l = lists.list(cv::ListCode::Register); cv::FrmMain::ListShown(l))
            return {l, cv::mod::CurrentAccountName + QStringLiteral(" - Account Transactions")};
        return {};
    }
};

struct SpyPayeePanes : cv::IPayeePanes {
    cv::FrmMain& m;
    Log log;
    SpyPayeePanes(cv::FrmMain& m, Log l) : m(m), log(std::move(l)) {}
    void PayeeShow() override { *log << "PayeeShow"; showFramePane(m, cvtest::ui(m).fraPayee, cvtest::ui(m).lvPayee, "PayeeShow"); }
    void CategoryShow() override {
        *log << "CategoryShow";
        showFramePane(m, cvtest::ui(m).fraCategory, cvtest::ui(m).lvCategory, "CategoryShow");
    }
    void ReloadlvPayeeColH() override { *log << "ReloadlvPayeeColH"; }
    void ReloadlvCatColH() override { *log << "ReloadlvCatColH"; }
    void PayeeAdd() override { *log << "PayeeAdd"; }
    void PayeeEdit() override { *log << "PayeeEdit"; }
    void PayeeDelete() override { *log << "PayeeDelete"; }
    void CategoryAdd() override { *log << "CategoryAdd"; }
    void CategoryEdit() override { *log << "CategoryEdit"; }
    void CategoryDelete() override { *log << "CategoryDelete"; }
    bool refreshShown() override {
        // A refresh leaves two entries in this order, CategoryShow and ReloadlvCatColH, or the
        // matching payee pair. printedList below asks for the payee list first; the difference
        // matters only if both lists counted as shown.
        if (cv::FrmMain::ListShown(cvtest::ui(m).lvCategory)) {
            CategoryShow();
            ReloadlvCatColH();
        } else if (cv::FrmMain::ListShown(cvtest::ui(m).lvPayee)) {
            PayeeShow();
            ReloadlvPayeeColH();
        } else {
            return false;
        }
        return true;
    }
    cv::PrintedList printedList() override {
        if (cv::FrmMain::ListShown(cvtest::ui(m).lvPayee)) return {cvtest::ui(m).lvPayee, "Payees"};
        if (cv::FrmMain::ListShown(cvtest::ui(m).lvCategory)) return {cvtest::ui(m).lvCategory, "Categories"};
        return {};
    }
};

struct SpySchedulePanes : cv::ISchedulePanes {
    cv::FrmMain& m;
    Log log;
    SpySchedulePanes(cv::FrmMain& m, Log l) : m(m), log(std::move(l)) {}
    void ScheduleShow() override {
        *log << "ScheduleShow";
        // The schedule shows fraReports, the frame ReportsShow also uses, together with its own
        // list. The history step is left to LoadlvSchedule, so showFramePane, which would add one
        // itself, is not used here.
        m.ReSetForm();
        hideRegisterLists(m);
        cvtest::ui(m).fraReports->show();
        cvtest::ui(m).lvSchedule->show();
        m.SizeControls(cvtest::ui(m).fraReports);
        LoadlvSchedule();
    }
    // The view is recorded as "LoadSchedule", not under the method's name, and on each load, also
    // one that periodChanged causes without ScheduleShow.
    void LoadlvSchedule() override { *log << "LoadlvSchedule"; m.AddHistory("LoadSchedule"); }
    void LoadlvReminder() override { *log << "LoadlvReminder"; }
    void ReloadlvScheduleColH() override { *log << "ReloadlvScheduleColH"; }
    void ScheduleAdd() override { *log << "ScheduleAdd"; }
    void ScheduleEdit() override { *log << "ScheduleEdit"; }
    void ScheduleDelete() override { *log << "ScheduleDelete"; }
    void ShowReminderItem() override { *log << "ShowReminderItem"; }
    bool refreshShown() override {
        // With the list shown, one refresh logs ScheduleShow, LoadlvSchedule and
        // ReloadlvScheduleColH, in that order, because ScheduleShow calls the load itself.
        if (!cv::FrmMain::ListShown(cvtest::ui(m).lvSchedule)) return false;
        ScheduleShow();
        ReloadlvScheduleColH();
        return true;
    }
    cv::PrintedList printedList() override {
        if (!cv::FrmMain::ListShown(cvtest::ui(m).lvSchedule)) return {};
        return {cvtest::ui(m).lvSchedule, "Schedule"};
    }
};

struct SpyReferenceLists : cv::IReferenceLists {
    Log log;
    explicit SpyReferenceLists(Log l) : log(std::move(l)) {}
    void PaymentShow() override { *log << "PaymentShow"; }
    void AccountTypeShow() override { *log << "AccountTypeShow"; }
    void BankShow() override { *log << "BankShow"; }
    void KeywordsShow() override { *log << "KeywordsShow"; }
};

struct SpyInvestPanes : cv::IInvestPanes {
    cv::FrmMain& m;
    Log log;
    SpyInvestPanes(cv::FrmMain& m, Log l) : m(m), log(std::move(l)) {}
    void InvestmentShow() override {
        *log << "InvestmentShow";
        // Clears the other views but puts up no panel or list, since this spy has none. One call
        // logs InvestmentShow, LoadlvInvestment and ReloadlvInvestColH before the history step.
        m.ReSetForm();
        hideRegisterLists(m);
        LoadlvInvestment();
        ReloadlvInvestColH();
        m.AddHistory(QStringLiteral("InvestmentShow"));
    }
    void LoadlvInvestment() override { *log << "LoadlvInvestment"; }
    void LoadlvInvestmentTrans() override { *log << "LoadlvInvestmentTrans"; }
    void ReloadlvInvestColH() override { *log << "ReloadlvInvestColH"; }
    void ReloadlvInvestTransColH() override { *log << "ReloadlvInvestTransColH"; }
    void InvestAdd() override { *log << "InvestAdd"; }
    void InvestEdit() override { *log << "InvestEdit"; }
    void InvestDelete() override { *log << "InvestDelete"; }
    void InvestTransAdd() override { *log << "InvestTransAdd"; }
    void InvestTransEdit() override { *log << "InvestTransEdit"; }
    void InvestTransDelete() override { *log << "InvestTransDelete"; }
    void InvestmentDownload() override { *log << "InvestmentDownload"; }
    void InvestmentTransFilter() override { *log << "InvestmentTransFilter"; }
    cv::ListView* paneList(cv::ListCode) override { return nullptr; }
    int selectedTab() const override { return 0; }
    QString tabCaption(int) const override { return QString(); }
    void selectTab(int) override {}
    bool refreshShown() override { return false; }
    cv::PrintedList printedList() override { return {}; }
};

// The window's schedule panes as the report page's period-bar user: its
// changes and buttons reach whatever schedule panes the window holds.
struct WindowSchedule : cv::IPeriodBarUser {
    cv::FrmMain& m;
    explicit WindowSchedule(cv::FrmMain& m) : m(m) {}
    bool periodUserShown() override {
        // The list may be missing, which counts as not shown. isHidden asks only whether the list
        // itself was hidden, so the answer can be true while the window is not on the screen.
        const QWidget* list = m.ListForCode(cv::ListCode::Schedule);
        return list && !list->isHidden();
    }
    void periodChanged() override { m.schedule().LoadlvSchedule(); }
    void periodButton(Button button) override {
        switch (button) {
        case Button::Add: m.schedule().ScheduleAdd(); break;
        case Button::Edit: m.schedule().ScheduleEdit(); break;
        case Button::Delete: m.schedule().ScheduleDelete(); break;
        }
    }
};

// The real page (its panel and the panel's handlers) with its commands recorded.
struct SpyReportPage : cv::shell::MainWindowReports {
    cv::FrmMain& m;
    Log log;
    // Declared after m because its initialiser reads that member, and members are built in the
    // order they stand.
    WindowSchedule schedule{m};
    SpyReportPage(cv::FrmMain& m, Log l)
        : MainWindowReports(m, cv::shell::dialogFamilies()), m(m), log(std::move(l)) {
        // The base is handed a pointer into this same object, so the call stands in the body,
        // where the schedule member already exists.
        setPeriodUser(&schedule);
    }
    void ReportsShow() override {
        *log << "ReportsShow";
        m.ReSetForm();
        hideRegisterLists(m);
        cvtest::ui(m).tbReport->show();
        cvtest::ui(m).lvReports->show();
        cvtest::ui(m).lvReports->raise();
        // The graph and lvReportSelect are hidden explicitly, so that after this call lvReports is
        // the one of the three on show, whatever an earlier step left up.
        cvtest::ui(m).fraReportsGraph->hide();
        cvtest::ui(m).lvReportSelect->hide();
        cvtest::ui(m).fraReports->show();
        m.SizeControls(cvtest::ui(m).fraReports);
        m.AddHistory("LoadReport");
    }
    void LoadReportTab(int n) override {
        *log << QStringLiteral("LoadReportTab %1").arg(n);
        // Set through the window, so it lands in the filters of the page the window holds, which
        // is this spy once install has handed it over. The number is narrowed to a short.
        m.reports().reportFilters().CustomReport = short(n);
        while (cvtest::ui(m).tbReport->tabCount() < 3) cvtest::ui(m).tbReport->addTab(QStringLiteral("Tab"));
        // Index 2 is chosen whatever n is; the loop above has made sure of three tabs, so the
        // index exists even on a strip that started empty.
        cvtest::ui(m).tbReport->selectTab(2);
    }
    void LoadlvReportSelect() override { *log << "LoadlvReportSelect"; m.AddHistory("LoadReportSelected"); }
    void LoadReportGraph() override {
        *log << QStringLiteral("LoadReportGraph %1").arg(cvtest::ui(m).cmbChart->currentText());
        m.AddHistory("LoadReportChart");
    }
    void UpdateFilterStatus() override { *log << "UpdateFilterStatus"; }
    void ShowCustomReports() override { *log << "ShowCustomReports"; }
    void PickReportColumns() override { *log << "PickReportColumns"; }
    void ReloadlvReportSelectColH() override {}
    bool CopyChartToClipboard() override {
        *log << "CopyChartToClipboard";
        return true;
    }
    // The filter dialog "accepts" with what onFilter sets.
    std::function<void(const QString&)> onFilter;
    void ShowFilterDialog(cv::FilterKind filterKind) override {
        const QString kind = cv::filterKindWord(filterKind);
        *log << "ShowFilterDialog " + kind;
        // Empty until a test sets it, and calling an empty std::function throws, hence the check.
        // The entry is already in the log when the test's function runs, so what that causes is
        // logged after it.
        if (onFilter) onFilter(kind);
    }
    void InvestmentFilter() override { *log << "InvestmentFilter"; }
    void KeywordFilter() override { *log << "KeywordFilter"; }
    void TextFilter() override { *log << "TextFilter"; }
};

struct SpyToolWindows : cv::IToolWindows {
    Log log;
    explicit SpyToolWindows(Log l) : log(std::move(l)) {}
    void ShowLoan(const QString& tag) override { *log << "ShowLoan " + tag; }
    void ShowStock(const QString& tag) override { *log << "ShowStock " + tag; }
    void ImportFile(const QString& path) override { *log << "ImportFile " + path; }
    void DoExportFiles() override { *log << "DoExportFiles"; }
};

struct SpyEditCommands : cv::IEditCommands {
    Log log;
    explicit SpyEditCommands(Log l) : log(std::move(l)) {}
    void SelectAll() override { *log << "SelectAll"; }
    void CopySelected() override { *log << "CopySelected"; }
    void PasteSelected() override { *log << "PasteSelected"; }
    void DeleteSelected() override { *log << "DeleteSelected"; }
    void InsertSelected() override { *log << "InsertSelected"; }
    void EditSelected() override { *log << "EditSelected"; }
};

// Installs a spy of every kind in the window; keeps the report page's
// spy for tests that script its filter dialog.
struct Spies {
    // Shared ownership lets the log outlive either side: a test can read it after the window and
    // its spies are gone, and the spies can still write if this struct goes first.
    Log log = std::make_shared<QStringList>();
    // Borrowed from the window and null until install, like the pointer below; each goes stale
    // once the window drops or replaces the object behind it.
    SpyReportPage* reportPage = nullptr;
    SpyRegisterPanes* registers = nullptr;
    void install(cv::FrmMain& m) {
        auto reg = std::make_unique<SpyRegisterPanes>(m, log);
        registers = reg.get();
        m.setRegisterPanes(std::move(reg));
        m.setPayeePanes(std::make_unique<SpyPayeePanes>(m, log));
        m.setSchedulePanes(std::make_unique<SpySchedulePanes>(m, log));
        m.setReferenceLists(std::make_unique<SpyReferenceLists>(log));
        m.setInvestPanes(std::make_unique<SpyInvestPanes>(m, log));
        // The spy's page starts as the window's loaded page: its dates,
        // their tick and the currencies.
        const QDate start = cvtest::ui(m).DTPickSRep->date(), end = cvtest::ui(m).DTPickERep->date();
        // Read from the page being replaced: once the spy's page is in, m.reports() answers with
        // the new one. LoadPage therefore has to come after setReportPage, and carries the old
        // values into it.
        const bool applied = m.reports().reportFilters().FilterDate;
        auto rp = std::make_unique<SpyReportPage>(m, log);
        reportPage = rp.get();
        m.setReportPage(std::move(rp));
        m.reports().LoadPage(start, end, applied);
        m.setToolWindows(std::make_unique<SpyToolWindows>(log));
        m.setEditCommands(std::make_unique<SpyEditCommands>(log));
        // The window as it loads, with the spy's accounts list on show in
        // place of the real pane's (recorded nowhere).
        m.ReSetForm();
        // Shown directly and not through AccountShow, so a test starts without an AccountShow
        // entry in the log. It comes after ReSetForm for the reason given in showFramePane.
        registers->lists.fraAccounts->show();
        registers->lists.lvAccounts->show();
    }
};

} // namespace cvtest
