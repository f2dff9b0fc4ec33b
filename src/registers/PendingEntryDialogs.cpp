/*
 * Answers requests for entry dialogs with a notice instead of a dialog. Each dialog call ignores
 * its arguments, passes a fixed dialog name to tell and returns, so callers get no result to act
 * on. NotAvailableText gives the notice's wording for a name without showing it.
 */
#include "registers/IRegisterHost.h"

#include "shell/Placeholders.h"

namespace cv {

namespace {
void tell(const QString& name) { shell::TellNotAvailable(name); }
} // namespace

QString PendingEntryDialogs::NotAvailableText(const QString& dialogName) {
    return shell::NotAvailableText(dialogName);
}

void PendingEntryDialogs::TransactionDialog(const QString&, int) { tell(QStringLiteral("Transaction")); }
void PendingEntryDialogs::AutoFillDialog(const QString&, int) { tell(QStringLiteral("Quick Entry")); }
void PendingEntryDialogs::MultiChangeDialog(const QList<int>&) { tell(QStringLiteral("Change Transactions")); }
void PendingEntryDialogs::ScheduleDialog(const QString&, int) { tell(QStringLiteral("Scheduled Transaction")); }
void PendingEntryDialogs::InvestTransDialog(const QString&, int) { tell(QStringLiteral("Investment Transaction")); }
void PendingEntryDialogs::AccountDialog(const QString&, int) { tell(QStringLiteral("Account")); }
void PendingEntryDialogs::BankDialog(const QString&, int) { tell(QStringLiteral("Bank")); }
void PendingEntryDialogs::ReconcileAccount(int) { tell(QStringLiteral("Balance Account")); }

} // namespace cv
