#include <QtTest>

#include "common/Shell.h"
#include "platform/Desktop.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"

#include <sys/stat.h>

using namespace cv;

namespace {

// Records what would have been launched.
class RecordingDesktop : public IDesktop {
public:
    RecordingDesktop() { m_previous = setDesktop(this); }
    ~RecordingDesktop() override { setDesktop(m_previous); }
    bool openUrl(const QUrl& url) override { urls << url; return accept; }
    bool startProgram(const QString& program, const QStringList& arguments, const QString& folder) override {
        programs << program;
        args << arguments;
        folders << folder;
        return accept;
    }
    bool accept = true;
    QList<QUrl> urls;
    QStringList programs;
    QList<QStringList> args;
    QStringList folders;

private:
    IDesktop* m_previous = nullptr;
};

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void webAddresses_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("opened"); // empty: refused
        QTest::newRow("https") << "https://bank.example/login?x=1" << "https://bank.example/login?x=1";
        QTest::newRow("http upper") << "  HTTP://bank.example/  " << "http://bank.example/";
        QTest::newRow("www") << "www.bank.example" << "http://www.bank.example";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("ftp") << "ftp://bank.example/" << "";
        QTest::newRow("mailto") << "mailto:a@bank.example" << "";
        QTest::newRow("no host") << "http:///etc/passwd" << "";
        QTest::newRow("data") << "data:text/html,<b>x</b>" << "";
    }
    void webAddresses() {
        QFETCH(QString, target);
        QFETCH(QString, opened);
        RecordingDesktop d;
        QString verb;
        const int r = ShellOpen(target, verb);
        QCOMPARE(verb, QString("Open"));
        if (opened.isEmpty()) {
            QVERIFY2(r <= 32, qPrintable(QString::number(r)));
            QVERIFY(d.urls.isEmpty());
        } else {
            QVERIFY(r > 32);
            QCOMPARE(d.urls.size(), 1);
            QCOMPARE(d.urls[0], QUrl(opened));
        }
    }

    void filesOnlyWhenRegular() {
        cvtest::TempEnv env;
        RecordingDesktop d;
        const QString doc = env.path("FileStore/70000000.pdf");
        writeFile(doc, "%PDF");
        QVERIFY(ShellOpen(doc) > 32);
        QCOMPARE(d.urls.value(0), QUrl::fromLocalFile(doc));
        // Windows separators are accepted.
        QVERIFY(ShellOpen(QString(doc).replace('/', '\\'), "Edit") > 32);
        QCOMPARE(d.urls.size(), 2);
        // A link to a regular file is fine; a link to a folder is not.
        QVERIFY(QFile::link(doc, env.path("link.pdf")));
        QVERIFY(ShellOpen(env.path("link.pdf")) > 32);
        QVERIFY(QFile::link(env.root(), env.path("dirlink")));
        d.urls.clear();

        QCOMPARE(ShellOpen(env.path("missing.pdf")), SE_ERR_FNF);
        QCOMPARE(ShellOpen(env.root()), SE_ERR_ACCESSDENIED);
        QCOMPARE(ShellOpen(env.path("dirlink")), SE_ERR_ACCESSDENIED);
        QCOMPARE(ShellOpen("/dev/null"), SE_ERR_ACCESSDENIED);
        QVERIFY(::mkfifo(QFile::encodeName(env.path("pipe")).constData(), 0600) == 0);
        QCOMPARE(ShellOpen(env.path("pipe")), SE_ERR_ACCESSDENIED);
        QCOMPARE(ShellOpen(""), SE_ERR_FNF);
        QVERIFY(d.urls.isEmpty());

        d.accept = false; // nothing on the desktop takes it
        QCOMPARE(ShellOpen(doc), SE_ERR_NOASSOC);
    }

    void programsStartWithoutAShell() {
        cvtest::TempEnv env;
        RecordingDesktop d;
        const QString prog = env.path("bin/tarnwick");
        writeFile(prog, "#!/bin/sh\n", true);
        QVERIFY(ShellOpenWithArgs(prog, "-q \"two words\" \";rm -rf ~\" $HOME", env.root()) > 32);
        QCOMPARE(d.programs.value(0), prog);
        QCOMPARE(d.args.value(0), QStringList({"-q", "two words", ";rm -rf ~", "$HOME"}));
        QCOMPARE(d.folders.value(0), env.root());

        // A bare name is looked up beside the program.
        setProgramFolder(env.path("bin"));
        QVERIFY(ShellOpenWithArgs("tarnwick", "", "") > 32);
        QCOMPARE(d.programs.value(1), prog);
        setProgramFolder(QString());

        QCOMPARE(ShellOpenWithArgs(env.path("bin/none"), "", ""), SE_ERR_FNF);
        QCOMPARE(ShellOpenWithArgs(prog, "", env.path("nofolder")), SE_ERR_PNF);
        QCOMPARE(ShellOpenWithArgs(env.path("bin"), "", ""), SE_ERR_ACCESSDENIED);
        QCOMPARE(ShellOpenWithArgs("javascript:x", "", ""), SE_ERR_ACCESSDENIED);
        QCOMPARE(d.programs.size(), 2);

        // A document that is not a program opens with its associated program.
        writeFile(env.path("notes.txt"), "hi");
        QVERIFY(ShellOpenWithArgs(env.path("notes.txt"), "--evil", "") > 32);
        QCOMPARE(d.urls.value(0), QUrl::fromLocalFile(env.path("notes.txt")));
        QCOMPARE(d.programs.size(), 2);
    }

    void programReallyStarts() {
        cvtest::TempEnv env;
        const QString out = env.path("out.txt");
        const QString prog = env.path("echoargs");
        writeFile(prog, "#!/bin/sh\npwd > \"$1\"\nfor a in \"$@\"; do echo \"$a\" >> \"$1\"; done\n", true);
        QVERIFY(ShellOpenWithArgs(prog, QString("\"%1\" \"a b\" c;d").arg(out), env.tempDir()) > 32);
        QTRY_COMPARE_WITH_TIMEOUT([&] { QFile f(out); return f.open(QIODevice::ReadOnly) ? QString(f.readAll()) : QString(); }(),
                                  env.tempDir() + "\n" + out + "\na b\nc;d\n", 5000);
    }

    void calculatorFromPath() {
        cvtest::TempEnv env;
        RecordingDesktop d;
        cvtest::ScriptedMessages script;
        const QByteArray oldPath = qgetenv("PATH");
        const QString bin = env.path("bin");
        writeFile(bin + "/xcalc", "#!/bin/sh\n", true);
        writeFile(bin + "/kcalc", "#!/bin/sh\n", true);
        qputenv("PATH", bin.toLocal8Bit());
        QVERIFY(StartCalculator());
        QCOMPARE(d.programs.value(0), bin + "/kcalc"); // list order, absolute path
        QVERIFY(ShellOpenWithArgs("calc.exe", "", "") > 32);
        QCOMPARE(d.programs.size(), 2);
        QCOMPARE(script.count(), 0);

        qputenv("PATH", env.path("empty").toLocal8Bit());
        QVERIFY(!StartCalculator());
        qputenv("PATH", oldPath);
        QCOMPARE(d.programs.size(), 2);
        QCOMPARE(script.count(), 1);
        QVERIFY(script.last().text.contains("calculator"));
    }
};

QTEST_GUILESS_MAIN(TestShell)
#include "test_shell.moc"
