#pragma once
// The accounts pane: every account under its account group with its
// balance in its own currency, totals per currency for each group and
// over all groups, and the commands on the selected account.
#include <QHash>
#include <memory>
#include <QString>
#include <QWidget>

#include "registers/IRegisterHost.h"
#include "store/clsCorvanta.h"

class QFrame;
class QLabel;
class QMenu;
class QAction;
class QPushButton;

namespace cv {

class ListItem;
class Reminders;
class ListView;

class AccountsPane : public QWidget {
    Q_OBJECT
public:
    explicit AccountsPane(IRegisterHost& host, QWidget* parent = nullptr);
    ~AccountsPane() override;

    // Shows the pane, reloads it and records the view "AccountShow".
    void AccountShow();
    // Fills lvAccounts, then the reminders.
    void LoadlvAccounts();
    // The account names for the Accounts menu (closed ones only with the
    // option on); "None" alone when there is no account.
    QStringList AccountMenuCaptions() const;
    // Makes the account of that menu caption current; true when the
    // register should be shown (an account was found or one is current).
    bool ChooseMenuAccount(const QString& caption);
    // Makes the selected account current; true when one was selected.
    bool ChooseSelectedAccount();
    void AccountAdd();
    void AccountEdit();
    void AccountDelete();
    void BankEdit();
    void ReconcileSelected();

    // The account id of the selected row (0 for none or a non-account row).
    int SelectedAccountID() const;

    // The reminders of the selected account (or of all), below the
    // accounts while reminders are on.
    void LoadlvReminder();
    void ShowReminderItem();

    ListView* lvAccounts = nullptr;
    ListView* lvReminder = nullptr;
    QFrame* fraAccounts = nullptr;
    QPushButton *cmdAccountTrans = nullptr, *cmdABalanceAccount = nullptr, *cmdDeleteAccount = nullptr,
                *cmdEditAccount = nullptr, *cmdEditBank = nullptr, *cmdBankWebsiteA = nullptr,
                *cmdNewAccount = nullptr, *cmdEditReminder = nullptr, *cmdAddBank = nullptr;
    QMenu* mnuAccount = nullptr;
    QAction *mnuAccountEdit = nullptr, *mnuAccountNew = nullptr, *mnuAccountDel = nullptr;

signals:
    // The user asked for the register of the (now current) account.
    void registerRequested();
    // The user asked for the web site of the selected account's bank.
    void bankWebSiteRequested();
    // The user asked for a new bank.
    void bankAddRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildDesign();
    void setAccountButtons(bool enabled);
    void onItemClick();
    void onMouseDown(int button, double x, double y);

    IRegisterHost& m_host;
    clsCorvanta m_data;
    std::unique_ptr<Reminders> m_reminders;
};

} // namespace cv
