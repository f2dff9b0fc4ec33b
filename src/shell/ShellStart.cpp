#include "shell/ShellStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTime>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "shell/CloseRequestListener.h"
#include "shell/FrmMain.h"
#include "shell/FrmPassword.h"
#include "shell/FrmSplash.h"
#include "shell/FrmStatus.h"
#include "shell/FrmTips.h"
#include "shell/ShellServices.h"
#include "datafile/ui/FileCommands.h"

#if __has_include("datafile/DataFileHost.h")
#include "datafile/DataFileHost.h"
#define CV_SHELL_DATAFILE_HOST 1
#endif
#if __has_include("shell/Startup.h")
#include "shell/Startup.h"
#define CV_SHELL_STARTUP 1
#endif

namespace cv::shell {

namespace {

std::function<void()>& splashWait() {
    static std::function<void()> w;
    return w;
}

void setMainCaption() {
    SetCaption(&FrmMain::instance(), mod::DataFolder + mod::DataFileName);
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
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool RunStartApplication() {
    if (mod::SwitchingDataFile) {
        mod::LoginAccepted = false;
        FrmMain& main = FrmMain::instance();
        main.show();
        setMainCaption();
        main.RefreshSelected();
        CheckForUpdates(true);
        mod::SwitchingDataFile = false;
        return true;
    }

    {
        FrmSplash splash;
        splash.FraSplash->setVisible(false);
        splash.cmdClose->setVisible(false);
        splash.setWindowFlag(Qt::SplashScreen, true);
        splash.show();
        QCoreApplication::processEvents();
        SplashWait();
    }

    QString password;
    if (GetLoginEnabled()) {
        password = StoredPassword();
        FrmPassword& dlg = FrmPassword::instance();
        dlg.bstrPassword = password;
        dlg.Tag = QStringLiteral("LOGIN");
        dlg.showModal();
    }
    if (!password.trimmed().isEmpty() && !mod::LoginAccepted) return false;

    mod::LoginAccepted = false;
    FrmMain& main = FrmMain::instance();
    main.show();
    setMainCaption();
    if (GetShowTips()) FrmTips::showTips();
    AddAutomatedScheduleNow(false);
    CheckForUpdates(true);
    return FrmMain::exists();
}

bool LoginBeforeCommandLineTask() {
    if (!GetLoginEnabled()) return true;
    const QString password = StoredPassword();
    if (password.isEmpty()) return true;
    FrmPassword& dlg = FrmPassword::instance();
    dlg.bstrPassword = password;
    dlg.Tag = QStringLiteral("LOGIN");
    dlg.showModal();
    const bool ok = mod::LoginAccepted;
    mod::LoginAccepted = false;
    return ok;
}

#ifdef CV_SHELL_DATAFILE_HOST
namespace {
class ShellDataFileHost : public IDataFileHost {
public:
    void showStatus(const QString& text) override { FrmStatus::showStatus(text); }
    void restartApplication() override {
        mod::RestartingApplication = true;
        FrmMain::unloadInstance();
        mod::RestartingApplication = false;
#ifdef CV_SHELL_STARTUP
        bool windowOpen = false;
        Main(&windowOpen);
        if (!windowOpen) QCoreApplication::exit(0);
#endif
    }
};
} // namespace
#endif

void InstallShell() {
    setAppTitle(QStringLiteral("Corvanta Personal Finance"));
#ifdef CV_SHELL_DATAFILE_HOST
    static ShellDataFileHost host;
    setDataFileHost(&host);
#endif
#ifdef CV_SHELL_STARTUP
    setStartApplication([] { return RunStartApplication(); });
    setUnloadMainWindow([] { FrmMain::unloadInstance(); });
#endif
    startCloseRequestListener();
}

} // namespace cv::shell
