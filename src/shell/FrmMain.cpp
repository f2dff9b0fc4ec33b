#include "shell/FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>

#include <utility>

#include "common/ModCorvanta.h"
#include "common/ui/LeftPanel.h"
#include "platform/Clock.h"
#include "platform/EventYield.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "shell/CloseRequestListener.h"
#include "shell/CommandGuard.h"
#include "shell/FrmPassword.h"
#include "shell/FrmSplash.h"
#include "shell/FrmTips.h"
#include "shell/ListEvents.h"
#include "shell/Composition.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellServices.h"
#include "shell/ShellSettings.h"
#include "shell/ToolLaunchers.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"

namespace cv {

namespace {
QPointer<FrmMain> g_main;

// A list counts as shown when it and every panel around it are: a pane's
// own list is never hidden itself, its pane is.
bool shown(const QWidget* w) { return FrmMain::ListShown(w); }
} // namespace

FrmMain& FrmMain::instance() {
    if (!g_main) {
        FrmMain* w = new FrmMain();
        g_main = w;
        // Loading yields to the event loop, where a close request (from the
        // update program) can ask to unload the window: the window is not
        // torn down under its own load, it is unloaded once the load is done.
        // The caller then still gets a live object (it goes with the event
        // loop) and checks exists() before it goes on.
        w->m_loading = true;
        w->Load();
        w->m_loading = false;
        if (w->m_unloadAfterLoad) unloadInstance();
        return *w;
    }
    return *g_main;
}

bool FrmMain::exists() { return !g_main.isNull(); }

void FrmMain::unloadInstance() {
    if (!g_main) return;
    FrmMain* w = g_main;
    if (w->m_loading) {
        w->m_unloadAfterLoad = true;
        return;
    }
    w->Unload();
    g_main = nullptr;
    w->hide();
    // File > Exit, Open and Restore unload the window from inside one of its
    // own handlers (a menu's key or click, a ribbon button): the window and
    // its menus go once that handler has returned to the event loop. A
    // restart builds the next instance in the meantime. A pane in the middle
    // of loading lets events through to paint; an unload that arrives then
    // (a close request, a timer) must not delete the pane under its load, so
    // the deletion waits until the load has returned as well.
    afterWork([window = QPointer<FrmMain>(w)] {
        if (window) window->deleteLater();
    });
}

FrmMain::FrmMain() : QMainWindow(nullptr) {
    setObjectName(QStringLiteral("FrmMain"));
    setAttribute(Qt::WA_QuitOnClose, true);
    buildDesign();
    buildMenus();
    // Every menu item and ribbon button reaches the same command procedures;
    // the panes and the report page wire their own panels' buttons.
    wireMenus();
    wireRibbon();
    // Every pane, page and window the main window hosts (and the window as
    // the data layer's host) comes from the composition file.
    shell::composeMainWindow(*this);
    m_listEvents = new ListEvents(*this);
    shell::SetIcon(this);
    qApp->installEventFilter(this);
}

FrmMain::~FrmMain() {
    clearLedgerHost(this);
    StatusBar::clearProgressHost(sbStatusBar);
    if (g_main == this) g_main = nullptr;
}

void FrmMain::setRegisterPanes(std::unique_ptr<IRegisterPanes> p) { m_registers = std::move(p); }
void FrmMain::setPayeePanes(std::unique_ptr<IPayeePanes> p) { m_payees = std::move(p); }
void FrmMain::setSchedulePanes(std::unique_ptr<ISchedulePanes> p) { m_schedule = std::move(p); }
void FrmMain::setReferenceLists(std::unique_ptr<IReferenceLists> p) { m_referenceLists = std::move(p); }
void FrmMain::setInvestPanes(std::unique_ptr<IInvestPanes> p) { m_invest = std::move(p); }
void FrmMain::setReportPage(std::unique_ptr<IReportPage> p) { m_reports = std::move(p); }
void FrmMain::setToolWindows(std::unique_ptr<IToolWindows> p) { m_tools = std::move(p); }
void FrmMain::setNavigation(std::unique_ptr<INavigation> p) { m_navigation = std::move(p); }
void FrmMain::setEditCommands(std::unique_ptr<IEditCommands> p) { m_edit = std::move(p); }

QList<QFrame*> FrmMain::leftPanels() const { return leftPanelsOf(m_client); }

int FrmMain::heightTwips() const { return int(pixelsToTwips(height())); }
int FrmMain::widthTwips() const { return int(pixelsToTwips(width())); }

// ---------------------------------------------------------------- load

void FrmMain::Load() {
    using namespace shell;
    // Every step goes on whatever the previous one did.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            // Deliberate: a setting that cannot be read keeps its default and
            // the window still opens; the panes report their own failures.
        }
    };
    SkipHistory = true;
    MainWindowSettings s;
    step([&] { s = MainWindowSettings::read(); });
    step([&] {
        mod::UnclearedColour = SettingColour(s.FUcleared, DefaultUnclearedColour);
        mod::ClearedColour = SettingColour(s.Fcleared, DefaultClearedColour);
        mod::BackgroundColour1 = SettingColour(s.Alt1, DefaultBackgroundColour1);
        mod::BackgroundColour2 = SettingColour(s.Alt2, DefaultBackgroundColour2);
    });
    step([&] { SetCaption(this, mod::DataFolder + mod::DataFileName); });
    step([&] { LoadToolBar(); });
    step([&] {
        const QScreen* scr = screen();
        const QRect avail = scr ? scr->availableGeometry() : QRect();
        bool maximised = s.maximised();
        // A stored size that no window could have had (a number too large
        // for any screen, a negative or a tiny one, from a damaged settings
        // store or transfer file) opens as the first start does.
        const QSize least = twipsSize(KeptSizeTwips, KeptSizeTwips).expandedTo(minimumSize());
        std::optional<QSize> stored;
        if (!s.Width.isEmpty() && !s.Height.isEmpty())
            stored = storedWindowSize(s.widthTwips(), s.heightTwips(), least);
        int w = stored ? stored->width() : 1;
        int h = stored ? stored->height() : 1;
        if (!stored) {
            // The first start: room for the whole ribbon and the register's
            // columns; a screen too small for that gets the window maximised.
            const QSize wanted = firstStartSize();
            w = wanted.width();
            h = wanted.height();
            if (avail.isValid() && (w > avail.width() || h > avail.height() - FirstStartFrameRoom)) {
                w = qMin(w, avail.width());
                h = qMin(h, avail.height() - FirstStartFrameRoom);
                maximised = true;
            }
        }
        if (avail.isValid()) {
            // At the top of the screen's free area, centred across it; a size
            // stored on a larger screen (or another resolution) is brought
            // inside this one, frame and status bar included.
            const WindowPlace fitted = fitWindowPlace(QSize(w, h), std::nullopt, windowFrame(this), avail);
            resize(fitted.size);
            move(fitted.frameTopLeft);
        } else {
            resize(w, h);
            move(0, 0);
        }
        setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
    });
    step([&] {
        m_listSort.siBCol = static_cast<short>(SettingNumber(s.ColNo));
        m_listSort.sbBOrder = SettingNumber(s.ColSort) != 0;
    });
    step([&] { s.applyOptionVariables(); });
    for (const char* paste : {"mnuEditPaste", "mnuTransPaste", "mnuSchPaste", "mnuInvestTransPaste"})
        step([&] {
            for (QAction* a : menuItemsNamed(QString::fromLatin1(paste))) a->setEnabled(false);
        });
    step([&] {
        const ViewTicks t = ViewTicksFromCode(SettingNumber(s.View));
        menuItem(QStringLiteral("mnuViewUnCleared"))->setChecked(t.uncleared);
        menuItem(QStringLiteral("mnuViewCleared"))->setChecked(t.cleared);
        menuItem(QStringLiteral("mnuViewReconciled"))->setChecked(t.reconciled);
    });
    step([&] {
        QDate start, end;
        s.registerDates(cv::today(), &start, &end);
        m_reports->LoadPage(start, end, s.SetReportDate == QLatin1String("1"));
    });
    step([&] { m_registers->LoadAccountMenu(); });
    step([&] {
        const long long account = SettingNumber(s.Account);
        if (account == 0) return;
        StartupAccountID = static_cast<int>(account);
        int id = 0;
        QString name;
        bool closed = false;
        if (!FetchAccount(StartupAccountID, &id, &name, &closed)) return;
        mod::CurrentAccountID = id;
        mod::CurrentAccountName = name;
        mod::CurrentAccountClosed = closed;
    });
    // The register's dates and range as the settings keep them; its account
    // chooser shows the start-up account.
    step([&] {
        RegisterPeriod period;
        s.registerDates(cv::today(), &period.start, &period.end);
        TFilterDate = s.SetDate == QLatin1String("1");
        period.applied = TFilterDate;
        m_registers->setRegisterPeriod(period);
    });
    step([&] {
        if (mod::CurrentAccountID != 0)
            m_registers->TransactionShow();
        else
            m_registers->AccountShow();
    });
}

void FrmMain::keepOnScreen() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    const QScreen* scr = screen();
    if (!scr) return;
    const QRect avail = scr->availableGeometry();
    // The frame the window system really drew, now that the window is shown.
    const WindowPlace fitted = fitWindowPlace(size(), pos(), windowFrame(this), avail);
    if (fitted.size != size()) resize(fitted.size);
    if (fitted.frameTopLeft != pos()) move(fitted.frameTopLeft);
}

QSize FrmMain::firstStartSize() const {
    // The ribbon's last button, and the register's columns beside the left panel.
    int ribbonRight = 0;
    for (int i = 0; i <= QorRibbon1->highestIndex(RibbonEl::ButMouse); ++i)
        ribbonRight = qMax(ribbonRight, QorRibbon1->pixelRect(RibbonEl::ButMouse, i).right());
    return QSize(qMax(ribbonRight + 32, 1200), 800);
}

// ---------------------------------------------------------------- unload

void FrmMain::Unload() {
    using namespace shell;
    if (m_unloaded) return;
    m_unloaded = true;
    // Statement files taken but not imported yet are not imported now: the
    // user is told which (a restart keeps them for the next window).
    if (!mod::RestartingApplication) guarded([] { refuseHandedStatements(); });
    auto step = [](auto&& f) {
        try {
            f();
        } catch (...) {
            // Deliberate: the window's own settings are kept best-effort, and
            // the program must still close its data file and end.
        }
    };
    const bool minimised = isMinimized();
    // The window's settings in one write, told once when they cannot be
    // saved, before the transfer file (which carries them) is written.
    SettingsBatch settingsWrites;
    step([&] {
        if (isMaximized())
            SaveSetting(QStringLiteral("Maximised"), QStringLiteral("1"));
        else if (!minimised)
            SaveSetting(QStringLiteral("Maximised"), QString());
    });
    if (!minimised) {
        step([&] { SaveSetting(QStringLiteral("ColNo"), QString::number(m_listSort.siBCol)); });
        step([&] { SaveSetting(QStringLiteral("ColSort"), m_listSort.sbBOrder ? QStringLiteral("1") : QStringLiteral("0")); });
        step([&] {
            const RegisterPeriod period = m_registers->registerPeriod();
            SaveSetting(QStringLiteral("Dates"),
                        ShortDateText(period.start) + QLatin1Char('#') + ShortDateText(period.end));
        });
        step([&] {
            if (heightTwips() > KeptSizeTwips && widthTwips() > KeptSizeTwips) {
                SaveSetting(QStringLiteral("Height"), QString::number(heightTwips()));
                SaveSetting(QStringLiteral("Width"), QString::number(widthTwips()));
                m_registers->SaveVisibleColumns();
            }
        });
    }
    settingsWrites.finish();
    // The transfer file carries the password and settings to another
    // computer: a failure to write it, or to back up, is told before the end.
    // A restart leaves this data file too (for another, or for itself
    // repaired), and the next start of it copies its transfer file back over
    // the settings: written now, so nothing changed since the last exit is
    // undone. A restore that copied a backup over this file brought the
    // backup's transfer file along, which stays.
    if (!mod::RestartingApplication || !RestoreReplacedOpenFile()) guarded([] { WriteTransferFileNow(); });
    if (!mod::SkipAutoBackup && !mod::RestartingApplication) guarded([] { RunExitBackup(); });
    step([] { CloseDataConnection(); });
    clearLedgerHost(this);
    qApp->removeEventFilter(this);
    if (!mod::RestartingApplication) EndProgram();
}

void FrmMain::closeEvent(QCloseEvent* e) {
    if (g_main == this && m_loading) {
        // Asked to close under its own load: unloaded once the load is done.
        m_unloadAfterLoad = true;
        e->ignore();
        return;
    }
    if (g_main == this && workRunning()) {
        // Closed (by the window manager, say) while work is on the stack (a
        // backup, a command's rows, a download): the window closes once that
        // is over.
        e->ignore();
        if (!std::exchange(m_closeHeld, true))
            afterWork([window = QPointer<FrmMain>(this)] {
                if (!window) return;
                window->m_closeHeld = false;
                if (g_main == window) window->close();
            });
        return;
    }
    if (g_main == this) {
        e->accept();
        g_main = nullptr;
        Unload();
        // As in unloadInstance: not under a pane's load.
        afterWork([window = QPointer<FrmMain>(this)] {
            if (window) window->deleteLater();
        });
        return;
    }
    QMainWindow::closeEvent(e);
}

// ---------------------------------------------------------------- keys

bool FrmMain::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        const bool target = w->window() == this && (w == focus || (!focus && w == this));
        if (target && !m_unloaded) handleKey(static_cast<QKeyEvent*>(e));
    }
    return QMainWindow::eventFilter(watched, e);
}

void FrmMain::keyPressEvent(QKeyEvent* e) { QMainWindow::keyPressEvent(e); }

bool FrmMain::handleKey(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        RefreshSelected();
        return true;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::ControlModifier) return false;
    switch (e->key()) {
    case Qt::Key_A: m_edit->SelectAll(); return true;
    case Qt::Key_C: m_edit->CopySelected(); return true;
    case Qt::Key_V: m_edit->PasteSelected(); return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- refresh

shell::MainList* FrmMain::accountsList() const {
    return m_registers ? m_registers->paneList(ListCode::Accounts) : nullptr;
}

shell::MainList* FrmMain::registerList() const {
    return m_registers ? m_registers->paneList(ListCode::Register) : nullptr;
}

void FrmMain::RefreshSelected() {
    if (m_accountsAtRefresh) {
        // The register's account is not in the file now open: the accounts
        // pane takes its place, and the status bar names it, as Home does
        // without a current account (not the old file's uncleared count).
        m_accountsAtRefresh = false;
        SetStatusBar(QStringLiteral("Accounts"));
        m_registers->AccountShow();
        return;
    }
    // The pane is read again where it stands: a refresh is no new view for
    // Back and Forward. Cleared also when the pane fails, so that it cannot
    // swallow the next view.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{SkipHistory};
    SkipHistory = true;
    // The pane on show answers for itself.
    for (IShownPane* pane : shownPanes())
        if (pane->refreshShown()) break;
}

void FrmMain::DataFileSwitched(bool otherRecords) {
    using namespace shell;
    if (otherRecords) guarded([&] { m_reports->dataFileChanged(); });
    // The register stays on its account only when the new file has it;
    // otherwise the accounts pane takes its place at the refresh that
    // follows, once the window names the new file: loaded here as well, it
    // would be read twice, the first time under the old file's name.
    guarded([&] {
        int id = 0;
        QString name;
        bool closed = false;
        if (mod::CurrentAccountID == 0) return;
        if (FetchAccount(mod::CurrentAccountID, &id, &name, &closed)) {
            mod::CurrentAccountName = name;
            mod::CurrentAccountClosed = closed;
            return;
        }
        mod::CurrentAccountID = 0;
        mod::CurrentAccountName.clear();
        mod::CurrentAccountClosed = false;
        if (shown(registerList())) m_accountsAtRefresh = true;
    });
    guarded([&] { m_registers->LoadAccountMenu(); });
}

QList<QAction*> FrmMain::menuItemsNamed(const QString& name) const {
    QList<QAction*> items = findChildren<QAction*>(name);
    if (QAction* own = menuItem(name); own && !items.contains(own)) items.prepend(own);
    return items;
}

int FrmMain::ViewFilterCode() const {
    shell::ViewTicks t;
    t.uncleared = menuItem(QStringLiteral("mnuViewUnCleared"))->isChecked();
    t.cleared = menuItem(QStringLiteral("mnuViewCleared"))->isChecked();
    t.reconciled = menuItem(QStringLiteral("mnuViewReconciled"))->isChecked();
    return shell::ViewCodeFromTicks(t);
}

void FrmMain::AddHistory(const QString& viewName) { m_navigation->AddHistory(viewName); }
void FrmMain::HistoryBack() { m_navigation->HistoryBack(); }
void FrmMain::HistoryForward() { m_navigation->HistoryForward(); }

// ---------------------------------------------------------------- status bar

void FrmMain::SetStatusBar(const QString& text) { sbStatusBar->panel(1)->setText(text); }

void FrmMain::setProgressMessage(const QString& text) {
    if (sbStatusBar->panelCount() >= 4)
        if (StatusPanel* p = sbStatusBar->panel(2)) p->setText(text);
}

QRect FrmMain::paneArea() const {
    // Before the window is first shown its client area has no size yet.
    if (QLayout* l = layout()) l->activate();
    const int top = QorRibbon1->geometry().bottom() + 1;
    const int bottom = sbStatusBar->isVisible() ? sbStatusBar->y() : m_client->height();
    return QRect(0, top, m_client->width(), std::max(0, bottom - top));
}
QString FrmMain::StatusBarText() const { return sbStatusBar->panel(1)->text(); }

void FrmMain::showProgress(int maximum) { sbStatusBar->showProgress(maximum); }
void FrmMain::updateProgress(int value) { sbStatusBar->updateProgress(value); }
void FrmMain::hideProgress() { sbStatusBar->hideProgress(); }

bool FrmMain::askAccountPassword(const QString& password, const QString& tag) {
    FrmPassword& dlg = FrmPassword::instance();
    dlg.bstrPassword = password;
    dlg.Tag = tag;
    dlg.showModal();
    return mod::LoginAccepted;
}

// ---------------------------------------------------------------- printing and find

bool FrmMain::DoPrinting(bool bPreview) {
    bool done = false;
    // The list of the pane on show, under its title.
    for (IShownPane* pane : shownPanes()) {
        if (const PrintedList shown = pane->printedList(); shown.list) {
            done = shell::PrintList(shown.list, shown.title, bPreview);
            break;
        }
    }
    // The chart is printed only while the report page shows it.
    if (!bPreview && m_reports->chartShown()) {
        m_reports->CopyChartToClipboard();
        yieldToEvents();
        done = shell::PrintClipboardPicture() || done;
    }
    return done;
}

void FrmMain::DoFindRecords() {
    if (!shown(registerList()) || mod::CurrentAccountID == 0) {
        MsgBox(QStringLiteral("Please select the account transaction screen to find matching records"),
               vbInformation, QStringLiteral("Find Records"));
        return;
    }
    FindText = InputBox(QStringLiteral("Please enter Search text, press Cancel to reset selection"),
                        QStringLiteral("Find Records"), FindText);
    m_registers->TransactionShow();
}

// ---------------------------------------------------------------- small windows and tools

void FrmMain::ShowPassword() {
    FrmPassword::instance().showModal();
}

void FrmMain::AboutShow() { FrmSplash::showAbout(); }

void FrmMain::ShowTips() { FrmTips::showTips(); }

void FrmMain::HelpShow() { shell::HelpContents(); }

void FrmMain::ShowSupport() { shell::OpenSupportPage(); }

void FrmMain::ShowCalculator() { shell::StartCalculatorTool(); }

void FrmMain::ShowRatesForm(const QString& mode) { m_tools->ShowStock(mode); }

void FrmMain::ShowLoanCalculator() { m_tools->ShowLoan(QStringLiteral("LOAN")); }

void FrmMain::ShowMortgageCalculator() { m_tools->ShowLoan(QStringLiteral("MORT")); }

} // namespace cv
