/*
 * Shows the accounts by group with balances and totals per currency, the reminders of the selected
 * account below, and the buttons that act on the selection. LoadlvAccounts() rebuilds the list
 * from the database, and the id at the start of each row key links a row back to its account.
 * Choosing an account copies it into the current-account globals in mod, after which a signal asks
 * for the register. Changes to accounts end in AccountShow(), which reloads everything.
 */
#include "registers/AccountsPane.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QEvent>
#include <QVBoxLayout>

#include <exception>
#include <vector>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModListView.h"
#include "platform/EventYield.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "registers/RegisterCommon.h"
#include "registers/Reminders.h"
#include "store/AccountBalances.h"
#include "store/RegisterFilter.h"

namespace cv {

namespace {


// One account's share in the totals, kept during a single load so that group and overall sums need
// no further balance queries.
struct AccountTotal {
    double balance = 0;
    QString group;
    QString currency;
};

} // namespace

AccountsPane::AccountsPane(IRegisterHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("AccountsPane"));
    // Comes first, as the filters, the Reminders object and the connections below use the widgets
    // it creates.
    buildDesign();
    lvAccounts->installEventFilter(this);
    // Without tracking, mouse moves arrive only while a button is held, and the cursor would not
    // change on hovering. The filter sits on the viewport because that is the widget that gets the
    // mouse events.
    lvReminder->viewport()->setMouseTracking(true);
    lvReminder->viewport()->installEventFilter(this);
    m_reminders = std::make_unique<Reminders>(host, *lvReminder, cmdEditReminder);
    // Clicking and selecting lead to the same handler, so a selection made without the mouse is
    // followed too.
    connect(lvReminder, &ListView::itemClick, this, [this](ListItem*) { m_reminders->onItemClick(); });
    connect(lvReminder, &ListView::itemSelect, this, [this](ListItem*) { m_reminders->onItemClick(); });
    connect(lvReminder, &ListView::itemDblClick, this, [this](ListItem*) { ShowReminderItem(); });
    connect(cmdEditReminder, &QPushButton::clicked, this, [this] { ShowReminderItem(); });
}

void AccountsPane::LoadlvReminder() {
    // A ReminderAdvance of 0 turns the reminders off by hiding their list.
    lvReminder->setVisible(mod::ReminderAdvance != 0);
    m_reminders->LoadlvReminder(SelectedAccountID());
}

void AccountsPane::ShowReminderItem() { m_reminders->ShowReminderItem(SelectedAccountID()); }

// Watches three widgets: each list for its resizing, and the reminder viewport for the mouse.
// Column counts are tested first, since a resize can arrive before the columns have been added.
bool AccountsPane::eventFilter(QObject* watched, QEvent* e) {
    // The name and balance columns take a third of the list each, as the
    // list's width changes.
    if (watched == lvAccounts && e->type() == QEvent::Resize && lvAccounts->columnCount() >= 2) {
        const double third = lvAccounts->widthTwips() / 3;
        lvAccounts->column(1)->setWidth(third);
        lvAccounts->column(2)->setWidth(third);
    }
    if (watched == lvReminder && e->type() == QEvent::Resize && lvReminder->columnCount() >= 4) {
        const double w = lvReminder->widthTwips();
        // The four shares come to 0.7 of the width: a list of 6000 twips gives 1000, 1200, 1000
        // and 1000.
        const double widths[] = {w / 6, w / 5, w / 6, w / 6};
        for (int k = 1; k <= 4; ++k) lvReminder->column(k)->setWidth(widths[k - 1]);
    }
    // The hand over a selected reminder: a double click opens it.
    if (watched == lvReminder->viewport()) {
        // Leaving is where the cursor is reset, as the move branch below only sets the hand.
        if (e->type() == QEvent::Leave) {
            lvReminder->viewport()->unsetCursor();
        } else if (e->type() == QEvent::MouseMove) {
            ListItem* sel = lvReminder->count() > 0 ? lvReminder->selectedItem() : nullptr;
            if (sel && sel->selected() && KeyId(sel->key()) != 0)
                lvReminder->viewport()->setCursor(Qt::PointingHandCursor);
        }
    }
    // The event is passed on in every case, so the lists still do their own handling of it.
    return QWidget::eventFilter(watched, e);
}

// Defined here, where Reminders is a complete type, as destroying the object that m_reminders owns
// requires.
AccountsPane::~AccountsPane() = default;

// Creates the widgets and menu and wires up the account list. Signals of the reminder list are
// connected in the constructor instead, because their handlers need m_reminders.
void AccountsPane::buildDesign() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    fraAccounts = new QFrame(this);
    fraAccounts->setObjectName(QStringLiteral("fraAccounts"));
    fraAccounts->setFixedWidth(200);
    // The buttons' access keys keep clear of the menu bar's (Alt+T is Tools,
    // Alt+A Accounts, Alt+E Edit, Alt+R Reports): each marks another letter of
    // its caption.
    auto* left = new QVBoxLayout(fraAccounts);
    left->setContentsMargins(8, 8, 8, 8);
    left->setSpacing(6);
    cmdAccountTrans = new QPushButton(QStringLiteral("Tran&sactions"), fraAccounts);
    cmdABalanceAccount = new QPushButton(QStringLiteral("Ba&lance Account"), fraAccounts);
    cmdNewAccount = new QPushButton(QStringLiteral("Add A&ccount"), fraAccounts);
    cmdEditAccount = new QPushButton(QStringLiteral("Ed&it Account"), fraAccounts);
    cmdDeleteAccount = new QPushButton(QStringLiteral("&Delete Account"), fraAccounts);
    cmdEditBank = new QPushButton(QStringLiteral("Edit Ba&nk"), fraAccounts);
    cmdBankWebsiteA = new QPushButton(QStringLiteral("Bank &Website"), fraAccounts);
    cmdAddBank = new QPushButton(QStringLiteral("Add &Bank"), fraAccounts);
    cmdEditReminder = new QPushButton(QStringLiteral("Edit Re&minder"), fraAccounts);
    cmdAddBank->setObjectName(QStringLiteral("cmdAddBank"));
    cmdEditReminder->setObjectName(QStringLiteral("cmdEditReminder"));
    cmdAccountTrans->setObjectName(QStringLiteral("cmdAccountTrans"));
    cmdABalanceAccount->setObjectName(QStringLiteral("cmdABalanceAccount"));
    cmdNewAccount->setObjectName(QStringLiteral("cmdNewAccount"));
    cmdEditAccount->setObjectName(QStringLiteral("cmdEditAccount"));
    cmdDeleteAccount->setObjectName(QStringLiteral("cmdDeleteAccount"));
    cmdEditBank->setObjectName(QStringLiteral("cmdEditBank"));
    cmdBankWebsiteA->setObjectName(QStringLiteral("cmdBankWebsiteA"));
    for (QPushButton* b : {cmdAccountTrans, cmdABalanceAccount}) left->addWidget(b);
    left->addSpacing(10);
    for (QPushButton* b : {cmdNewAccount, cmdEditAccount, cmdDeleteAccount}) left->addWidget(b);
    left->addSpacing(10);
    for (QPushButton* b : {cmdAddBank, cmdEditBank, cmdBankWebsiteA}) left->addWidget(b);
    left->addSpacing(10);
    left->addWidget(cmdEditReminder);
    left->addStretch(1);

    lvAccounts = new ListView(this);
    lvAccounts->setObjectName(QStringLiteral("lvAccounts"));
    lvAccounts->setProperty("HelpContextID", int(HelpAccounts));
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(lvAccounts->font().pointSizeF());
    lvAccounts->setFont(f);
    lvAccounts->header()->setVisible(false);
    lvAccounts->setFullRowSelect(true);
    lvAccounts->setHideSelection(false);

    lvReminder = new ListView(this);
    lvReminder->setObjectName(QStringLiteral("lvReminder"));
    lvReminder->setFont(f);
    lvReminder->header()->setVisible(false);
    lvReminder->setFullRowSelect(true);
    // This filter is for the list's resize events; the mouse events come through the separate one
    // on its viewport.
    lvReminder->installEventFilter(this);
    lvReminder->setVisible(false);
    cmdEditReminder->setEnabled(false);

    // The accounts take the upper two thirds, the reminders the rest.
    auto* lists = new QVBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(6);
    lists->addWidget(lvAccounts, 2);
    lists->addWidget(lvReminder, 1);
    outer->addWidget(fraAccounts);
    outer->addLayout(lists, 1);

    mnuAccount = new QMenu(this);
    mnuAccountEdit = mnuAccount->addAction(QStringLiteral("&Edit..."));
    mnuAccountNew = mnuAccount->addAction(QStringLiteral("&Add New..."));
    mnuAccountDel = mnuAccount->addAction(QStringLiteral("&Delete"));

    // No account is selected yet, so the buttons that need one start disabled.
    setAccountButtons(false);

    // The register is requested only after the selected account has become the current one; a
    // heading or an empty selection stops here.
    connect(cmdAccountTrans, &QPushButton::clicked, this, [this] {
        if (ChooseSelectedAccount()) emit registerRequested();
    });
    connect(cmdABalanceAccount, &QPushButton::clicked, this, [this] { ReconcileSelected(); });
    connect(cmdNewAccount, &QPushButton::clicked, this, [this] { AccountAdd(); });
    connect(cmdEditAccount, &QPushButton::clicked, this, [this] { AccountEdit(); });
    connect(cmdDeleteAccount, &QPushButton::clicked, this, [this] { AccountDelete(); });
    connect(cmdEditBank, &QPushButton::clicked, this, [this] { BankEdit(); });
    connect(cmdBankWebsiteA, &QPushButton::clicked, this, [this] { emit bankWebSiteRequested(); });
    connect(cmdAddBank, &QPushButton::clicked, this, [this] { emit bankAddRequested(); });
    connect(mnuAccountEdit, &QAction::triggered, this, [this] { AccountEdit(); });
    connect(mnuAccountNew, &QAction::triggered, this, [this] { AccountAdd(); });
    connect(mnuAccountDel, &QAction::triggered, this, [this] { AccountDelete(); });
    connect(lvAccounts, &ListView::itemClick, this, [this](ListItem*) { onItemClick(); });
    connect(lvAccounts, &ListView::itemSelect, this, [this](ListItem*) { onItemClick(); });
    connect(lvAccounts, &ListView::itemDblClick, this, [this](ListItem*) {
        if (ChooseSelectedAccount()) emit registerRequested();
    });
    connect(lvAccounts, &ListView::keyDown, this, [this](int k, int shift) {
        // The count is tested because AccountDelete() reloads the pane even when there is nothing
        // to delete.
        if (k == 46 && lvAccounts->count() > 0) AccountDelete();
        // Enter opens the selected account as a double click does.
        if (k == 13 && shift == 0 && ChooseSelectedAccount()) emit registerRequested();
    });
    connect(lvAccounts, &ListView::mouseDown, this,
            [this](int b, int, double x, double y) { onMouseDown(b, x, y); });
}

// Covers the buttons that need a selected account. Add Account and Add Bank stay enabled at all
// times, and Edit Reminder is handed to the Reminders object.
void AccountsPane::setAccountButtons(bool enabled) {
    for (QPushButton* b : {cmdAccountTrans, cmdABalanceAccount, cmdDeleteAccount, cmdEditAccount, cmdEditBank,
                           cmdBankWebsiteA})
        b->setEnabled(enabled);
}

// Gives 0 for an empty list, for no selection and for rows that are not accounts, so callers can
// treat 0 as no account. The current item alone is not enough: it may exist without being
// selected.
int AccountsPane::SelectedAccountID() const {
    if (lvAccounts->count() == 0) return 0;
    ListItem* it = lvAccounts->selectedItem();
    if (!it || !it->selected()) return 0;
    return KeyId(it->key());
}

void AccountsPane::AccountShow() {
    m_host.showPane(this);
    m_host.accountsChanged();
    // Lets the pane appear before the slower load begins. User input is held back, so no click can
    // reach the old rows in between.
    yieldToEvents(QEventLoop::ExcludeUserInputEvents);
    LoadlvAccounts();
    m_host.addHistory(QStringLiteral("AccountShow"));
}

// Rebuilds the list in one pass over the groups: heading, accounts, a line, the group's totals per
// currency, and after the groups the overall totals. It then restores the selection and loads the
// reminders that belong to it.
void AccountsPane::LoadlvAccounts() {
    // The rows are about to be replaced, so the buttons go off until an account is selected again.
    setAccountButtons(false);
    lvReminder->setVisible(mod::ReminderAdvance != 0);
    m_host.setBusy(true);
    int n = 0;
    auto add = [&](int id, const QString& col1, const QString& col2) {
        ++n;
        // The key is the account id, an asterisk and a running number, such as \"12*5\". Headings,
        // spacers and totals share the id 0, and the running number is what keeps their keys
        // apart.
        ListItem* it = lvAccounts->addItem(QString::number(id) + QStringLiteral("*") + QString::number(n), col1);
        it->setSubItem(1, col2);
        return it;
    };
    try {
        const QString status = store::statusCondition(m_host.viewTicks(), true);
        // A fragment of a query condition that ends in AND, so it has to stand before another
        // condition. It is empty when closed accounts are shown. The same text goes to every query
        // of this load, which keeps rows and totals on the same set of accounts.
        const QString closed = mod::ShowClosedAccounts ? QString() : QStringLiteral("CloseAccount <> 1 AND");

        lvAccounts->clear();
        // Clearing the rows leaves the columns in place, so they are added on the first load only.
        if (lvAccounts->columnCount() == 0) {
            const double third = lvAccounts->widthTwips() / 3;
            lvAccounts->addColumn(QString(), third, lvwColumnLeft);
            lvAccounts->addColumn(QString(), third, lvwColumnRight);
        }

        db::RecordsetPtr groups = m_data.GetAccountType(0, true, closed);
        if (!groups || groups->Eof()) {
            // Busy is ended before the message, which waits for the user. The return leaves an
            // empty list, and as beginUpdate() has not been called yet, there is nothing to undo.
            m_host.setBusy(false);
            MsgBox(QStringLiteral("There are no Accounts set up. Please add an Account to start"),
                   vbOKOnly | vbInformation, QStringLiteral("Please Add Account"));
            return;
        }

        // Every account's balance and holdings at once.
        const QHash<int, double> balances = store::balancesByAccount(status, closed);
        // With investments excluded the holdings are not queried at all, and an empty table stands
        // in for them.
        const QHash<int, double> holdings =
            mod::IncludeInvestments ? store::holdingsByAccount(status, closed) : QHash<int, double>();

        lvAccounts->beginUpdate();
        QHash<int, AccountTotal> totals;
        // The ids in the order read. The hash has no order of its own, so the sums below walk this
        // list and look each account up.
        std::vector<int> order;
        int highestId = 0;
        int groupCount = 0;
        for (; !groups->Eof(); groups->MoveNext()) {
            ++groupCount;
            const int groupId = groups->value(QStringLiteral("AccountTypeID")).toInt();
            // A blank row keeps the groups apart. Like the heading it has the id 0, so it does not
            // count as an account when clicked.
            add(0, QString(), QStringLiteral(" "));
            ListItem* heading = add(0, QStringLiteral("   ") + db::nullableText(groups->value(QStringLiteral("AccountType"))),
                                    QStringLiteral(" "));
            heading->setBold(true);

            db::RecordsetPtr accounts = m_data.GetOpenBalanceByAccountType(groupId, closed);
            for (; accounts && !accounts->Eof(); accounts->MoveNext()) {
                const int id = accounts->value(QStringLiteral("AccountID")).toInt();
                const db::Variant opening = accounts->value(QStringLiteral("OpeningBalance"));
                // An opening balance that is null counts as 0. With an opening of 100, a sum of
                // 250 from the register and holdings of 50, the account shows 400.
                double balance = opening.isNull() ? 0.0 : opening.toDouble();
                if (id != 0) {
                    // An account missing from the table has no entries to add, hence the default
                    // of 0.
                    balance += balances.value(id, 0.0);
                    if (mod::IncludeInvestments) balance += holdings.value(id, 0.0);
                }
                const QString currency = db::nullableText(accounts->value(QStringLiteral("Currency")));
                // Must be stored under the id before the totals are formed, since totals[id] would
                // otherwise create an empty entry.
                totals.insert(id, AccountTotal{balance, QString::number(groupId), currency});
                order.push_back(id);
                // Used further down to pick a row when no account is current.
                highestId = std::max(highestId, id);

                QString name = db::nullableText(accounts->value(QStringLiteral("Account")));
                const QString number = db::nullableText(accounts->value(QStringLiteral("AccountNo")));
                if (mod::ShowAccountNo && !number.trimmed().isEmpty()) name += QStringLiteral(" - ") + number;
                if (accounts->value(QStringLiteral("CloseAccount")).toInt() == 1) name += QStringLiteral(" [Closed] ");
                add(0, QString(), QStringLiteral(" "));
                ListItem* row = add(id, QStringLiteral("      ") + name,
                                    FormatRegionalNumber(balance) + QStringLiteral("   ") + currency);
                row->setSubItemBold(1, true);
                // Keeps the caption without the indent, but with the number and the closed mark
                // that may have been added.
                row->setTag(name);
                row->setSubItemTag(1, name);
            }
            add(0, QString(), QString(20, QLatin1Char('_')));

            // Each currency gets its own total, as amounts in different currencies cannot be added
            // up. Accounts of 100 and 50 EUR and 30 USD give one row with 150 and one with 30.
            db::RecordsetPtr currencies = m_data.GetAccountCurrencies(groupId, closed);
            for (; !currencies->Eof(); currencies->MoveNext()) {
                const QString code = db::nullableText(currencies->value(QStringLiteral("Currency")));
                double total = 0;
                for (int id : order) {
                    const AccountTotal& t = totals[id];
                    // The group test is needed because the list of ids also holds the accounts of
                    // the groups already read.
                    if (t.group == QString::number(groupId) && t.currency == code) total += t.balance;
                }
                add(0, QString(), QStringLiteral(" "));
                ListItem* row = add(0, QStringLiteral("      Total (") + code + QStringLiteral(")"),
                                    FormatRegionalNumber(total) + QStringLiteral("   ") + code);
                row->setBold(true);
                row->setSubItemBold(1, true);
            }
            add(0, QString(), QString(20, QLatin1Char('_')));
        }

        // With a single group the overall totals would repeat that group's totals, so they appear
        // from two groups on.
        if (groupCount >= 2) {
            db::RecordsetPtr currencies = m_data.GetAccountCurrencies(0, closed);
            for (; !currencies->Eof(); currencies->MoveNext()) {
                const QString code = db::nullableText(currencies->value(QStringLiteral("Currency")));
                double total = 0;
                // The same sum as in the groups but without the group test, so it takes in every
                // account read.
                for (int id : order)
                    if (totals[id].currency == code) total += totals[id].balance;
                add(0, QString(), QStringLiteral(" "));
                ListItem* row = add(0, QStringLiteral("   Total (") + code + QStringLiteral(")"),
                                    FormatRegionalNumber(total) + QStringLiteral("   ") + code);
                row->setBold(true);
                row->setSubItemBold(1, true);
            }
        }
        add(0, QString(), QStringLiteral(" "));
        add(0, QString(), QStringLiteral(" "));
        lvAccounts->endUpdate();

        // Hidden until a matching row turns up in the loop below, so nothing looks selected when
        // the wanted account is not in the list.
        lvAccounts->setHideSelection(true);
        // The current account comes first, and the highest id stands in when there is none. With
        // no accounts at all both are 0, and the loop then selects nothing, although headings have
        // the id 0 too.
        const int selectId = mod::CurrentAccountID != 0 ? mod::CurrentAccountID : highestId;
        lvAccounts->clearSelection();
        for (int i = 1; i <= lvAccounts->count(); ++i) {
            ListItem* it = lvAccounts->item(i);
            if (KeyId(it->key()) == selectId && selectId != 0) {
                lvAccounts->setSelectedItem(it);
                lvAccounts->setHideSelection(false);
            }
        }
        yieldToEvents(QEventLoop::ExcludeUserInputEvents);
        // Reads the selection back from the list, so it passes 0 when no row was matched.
        m_host.loadReminders(SelectedAccountID());
        m_host.setBusy(false);
    } catch (const std::exception& e) {
        lvAccounts->endUpdate();
        // Ended before the report, so that the busy state does not outlast a failed load.
        m_host.setBusy(false);
        reportError(e);
    }
}

QStringList AccountsPane::AccountMenuCaptions() const {
    QStringList names;
    // The data-access class keeps no state: a const member may use its own.
    db::RecordsetPtr rs = clsCorvanta().GetAccountsByName(mod::ShowClosedAccounts);
    for (; !rs->Eof(); rs->MoveNext()) names << db::nullableText(rs->value(QStringLiteral("Account")));
    // A placeholder for an empty menu. ChooseMenuAccount() refuses this same text, so the two must
    // stay alike.
    if (names.isEmpty()) names << QStringLiteral("None");
    return names;
}

bool AccountsPane::ChooseMenuAccount(const QString& caption) {
    if (caption == QLatin1String("None")) return false;
    db::RecordsetPtr rs = m_data.GetAccountByName(caption);
    if (!rs->Eof()) {
        // Name, id and closed flag describe one account and are set together from one row;
        // changing one alone would leave the globals at odds.
        mod::CurrentAccountName = db::nullableText(rs->value(QStringLiteral("Account")));
        mod::CurrentAccountID = rs->value(QStringLiteral("AccountID")).toInt();
        mod::CurrentAccountClosed = rs->value(QStringLiteral("CloseAccount")).toInt() == 1;
    }
    return mod::CurrentAccountID != 0;
}

// Makes the selected row the current account by reading it afresh from the database. False means
// that no account row is selected, and callers then do not ask for the register.
bool AccountsPane::ChooseSelectedAccount() {
    const int id = SelectedAccountID();
    if (id == 0) return false;
    db::RecordsetPtr rs = m_data.GetAccount(id);
    if (rs && !rs->Eof()) {
        mod::CurrentAccountName = db::nullableText(rs->value(QStringLiteral("Account")));
        mod::CurrentAccountID = rs->value(QStringLiteral("AccountID")).toInt();
        mod::CurrentAccountClosed = rs->value(QStringLiteral("CloseAccount")).toInt() == 1;
    }
    return true;
}

void AccountsPane::AccountAdd() {
    m_host.referenceDialogs().AccountDialog(DialogMode::Add, 0);
    // Reached once the modal editor has closed, whether or not an account was saved, so the list
    // is reloaded in both cases.
    AccountShow();
}

void AccountsPane::AccountEdit() {
    m_host.referenceDialogs().AccountDialog(DialogMode::Edit, SelectedAccountID());
    AccountShow();
}

void AccountsPane::AccountDelete() {
    const int id = SelectedAccountID();
    // An id of 0 stands for no selected account and deletes nothing, though the reload still
    // follows.
    if (id > 0) m_data.DeleteAccount(id);
    AccountShow();
}

void AccountsPane::BankEdit() {
    const int id = SelectedAccountID();
    // Passes the account's id, not the bank's: the dialog finds the bank through the account.
    if (id > 0) m_host.referenceDialogs().BankDialog(DialogMode::Edit, id);
}

void AccountsPane::ReconcileSelected() { m_host.reconcileAccount(); }

void AccountsPane::onItemClick() {
    // Pending events run first, so the selection is read after they have had their effect. User
    // input stays queued meanwhile.
    yieldToEvents(QEventLoop::ExcludeUserInputEvents);
    // Off by default, so that every way out other than an account row leaves the buttons disabled.
    setAccountButtons(false);
    ListItem* it = lvAccounts->selectedItem();
    if (!it || !it->selected()) return;
    if (KeyId(it->key()) != 0) {
        setAccountButtons(true);
        // Reminders are loaded only when they are turned on and the account list is on screen.
        if (mod::ReminderAdvance != 0 && lvAccounts->isVisible()) m_host.loadReminders(KeyId(it->key()));
    } else {
        // Headings, spacers and totals cannot stay selected, so the selection is taken off again.
        it->setSelected(false);
    }
}

void AccountsPane::onMouseDown(int button, double x, double y) {
    // With no row selected, a press of any mouse button opens the editor for a new account and the
    // menu is passed over.
    if (lvAccounts->selectedCount() == 0) {
        AccountAdd();
        return;
    }
    if (button == 2 && SelectedAccountID() != 0) {
        // Runs before the menu opens, because Edit and Delete there act on whichever row is
        // selected.
        ListViewHitTestSelect(*lvAccounts, float(x), float(y));
        mnuAccount->popup(QCursor::pos());
    }
}

} // namespace cv
