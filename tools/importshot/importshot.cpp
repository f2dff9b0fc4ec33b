// Starts the main window on a fresh sample data file and imports a large
// statement file through File > Import's driver (the options dialog takes
// "<Import All Accounts Automatically>", the question is answered Yes), and
// saves the screen while the progress bar is about half way; a CSV file is
// not imported: the screen is saved with the CSV page and its preview shown:
//   cv_importshot <statement file> <out.png>
// Run it under Xvfb with a window manager to look at the result. The data
// file lives in a temporary folder and nothing is left behind.
#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/StatusBar.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "transfer/ui/FrmImport.h"

#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: cv_importshot <statement file> <out.png>\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);

    cv::shell::InstallShell();
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    cvtest::DataFileFixture data(true);
    cvtest::ScriptedMessages boxes; // the question takes its default, Yes
    cv::shell::setProgramEndHandler([] {});
    cv::shell::setSplashWait([] {});
    cvtest::putSetting(QStringLiteral("ShowTips"), QStringLiteral("0"));
    cvtest::putSetting(QStringLiteral("DBPath"), data.path());
    // A CSV file: the first account, then the CSV page with its preview is
    // saved and the dialog closed (nothing is imported).
    const bool csv = file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    bool saved = false;
    cv::setModalHook([&](QDialog& d) {
        if (auto* import = qobject_cast<cv::FrmImport*>(&d)) {
            import->lstAccount->setCurrentRow(0); // <Import All Accounts Automatically>, or the first account
            import->cmdAccept->click();
            if (csv) {
                import->show();
                for (int i = 0; i < 20; ++i) {
                    QCoreApplication::processEvents();
                    QThread::msleep(25);
                }
                QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
                if (screen.isNull() || screen.width() < 10) screen = import->grab();
                saved = screen.save(out);
                std::printf("cv_importshot: CSV page %s\n", saved ? "saved" : "could not be saved");
                import->reject();
            }
            return;
        }
        d.reject();
    });
    if (!cv::shell::RunStartApplication() || !cv::FrmMain::exists()) {
        std::fprintf(stderr, "cv_importshot: the main window did not start\n");
        return 1;
    }
    cv::FrmMain::instance().resize(1100, 700);

    QTimer shooter;
    QObject::connect(&shooter, &QTimer::timeout, [&] {
        cv::StatusBar* bar = cv::StatusBar::progressHost();
        if (saved || !bar || !bar->progressBar()->isVisible()) return;
        const QProgressBar* p = bar->progressBar();
        if (p->maximum() <= 0 || p->value() < p->maximum() * 2 / 5 || p->value() > p->maximum() * 4 / 5) return;
        QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        if (screen.isNull() || screen.width() < 10) screen = cv::FrmMain::instance().grab();
        saved = screen.save(out);
        std::printf("cv_importshot: %s at %d of %d\n", saved ? "saved" : "could not save", p->value(), p->maximum());
    });
    shooter.start(100);
    QTimer::singleShot(500, [&] {
        cv::FrmMain::instance().tools().ImportFile(file);
        shooter.stop();
        for (const cvtest::RecordedBox& b : boxes.boxes())
            std::printf("box: %s | %s\n", qPrintable(b.title), qPrintable(QString(b.text).replace(QLatin1String("\r\n"), QLatin1String(" / "))));
        app.quit();
    });
    app.exec();
    cv::setModalHook({});
    cv::mod::RestartingApplication = true;
    cv::FrmMain::unloadInstance();
    return saved ? 0 : 1;
}
