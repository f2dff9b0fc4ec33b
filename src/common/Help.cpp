/*
 * Turns a context id into a page name and has ShellOpen show that page. Both public show functions
 * end in showPage, which asks helpFolder for the folder on each call, checks that the page is a
 * file and reports a missing page or a failed start in a message box. The topic names only word
 * these messages, so an id without a name still has its page looked up.
 */
#include "common/Help.h"

#include "common/Shell.h"
#include "platform/Desktop.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFileInfo>

namespace cv {
namespace {

const QLatin1String kContents("Contents.html");

struct Topic {
    int id;
    const char* name;
};
constexpr Topic kTopics[] = {
    {HelpAccounts, "Accounts, Banks and Account Groups"},
    {HelpReconcile, "Balancing an Account"},
    {HelpTransactions, "Transactions"},
    {HelpCategories, "Categories and Budgets"},
    {HelpPayees, "Payees"},
    {HelpPaymentTypes, "Payment Types"},
    {HelpReports, "Reports"},
    {HelpSchedule, "Scheduled Transactions"},
    {HelpLoanCalculator, "Loan Calculator, Password and Rates"},
    {HelpInvestments, "Investments"},
    {HelpInvestmentTransactions, "Investment Transactions"},
    {HelpKeywords, "Transaction Keywords"},
    {HelpArchive, "Archive"},
    {HelpImport, "Import and Export"},
    {HelpOptions, "Options"},
};

// `what` names the topic in the messages ("The help contents", "The help on Reports").
void showPage(const QString& name, const QString& what) {
    const QString folder = helpFolder();
    // With no folder the page must stay empty too: QDir("") means the current folder, and the page
    // would be looked for there.
    const QString page = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        MsgBox(QStringLiteral("%1 could not be found. Please install %2 again to restore its help pages.")
                   .arg(what, appTitle()),
               vbExclamation, appTitle());
        return;
    }
    // A start gives 42; a desktop that opens nothing gives 31 (SE_ERR_NOASSOC).
    if (ShellOpen(page) <= 32)
        MsgBox(QStringLiteral("%1 could not be opened: no web browser was found to show it.").arg(what),
               vbExclamation, appTitle());
}

} // namespace

QString helpTopicName(int contextId) {
    for (const Topic& t : kTopics)
        if (t.id == contextId) return QString::fromLatin1(t.name);
    return {};
}

QString helpFolder() {
    const QString folder = QDir(programFolder()).absoluteFilePath(QStringLiteral("help"));
    // The contents page vouches for the whole folder: without it a topic page is reported as not
    // found even when it exists.
    return QFileInfo(QDir(folder).filePath(kContents)).isFile() ? folder : QString();
}

void ShowHelpContext(int contextId) {
    const QString topic = helpTopicName(contextId);
    // Id 800 gives "800.html" and "The help on Reports"; an id outside the table, say 700, gives
    // "700.html" and "Help topic 700".
    showPage(QString::number(contextId) + QLatin1String(".html"),
             topic.isEmpty() ? QStringLiteral("Help topic %1").arg(contextId)
                             : QStringLiteral("The help on %1").arg(topic));
}

void ShowHelpContents() { showPage(kContents, QStringLiteral("The help contents")); }

} // namespace cv
