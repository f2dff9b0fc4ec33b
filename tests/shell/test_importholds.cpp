// An import in the composed program, with its real socket: what arrives
// while its rows go in (a statement handed over, the update program's close
// request) waits for it, and an import that ends with an exception neither
// keeps the next import out nor takes the program down.
#include <QtTest>
#include <QLocalSocket>

#include "ComposedProgram.h"
#include "common/ModCorvanta.h"
#include "platform/CloseRequest.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "shell/CloseRequestListener.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "shell/ShellToolWindows.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TestFiles.h"
#include "transfer/ui/FrmImport.h"

using namespace cv;

namespace {

// Yes to the import's question; the completion box may do more: run events
// for a while, as a box the user reads does, or fail.
class ImportMessages : public cvtest::ScriptedMessages {
public:
    std::function<void()> atCompletion;
    int msgBox(const QString& text, int style, const QString& title) override {
        if (text.startsWith(QLatin1String("Do you wish to import"))) answer(vbYes);
        const int result = ScriptedMessages::msgBox(text, style, title);
        if (text.startsWith(QLatin1String("File Import Complete")) && atCompletion) std::exchange(atCompletion, {})();
        return result;
    }
};

// Two payments into the ledger's account, with payees named after the file.
QByteArray statementText(const QString& account, const QByteArray& payee) {
    return "!Account\r\nN" + account.toLatin1() + "\r\nTBank\r\n^\r\n!Type:Bank\r\n"
           "D01/02/2024\r\nT-12.50\r\nP" + payee + " one\r\n^\r\n"
           "D02/02/2024\r\nT-7.25\r\nP" + payee + " two\r\n^\r\n";
}

void spinUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

class TestImportHolds : public QObject {
    Q_OBJECT
    cvtest::ComposedProgram program;
    std::unique_ptr<cvtest::DataFileFixture>& fx = program.fx;
    ImportMessages* script = nullptr;
    // Requests received, import windows shown, imports returned, the end.
    QStringList& log = program.log;

    // What the data file holds, committed, read through a connection of the test's own.
    QString fileValue(const QString& sql) const {
        db::Connection c;
        c.Open(db::connectionString(fx->path(), fx->password()));
        db::Recordset rs;
        rs.Open(sql, c, db::adOpenStatic, db::adLockReadOnly);
        return rs.Fields(0).Value().toString();
    }
    int rowsOf(const QString& payee) const {
        return fileValue(QStringLiteral("SELECT Count(*) FROM tblTransactions t INNER JOIN tblPayees p ON "
                                        "t.PayeeID = p.PayeeID WHERE p.Payee LIKE '%1 %'").arg(payee))
            .toInt();
    }
    QString statement(const QString& name, const QByteArray& payee) {
        const QString path = fx->env().path(QStringLiteral("statements/") + name);
        cvtest::writeFile(path, statementText(fx->text(QStringLiteral("SELECT Account FROM tblAccounts "
                                                                       "ORDER BY AccountID")),
                                              payee));
        return path;
    }
    void importFromTheMenu(const QString& path) {
        script->answerFile(path);
        FrmMain::instance().menuItem(QStringLiteral("mnuFileImport"))->trigger();
        log << QStringLiteral("import returned");
    }
    // The program goes on as before: the window takes input again.
    void verifyTheProgramGoesOn() {
        QVERIFY2(FrmMain::exists() && !log.contains(QStringLiteral("end")), qPrintable(program.seen()));
        QVERIFY(FrmMain::instance().isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(fileValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }

private slots:
    void initTestCase() { shell::InstallShell(); }

    void init() {
        auto messages = std::make_unique<ImportMessages>();
        script = messages.get();
        program.start(this, std::move(messages));
    }
    void cleanup() {
        script = nullptr;
        program.stop();
    }

    // File > Import: a statement is handed over (the line a second start
    // sends) while the import's rows go in, and the update program's close
    // request comes while its completion box lets events in. Both wait for
    // the import: it is whole, the handed statement is imported after it,
    // and the program then closes once.
    void whatArrivesDuringAnImportWaitsForIt() {
        const QString menu = statement(QStringLiteral("menu.qif"), "Menu payee");
        const QString handed = statement(QStringLiteral("handed.qif"), "Handed payee");
        QLocalSocket second;
        QLocalSocket updater;
        QByteArray answer;
        bool duringRows = false;
        QTimer driver;
        driver.setInterval(0); // at every turn of the import's yields
        connect(&driver, &QTimer::timeout, this, [&] {
            if (duringRows || !shell::ShellToolWindows::importRunning() || !DataConnection().InTransaction()) return;
            duringRows = true;
            program.send(second, importRequestLine(handed));
            spinUntil([&] {
                answer += second.readAll();
                return answer.endsWith('\n') && program.logged(QStringLiteral("statement handed over")) >= 0;
            }, 30000);
        });
        bool inTheBox = false;
        script->atCompletion = [&] {
            inTheBox = true;
            program.send(updater, CloseRequestText);
            spinUntil([&] { return program.logged(QStringLiteral("close request")) >= 0; }, 30000);
            spinUntil([] { return false; }, 300); // what was let run would run now
        };
        driver.start();
        importFromTheMenu(menu);
        QVERIFY2(duringRows, qPrintable(program.seen()));
        QVERIFY(inTheBox);
        QCOMPARE(answer, QByteArray(HandOffTaken));
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("end")), qPrintable(program.seen()), 60000);
        driver.stop();
        QTest::qWait(200); // a second end would come now
        QCOMPARE(log.join(QLatin1String(", ")),
                 QStringLiteral("import window, statement handed over, close request, import returned, "
                                "import window, end"));
        QCOMPARE(rowsOf(QStringLiteral("Menu payee")), 2);
        QCOMPARE(rowsOf(QStringLiteral("Handed payee")), 2);
        QCOMPARE(script->countStartingWith(QStringLiteral("File Import Complete")), 2);
        QCOMPARE(fileValue(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }

    // An import that ends with an exception (here its completion box
    // fails, after its rows are in) is told; the next import runs.
    void theImportAfterOneThatThrowsRuns() {
        const QString failing = statement(QStringLiteral("failing.qif"), "Failing payee");
        const QString next = statement(QStringLiteral("next.qif"), "Next payee");
        script->atCompletion = [] { throw std::runtime_error("the box could not be shown"); };
        importFromTheMenu(failing);
        QCOMPARE(program.boxesTitled(QStringLiteral("Error Occured")).size(), 1);
        importFromTheMenu(next);
        QCOMPARE(log.count(QStringLiteral("import window")), 2);
        QCOMPARE(rowsOf(QStringLiteral("Failing payee")), 2);
        QCOMPARE(rowsOf(QStringLiteral("Next payee")), 2);
        verifyTheProgramGoesOn();
    }

    // A statement handed over whose import throws: the failure is told in
    // a box, the program goes on, and the data file holds the import whole.
    void aHandedOverImportThatThrowsIsTold() {
        const QString handed = statement(QStringLiteral("handed.qif"), "Handed payee");
        script->atCompletion = [] { throw std::runtime_error("the box could not be shown"); };
        QLocalSocket second;
        program.send(second, importRequestLine(handed));
        QTRY_VERIFY2_WITH_TIMEOUT(program.boxesTitled(QStringLiteral("Error Occured")).size() == 1, qPrintable(program.seen()), 30000);
        QTest::qWait(200);
        QVERIFY2(script->last().text.contains(QStringLiteral("the box could not be shown")), qPrintable(program.seen()));
        QCOMPARE(log.count(QStringLiteral("import window")), 1);
        QCOMPARE(rowsOf(QStringLiteral("Handed payee")), 2);
        verifyTheProgramGoesOn();
    }
};

QTEST_MAIN(TestImportHolds)
#include "test_importholds.moc"
