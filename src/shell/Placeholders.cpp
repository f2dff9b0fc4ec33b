/*
 * Answers commands whose subsystem is absent with an information box and does no other work. The
 * placeholder methods end in TellNotAvailable, either directly or through PendingCommand, which
 * first records a name in a list shared by the whole process. A ChosenCommand on the stack
 * supplies the words the user chose and limits its own command to one box. The outermost such
 * scope is held in g_chosen, so it has to be constructed before the placeholder is called and
 * outlive that call.
 */
#include "shell/Placeholders.h"

#include <QApplication>
#include <QCoreApplication>

#include "common/ModCorvanta.h"
#include "platform/MessageService.h"

namespace cv::shell {

QString NotAvailableText(const QString& what) { return what + QStringLiteral(" is not available yet."); }

namespace {
// The outermost running ChosenCommand, or null outside a command. It is a borrowed pointer to an
// object whose destructor resets it.
ChosenCommand* g_chosen = nullptr;
} // namespace

// A scope opened inside a running one returns early with m_owner false, so the outer words, flag
// and modal window stay in force.
ChosenCommand::ChosenCommand(const QString& words) {
    if (g_chosen) return;
    g_chosen = this;
    m_owner = true;
    m_words = words;
    // Null when no modal window is open. TellNotAvailable compares against this to see whether the
    // command has since opened a dialog.
    m_modal = QApplication::activeModalWidget();
}

ChosenCommand::~ChosenCommand() {
    // An inner scope must not clear the pointer, or the rest of the outer command would lose its
    // words and its one-box limit.
    if (m_owner) g_chosen = nullptr;
}

// An inner scope has no result of its own and reports the flag of the running outer one.
bool ChosenCommand::notAvailable() const { return m_owner ? m_told : (g_chosen && g_chosen->m_told); }

// Outside a command, or under a modal window other than the one the command began with, the
// caller's own words are used and every call shows a box.
void TellNotAvailable(const QString& what) {
    QString words = what;
    // A dialog the command opened is the user's own choice from then on.
    if (g_chosen && QApplication::activeModalWidget() == g_chosen->m_modal) {
        if (g_chosen->m_told) return;
        // Set only for the command itself, so a box raised from a dialog it opened does not make
        // notAvailable() true.
        g_chosen->m_told = true;
        // A command begun with empty words falls back to those passed in.
        if (!g_chosen->m_words.isEmpty()) words = g_chosen->m_words;
    }
    MsgBox(NotAvailableText(words), vbOKOnly | vbInformation, words);
}

// "Save && Close..." becomes "Save & Close", and "&Refresh F5" becomes "Refresh".
QString CaptionWords(const QString& caption) {
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        // Skips the mark and copies the character after it, even if that is another "&". A lone
        // "&" at the very end has nothing to mark and is kept.
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        out += caption.at(i);
    }
    // Trimmed before the suffix tests, since trailing blanks would hide a suffix from endsWith.
    out = out.trimmed();
    // Both suffixes are three characters long. The order matters: "X F5..." loses both, while
    // "X... F5" keeps its dots.
    if (out.endsWith(QLatin1String("..."))) out.chop(3);
    if (out.endsWith(QLatin1String(" F5"))) out.chop(3);
    return out.trimmed();
}

void PendingCommand(const QString& name, const QString& words) {
    // Recorded before the telling, so the name is listed even when the box is suppressed as a
    // repeat.
    PendingCommandsReached() << name;
    TellNotAvailable(words);
}

// Returns the list itself, so a caller can clear it. Repeated commands are added again, not
// merged.
QStringList& PendingCommandsReached() {
    static QStringList reached;
    return reached;
}

namespace {

void pending(const char* name, const char* words) {
    PendingCommand(QString::fromLatin1(name), QString::fromLatin1(words));
}
// Unlike pending(), leaves no entry in PendingCommandsReached().
void tell(const char* words) { TellNotAvailable(QString::fromLatin1(words)); }

// The report names as the Reports menu gives them.
QString reportName(int number) {
    static const char* const names[] = {"Account Summary", "Monthly Cash Flow", "Account Transactions",
                                        "Budget Report", "Spending by Category", "Monthly Spending by Category",
                                        "Spending by Payee", "Monthly Spending by Payee",
                                        "Spending by Payment Type", "Investment Gains and Losses",
                                        "Investment Transactions"};
    // Report numbers start at 1: 5 reads names[4], "Spending by Category", while 0 or 12 gives
    // "Reports". The limit 11 must follow the length of the array.
    return number >= 1 && number <= 11 ? QString::fromLatin1(names[number - 1]) : QStringLiteral("Reports");
}

} // namespace

// ---- accounts and register
void PlaceholderRegisterPanes::AccountShow() { tell("Accounts"); }
// These words show only when no ChosenCommand supplies its own.
void PlaceholderRegisterPanes::TransactionShow() { tell("Account Transactions"); }
void PlaceholderRegisterPanes::AccountAdd() { pending("AccountAdd", "Add Account"); }
void PlaceholderRegisterPanes::AccountEdit() { pending("AccountEdit", "Edit Account"); }
void PlaceholderRegisterPanes::AccountDelete() { pending("AccountDelete", "Delete Account"); }
void PlaceholderRegisterPanes::ShowAccountTransactions() { pending("ShowAccountTransactions", "Transactions"); }
void PlaceholderRegisterPanes::ReconcileAccount() { pending("ReconcileAccount", "Balance Account"); }
void PlaceholderRegisterPanes::BankAdd() { pending("BankAdd", "Add Bank"); }
void PlaceholderRegisterPanes::BankEdit() { pending("BankEdit", "Edit Bank"); }
void PlaceholderRegisterPanes::BankWebSite() { pending("BankWebSite", "Bank Website"); }
void PlaceholderRegisterPanes::TransactionAdd() { pending("TransactionAdd", "Add Transaction"); }
void PlaceholderRegisterPanes::TransactionEdit(bool) { pending("TransactionEdit", "Edit Transaction"); }
void PlaceholderRegisterPanes::TransactionDelete() { pending("TransactionDelete", "Delete Transaction"); }
void PlaceholderRegisterPanes::TransactionClear() { pending("TransactionClear", "Cleared"); }
void PlaceholderRegisterPanes::TransactionUnClear() { pending("TransactionUnClear", "Uncleared"); }
void PlaceholderRegisterPanes::TransactionReconcile() { pending("TransactionReconcile", "Reconciled"); }
void PlaceholderRegisterPanes::TransactionSchedule() { pending("TransactionSchedule", "Schedule Item"); }
void PlaceholderRegisterPanes::TransactionTransfer() { pending("TransactionTransfer", "Transfer Item"); }
// The index is dropped, so every item of the submenu records the same name.
void PlaceholderRegisterPanes::TransactionKeywords(int) { pending("TransactionKeywords", "Keywords"); }
void PlaceholderRegisterPanes::TransactionAttachments(int) { pending("TransactionAttachments", "Attachments"); }

// ---- payees and categories
void PlaceholderPayeePanes::PayeeShow() { tell("Payees"); }
void PlaceholderPayeePanes::CategoryShow() { tell("Categories & Budget"); }
void PlaceholderPayeePanes::PayeeAdd() { pending("PayeeAdd", "Add Payee"); }
void PlaceholderPayeePanes::PayeeEdit() { pending("PayeeEdit", "Edit Payee"); }
void PlaceholderPayeePanes::PayeeDelete() { pending("PayeeDelete", "Delete Payee"); }
void PlaceholderPayeePanes::CategoryAdd() { pending("CategoryAdd", "Add Category"); }
void PlaceholderPayeePanes::CategoryEdit() { pending("CategoryEdit", "Edit Category"); }
void PlaceholderPayeePanes::CategoryDelete() { pending("CategoryDelete", "Delete Category"); }

// ---- schedule and reminders
void PlaceholderSchedulePanes::ScheduleShow() { tell("Schedule"); }
void PlaceholderSchedulePanes::ScheduleAdd() { pending("ScheduleAdd", "Add Schedule"); }
void PlaceholderSchedulePanes::ScheduleEdit() { pending("ScheduleEdit", "Edit Schedule"); }
void PlaceholderSchedulePanes::ScheduleDelete() { pending("ScheduleDelete", "Delete Schedule"); }
void PlaceholderSchedulePanes::ShowReminderItem() { pending("ShowReminderItem", "Edit Reminder"); }

// ---- reference lists
void PlaceholderReferenceLists::PaymentShow() { pending("PaymentShow", "Payment Types"); }
void PlaceholderReferenceLists::AccountTypeShow() { pending("AccountTypeShow", "Account Groups"); }
void PlaceholderReferenceLists::BankShow() { pending("BankShow", "Banks"); }
void PlaceholderReferenceLists::KeywordsShow() { pending("KeywordsShow", "Transaction Keywords"); }

// ---- investments
void PlaceholderInvestPanes::InvestmentShow() { tell("Investments"); }
void PlaceholderInvestPanes::InvestAdd() { pending("InvestAdd", "Add Investment"); }
void PlaceholderInvestPanes::InvestEdit() { pending("InvestEdit", "Edit Investment"); }
void PlaceholderInvestPanes::InvestDelete() { pending("InvestDelete", "Delete Investment"); }
// Shares its words with TransactionAdd; only the recorded name tells the two apart.
void PlaceholderInvestPanes::InvestTransAdd() { pending("InvestTransAdd", "Add Transaction"); }
void PlaceholderInvestPanes::InvestTransEdit() { pending("InvestTransEdit", "Edit Investment Transaction"); }
void PlaceholderInvestPanes::InvestTransDelete() { pending("InvestTransDelete", "Delete Investment Transaction"); }
void PlaceholderInvestPanes::InvestmentDownload() { pending("InvestmentDownload", "Download"); }
void PlaceholderInvestPanes::InvestmentTransFilter() { pending("InvestmentTransFilter", "Investment Filter"); }

// ---- report page
void PlaceholderReportPage::ReportsShow() { tell("Reports"); }
void PlaceholderReportPage::LoadReportTab(int number) { TellNotAvailable(reportName(number)); }
void PlaceholderReportPage::ShowCustomReports() { tell("Custom Reports"); }
void PlaceholderReportPage::PickReportColumns() { tell("Pick Columns"); }
void PlaceholderReportPage::ShowFilterDialog(const QString& kind) {
    QString words = kind.toLower();
    // The check keeps an empty kind from being indexed. "ACCOUNT" gives "Account Filter" and is
    // recorded as "ShowFilterDialog ACCOUNT".
    if (!words.isEmpty()) words[0] = words.at(0).toUpper();
    PendingCommand(QStringLiteral("ShowFilterDialog ") + kind, words + QStringLiteral(" Filter"));
}
void PlaceholderReportPage::InvestmentFilter() { pending("InvestmentFilter", "Investment Filter"); }
void PlaceholderReportPage::KeywordFilter() { pending("KeywordFilter", "Keyword Filter"); }
void PlaceholderReportPage::TextFilter() { pending("TextFilter", "Text Filter"); }

// ---- tool windows
void PlaceholderToolWindows::ShowLoan(const QString& tag) {
    // Any tag other than "MORT" counts as the loan calculator.
    tell(tag == QLatin1String("MORT") ? "Mortgage Calculator" : "Loan Calculator");
}
void PlaceholderToolWindows::ShowStock(const QString& tag) {
    tell(tag == QLatin1String("CURRENCY") ? "Currency Rates" : "Stock Rates");
}
void PlaceholderToolWindows::ImportFile(const QString&) { tell("File Import"); }
void PlaceholderToolWindows::DoExportFiles() { tell("File Export"); }

// ---- reference-data and investment dialogs
void PlaceholderReferenceDialogs::AccountDialog(DialogMode, int) { tell("Account"); }
void PlaceholderReferenceDialogs::BankDialog(DialogMode, int) { tell("Bank"); }
// Recorded as well as told, unlike the account and bank dialogs; mode and transaction id are
// ignored.
void PlaceholderInvestDialogs::InvestTransDialog(DialogMode, int) {
    pending("InvestTransDialog", "Investment Transaction");
}

} // namespace cv::shell
