/*
 * Joins the accounts and register panes to the main window, working in two directions. Calls from
 * the window arrive as IRegisterPanes and go on to RegisterPanes, or to the fallback for payees,
 * categories and schedules. Calls from the panes arrive as IRegisterHost and are answered from
 * FrmMain's fields. The pane of ours now in view is tracked in m_visible, which showPane sets,
 * hidePanes clears and placeVisible fits to the client area after a resize. The register takes its
 * dates from the window on the first TransactionShow, while changes made in the pane flow back
 * through signals.
 */
#include "registers/MainWindowRegisters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

#include "common/ModCorvanta.h"
#include "entry/EntryDialogs.h"
#include "entry/FrmAccountTrans.h"
#include "platform/ui/StatusBar.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterPane.h"
#include "registers/RegisterCommon.h"
#include "registers/RegisterPanes.h"
#include "platform/ui/ListView.h"
#include "shell/FrmMain.h"
#include "shell/CommandGuard.h"
#include "shell/Placeholders.h"

namespace cv {

namespace {

// A failure inside a pane is reported, never carried into the event loop;
// a busy cursor the pane had set goes with it.
template <typename F>
void guarded(F&& f) {
    shell::guarded([&] {
        try {
            f();
        } catch (...) {
            // Qt ignores this when no override cursor is set, so a failure outside a busy stretch
            // needs no separate case.
            QApplication::restoreOverrideCursor();
            // The outer guard must still see the exception: swallowed here, it would leave nothing
            // to report.
            throw;
        }
    });
}

class MainWindowRegisters : public QObject, public IRegisterPanes, public IRegisterHost {
public:
    // m_panes receives *this while the object is still being built. The members declared before it
    // (m, m_fallback, m_dialogs) are ready by then, but m_visible, m_datesTaken and m_menuItems
    // get their initial values only afterwards, so the order of the fields matters.
    MainWindowRegisters(FrmMain& main, std::unique_ptr<IRegisterPanes> fallback)
        : m(main), m_fallback(std::move(fallback)), m_dialogs(&main), m_panes(*this, main.fraMain->parentWidget()) {
        RegisterPane& reg = m_panes.registerPane();
        // The transaction dialog reads the register's selection and refreshes it after each save.
        EntryRegisterLink link;
        // Gives 0 for no transaction: an empty list, no current item, or a key without a leading
        // number.
        link.selectedTransaction = [this] {
            ListView* list = m_panes.registerPane().lvBank;
            ListItem* it = list->count() > 0 ? list->selectedItem() : nullptr;
            return it ? KeyId(it->key()) : 0;
        };
        link.registerVisible = [this] { return m_panes.registerPane().isVisible(); };
        // The refresh fills the list first, as ReloadlvBankColH sorts and marks the rows it finds
        // there.
        link.refreshRegister = [this] {
            m_panes.RefreshDateSelected();
            m_panes.ReloadlvBankColH();
        };
        // The link's lambdas capture this and are valid only while this object lives, which is why
        // the destructor replaces them with an empty link.
        setEntryRegisterLink(link);
        // The window keeps the register's dates in the settings: its pickers follow ours.
        QObject::connect(reg.DTPickStart, &QDateEdit::dateChanged, m.DTPickStart, &QDateEdit::setDate);
        QObject::connect(reg.DTPickEnd, &QDateEdit::dateChanged, m.DTPickEnd, &QDateEdit::setDate);
        // Resize events of the client area now pass through eventFilter, which refits the pane in
        // view.
        main.fraMain->parentWidget()->installEventFilter(this);
    }

    ~MainWindowRegisters() override {
        // A restart deletes the old window after the next one has linked its register.
        if (!FrmMain::exists() || &FrmMain::instance() == &m) setEntryRegisterLink(EntryRegisterLink());
    }

    // ---- IRegisterPanes
    void AccountShow() override { guarded([&] { m_panes.AccountShow(); }); }
    // m_datesTaken limits the copying to the first show; later shows keep the dates the user has
    // since picked in the pane.
    void TransactionShow() override {
        if (!m_datesTaken) {
            // The dates and the range as the window read them from the settings.
            m_datesTaken = true;
            RegisterPane& reg = m_panes.registerPane();
            reg.DTPickStart->setDate(m.DTPickStart->date());
            reg.DTPickEnd->setDate(m.DTPickEnd->date());
            // setChecked emits no clicked signal, so the pane's onDateFilterClicked does not run
            // and no setting is written by this copy.
            reg.chkUnset->setChecked(m.TFilterDate);
        }
        guarded([&] { m_panes.TransactionShow(); });
    }
    void PayeeShow() override { framePane([&] { m_fallback->PayeeShow(); }); }
    void CategoryShow() override { framePane([&] { m_fallback->CategoryShow(); }); }
    void ScheduleShow() override { framePane([&] { m_fallback->ScheduleShow(); }); }
    void LoadlvSchedule() override { m_fallback->LoadlvSchedule(); }
    void LoadlvReminder() override { m_fallback->LoadlvReminder(); }
    void RefreshDateSelected() override { guarded([&] { m_panes.RefreshDateSelected(); }); }
    void ReloadlvBankColH() override { guarded([&] { m_panes.ReloadlvBankColH(); }); }
    void ReloadlvPayeeColH() override { m_fallback->ReloadlvPayeeColH(); }
    void ReloadlvCatColH() override { m_fallback->ReloadlvCatColH(); }
    void ReloadlvScheduleColH() override { m_fallback->ReloadlvScheduleColH(); }
    // Both sides are asked, here and in the next two methods, because either may own the list now
    // in view.
    void FitVisibleColumns() override { m_panes.FitVisibleColumns(); m_fallback->FitVisibleColumns(); }
    void LoadVisibleColumns() override { m_panes.LoadVisibleColumns(); m_fallback->LoadVisibleColumns(); }
    void SaveVisibleColumns() override { m_panes.SaveVisibleColumns(); m_fallback->SaveVisibleColumns(); }
    // The first account reuses the designed mnuAccountList item; the others get items that are
    // deleted and made anew on each call. Captions Cash, Savings and Card put Cash on the designed
    // item and the other two in m_menuItems. With no accounts the designed item reads None.
    void LoadAccountMenu() override {
        QAction* first = m.menuItem(QStringLiteral("mnuAccountList"));
        if (!first) return;
        // Deleting a QAction also takes it out of its menu, so it needs no separate removal.
        for (QAction* a : m_menuItems) delete a;
        m_menuItems.clear();
        QStringList names;
        guarded([&] { names = m_panes.AccountMenuCaptions(); });
        // An account's name is shown as it is: an "&" in it marks no access key.
        auto setName = [](QAction* a, const QString& name) {
            // A name such as R&D becomes the caption R&&D, which Qt draws as R&D. The data keeps
            // the plain name, and accountName reads that first.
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
    // Index 0 is the designed item and index k from 1 up is m_menuItems[k - 1], the order in which
    // LoadAccountMenu made them. An index past the last item does nothing.
    void LoadMnuAccounts(int index) override {
        if (index == 0) {
            if (QAction* first = m.menuItem(QStringLiteral("mnuAccountList")))
                guarded([&] { m_panes.LoadMnuAccounts(accountName(first)); });
        } else if (index - 1 < m_menuItems.size()) {
            guarded([&] { m_panes.LoadMnuAccounts(accountName(m_menuItems.at(index - 1))); });
        }
    }

    // ---- commands on the records of the accounts and register panes
    void AccountAdd() override { guarded([&] { m_panes.accounts().AccountAdd(); }); }
    void AccountEdit() override { guarded([&] { m_panes.accounts().AccountEdit(); }); }
    void AccountDelete() override { guarded([&] { m_panes.accounts().AccountDelete(); }); }
    void ShowAccountTransactions() override { guarded([&] { m_panes.ShowAccountTransactions(); }); }
    void TransactionAdd() override { guarded([&] { m_panes.registerPane().TransactionAdd(); }); }
    // The pane takes the flag by reference and may turn it on; only this method's copy changes,
    // not the caller's variable.
    void TransactionEdit(bool bAutoFill) override {
        guarded([&] { m_panes.registerPane().TransactionEdit(bAutoFill); });
    }
    void TransactionDelete() override { guarded([&] { m_panes.registerPane().TransactionDelete(); }); }
    void TransactionClear() override { guarded([&] { m_panes.registerPane().TransactionClear(); }); }
    void TransactionUnClear() override { guarded([&] { m_panes.registerPane().TransactionUnClear(); }); }
    void TransactionReconcile() override { guarded([&] { m_panes.registerPane().TransactionReconcile(); }); }
    void TransactionSchedule() override { guarded([&] { m_panes.registerPane().TransactionSchedule(); }); }
    void TransactionTransfer() override { guarded([&] { m_panes.registerPane().TransactionTransfer(); }); }
    void BankEdit() override { guarded([&] { m_panes.accounts().BankEdit(); }); }
    // Codes 1 and 3 are the lists owned here; any other code is passed to the fallback.
    ListView* paneList(int listCode) override {
        if (listCode == 1) return m_panes.accounts().lvAccounts;
        if (listCode == 3) return m_panes.registerPane().lvBank;
        return m_fallback->paneList(listCode);
    }

    // ---- IRegisterHost
    ViewTicks viewTicks() const override { return ViewTicksFromCode(m.ViewFilterCode()); }
    // The sort state lives in the window's listSort. The register pane keeps no copy and asks
    // again on each fill, so a change made here counts from the next fill.
    int registerSortColumn() const override { return m.listSort().siBCol; }
    bool registerSortDescending() const override { return m.listSort().sbBOrder; }
    void setRegisterSort(int column, bool descending) override {
        m.listSort().siBCol = short(column);
        m.listSort().sbBOrder = descending;
    }
    bool registerDateFilter() const override { return m.TFilterDate; }
    void setRegisterDateFilter(bool on) override {
        m.TFilterDate = on;
        // Mirrored without its click: the pane has already acted.
        const QSignalBlocker quiet(m.chkUnset);
        m.chkUnset->setChecked(on);
    }
    QString findText() const override { return m.FindText; }
    int startupAccountID() const override { return m.StartupAccountID; }
    void setStartupAccountID(int id) override { m.StartupAccountID = id; }
    void setStatusBar(const QString& text) override { m.SetStatusBar(text); }
    QString statusBarText() const override { return m.StatusBarText(); }
    void showProgress(int maximum) override { m.showProgress(maximum); }
    void updateProgress(int value) override { m.updateProgress(value); }
    void hideProgress() override { m.hideProgress(); }
    // The text goes to panel 2 and is dropped when the bar has fewer than four panels.
    void setProgressMessage(const QString& text) override {
        if (m.sbStatusBar->panelCount() >= 4)
            if (StatusPanel* p = m.sbStatusBar->panel(2)) p->setText(text);
    }
    // Qt stacks override cursors, so busy stretches may nest: the normal pointer returns only
    // after as many false calls as true ones.
    void setBusy(bool busy) override {
        if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    }
    // hidePanes clears m_visible, so the new pane is recorded after it. Placing the pane before
    // show avoids a first paint at its old geometry.
    void showPane(QWidget* pane) override {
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
    void addHistory(const QString& viewName) override { m.AddHistory(viewName); }
    void loadReminders(int) override { m_fallback->LoadlvReminder(); }
    // Accounts are listed in the register's chooser and in the Accounts menu, so both are rebuilt.
    // LoadAccountMenu guards its own read, which is why only the chooser is wrapped here.
    void accountsChanged() override {
        guarded([&] { m_panes.registerPane().LoadAccountChooser(); });
        LoadAccountMenu();
    }
    IEntryDialogs& dialogs() override { return m_dialogs; }
    // The pop-up menu's items run as the user's own choice, in its words.
    void copySelected() override { chosen(QStringLiteral("Copy"), [&] { m.edit().CopySelected(); }); }
    void pasteSelected() override { chosen(QStringLiteral("Paste"), [&] { m.edit().PasteSelected(); }); }
    void prepareRowSubmenus(int transactionId) override {
        SetAttachmentMenu(transactionId);
        SetKeywordMenu(transactionId);
    }
    void keywordChosen(int index) override { chosen(QStringLiteral("Keywords"), [&] { TransactionKeywords(index); }); }
    void attachmentChosen(int index) override {
        chosen(QStringLiteral("Attachments"), [&] { TransactionAttachments(index); });
    }

protected:
    // The refit waits for a zero timer so that it runs after the resize has been dealt with, when
    // ribbon and status bar can have their new places. Passing this as context cancels the call if
    // the object goes first. The event itself is passed on.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize && m_visible)
            QTimer::singleShot(0, this, [this] { placeVisible(); });
        return QObject::eventFilter(watched, e);
    }

private:
    template <typename F> static void chosen(const QString& words, F&& f) {
        // A named local, so that it lives until f has finished; an unnamed temporary would be gone
        // before f starts.
        const shell::ChosenCommand command(words);
        guarded(std::forward<F>(f));
    }
    // A pane of the window's frame takes the place of ours only once it has
    // shown its panel: one that is not there yet leaves ours in view.
    template <typename F> void framePane(F&& show) {
        show();
        // isHidden is asked rather than isVisible, so a panel that was shown counts even while the
        // window around it is not on screen.
        for (QFrame* panel : m.leftPanels())
            if (!panel->isHidden()) {
                hidePanes();
                return;
            }
    }
    // The account an item of the Accounts menu stands for (the designed
    // item reads its caption until the list is first loaded).
    static QString accountName(const QAction* a) {
        return a->data().isValid() ? a->data().toString() : a->text();
    }
    // Clearing m_visible also keeps a later resize from moving a pane that is no longer in view.
    void hidePanes() {
        m_panes.accounts().hide();
        m_panes.registerPane().hide();
        m_visible = nullptr;
    }
    // The pane fills the client area between the ribbon and the status bar.
    void placeVisible() {
        if (!m_visible) return;
        // Before the window is first shown its client area has no size yet.
        if (QLayout* l = m.layout()) l->activate();
        QWidget* client = m.fraMain->parentWidget();
        // With the ribbon's last pixel at y 119, top is 120. A status bar at y 700 then gives the
        // pane y 124 and height 572, which leaves 4 pixels free above and below. The height stops
        // at 0 when the window is too low.
        const int top = m.QorRibbon1->geometry().bottom() + 1;
        const int bottom = m.sbStatusBar->isVisible() ? m.sbStatusBar->y() : client->height();
        m_visible->setGeometry(4, top + 4, client->width() - 8, std::max(0, bottom - top - 8));
    }

    FrmMain& m;
    std::unique_ptr<IRegisterPanes> m_fallback;
    EntryDialogs m_dialogs;
    // Declared after m_fallback and m_dialogs and so destroyed before them: the panes can still
    // reach both while they close down.
    RegisterPanes m_panes;
    // The pane that placeVisible sizes, not owned here; null while none of ours is in view.
    QWidget* m_visible = nullptr;
    bool m_datesTaken = false;
    // The items added after the designed one, in menu order, so position 0 is the second account.
    QList<QAction*> m_menuItems;
};

} // namespace

std::unique_ptr<IRegisterPanes> CreateMainWindowRegisters(FrmMain& main, std::unique_ptr<IRegisterPanes> fallback) {
    return std::make_unique<MainWindowRegisters>(main, std::move(fallback));
}

} // namespace cv
