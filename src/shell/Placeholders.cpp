#include "shell/Placeholders.h"

#include <QApplication>
#include <QCoreApplication>

#include "common/ModCorvanta.h"
#include "platform/MessageService.h"
#include "registers/MainWindowRegisters.h"
#include "shell/EditCommands.h"
#include "shell/FrmMain.h"
#include "shell/NavigationHistory.h"

namespace cv::shell {

QString NotAvailableText(const QString& what) { return what + QStringLiteral(" is not available yet."); }

namespace {
ChosenCommand* g_chosen = nullptr;
} // namespace

ChosenCommand::ChosenCommand(const QString& words) {
    if (g_chosen) return;
    g_chosen = this;
    m_owner = true;
    m_words = words;
    m_modal = QApplication::activeModalWidget();
}

ChosenCommand::~ChosenCommand() {
    if (m_owner) g_chosen = nullptr;
}

bool ChosenCommand::notAvailable() const { return m_owner ? m_told : (g_chosen && g_chosen->m_told); }

void TellNotAvailable(const QString& what) {
    QString words = what;
    // A dialog the command opened is the user's own choice from then on.
    if (g_chosen && QApplication::activeModalWidget() == g_chosen->m_modal) {
        if (g_chosen->m_told) return;
        g_chosen->m_told = true;
        if (!g_chosen->m_words.isEmpty()) words = g_chosen->m_words;
    }
    MsgBox(NotAvailableText(words), vbOKOnly | vbInformation, words);
}

QString CaptionWords(const QString& caption) {
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        out += caption.at(i);
    }
    out = out.trimmed();
    if (out.endsWith(QLatin1String("..."))) out.chop(3);
    if (out.endsWith(QLatin1String(" F5"))) out.chop(3);
    return out.trimmed();
}

namespace {

void notAvailable(const QString& what) { TellNotAvailable(what); }

// The accounts and register placeholders show the frame's own lists
// without data; the payee, category and schedule panes are not there yet.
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
    void PayeeShow() override { notAvailable(QStringLiteral("Payees")); }
    void CategoryShow() override { notAvailable(QStringLiteral("Categories & Budget")); }
    void ScheduleShow() override { notAvailable(QStringLiteral("Schedule")); }
    void LoadlvSchedule() override {}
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
    FrmMain& m;
};

class PlaceholderInvestPanes : public IInvestPanes {
public:
    void InvestmentShow() override { notAvailable(QStringLiteral("Investments")); }
    void LoadlvInvestment() override {}
    void LoadlvInvestmentTrans() override {}
    void ReloadlvInvestColH() override {}
    void ReloadlvInvestTransColH() override {}
};

// The report names as the Reports menu gives them.
QString reportName(int number) {
    static const char* const names[] = {"Account Summary", "Monthly Cash Flow", "Account Transactions",
                                        "Budget Report", "Spending by Category", "Monthly Spending by Category",
                                        "Spending by Payee", "Monthly Spending by Payee",
                                        "Spending by Payment Type", "Investment Gains and Losses",
                                        "Investment Transactions"};
    return number >= 1 && number <= 11 ? QString::fromLatin1(names[number - 1]) : QStringLiteral("Reports");
}

class PlaceholderReportPage : public IReportPage {
public:
    void ReportsShow() override { notAvailable(QStringLiteral("Reports")); }
    void LoadReportTab(int number) override { notAvailable(reportName(number)); }
    void LoadlvReportSelect() override {}
    void LoadReportGraph() override {}
    void UpdateFilterStatus() override {}
    void ShowCustomReports() override { notAvailable(QStringLiteral("Custom Reports")); }
    void PickReportColumns() override { notAvailable(QStringLiteral("Pick Columns")); }
    void ReloadlvReportSelectColH() override {}
    void CopyChartToClipboard() override {}
};

class PlaceholderToolWindows : public IToolWindows {
public:
    void ShowLoan(const QString& tag) override {
        notAvailable(tag == QLatin1String("MORT") ? QStringLiteral("Mortgage Calculator")
                                                   : QStringLiteral("Loan Calculator"));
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
std::unique_ptr<IInvestPanes> createInvestPanes(FrmMain&) { return std::make_unique<PlaceholderInvestPanes>(); }
std::unique_ptr<IReportPage> createReportPage(FrmMain&) { return std::make_unique<PlaceholderReportPage>(); }
std::unique_ptr<IToolWindows> createToolWindows(FrmMain&) { return std::make_unique<PlaceholderToolWindows>(); }
std::unique_ptr<INavigation> createNavigation(FrmMain& main) { return std::make_unique<NavigationHistory>(main); }
std::unique_ptr<IEditCommands> createEditCommands(FrmMain& main) { return std::make_unique<EditCommands>(main); }

void PendingCommand(const QString& name, const QString& words) {
    PendingCommandsReached() << name;
    TellNotAvailable(words);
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

void IRegisterPanes::AccountAdd() { PendingCommand(QStringLiteral("AccountAdd"), QStringLiteral("Add Account")); }
void IRegisterPanes::AccountEdit() { PendingCommand(QStringLiteral("AccountEdit"), QStringLiteral("Edit Account")); }
void IRegisterPanes::AccountDelete() { PendingCommand(QStringLiteral("AccountDelete"), QStringLiteral("Delete Account")); }
void IRegisterPanes::ShowAccountTransactions() { PendingCommand(QStringLiteral("ShowAccountTransactions"), QStringLiteral("Transactions")); }
void IRegisterPanes::ShowReminderItem() { PendingCommand(QStringLiteral("ShowReminderItem"), QStringLiteral("Edit Reminder")); }
void IRegisterPanes::TransactionAdd() { PendingCommand(QStringLiteral("TransactionAdd"), QStringLiteral("Add Transaction")); }
void IRegisterPanes::TransactionEdit(bool) { PendingCommand(QStringLiteral("TransactionEdit"), QStringLiteral("Edit Transaction")); }
void IRegisterPanes::TransactionDelete() { PendingCommand(QStringLiteral("TransactionDelete"), QStringLiteral("Delete Transaction")); }
void IRegisterPanes::PayeeAdd() { PendingCommand(QStringLiteral("PayeeAdd"), QStringLiteral("Add Payee")); }
void IRegisterPanes::PayeeEdit() { PendingCommand(QStringLiteral("PayeeEdit"), QStringLiteral("Edit Payee")); }
void IRegisterPanes::PayeeDelete() { PendingCommand(QStringLiteral("PayeeDelete"), QStringLiteral("Delete Payee")); }
void IRegisterPanes::CategoryAdd() { PendingCommand(QStringLiteral("CategoryAdd"), QStringLiteral("Add Category")); }
void IRegisterPanes::CategoryEdit() { PendingCommand(QStringLiteral("CategoryEdit"), QStringLiteral("Edit Category")); }
void IRegisterPanes::CategoryDelete() { PendingCommand(QStringLiteral("CategoryDelete"), QStringLiteral("Delete Category")); }
void IRegisterPanes::ScheduleAdd() { PendingCommand(QStringLiteral("ScheduleAdd"), QStringLiteral("Add Schedule")); }
void IRegisterPanes::ScheduleEdit() { PendingCommand(QStringLiteral("ScheduleEdit"), QStringLiteral("Edit Schedule")); }
void IRegisterPanes::ScheduleDelete() { PendingCommand(QStringLiteral("ScheduleDelete"), QStringLiteral("Delete Schedule")); }
void IRegisterPanes::ReconcileAccount() { PendingCommand(QStringLiteral("ReconcileAccount"), QStringLiteral("Balance Account")); }
void IRegisterPanes::BankAdd() { PendingCommand(QStringLiteral("BankAdd"), QStringLiteral("Add Bank")); }
void IRegisterPanes::BankEdit() { PendingCommand(QStringLiteral("BankEdit"), QStringLiteral("Edit Bank")); }
void IRegisterPanes::BankWebSite() { PendingCommand(QStringLiteral("BankWebSite"), QStringLiteral("Bank Website")); }
void IRegisterPanes::PaymentShow() { PendingCommand(QStringLiteral("PaymentShow"), QStringLiteral("Payment Types")); }
void IRegisterPanes::AccountTypeShow() { PendingCommand(QStringLiteral("AccountTypeShow"), QStringLiteral("Account Groups")); }
void IRegisterPanes::BankShow() { PendingCommand(QStringLiteral("BankShow"), QStringLiteral("Banks")); }
void IRegisterPanes::KeywordsShow() { PendingCommand(QStringLiteral("KeywordsShow"), QStringLiteral("Transaction Keywords")); }
void IRegisterPanes::TransactionClear() { PendingCommand(QStringLiteral("TransactionClear"), QStringLiteral("Cleared")); }
void IRegisterPanes::TransactionUnClear() { PendingCommand(QStringLiteral("TransactionUnClear"), QStringLiteral("Uncleared")); }
void IRegisterPanes::TransactionReconcile() { PendingCommand(QStringLiteral("TransactionReconcile"), QStringLiteral("Reconciled")); }
void IRegisterPanes::TransactionSchedule() { PendingCommand(QStringLiteral("TransactionSchedule"), QStringLiteral("Schedule Item")); }
void IRegisterPanes::TransactionTransfer() { PendingCommand(QStringLiteral("TransactionTransfer"), QStringLiteral("Transfer Item")); }
void IRegisterPanes::TransactionKeywords(int) { PendingCommand(QStringLiteral("TransactionKeywords"), QStringLiteral("Keywords")); }
void IRegisterPanes::TransactionAttachments(int) { PendingCommand(QStringLiteral("TransactionAttachments"), QStringLiteral("Attachments")); }
void IRegisterPanes::SetAttachmentMenu(int) {}
void IRegisterPanes::SetKeywordMenu(int) {}
ListView* IRegisterPanes::paneList(int) { return nullptr; }

void IInvestPanes::InvestAdd() { PendingCommand(QStringLiteral("InvestAdd"), QStringLiteral("Add Investment")); }
void IInvestPanes::InvestEdit() { PendingCommand(QStringLiteral("InvestEdit"), QStringLiteral("Edit Investment")); }
void IInvestPanes::InvestDelete() { PendingCommand(QStringLiteral("InvestDelete"), QStringLiteral("Delete Investment")); }
void IInvestPanes::InvestTransAdd() { PendingCommand(QStringLiteral("InvestTransAdd"), QStringLiteral("Add Transaction")); }
void IInvestPanes::InvestTransEdit() { PendingCommand(QStringLiteral("InvestTransEdit"), QStringLiteral("Edit Investment Transaction")); }
void IInvestPanes::InvestTransDelete() { PendingCommand(QStringLiteral("InvestTransDelete"), QStringLiteral("Delete Investment Transaction")); }
void IInvestPanes::InvestTransDialog(int) { PendingCommand(QStringLiteral("InvestTransDialog"), QStringLiteral("Investment Transaction")); }
void IInvestPanes::InvestmentDownload() { PendingCommand(QStringLiteral("InvestmentDownload"), QStringLiteral("Download")); }
void IInvestPanes::InvestmentTransFilter() { PendingCommand(QStringLiteral("InvestmentTransFilter"), QStringLiteral("Investment Filter")); }

// Until the filter dialog is in the program no filter changes.
void IReportPage::ShowFilterDialog(const QString& kind) {
    QString words = kind.toLower();
    if (!words.isEmpty()) words[0] = words.at(0).toUpper();
    PendingCommand(QStringLiteral("ShowFilterDialog ") + kind, words + QStringLiteral(" Filter"));
}
void IReportPage::InvestmentFilter() { PendingCommand(QStringLiteral("InvestmentFilter"), QStringLiteral("Investment Filter")); }
void IReportPage::KeywordFilter() { PendingCommand(QStringLiteral("KeywordFilter"), QStringLiteral("Keyword Filter")); }
void IReportPage::TextFilter() { PendingCommand(QStringLiteral("TextFilter"), QStringLiteral("Text Filter")); }

} // namespace cv
