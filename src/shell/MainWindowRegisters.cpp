#include "shell/MainWindowRegisters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterCommon.h"
#include "registers/RegisterPane.h"
#include "shell/CommandGuard.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"

namespace cv::shell {

namespace {

// A failure inside a pane is reported, never carried into the event loop;
// a busy cursor the pane had set goes with it.
template <typename F>
void guardedPane(F&& f) {
    shell::guarded([&] {
        try {
            f();
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
    });
}

} // namespace

MainWindowRegisters::MainWindowRegisters(FrmMain& main)
    : PlaceholderRegisterPanes(main), m_panes(*this, main.fraMain->parentWidget()) {
    RegisterPane& reg = m_panes.registerPane();
    // The window keeps the register's dates in the settings: its pickers follow ours.
    QObject::connect(reg.DTPickStart, &QDateEdit::dateChanged, m.DTPickStart, &QDateEdit::setDate);
    QObject::connect(reg.DTPickEnd, &QDateEdit::dateChanged, m.DTPickEnd, &QDateEdit::setDate);
    main.fraMain->parentWidget()->installEventFilter(this);
}

MainWindowRegisters::~MainWindowRegisters() {
    // A restart deletes the old window after the next one has linked its register.
    if (!FrmMain::exists() || &FrmMain::instance() == &m) setEntryRegisterLink(EntryRegisterLink());
}

EntryRegisterLink MainWindowRegisters::entryRegisterLink() {
    EntryRegisterLink link;
    link.selectedTransaction = [this] {
        ListView* list = m_panes.registerPane().lvBank;
        ListItem* it = list->count() > 0 ? list->selectedItem() : nullptr;
        return it ? KeyId(it->key()) : 0;
    };
    link.registerVisible = [this] { return m_panes.registerPane().isVisible(); };
    link.refreshRegister = [this] {
        m_panes.RefreshDateSelected();
        m_panes.ReloadlvBankColH();
    };
    return link;
}

// ---- IRegisterPanes

void MainWindowRegisters::AccountShow() { guardedPane([&] { m_panes.AccountShow(); }); }

void MainWindowRegisters::TransactionShow() {
    if (!m_datesTaken) {
        // The dates and the range as the window read them from the settings.
        m_datesTaken = true;
        RegisterPane& reg = m_panes.registerPane();
        reg.DTPickStart->setDate(m.DTPickStart->date());
        reg.DTPickEnd->setDate(m.DTPickEnd->date());
        reg.chkUnset->setChecked(m.TFilterDate);
    }
    guardedPane([&] { m_panes.TransactionShow(); });
}

void MainWindowRegisters::RefreshDateSelected() { guardedPane([&] { m_panes.RefreshDateSelected(); }); }
void MainWindowRegisters::ReloadlvBankColH() { guardedPane([&] { m_panes.ReloadlvBankColH(); }); }
void MainWindowRegisters::FitVisibleColumns() { m_panes.FitVisibleColumns(); }
void MainWindowRegisters::LoadVisibleColumns() { m_panes.LoadVisibleColumns(); }
void MainWindowRegisters::SaveVisibleColumns() { m_panes.SaveVisibleColumns(); }

void MainWindowRegisters::LoadAccountMenu() {
    QAction* first = m.menuItem(QStringLiteral("mnuAccountList"));
    if (!first) return;
    for (QAction* a : m_menuItems) delete a;
    m_menuItems.clear();
    QStringList names;
    guardedPane([&] { names = m_panes.AccountMenuCaptions(); });
    // An account's name is shown as it is: an "&" in it marks no access key.
    auto setName = [](QAction* a, const QString& name) {
        a->setText(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setData(name);
    };
    setName(first, names.value(0, QStringLiteral("None")));
    QMenu* menu = m.menu(QStringLiteral("mnuAccts"));
    for (int k = 1; k < names.size() && menu; ++k) {
        QAction* a = menu->addAction(QString());
        setName(a, names.at(k));
        m_menuItems << a;
    }
}

void MainWindowRegisters::LoadMnuAccounts(int index) {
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

ListView* MainWindowRegisters::paneList(int listCode) {
    if (listCode == 1) return m_panes.accounts().lvAccounts;
    if (listCode == 3) return m_panes.registerPane().lvBank;
    return nullptr;
}

// ---- IRegisterHost

namespace {
// A pop-up menu item runs as the user's own choice, in its words.
template <typename F> void chosen(const QString& words, F&& f) {
    const ChosenCommand command(words);
    guardedPane(std::forward<F>(f));
}
} // namespace

void MainWindowRegisters::copySelected() { chosen(QStringLiteral("Copy"), [&] { m.edit().CopySelected(); }); }
void MainWindowRegisters::pasteSelected() { chosen(QStringLiteral("Paste"), [&] { m.edit().PasteSelected(); }); }
void MainWindowRegisters::prepareRowSubmenus(int transactionId) {
    SetAttachmentMenu(transactionId);
    SetKeywordMenu(transactionId);
}
void MainWindowRegisters::keywordChosen(int index) {
    chosen(QStringLiteral("Keywords"), [&] { TransactionKeywords(index); });
}
void MainWindowRegisters::attachmentChosen(int index) {
    chosen(QStringLiteral("Attachments"), [&] { TransactionAttachments(index); });
}

ViewTicks MainWindowRegisters::viewTicks() const { return ViewTicksFromCode(m.ViewFilterCode()); }
int MainWindowRegisters::registerSortColumn() const { return m.listSort().siBCol; }
bool MainWindowRegisters::registerSortDescending() const { return m.listSort().sbBOrder; }
void MainWindowRegisters::setRegisterSort(int column, bool descending) {
    m.listSort().siBCol = short(column);
    m.listSort().sbBOrder = descending;
}
bool MainWindowRegisters::registerDateFilter() const { return m.TFilterDate; }
void MainWindowRegisters::setRegisterDateFilter(bool on) {
    m.TFilterDate = on;
    // Mirrored without its click: the pane has already acted.
    const QSignalBlocker quiet(m.chkUnset);
    m.chkUnset->setChecked(on);
}
QString MainWindowRegisters::findText() const { return m.FindText; }
int MainWindowRegisters::startupAccountID() const { return m.StartupAccountID; }
void MainWindowRegisters::setStartupAccountID(int id) { m.StartupAccountID = id; }
void MainWindowRegisters::setStatusBar(const QString& text) { m.SetStatusBar(text); }
QString MainWindowRegisters::statusBarText() const { return m.StatusBarText(); }
void MainWindowRegisters::showProgress(int maximum) { m.showProgress(maximum); }
void MainWindowRegisters::updateProgress(int value) { m.updateProgress(value); }
void MainWindowRegisters::hideProgress() { m.hideProgress(); }
void MainWindowRegisters::setProgressMessage(const QString& text) {
    if (m.sbStatusBar->panelCount() >= 4)
        if (StatusPanel* p = m.sbStatusBar->panel(2)) p->setText(text);
}
void MainWindowRegisters::setBusy(bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void MainWindowRegisters::showPane(QWidget* pane) {
    m.ReSetForm();
    hidePanes();
    m_visible = pane;
    placeVisible();
    pane->show();
    pane->raise();
    // Lay the pane out now: its lists take their column widths from their own width.
    if (QLayout* l = pane->layout()) {
        l->activate();
        l->setGeometry(pane->rect());
    }
}

void MainWindowRegisters::addHistory(const QString& viewName) { m.AddHistory(viewName); }
void MainWindowRegisters::loadReminders(int) { m.schedule().LoadlvReminder(); }
void MainWindowRegisters::accountsChanged() {
    guardedPane([&] { m_panes.registerPane().LoadAccountChooser(); });
    LoadAccountMenu();
}
ITransactionEntry& MainWindowRegisters::transactionEntry() { return *dialogFamilies().entry; }
IScheduleDialogs& MainWindowRegisters::scheduleDialogs() { return *dialogFamilies().schedule; }
IReferenceDialogs& MainWindowRegisters::referenceDialogs() { return *dialogFamilies().reference; }
IInvestDialogs& MainWindowRegisters::investDialogs() { return *dialogFamilies().invest; }

bool MainWindowRegisters::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Resize && m_visible) QTimer::singleShot(0, this, [this] { placeVisible(); });
    return QObject::eventFilter(watched, e);
}

QString MainWindowRegisters::accountName(const QAction* a) {
    return a->data().isValid() ? a->data().toString() : a->text();
}

void MainWindowRegisters::hidePanes() {
    m_panes.accounts().hide();
    m_panes.registerPane().hide();
    m_visible = nullptr;
}

void MainWindowRegisters::placeVisible() {
    if (!m_visible) return;
    // Before the window is first shown its client area has no size yet.
    if (QLayout* l = m.layout()) l->activate();
    QWidget* client = m.fraMain->parentWidget();
    const int top = m.QorRibbon1->geometry().bottom() + 1;
    const int bottom = m.sbStatusBar->isVisible() ? m.sbStatusBar->y() : client->height();
    m_visible->setGeometry(4, top + 4, client->width() - 8, std::max(0, bottom - top - 8));
}

} // namespace cv::shell
