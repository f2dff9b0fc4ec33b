#pragma once
// The panes, pages, windows and dialogs of subsystems that are not in the
// program yet: one placeholder class per interface, all of them here. A
// placeholder tells the user, in the words of the menu item or button they
// chose, that the part "is not available yet", and leaves the main window
// as it was (pane, history, ribbon). The composition file installs them;
// a subsystem that lands replaces its placeholder there.
#include <QStringList>

#include "panes/DialogInterfaces.h"
#include "panes/PaneInterfaces.h"

class QWidget;

namespace cv::shell {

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

// A pane command that no subsystem provides yet: records the command's name
// (PendingCommandsReached) and tells the user that it is not available, in
// the words the user knows it by.
void PendingCommand(const QString& name, const QString& words);
// The stand-in commands reached so far, oldest first (read and cleared by tests).
QStringList& PendingCommandsReached();

// ---- the placeholders

// The accounts and register panes and their commands are not available; the
// register's period is kept as it was given.
class PlaceholderRegisterPanes : public IRegisterPanes {
public:
    void AccountShow() override;
    void TransactionShow() override;
    void RefreshDateSelected() override {}
    void ReloadlvBankColH() override {}
    void FitVisibleColumns() override {}
    void LoadVisibleColumns() override {}
    void SaveVisibleColumns() override {}
    void LoadAccountMenu() override {}
    void LoadMnuAccounts(int) override {}
    void AccountAdd() override;
    void AccountEdit() override;
    void AccountDelete() override;
    void ShowAccountTransactions() override;
    void ReconcileAccount() override;
    void BankAdd() override;
    void BankEdit() override;
    void BankWebSite() override;
    void TransactionAdd() override;
    void TransactionEdit(bool bAutoFill) override;
    void TransactionDelete() override;
    void TransactionClear() override;
    void TransactionUnClear() override;
    void TransactionReconcile() override;
    void TransactionSchedule() override;
    void TransactionTransfer() override;
    void TransactionKeywords(int index) override;
    void TransactionAttachments(int index) override;
    // The submenus stay as they are.
    void SetAttachmentMenu(int) override {}
    void SetKeywordMenu(int) override {}
    ListView* paneList(int) override { return nullptr; }
    RegisterPeriod registerPeriod() override { return m_period; }
    void setRegisterPeriod(const RegisterPeriod& period) override { m_period = period; }
    QString registerDateClause() override { return QString(); }

private:
    RegisterPeriod m_period;
};

class PlaceholderPayeePanes : public IPayeePanes {
public:
    void PayeeShow() override;
    void CategoryShow() override;
    void ReloadlvPayeeColH() override {}
    void ReloadlvCatColH() override {}
    void PayeeAdd() override;
    void PayeeEdit() override;
    void PayeeDelete() override;
    void CategoryAdd() override;
    void CategoryEdit() override;
    void CategoryDelete() override;
};

class PlaceholderSchedulePanes : public ISchedulePanes {
public:
    void ScheduleShow() override;
    void LoadlvSchedule() override {}
    void LoadlvReminder() override {}
    void ReloadlvScheduleColH() override {}
    void ScheduleAdd() override;
    void ScheduleEdit() override;
    void ScheduleDelete() override;
    void ShowReminderItem() override;
};

class PlaceholderReferenceLists : public IReferenceLists {
public:
    void PaymentShow() override;
    void AccountTypeShow() override;
    void BankShow() override;
    void KeywordsShow() override;
};

class PlaceholderInvestPanes : public IInvestPanes {
public:
    void InvestmentShow() override;
    void LoadlvInvestment() override {}
    void LoadlvInvestmentTrans() override {}
    void ReloadlvInvestColH() override {}
    void ReloadlvInvestTransColH() override {}
    void InvestAdd() override;
    void InvestEdit() override;
    void InvestDelete() override;
    void InvestTransAdd() override;
    void InvestTransEdit() override;
    void InvestTransDelete() override;
    void InvestmentDownload() override;
    void InvestmentTransFilter() override;
};

// Until the filter dialog is in the program no report filter changes.
class PlaceholderReportPage : public IReportPage {
public:
    void ReportsShow() override;
    void LoadReportTab(int reportNumber) override;
    void LoadlvReportSelect() override {}
    void LoadReportGraph() override {}
    void UpdateFilterStatus() override {}
    void ShowCustomReports() override;
    void PickReportColumns() override;
    void ReloadlvReportSelectColH() override {}
    void CopyChartToClipboard() override {}
    void ShowFilterDialog(const QString& kind) override;
    void InvestmentFilter() override;
    void KeywordFilter() override;
    void TextFilter() override;
};

class PlaceholderToolWindows : public IToolWindows {
public:
    void ShowLoan(const QString& tag) override;
    void ShowStock(const QString& tag) override;
    void ImportFile(const QString& path) override;
    void DoExportFiles() override;
};

class PlaceholderReferenceDialogs : public IReferenceDialogs {
public:
    void AccountDialog(DialogMode mode, int accountId) override;
    void BankDialog(DialogMode mode, int accountId) override;
};

class PlaceholderInvestDialogs : public IInvestDialogs {
public:
    void InvestTransDialog(DialogMode mode, int transactionId) override;
};

} // namespace cv::shell
