// Names the user types, through the composed program on its own data file:
// a name typed in the print dialog or on the command line is one file from
// the moment it is typed (a relative one the working folder's), the one
// that every check and every open meets, and a print never goes over the
// program's own files.
#include <QtTest>

#include <QPrinter>
#include <QScopeGuard>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ModCorvanta.h"
#include "common/ui/LVPrint.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "shell/Startup.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/PrintDialogDriver.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TestFiles.h"

using namespace cv;
using cvtest::putSetting;
using cvtest::setting;

namespace {

ino_t inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class TestTypedNames : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;

    QList<cvtest::RecordedBox> boxes() const {
        QList<cvtest::RecordedBox> out;
        for (const auto& b : script->boxes())
            if (b.kind == QLatin1String("msgbox")) out << b;
        return out;
    }
    // File > Print, as the menu gives it.
    static void printFromTheMenu() { FrmMain::instance().menuItem(QStringLiteral("mnuFilePrint"))->trigger(); }

private slots:
    void initTestCase() { shell::InstallShell(); }

    void init() {
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        script = std::make_unique<cvtest::ScriptedMessages>();
        shell::setProgramEndHandler([] {});
        shell::setSplashWait([] {});
        putSetting(QStringLiteral("ShowTips"), QStringLiteral("0"));
        putSetting(QStringLiteral("DBPath"), fx->path());
        setModalHook([](QDialog& d) { d.reject(); });
        QVERIFY(shell::RunStartApplication());
        QVERIFY(FrmMain::exists());
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        CurrentPrinter().setOutputFileName(fx->env().path("out.pdf"));
    }
    void cleanup() {
        setPrintDialogRunner({});
        setModalHook({});
        CurrentPrinter().setOutputFileName(QString());
        cvtest::tearDownMainWindow();
        shell::setSplashWait(nullptr);
        shell::setProgramEndHandler(nullptr);
        script.reset();
        fx.reset();
    }

    // A print to a file named as the open data file (by its own name or
    // another name of it) is refused with the program's own words, and the
    // data file stays byte for byte as it was, at its inode, and open.
    void aPrintOverTheOpenDataFileIsRefused_data() {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("its own name") << QString();
        QTest::newRow("a link") << "link";
        QTest::newRow("a folder link") << "folder link";
        QTest::newRow("a hard link") << "hard link";
        QTest::newRow("dot dot") << "dot dot";
    }
    void aPrintOverTheOpenDataFileIsRefused() {
        QFETCH(QString, spelling);
        const QString name =
            spelling.isEmpty() ? fx->path() : cvtest::anotherNameOf(fx->path(), spelling, fx->env().root());
        QVERIFY(!name.isEmpty());
        setPrintDialogRunner([name](QPrinter& choice, QWidget*) {
            choice.setOutputFormat(QPrinter::PdfFormat);
            choice.setOutputFileName(name);
            return true;
        });
        DataConnection().Close();
        const QByteArray bytes = cvtest::fileBytes(fx->path());
        const ino_t was = inode(fx->path());
        fx->reopen();
        printFromTheMenu();
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).text, "The file " + name + " is currently open and cannot be over written!");
        QCOMPARE(boxes().at(0).title, QStringLiteral("Print"));
        QCOMPARE(DataConnection().State(), int(db::adStateOpen));
        QVERIFY(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions")) > 0);
        DataConnection().Close();
        QCOMPARE(inode(fx->path()), was);
        QCOMPARE(cvtest::fileBytes(fx->path()), bytes);
        fx->reopen();
    }

    // A relative name typed in the print dialog, with the program started
    // in another folder than the home folder: the name is the working
    // folder's, where Qt's own check would open it. There it is a pipe, so
    // it is refused when the dialog is confirmed, unopened (the reader
    // never sees a writer come) and without the window waiting; the dialog
    // stays open, the field holding the full name, and nothing is printed
    // in the home folder.
    void aRelativePrintNameIsTheWorkingFoldersFile() {
        const QString working = fx->env().path("work");
        const QString home = fx->env().path("home");
        QVERIFY(QDir().mkpath(working));
        QVERIFY(QDir().mkpath(home));
        const QString fifo = working + QStringLiteral("/rel.pdf");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        const QString startedIn = QDir::currentPath();
        const QByteArray homeWas = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home));
        QVERIFY(QDir::setCurrent(working));
        auto restore = qScopeGuard([&] {
            QDir::setCurrent(startedIn);
            qputenv("HOME", homeWas);
            ::close(reader);
        });

        cvtest::PrintDialogDriver driver(QStringLiteral("rel.pdf"));
        printFromTheMenu();
        driver.stop();

        QVERIFY2(driver.refusedAtOnce(), qPrintable(QString::number(driver.confirmTook())));
        pollfd watch{reader, POLLIN, 0};
        QCOMPARE(::poll(&watch, 1, 0), 0); // no writer ever came
        QCOMPARE(driver.fieldAfter(), fifo);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).text, "The file " + fifo + " cannot be written: it is not a plain file.");
        QCOMPARE(boxes().at(0).title, QStringLiteral("Print"));
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // A relative name from a dialog that takes it as it is: printed in the
    // working folder, and the printer keeps the full name for the next
    // print, wherever the program is then.
    void aRelativeNameFromAnyDialogIsPrintedInTheWorkingFolder() {
        const QString working = fx->env().path("work");
        QVERIFY(QDir().mkpath(working));
        const QString startedIn = QDir::currentPath();
        QVERIFY(QDir::setCurrent(working));
        auto restore = qScopeGuard([&] { QDir::setCurrent(startedIn); });
        setPrintDialogRunner([](QPrinter& choice, QWidget*) {
            choice.setOutputFormat(QPrinter::PdfFormat);
            choice.setOutputFileName(QStringLiteral("accounts.pdf"));
            return true;
        });
        printFromTheMenu();
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().value(0).text));
        QVERIFY(cvtest::fileBytes(working + QStringLiteral("/accounts.pdf")).startsWith("%PDF-"));
        QCOMPARE(CurrentPrinter().outputFileName(), working + QStringLiteral("/accounts.pdf"));
    }

    // A data file named on the command line by a relative name is the one in
    // the folder the program was started from: opened there and stored by
    // its full name, so that the next start, from wherever, opens it again.
    void aRelativeDataFileOnTheCommandLineIsStoredInFull() {
        cvtest::unloadMainWindow();
        ReleaseDataConnection();
        const QString other = fx->env().path("books/Other.dat");
        QVERIFY(QDir().mkpath(fx->env().path("books")));
        QVERIFY(QFile::copy(fx->path(), other));
        const QString startedIn = QDir::currentPath();
        QVERIFY(QDir::setCurrent(fx->env().root()));
        auto restore = qScopeGuard([&] {
            QDir::setCurrent(startedIn);
            setCommandLine(QString());
        });
        setCommandLine(QStringLiteral("\"books/Other.dat\""));
        bool windowOpen = false;
        QCOMPARE(Main(&windowOpen), 0);
        QVERIFY(windowOpen);
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().value(0).text));
        QCOMPARE(setting(QStringLiteral("DBPath")), other);
        QCOMPARE(mod::DataFolder + mod::DataFileName, other);
        QCOMPARE(FrmMain::instance().windowTitle(), "Corvanta Personal Finance - " + other);
    }
};

QTEST_MAIN(TestTypedNames)
#include "test_typednames.moc"
