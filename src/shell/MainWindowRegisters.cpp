/*
 * Holds the accounts, register, payee, category and schedule panes, runs the main window's
 * commands on them and serves as their host. Commands go through guardedPane; requests from the
 * panes are answered from FrmMain, the dialogs or another pane. There are two ways on to the
 * screen: showPane keeps one pane in m_visible and fits it to the pane area in pixels, while
 * showListPane shows a set of widgets and sizes their panel through SizeControls. Both first reset
 * the form and hide the accounts and register panes.
 */
#include "shell/MainWindowRegisters.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "common/ModCorvanta.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"
#include "registers/AccountsPane.h"
#include "registers/ListSorting.h"
#include "registers/RegisterCommon.h"
#include "refdata/BankCommands.h"
#include "registers/RegisterPane.h"
#include "shell/CommandGuard.h"
#include "shell/FrmMain.h"
#include "shell/ListEvents.h"
#include "shell/ShellSettings.h"

namespace cv::shell {

MainWindowRegisters::MainWindowRegisters(FrmMain& main, DialogFamilies& dialogs)
    : m(main), m_dialogs(dialogs), m_panes(*this, main.clientArea()) {
    // eventFilter uses the client area's resizes to keep the visible pane fitted.
    main.clientArea()->installEventFilter(this);
    // The accounts pane's bank requests run the same guarded commands that the main window calls.
    connect(&m_panes.accounts(), &AccountsPane::bankWebSiteRequested, this, [this] { BankWebSite(); });
    connect(&m_panes.accounts(), &AccountsPane::bankAddRequested, this, [this] { BankAdd(); });
    // This object is passed twice because it fills both host roles that the pane asks for. The
    // payee, category and schedule panes are null until these lines have run, hence the null tests
    // in paneList, layoutListPanes and hideListPanes.
    m_payee = std::make_unique<PayeePane>(*this, *this);
    m_category = std::make_unique<CategoryPane>(*this, *this);
    m_schedule = std::make_unique<SchedulePane>(*this, *this);
    // Works on the register pane, which m_panes has already created by now.
    m_attachments = std::make_unique<cv::TransactionAttachments>(*this, m_panes.registerPane());
}

MainWindowRegisters::~MainWindowRegisters() {
    // A restart deletes the old window after the next one has linked its register.
    clearEntryRegisterLink(this);
}

// Lets transaction entry ask about the register and refresh it without knowing this class. The
// functions capture `this`, so the link must not be used after this object is gone; the destructor
// clears it.
EntryRegisterLink MainWindowRegisters::entryRegisterLink() {
    EntryRegisterLink link;
    link.selectedTransaction = [this] {
        ListView* list = m_panes.registerPane().lvBank;
        // The count is tested before the selection is asked for; an empty list or no selection
        // gives 0, meaning no transaction.
        ListItem* it = list->count() > 0 ? list->selectedItem() : nullptr;
        return it ? KeyId(it->key()) : 0;
    };
    link.registerVisible = [this] { return m_panes.registerPane().isVisible(); };
    link.refreshRegister = [this] {
        // The rows are read again first, then the columns are reloaded.
        m_panes.RefreshDateSelected();
        m_panes.ReloadlvBankColH();
    };
    return link;
}

// ---- IRegisterPanes

void MainWindowRegisters::AccountShow() { guardedPane([&] { m_panes.AccountShow(); }); }

void MainWindowRegisters::TransactionShow() { guardedPane([&] { m_panes.TransactionShow(); }); }

void MainWindowRegisters::RefreshDateSelected() { guardedPane([&] { m_panes.RefreshDateSelected(); }); }
void MainWindowRegisters::ReloadlvBankColH() { guardedPane([&] { m_panes.ReloadlvBankColH(); }); }
// The payees, categories and schedule lists keep their widths as the register does.
void MainWindowRegisters::FitVisibleColumns() {
    m_panes.FitVisibleColumns();
    // The cv:: prefix is needed: inside this method the plain name finds the member itself, which
    // takes no list. Load and Save below need it for the same reason.
    cv::FitVisibleColumns({paneList(ListCode::Payees), paneList(ListCode::Categories), paneList(ListCode::Schedule)});
}
void MainWindowRegisters::LoadVisibleColumns() {
    m_panes.LoadVisibleColumns();
    cv::LoadVisibleColumns({paneList(ListCode::Payees), paneList(ListCode::Categories), paneList(ListCode::Schedule)});
}
void MainWindowRegisters::SaveVisibleColumns() {
    m_panes.SaveVisibleColumns();
    cv::SaveVisibleColumns({paneList(ListCode::Payees), paneList(ListCode::Categories), paneList(ListCode::Schedule)});
}

void MainWindowRegisters::LoadAccountMenu() {
    // The first account uses an item that is already in the menu; items for further accounts are
    // created here and kept in m_menuItems. With accounts A, B and C, A goes into the fixed item
    // and m_menuItems holds B and C.
    QAction* first = m.menuItem(QStringLiteral("mnuAccountList"));
    if (!first) return;
    // Deleting an action also takes it out of the menu, so a rebuild leaves no old accounts
    // behind.
    for (QAction* a : m_menuItems) delete a;
    m_menuItems.clear();
    QStringList names;
    // If this fails, the names stay empty and the menu falls back to the single entry "None".
    guardedPane([&] { names = m_panes.AccountMenuCaptions(); });
    // An account's name is shown as it is: an "&" in it marks no access key.
    auto setName = [](QAction* a, const QString& name) {
        // Qt shows "&&" as one "&", so "R&D" is set as "R&&D". The data keeps the plain name,
        // which accountName reads back.
        a->setText(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setData(name);
    };
    setName(first, names.value(0, QStringLiteral("None")));
    QMenu* menu = m.menu(QStringLiteral("mnuAccts"));
    // Starts at 1 because name 0 is already in the fixed item; without the menu no items are
    // added.
    for (int k = 1; k < names.size() && menu; ++k) {
        QAction* a = menu->addAction(QString());
        setName(a, names.at(k));
        m_menuItems << a;
    }
}

void MainWindowRegisters::LoadMnuAccounts(int index) {
    // Follows the numbering of LoadAccountMenu: index 0 is the fixed item and index 2 is
    // m_menuItems entry 1, the third account. An index past the end does nothing.
    if (index == 0) {
        if (QAction* first = m.menuItem(QStringLiteral("mnuAccountList")))
            guardedPane([&] { m_panes.LoadMnuAccounts(accountName(first)); });
    } else if (index - 1 < m_menuItems.size()) {
        guardedPane([&] { m_panes.LoadMnuAccounts(accountName(m_menuItems.at(index - 1))); });
    }
}

void MainWindowRegisters::AccountAdd() { guardedPane([&] { m_panes.accounts().AccountAdd(); }); }
void MainWindowRegisters::AccountEdit() { guardedPane([&] { m_panes.accounts().AccountEdit(); }); }
void MainWindowRegisters::AccountDelete() { guardedPane([&] { m_panes.accounts().AccountDelete(); }); }
void MainWindowRegisters::ShowAccountTransactions() { guardedPane([&] { m_panes.ShowAccountTransactions(); }); }
void MainWindowRegisters::TransactionAdd() { guardedPane([&] { m_panes.registerPane().TransactionAdd(); }); }
void MainWindowRegisters::TransactionEdit(bool bAutoFill) {
    guardedPane([&] { m_panes.registerPane().TransactionEdit(bAutoFill); });
}
void MainWindowRegisters::TransactionDelete() { guardedPane([&] { m_panes.registerPane().TransactionDelete(); }); }
void MainWindowRegisters::TransactionClear() { guardedPane([&] { m_panes.registerPane().TransactionClear(); }); }
void MainWindowRegisters::TransactionUnClear() { guardedPane([&] { m_panes.registerPane().TransactionUnClear(); }); }
void MainWindowRegisters::TransactionReconcile() {
    guardedPane([&] { m_panes.registerPane().TransactionReconcile(); });
}
void MainWindowRegisters::TransactionSchedule() { guardedPane([&] { m_panes.registerPane().TransactionSchedule(); }); }
void MainWindowRegisters::TransactionTransfer() { guardedPane([&] { m_panes.registerPane().TransactionTransfer(); }); }
void MainWindowRegisters::BankEdit() { guardedPane([&] { m_panes.accounts().BankEdit(); }); }
void MainWindowRegisters::BankAdd() { guardedPane([&] { refdata::BankAdd(&m); }); }
void MainWindowRegisters::BankWebSite() {
    guardedPane([&] {
        // Nothing to open while the accounts list has no rows.
        if (m_panes.accounts().lvAccounts->count() == 0) return;
        refdata::BankWebSite(m_panes.accounts().SelectedAccountID());
    });
}

void MainWindowRegisters::ReconcileAccount() {
    guardedPane([&] {
        const ListView* accounts = m_panes.accounts().lvAccounts;
        const ListItem* it = accounts->count() > 0 ? accounts->selectedItem() : nullptr;
        // CurrentAccountClosed describes only the current account, so it is consulted only when
        // the selected row is that account.
        if (it && it->selected() && KeyId(it->key()) == mod::CurrentAccountID && mod::CurrentAccountClosed) {
            MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
                   QStringLiteral("Amend Item"));
            return;
        }
        // Any other closed account is refused by the dialog itself.
        scheduleDialogs().ReconcileAccount(reconcileDialogAccount());
        // Runs after the dialog call, so the view on screen picks up what was reconciled.
        m.RefreshSelected();
    });
}

// Chooses the account the reconcile dialog starts with. If the accounts list is on screen with
// rows, its selected row decides, and 0 stands for no selection. Otherwise the current account is
// used: with the register open on account 7, the result is 7.
int MainWindowRegisters::reconcileDialogAccount() {
    const ListView* accounts = m_panes.accounts().lvAccounts;
    if (FrmMain::ListShown(accounts) && accounts->count() > 0) {
        const ListItem* it = accounts->selectedItem();
        // The item must also be marked as selected; an item returned without that mark counts as
        // no choice.
        return it && it->selected() ? KeyId(it->key()) : 0;
    }
    return mod::CurrentAccountID;
}

// Maps a code to its list. Null means that the code belongs to another pane, or that the pane has
// not been created yet.
ListView* MainWindowRegisters::paneList(ListCode code) {
    switch (code) {
    case ListCode::Accounts: return m_panes.accounts().lvAccounts;
    case ListCode::Reminders: return m_panes.accounts().lvReminder;
    case ListCode::Register: return m_panes.registerPane().lvBank;
    case ListCode::Payees: return m_payee ? m_payee->list() : nullptr;
    case ListCode::Categories: return m_category ? m_category->list() : nullptr;
    case ListCode::Schedule: return m_schedule ? m_schedule->list() : nullptr;
    default: return nullptr;
    }
}

void MainWindowRegisters::TransactionKeywords(int index) { guardedPane([&] { m_attachments->Keywords(index); }); }
void MainWindowRegisters::TransactionAttachments(int index) {
    guardedPane([&] { m_attachments->Attachments(index); });
}
void MainWindowRegisters::SetAttachmentMenu(int transactionId) {
    guardedPane([&] { m_attachments->SetAttachmentMenu(transactionId); });
}
void MainWindowRegisters::SetKeywordMenu(int transactionId) {
    guardedPane([&] { m_attachments->SetKeywordMenu(transactionId); });
}

// ---- IPaneHost

QWidget* MainWindowRegisters::listFrame() { return m.listFrame(); }
QWidget* MainWindowRegisters::panelArea() { return m.clientArea(); }

void MainWindowRegisters::showListPane(const QList<QWidget*>& widgets, const QString& panelName) {
    m.ReSetForm();
    // Also clears m_visible, so a later resize does not place a pane that is no longer on screen.
    hidePanes();
    for (QWidget* w : widgets) w->show();
    QFrame* panel = m.clientArea()->findChild<QFrame*>(panelName);
    // Without a panel of that name the widgets stay shown, but nothing is sized.
    if (!panel) return;
    // Sized before it is shown, so the panel does not appear at its old size.
    m.SizeControls(panel);
    panel->show();
}

void MainWindowRegisters::calendarToggled(bool shown, const QString& panelName) {
    // Stored as "1" or "0", then the panel is laid out again because the calendar takes or frees
    // space in it.
    shell::SaveSetting(QStringLiteral("Calendar"), shown ? QStringLiteral("1") : QStringLiteral("0"));
    m.SizeControls(m.clientArea()->findChild<QFrame*>(panelName));
}

void MainWindowRegisters::layoutListPanes(double W, double H) {
    // Payees and categories get the same rectangle, 120 twips less than the panel each way: 9000
    // by 6000 gives 8880 by 5880. The schedule pane does its own layout.
    for (ListCode code : {ListCode::Payees, ListCode::Categories})
        if (QWidget* lv = paneList(code)) twips::place(lv, 0, 0, W - 120, H - 120);
    if (m_schedule) m_schedule->layoutPane(W, H);
}

void MainWindowRegisters::hideListPanes() {
    for (ListCode code : {ListCode::Payees, ListCode::Categories})
        if (QWidget* lv = paneList(code)) lv->hide();
    // The schedule pane hides itself, as it also lays itself out.
    if (m_schedule) m_schedule->hidePane();
}

ListSortState& MainWindowRegisters::listSort() { return m.listSort(); }
void MainWindowRegisters::popupMenu(const QString& name) { ListEvents::showPopup(m.menu(name)); }
// The dialog families are dereferenced without a test, here and in the four accessors further
// down, so each must be set before a pane asks for it.
IPayeeCategoryDialogs& MainWindowRegisters::payeeCategoryDialogs() { return *m_dialogs.payeeCategory; }
IPayeePanes& MainWindowRegisters::payeeCommands() { return m.payees(); }
IReportPage& MainWindowRegisters::reportPage() { return m.reports(); }

// Takes the dates and the check box as they stand; setRegisterPeriod puts the same three values
// back.
RegisterPeriod MainWindowRegisters::registerPeriod() {
    const RegisterPane& reg = m_panes.registerPane();
    return {reg.DTPickStart->date(), reg.DTPickEnd->date(), reg.chkUnset->isChecked()};
}

void MainWindowRegisters::setRegisterPeriod(const RegisterPeriod& period) {
    RegisterPane& reg = m_panes.registerPane();
    reg.DTPickStart->setDate(period.start);
    reg.DTPickEnd->setDate(period.end);
    // Set without its click: the register is read again when it is shown.
    const QSignalBlocker quiet(reg.chkUnset);
    reg.chkUnset->setChecked(period.applied);
    // The box changed silently, so the main window's filter flag is set here to keep the two in
    // agreement.
    m.setRegisterDateFilter(period.applied);
}

QString MainWindowRegisters::registerDateClause() { return m_panes.registerPane().dateClause(); }

bool MainWindowRegisters::refreshShown() {
    // Refreshes one view at most, accounts before register. False means neither list is on screen,
    // so the caller can try other panes.
    if (FrmMain::ListShown(paneList(ListCode::Accounts))) AccountShow();
    else if (FrmMain::ListShown(paneList(ListCode::Register))) TransactionShow();
    else return false;
    return true;
}

PrintedList MainWindowRegisters::printedList() {
    if (ListView* list = paneList(ListCode::Accounts); FrmMain::ListShown(list))
        return {list, QStringLiteral("Accounts")};
    // The title begins with the current account, as in "Savings - Account Transactions".
    if (ListView* list = paneList(ListCode::Register); FrmMain::ListShown(list))
        return {list, mod::CurrentAccountName + QStringLiteral(" - Account Transactions")};
    // Empty when neither list is shown; the payee, category and schedule lists are not considered
    // here.
    return {};
}

// ---- IRegisterHost

void MainWindowRegisters::copySelected() { guardedPane([&] { m.edit().CopySelected(); }); }
void MainWindowRegisters::pasteSelected() { guardedPane([&] { m.edit().PasteSelected(); }); }
void MainWindowRegisters::prepareRowSubmenus(int transactionId) {
    // Each call has its own guard, so a failure in the attachment menu does not keep the keyword
    // menu from being set.
    SetAttachmentMenu(transactionId);
    SetKeywordMenu(transactionId);
}
void MainWindowRegisters::keywordChosen(int index) { guardedPane([&] { TransactionKeywords(index); }); }
void MainWindowRegisters::attachmentChosen(int index) { guardedPane([&] { TransactionAttachments(index); }); }

// Worked out from the main window's filter code at each call, so no second copy has to be kept in
// step.
ViewTicks MainWindowRegisters::viewTicks() const { return ViewTicksFromCode(m.ViewFilterCode()); }
int MainWindowRegisters::registerSortColumn() const { return m.listSort().siBCol; }
bool MainWindowRegisters::registerSortDescending() const { return m.listSort().sbBOrder; }
void MainWindowRegisters::setRegisterSort(int column, bool descending) {
    // The sort state belongs to the main window and holds the column as a short, so the column
    // number must fit that range.
    m.listSort().siBCol = short(column);
    m.listSort().sbBOrder = descending;
}
bool MainWindowRegisters::registerDateFilter() const { return m.registerDateFilter(); }
void MainWindowRegisters::setRegisterDateFilter(bool on) { m.setRegisterDateFilter(on); }
QString MainWindowRegisters::findText() const { return m.findText(); }
int MainWindowRegisters::startupAccountID() const { return m.startupAccountID(); }
void MainWindowRegisters::setStartupAccountID(int id) { m.setStartupAccountID(id); }
void MainWindowRegisters::setStatusBar(const QString& text) { m.SetStatusBar(text); }
QString MainWindowRegisters::statusBarText() const { return m.StatusBarText(); }
void MainWindowRegisters::showProgress(int maximum) { m.showProgress(maximum); }
void MainWindowRegisters::updateProgress(int value) { m.updateProgress(value); }
void MainWindowRegisters::hideProgress() { m.hideProgress(); }
void MainWindowRegisters::setProgressMessage(const QString& text) { m.setProgressMessage(text); }
void MainWindowRegisters::setBusy(bool busy) {
    showBusyCursor(busy);
}

void MainWindowRegisters::showPane(QWidget* pane) {
    m.ReSetForm();
    // Must come before m_visible is set, because hidePanes clears it.
    hidePanes();
    m_visible = pane;
    // Placed before showing, so the pane first appears at its proper size.
    placeVisible();
    pane->show();
    pane->raise();
    // Lay the pane out now: its lists take their column widths from their own width.
    if (QLayout* l = pane->layout()) {
        // Applies the layout at once instead of waiting for a later event, so the widths the lists
        // read are the new ones.
        l->activate();
        l->setGeometry(pane->rect());
    }
}

void MainWindowRegisters::addHistory(const QString& viewName) { m.AddHistory(viewName); }
// Goes through the main window's schedule commands; the argument is not used.
void MainWindowRegisters::loadReminders(int) { m.schedule().LoadlvReminder(); }
void MainWindowRegisters::accountsChanged() {
    // The register's account chooser and the accounts menu both list the accounts, so both are
    // rebuilt. The menu has its own guard and is rebuilt even if the chooser fails.
    guardedPane([&] { m_panes.registerPane().LoadAccountChooser(); });
    LoadAccountMenu();
}
ITransactionEntry& MainWindowRegisters::transactionEntry() { return *m_dialogs.entry; }
IScheduleDialogs& MainWindowRegisters::scheduleDialogs() { return *m_dialogs.schedule; }
IReferenceDialogs& MainWindowRegisters::referenceDialogs() { return *m_dialogs.reference; }
IInvestDialogs& MainWindowRegisters::investDialogs() { return *m_dialogs.invest; }

bool MainWindowRegisters::eventFilter(QObject* watched, QEvent* e) {
    // The resize has not yet reached the client area, so placing waits for the next pass of the
    // event loop. With `this` as the context, a pending call is dropped when this object is
    // destroyed.
    if (e->type() == QEvent::Resize && m_visible) QTimer::singleShot(0, this, [this] { placeVisible(); });
    return QObject::eventFilter(watched, e);
}

QString MainWindowRegisters::accountName(const QAction* a) {
    // The data holds the name without doubled "&" signs. The text serves only for an action that
    // LoadAccountMenu has not filled in yet.
    return a->data().isValid() ? a->data().toString() : a->text();
}

void MainWindowRegisters::hidePanes() {
    m_panes.accounts().hide();
    m_panes.registerPane().hide();
    // With no visible pane recorded, resizes are ignored until showPane sets one again.
    m_visible = nullptr;
}

void MainWindowRegisters::placeVisible() {
    // Tested again because the pane may have been hidden between the resize and this delayed call.
    if (!m_visible) return;
    const QRect area = m.paneArea();
    // Keeps 4 pixels free on each side: an area of 1000 by 700 gives a pane of 992 by 692. An area
    // less than 8 high gives height 0.
    m_visible->setGeometry(area.x() + 4, area.y() + 4, area.width() - 8, std::max(0, area.height() - 8));
}

} // namespace cv::shell
