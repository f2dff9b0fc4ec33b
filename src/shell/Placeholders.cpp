#include "shell/Placeholders.h"

#include <QCoreApplication>

#include "common/ModCorvanta.h"
#include "platform/MessageService.h"
#include "registers/MainWindowRegisters.h"
#include "shell/EditCommands.h"
#include "shell/FrmMain.h"
#include "shell/NavigationHistory.h"

namespace cv::shell {

QString NotAvailableText(const QString& what) {
    return what + QStringLiteral(" is not available in this version of Corvanta.");
}

namespace {

void notAvailable(const QString& what) { MsgBox(NotAvailableText(what), vbInformation, appTitle()); }

// Shows one pane's panel and lists without data.
class PlaceholderRegisterPanes : public IRegisterPanes {
public:
    explicit PlaceholderRegisterPanes(FrmMain& m) : m(m) {}
    void AccountShow() override {
        if (m.lvAccounts->columnCount() == 0) {
            m.lvAccounts->addColumn(QStringLiteral("Account"), 4200);
            m.lvAccounts->addColumn(QStringLiteral("Account No"), 2400);
            m.lvAccounts->addColumn(QStringLiteral("Balance"), 2400, lvwColumnRight);
        }
        m.ReSetForm();
        m.fraAccounts->show();
        m.lvAccounts->show();
        if (mod::ReminderAdvance != 0) m.lvReminder->show();
        m.SizeControls(m.fraAccounts);
        QCoreApplication::processEvents();
        m.AddHistory(QStringLiteral("AccountShow"));
    }
    void TransactionShow() override {
        m.ReSetForm();
        m.fraTransactions->show();
        m.lvBank->show();
        m.SizeControls(m.fraTransactions);
        QCoreApplication::processEvents();
        m.AddHistory(QStringLiteral("TransactionShow"));
    }
    void PayeeShow() override { simple(m.fraPayee, m.lvPayee, QStringLiteral("PayeeShow")); }
    void CategoryShow() override { simple(m.fraCategory, m.lvCategory, QStringLiteral("CategoryShow")); }
    void ScheduleShow() override {
        m.ReSetForm();
        m.fraReports->show();
        m.lvSchedule->show();
        m.pSplit->show();
        m.ucSchedule->setVisible(mod::ShowCalendar);
        m.SizeControls(m.fraReports);
        QCoreApplication::processEvents();
        LoadlvSchedule();
    }
    void LoadlvSchedule() override { m.AddHistory(QStringLiteral("LoadSchedule")); }
    void LoadlvReminder() override {}
    void RefreshDateSelected() override {}
    void ReloadlvBankColH() override {}
    void ReloadlvPayeeColH() override {}
    void ReloadlvCatColH() override {}
    void ReloadlvScheduleColH() override {}
    void FitVisibleColumns() override {}
    void LoadVisibleColumns() override {}
    void SaveVisibleColumns() override {}
    void LoadAccountMenu() override {}
    void LoadMnuAccounts(int) override {}

private:
    void simple(QWidget* panel, QWidget* list, const QString& view) {
        m.ReSetForm();
        panel->show();
        list->show();
        m.SizeControls(panel);
        QCoreApplication::processEvents();
        m.AddHistory(view);
    }
    FrmMain& m;
};

class PlaceholderInvestPanes : public IInvestPanes {
public:
    explicit PlaceholderInvestPanes(FrmMain& m) : m(m) {}
    void InvestmentShow() override {
        m.ReSetForm();
        m.tbInvest->show();
        m.lvInvest->show();
        m.lvInvest->raise();
        m.fraInvestment->show();
        m.SizeControls(m.fraInvestment);
        QCoreApplication::processEvents();
        m.AddHistory(QStringLiteral("InvestmentShow"));
    }
    void LoadlvInvestment() override {}
    void LoadlvInvestmentTrans() override {}
    void ReloadlvInvestColH() override {}
    void ReloadlvInvestTransColH() override {}

private:
    FrmMain& m;
};

class PlaceholderReportPage : public IReportPage {
public:
    explicit PlaceholderReportPage(FrmMain& m) : m(m) {}
    void ReportsShow() override {
        m.ReSetForm();
        m.tbReport->show();
        m.lvReports->show();
        m.lvReports->raise();
        while (m.tbReport->tabCount() > 2) m.tbReport->removeTab(3);
        m.fraReports->show();
        m.SizeControls(m.fraReports);
        m.fraReportsToolbar->show();
        m.fraReportsToolbar->raise();
        QCoreApplication::processEvents();
        m.AddHistory(QStringLiteral("LoadReport"));
    }
    void LoadReportTab(int) override { notAvailable(QStringLiteral("Reports")); }
    void LoadlvReportSelect() override {}
    void LoadReportGraph() override {}
    void UpdateFilterStatus() override {}
    void ShowCustomReports() override { notAvailable(QStringLiteral("Custom Reports")); }
    void PickReportColumns() override { notAvailable(QStringLiteral("Pick Columns")); }
    void ReloadlvReportSelectColH() override {}
    void CopyChartToClipboard() override {}

private:
    FrmMain& m;
};

class PlaceholderToolWindows : public IToolWindows {
public:
    void ShowLoan(const QString& tag) override {
        notAvailable(tag == QLatin1String("MORT") ? QStringLiteral("The mortgage calculator")
                                                   : QStringLiteral("The loan calculator"));
    }
    void ShowStock(const QString& tag) override {
        notAvailable(tag == QLatin1String("CURRENCY") ? QStringLiteral("Currency Rates")
                                                       : QStringLiteral("Stock Rates"));
    }
    void ImportFile(const QString&) override { notAvailable(QStringLiteral("File Import")); }
    void DoExportFiles() override { notAvailable(QStringLiteral("File Export")); }
};

} // namespace

std::unique_ptr<IRegisterPanes> createPlaceholderRegisterPanes(FrmMain& main) {
    return std::make_unique<PlaceholderRegisterPanes>(main);
}
std::unique_ptr<IRegisterPanes> createRegisterPanes(FrmMain& main) {
    return CreateMainWindowRegisters(main, std::make_unique<PlaceholderRegisterPanes>(main));
}
std::unique_ptr<IInvestPanes> createInvestPanes(FrmMain& main) {
    return std::make_unique<PlaceholderInvestPanes>(main);
}
std::unique_ptr<IReportPage> createReportPage(FrmMain& main) {
    return std::make_unique<PlaceholderReportPage>(main);
}
std::unique_ptr<IToolWindows> createToolWindows(FrmMain&) { return std::make_unique<PlaceholderToolWindows>(); }
std::unique_ptr<INavigation> createNavigation(FrmMain& main) { return std::make_unique<NavigationHistory>(main); }
std::unique_ptr<IEditCommands> createEditCommands(FrmMain& main) { return std::make_unique<EditCommands>(main); }

void PendingCommand(const QString& name) {
    PendingCommandsReached() << name;
    notAvailable(name);
}

QStringList& PendingCommandsReached() {
    static QStringList reached;
    return reached;
}

} // namespace cv::shell

// Pane commands that no pane provides yet reach these stand-ins; a pane
// that provides one overrides it.
namespace cv {

using shell::PendingCommand;

void IRegisterPanes::AccountAdd() { PendingCommand(QStringLiteral("AccountAdd")); }
void IRegisterPanes::AccountEdit() { PendingCommand(QStringLiteral("AccountEdit")); }
void IRegisterPanes::AccountDelete() { PendingCommand(QStringLiteral("AccountDelete")); }
void IRegisterPanes::ShowAccountTransactions() { PendingCommand(QStringLiteral("ShowAccountTransactions")); }
void IRegisterPanes::ShowReminderItem() { PendingCommand(QStringLiteral("ShowReminderItem")); }
void IRegisterPanes::TransactionAdd() { PendingCommand(QStringLiteral("TransactionAdd")); }
void IRegisterPanes::TransactionEdit(bool) { PendingCommand(QStringLiteral("TransactionEdit")); }
void IRegisterPanes::TransactionDelete() { PendingCommand(QStringLiteral("TransactionDelete")); }
void IRegisterPanes::PayeeAdd() { PendingCommand(QStringLiteral("PayeeAdd")); }
void IRegisterPanes::PayeeEdit() { PendingCommand(QStringLiteral("PayeeEdit")); }
void IRegisterPanes::PayeeDelete() { PendingCommand(QStringLiteral("PayeeDelete")); }
void IRegisterPanes::CategoryAdd() { PendingCommand(QStringLiteral("CategoryAdd")); }
void IRegisterPanes::CategoryEdit() { PendingCommand(QStringLiteral("CategoryEdit")); }
void IRegisterPanes::CategoryDelete() { PendingCommand(QStringLiteral("CategoryDelete")); }
void IRegisterPanes::ScheduleAdd() { PendingCommand(QStringLiteral("ScheduleAdd")); }
void IRegisterPanes::ScheduleEdit() { PendingCommand(QStringLiteral("ScheduleEdit")); }
void IRegisterPanes::ScheduleDelete() { PendingCommand(QStringLiteral("ScheduleDelete")); }
void IRegisterPanes::ReconcileAccount() { PendingCommand(QStringLiteral("ReconcileAccount")); }
void IRegisterPanes::BankAdd() { PendingCommand(QStringLiteral("BankAdd")); }
void IRegisterPanes::BankEdit() { PendingCommand(QStringLiteral("BankEdit")); }
void IRegisterPanes::BankWebSite() { PendingCommand(QStringLiteral("BankWebSite")); }
void IRegisterPanes::PaymentShow() { PendingCommand(QStringLiteral("PaymentShow")); }
void IRegisterPanes::AccountTypeShow() { PendingCommand(QStringLiteral("AccountTypeShow")); }
void IRegisterPanes::BankShow() { PendingCommand(QStringLiteral("BankShow")); }
void IRegisterPanes::KeywordsShow() { PendingCommand(QStringLiteral("KeywordsShow")); }
void IRegisterPanes::TransactionClear() { PendingCommand(QStringLiteral("TransactionClear")); }
void IRegisterPanes::TransactionUnClear() { PendingCommand(QStringLiteral("TransactionUnClear")); }
void IRegisterPanes::TransactionReconcile() { PendingCommand(QStringLiteral("TransactionReconcile")); }
void IRegisterPanes::TransactionSchedule() { PendingCommand(QStringLiteral("TransactionSchedule")); }
void IRegisterPanes::TransactionTransfer() { PendingCommand(QStringLiteral("TransactionTransfer")); }
void IRegisterPanes::TransactionKeywords(int) { PendingCommand(QStringLiteral("TransactionKeywords")); }
void IRegisterPanes::TransactionAttachments(int) { PendingCommand(QStringLiteral("TransactionAttachments")); }
void IRegisterPanes::SetAttachmentMenu(int) {}
void IRegisterPanes::SetKeywordMenu(int) {}
ListView* IRegisterPanes::paneList(int) { return nullptr; }

void IInvestPanes::InvestAdd() { PendingCommand(QStringLiteral("InvestAdd")); }
void IInvestPanes::InvestEdit() { PendingCommand(QStringLiteral("InvestEdit")); }
void IInvestPanes::InvestDelete() { PendingCommand(QStringLiteral("InvestDelete")); }
void IInvestPanes::InvestTransAdd() { PendingCommand(QStringLiteral("InvestTransAdd")); }
void IInvestPanes::InvestTransEdit() { PendingCommand(QStringLiteral("InvestTransEdit")); }
void IInvestPanes::InvestTransDelete() { PendingCommand(QStringLiteral("InvestTransDelete")); }
void IInvestPanes::InvestTransDialog(int) { PendingCommand(QStringLiteral("InvestTransDialog")); }
void IInvestPanes::InvestmentDownload() { PendingCommand(QStringLiteral("InvestmentDownload")); }
void IInvestPanes::InvestmentTransFilter() { PendingCommand(QStringLiteral("InvestmentTransFilter")); }

// Until the filter dialog is in the program no filter changes.
void IReportPage::ShowFilterDialog(const QString& kind) { PendingCommand(QStringLiteral("ShowFilterDialog ") + kind); }
void IReportPage::InvestmentFilter() { PendingCommand(QStringLiteral("InvestmentFilter")); }
void IReportPage::KeywordFilter() { PendingCommand(QStringLiteral("KeywordFilter")); }
void IReportPage::TextFilter() { PendingCommand(QStringLiteral("TextFilter")); }

} // namespace cv
