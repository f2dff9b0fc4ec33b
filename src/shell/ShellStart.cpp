#include "shell/ShellStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QTime>
#include <QWindow>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/EventYield.h"
#include "platform/MessageService.h"
#include "platform/ReadyNotice.h"
#include "platform/ui/ProgramIcon.h"
#include "shell/CloseRequestListener.h"
#include "shell/FrmMain.h"
#include "shell/FrmPassword.h"
#include "shell/FrmSplash.h"
#include "shell/FrmTips.h"
#include "shell/ShellServices.h"
#include "shell/StartTiming.h"
#include "shell/FileCommands.h"

#include "shell/Startup.h"

namespace cv::shell {

namespace {

std::function<void()>& splashWait() {
    static std::function<void()> w;
    return w;
}

void setMainCaption() {
    SetCaption(&FrmMain::instance(), mod::DataFolder + mod::DataFileName);
}

// Lets the window system show the main window and the window paint itself
// (at most half a second: a desktop may keep a new window unshown).
void waitUntilDrawn(FrmMain& main) {
    const QPointer<FrmMain> window(&main);
    QElapsedTimer timer;
    timer.start();
    yieldToEvents(QEventLoop::ExcludeUserInputEvents);
    while (window && window->windowHandle() && !window->windowHandle()->isExposed() && timer.elapsed() < 500)
        pauseForEvents(5, QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void setSplashWait(std::function<void()> wait) { splashWait() = std::move(wait); }

void SplashWait() {
    if (splashWait()) {
        splashWait()();
        return;
    }
    // Until the clock passes the next whole second after the rounded start
    // second: between half a second and one and a half. Measured on a
    // monotonic timer, so the day's end cannot stop it.
    const QTime now = cv::now().time();
    const double seconds = now.msecsSinceStartOfDay() / 1000.0;
    const double target = std::nearbyint(seconds) + 1.0;
    const qint64 waitMs = static_cast<qint64>((target - seconds) * 1000.0);
    // What the wait is meant to last (work done while it yields may stretch it).
    recordSplashWait(double(waitMs));
    pauseForEvents(int(waitMs));
}

bool RunStartApplication() {
    if (mod::SwitchingDataFile) {
        mod::LoginAccepted = false;
        FrmMain& main = FrmMain::instance();
        if (!FrmMain::exists()) return false; // loading ended the program
        main.show();
        setMainCaption();
        main.RefreshSelected();
        CheckForUpdates(true);
        mod::SwitchingDataFile = false;
        return true;
    }

    // A statement file handed over by a second start while the splash or the
    // password window is up is kept, and imported once the main window is
    // there; a start that ends before it drops what it kept.
    keepHandedStatements();
    struct HandOffs {
        bool mainWindowUp = false;
        ~HandOffs() { mainWindowUp ? takeHandedStatements() : refuseHandedStatements(); }
    } handOffs;

    // A stored password is always asked for: the Login setting lives in the
    // user's own settings file, and turning it off there must not open the
    // ledger. The setting only decides whether a start without a stored
    // password shows the dialog (to set one).
    const QString password = StoredPassword();
    const bool asksLogin = !password.trimmed().isEmpty() || GetLoginEnabled();

    // The first windows carry the icon at the sizes a title bar draws; the
    // large ones are read once the main window is on screen.
    deferLargeIconSizes();
    bool preloaded = false;
    {
        FrmSplash splash;
        splash.FraSplash->setVisible(false);
        splash.cmdClose->setVisible(false);
        splash.setWindowFlag(Qt::SplashScreen, true);
        splash.show();
        yieldToEvents();
        // Without a login to pass first, the main window loads (unshown)
        // while the splash waits: the wait yields to the event loop, so the
        // window is ready to show when the wait ends.
        if (!asksLogin)
            QTimer::singleShot(0, &splash, [&preloaded] {
                preloaded = true;
                FrmMain::instance();
            });
        SplashWait();
    }
    // Loading ended the program, or a close request unloaded the window.
    if (preloaded && !FrmMain::exists()) return false;
    // The update program asked the program to close while it was starting
    // (a window loaded meanwhile closes as the request would have closed it).
    if (takePendingCloseRequest()) {
        if (preloaded && FrmMain::exists()) FrmMain::instance().close();
        return false;
    }

    if (asksLogin) {
        FrmPassword& dlg = FrmPassword::instance();
        dlg.bstrPassword = password;
        dlg.Tag = QStringLiteral("LOGIN");
        dlg.showModal();
    }
    if (!password.trimmed().isEmpty() && !mod::LoginAccepted) return false;
    if (takePendingCloseRequest()) return false;

    mod::LoginAccepted = false;
    FrmMain& main = FrmMain::instance();
    if (!FrmMain::exists()) return false; // loading ended the program
    main.show();
    watchFirstPaint(&main);
    setMainCaption();
    // The main window draws before the tip of the day opens over it.
    waitUntilDrawn(main);
    if (!FrmMain::exists()) return false;
    // Its frame is known now: the whole window stays on the screen.
    main.keepOnScreen();
    addLargeIconSizes();
    if (GetShowTips()) {
        FrmTips::showTips();
    }
    // A close request may have unloaded the window meanwhile (from the tip of
    // the day, say): the start goes no further.
    if (!FrmMain::exists()) return false;
    AddAutomatedScheduleNow(false);
    if (!FrmMain::exists()) return false;
    CheckForUpdates(true);
    if (!FrmMain::exists()) return false;
    handOffs.mainWindowUp = true;
    notifyReady();
    return true;
}

bool LoginBeforeCommandLineTask() {
    // As at the interactive start: a stored password is asked whatever the
    // Login setting says.
    const QString password = StoredPassword();
    if (password.trimmed().isEmpty()) return true;
    FrmPassword& dlg = FrmPassword::instance();
    dlg.bstrPassword = password;
    dlg.Tag = QStringLiteral("LOGIN");
    dlg.showModal();
    const bool ok = mod::LoginAccepted;
    mod::LoginAccepted = false;
    return ok;
}

} // namespace cv::shell
