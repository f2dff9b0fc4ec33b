/*
 * Gives each pane interface a do-nothing implementation that a test can install or derive from.
 * Commands append their name to one process-wide list, while procedures that would show, load or
 * size a pane have empty bodies and queries answer with nothing: null lists, empty text, false.
 * Because the families share the list, the order of commands across them can be checked. A test
 * clears the list before it acts, or it also sees what earlier tests left.
 */
#pragma once
// Recording doubles of the pane families for tests that install their own:
// each command is written by name to commandsReached() ("AccountAdd",
// "ShowFilterDialog PAYEE", ...), the pane procedures do nothing, and a
// test overrides what it shows or watches.
#include <QStringList>

#include "panes/PaneInterfaces.h"
#include "support/QuietReportPageState.h"

namespace cvtest {

// The commands reached so far, oldest first (read and cleared by the tests).
inline QStringList& commandsReached() {
    // A static inside an inline function is one object for the whole program, so every source file
    // that includes this header sees the same list. It is built on first use and lives until the
    // program ends; the reference returned lets callers clear it.
    static QStringList reached;
    return reached;
}

namespace detail {
// Reads the literal as Latin-1, so the plain ASCII names passed here compare equal to the text a
// test writes.
inline void reach(const char* name) { commandsReached() << QString::fromLatin1(name); }
} // namespace detail

// The register's period is kept as it was given; the panes bring no lists.
struct RecordingRegisterPanes : cv::IRegisterPanes {
    void AccountShow() override {}
    void TransactionShow() override {}
    void RefreshDateSelected() override {}
    void ReloadlvBankColH() override {}
    void FitVisibleColumns() override {}
    void LoadVisibleColumns() override {}
    void SaveVisibleColumns() override {}
    void LoadAccountMenu() override {}
    void LoadMnuAccounts(int) override {}
    void AccountAdd() override { detail::reach("AccountAdd"); }
    void AccountEdit() override { detail::reach("AccountEdit"); }
    void AccountDelete() override { detail::reach("AccountDelete"); }
    void ShowAccountTransactions() override { detail::reach("ShowAccountTransactions"); }
    void ReconcileAccount() override { detail::reach("ReconcileAccount"); }
    void BankAdd() override { detail::reach("BankAdd"); }
    void BankEdit() override { detail::reach("BankEdit"); }
    void BankWebSite() override { detail::reach("BankWebSite"); }
    void TransactionAdd() override { detail::reach("TransactionAdd"); }
    // The flag is dropped, so the entry is the bare name whichever way the edit was asked for; a
    // test that cares about it overrides this.
    void TransactionEdit(bool) override { detail::reach("TransactionEdit"); }
    void TransactionDelete() override { detail::reach("TransactionDelete"); }
    void TransactionClear() override { detail::reach("TransactionClear"); }
    void TransactionUnClear() override { detail::reach("TransactionUnClear"); }
    void TransactionReconcile() override { detail::reach("TransactionReconcile"); }
    void TransactionSchedule() override { detail::reach("TransactionSchedule"); }
    void TransactionTransfer() override { detail::reach("TransactionTransfer"); }
    // The index is left out here and for attachments: calls with 0 and with 3 both add just
    // "TransactionKeywords".
    void TransactionKeywords(int) override { detail::reach("TransactionKeywords"); }
    void TransactionAttachments(int) override { detail::reach("TransactionAttachments"); }
    void SetAttachmentMenu(int) override {}
    void SetKeywordMenu(int) override {}
    // Null for each code, so a test whose path needs a real list has to override this.
    cv::ListView* paneList(cv::ListCode) override { return nullptr; }
    // Gives back a default-built period until setRegisterPeriod has been called, then the last one
    // given.
    cv::RegisterPeriod registerPeriod() override { return m_period; }
    void setRegisterPeriod(const cv::RegisterPeriod& period) override { m_period = period; }
    // Stays empty even after a period is set; the two are not linked here.
    QString registerDateClause() override { return QString(); }
    void layoutListPanes(double, double) override {}
    void hideListPanes() override {}
    // Nothing on show: nothing to refresh or print.
    bool refreshShown() override { return false; }
    cv::PrintedList printedList() override { return {}; }

private:
    cv::RegisterPeriod m_period;
};

struct RecordingPayeePanes : cv::IPayeePanes {
    void PayeeShow() override {}
    void CategoryShow() override {}
    void ReloadlvPayeeColH() override {}
    void ReloadlvCatColH() override {}
    void PayeeAdd() override { detail::reach("PayeeAdd"); }
    void PayeeEdit() override { detail::reach("PayeeEdit"); }
    void PayeeDelete() override { detail::reach("PayeeDelete"); }
    void CategoryAdd() override { detail::reach("CategoryAdd"); }
    void CategoryEdit() override { detail::reach("CategoryEdit"); }
    void CategoryDelete() override { detail::reach("CategoryDelete"); }
    bool refreshShown() override { return false; }
    cv::PrintedList printedList() override { return {}; }
};

struct RecordingSchedulePanes : cv::ISchedulePanes {
    void ScheduleShow() override {}
    void LoadlvSchedule() override {}
    void LoadlvReminder() override {}
    void ReloadlvScheduleColH() override {}
    void ScheduleAdd() override { detail::reach("ScheduleAdd"); }
    void ScheduleEdit() override { detail::reach("ScheduleEdit"); }
    void ScheduleDelete() override { detail::reach("ScheduleDelete"); }
    void ShowReminderItem() override { detail::reach("ShowReminderItem"); }
    bool refreshShown() override { return false; }
    cv::PrintedList printedList() override { return {}; }
};

// Unlike PayeeShow or ScheduleShow above, these are recorded, so a test can tell that a reference
// list was asked for.
struct RecordingReferenceLists : cv::IReferenceLists {
    void PaymentShow() override { detail::reach("PaymentShow"); }
    void AccountTypeShow() override { detail::reach("AccountTypeShow"); }
    void BankShow() override { detail::reach("BankShow"); }
    void KeywordsShow() override { detail::reach("KeywordsShow"); }
};

// No lists and no tabs.
struct RecordingInvestPanes : cv::IInvestPanes {
    void InvestmentShow() override {}
    void LoadlvInvestment() override {}
    void LoadlvInvestmentTrans() override {}
    void ReloadlvInvestColH() override {}
    void ReloadlvInvestTransColH() override {}
    void InvestAdd() override { detail::reach("InvestAdd"); }
    void InvestEdit() override { detail::reach("InvestEdit"); }
    void InvestDelete() override { detail::reach("InvestDelete"); }
    void InvestTransAdd() override { detail::reach("InvestTransAdd"); }
    void InvestTransEdit() override { detail::reach("InvestTransEdit"); }
    void InvestTransDelete() override { detail::reach("InvestTransDelete"); }
    void InvestmentDownload() override { detail::reach("InvestmentDownload"); }
    void InvestmentTransFilter() override { detail::reach("InvestmentTransFilter"); }
    cv::ListView* paneList(cv::ListCode) override { return nullptr; }
    // Index 0 with an empty caption, and selectTab changes nothing, so a tab chosen by a test is
    // not remembered.
    int selectedTab() const override { return 0; }
    QString tabCaption(int) const override { return QString(); }
    void selectTab(int) override {}
    bool refreshShown() override { return false; }
    cv::PrintedList printedList() override { return {}; }
};

// No report filter changes.
struct RecordingReportPage : QuietReportPageState {
    void ReportsShow() override {}
    void LoadReportTab(int) override {}
    void LoadlvReportSelect() override {}
    void LoadReportGraph() override {}
    void UpdateFilterStatus() override {}
    void ShowCustomReports() override {}
    void PickReportColumns() override {}
    void ReloadlvReportSelectColH() override {}
    // Reports that nothing was copied, and leaves no entry in the list.
    bool CopyChartToClipboard() override { return false; }
    // The word for the kind follows the name after one space, so the entry carries the kind; no
    // dialog opens and no filter changes.
    void ShowFilterDialog(cv::FilterKind kind) override {
        commandsReached() << QStringLiteral("ShowFilterDialog ") + cv::filterKindWord(kind);
    }
    void InvestmentFilter() override { detail::reach("InvestmentFilter"); }
    void KeywordFilter() override { detail::reach("KeywordFilter"); }
    void TextFilter() override { detail::reach("TextFilter"); }
};

} // namespace cvtest
