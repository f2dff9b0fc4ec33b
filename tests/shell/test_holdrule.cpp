// Statements handed over around a held close, in the composed program with
// its real socket: one that comes behind a close request held by a backup's
// wait is not taken (the second start tells the user), and one taken but not
// imported when the run ends is named to the user.
#include <QtTest>
#include <QLocalSocket>

#include "common/ModCorvanta.h"
#include "datafile/Backup.h"
#include "platform/CloseRequest.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "shell/CloseRequestListener.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/FrmStatus.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TestFiles.h"
#include "support/WriteLockHolder.h"
#include "transfer/ui/FrmImport.h"

using namespace cv;

namespace {

// A statement of `rows` payments into an account of the ledger.
QByteArray statementText(const QString& account, int rows, const QByteArray& payee) {
    QByteArray out = "!Account\r\nN" + account.toLatin1() + "\r\nTBank\r\n^\r\n!Type:Bank\r\n";
    for (int i = 0; i < rows; ++i)
        out += "D01/02/2024\r\nT-" + QByteArray::number(i + 1) + ".25\r\nP" + payee + "\r\n^\r\n";
    return out;
}

} // namespace

class TestHoldRule : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    // What happened, in order: requests received, windows shown, the end.
    QStringList log;

    QString seen() const {
        QStringList out = log;
        for (const auto& b : script->boxes()) out << b.title + QLatin1Char(':') + b.text.left(80);
        return out.join(QLatin1String(" | "));
    }
    int logged(const QString& start) const {
        for (int i = 0; i < log.size(); ++i)
            if (log.at(i).startsWith(start)) return i;
        return -1;
    }
    int boxesStartingWith(const QString& start) const { return script->countStartingWith(start); }
    // Read through a connection of the test's own (the program's goes at its end).
    int transactionsOf(const QByteArray& payee) const {
        db::Connection c;
        c.Open(db::connectionString(fx->path(), fx->password()));
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT Count(*) FROM tblTransactions t INNER JOIN tblPayees p "
                               "ON t.PayeeID = p.PayeeID WHERE p.Payee = %1")
                    .arg(db::quoteText(QString::fromLatin1(payee))),
                c, db::adOpenStatic, db::adLockReadOnly);
        return rs.Eof() ? 0 : rs.Fields(0).Value().toInt();
    }
    QString account() const { return fx->text(QStringLiteral("SELECT Account FROM tblAccounts ORDER BY AccountID")); }
    // Sends one line over the program's socket, as the update program and a
    // second start do; the answer comes to `answer` (when one is given).
    void send(QLocalSocket& socket, const QByteArray& line, QByteArray* answer = nullptr) {
        if (answer)
            connect(&socket, &QLocalSocket::readyRead, this, [&socket, answer] { *answer += socket.readAll(); });
        socket.connectToServer(closeRequestServerName(fx->path()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(line);
        socket.flush();
    }

private slots:
    void initTestCase() { shell::InstallShell(); }

    void init() {
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        script = std::make_unique<cvtest::ScriptedMessages>();
        log.clear();
        shell::setProgramEndHandler([this] { log << QStringLiteral("end"); });
        shell::setSplashWait([] {});
        cvtest::putSetting(QStringLiteral("ShowTips"), QStringLiteral("0"));
        cvtest::putSetting(QStringLiteral("DBPath"), fx->path());
        setModalHook([this](QDialog& d) {
            if (auto* status = qobject_cast<FrmStatus*>(&d)) {
                log << QStringLiteral("status:") + status->txtMessage->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed();
                status->accept();
            } else if (auto* import = qobject_cast<FrmImport*>(&d); import && import->isVisible()) {
                log << QStringLiteral("import window");
                import->lstAccount->setCurrentRow(0); // <Import All Accounts Automatically>
                import->cmdAccept->click();
            }
        });
        QVERIFY(shell::RunStartApplication());
        QVERIFY(FrmMain::exists());
        QCOMPARE(int(shell::ClaimDataFileForRun(fx->path())), int(DataFileClaimResult::Claimed));
        QVERIFY(shell::closeRequestListener()->isListening());
        connect(shell::closeRequestListener(), &shell::CloseRequestListener::closeRequested, this,
                [this] { log << QStringLiteral("close request"); });
        connect(shell::closeRequestListener(), &shell::CloseRequestListener::importRequested, this,
                [this] { log << QStringLiteral("statement handed over"); });
    }
    void cleanup() {
        disconnect(shell::closeRequestListener(), nullptr, this, nullptr);
        setModalHook({});
        setBackupWaitForTesting(0);
        if (FrmMain::exists()) cvtest::tearDownMainWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::ReleaseDataFileClaim();
        shell::setSplashWait(nullptr);
        shell::setProgramEndHandler(nullptr);
        script.reset();
        fx.reset();
    }

    // The update program's close request, then a second start's statement,
    // while a menu backup waits for another program's write lock: the
    // statement is not taken (the second start says so to the user), the
    // backup ends and tells its result, and the program closes once with
    // nothing imported.
    void aStatementBehindAHeldCloseIsNotTaken() {
        const QString statement = fx->env().path("statements/late.qif");
        cvtest::writeFile(statement, statementText(account(), 2, "Behind the close"));
        const QString menuTarget = fx->env().path("menu/Menu.dat");
        QVERIFY(QDir().mkpath(QFileInfo(menuTarget).absolutePath()));
        mod::SkipAutoBackup = true;
        script->answer(vbYes); // "Do you wish to continue?"
        script->answerFile(menuTarget);
        setBackupWaitForTesting(120000);

        cvtest::WriteLockHolder holder(fx->path(), fx->password());
        QVERIFY(cvtest::readRefused(fx->path(), fx->password()));
        QLocalSocket updater, second;
        QByteArray answer;
        int ticks = 0;
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            if (++ticks == 10) send(updater, CloseRequestText);
            if (logged(QStringLiteral("close request")) >= 0 && second.state() == QLocalSocket::UnconnectedState
                && answer.isEmpty())
                send(second, importRequestLine(statement), &answer);
            if (answer.endsWith('\n') && holder.holding()) holder.letGo();
        });
        driver.start();
        FrmMain::instance().menuItem(QStringLiteral("mnuFileBackup"))->trigger();
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("end")), qPrintable(seen()), 120000);
        driver.stop();
        QTest::qWait(200);
        QCOMPARE(answer, QByteArray(HandOffRefused));
        QCOMPARE(log, (QStringList{"close request", "status:Files have been backed up to", "end"}));
        QCOMPARE(transactionsOf("Behind the close"), 0);
        QVERIFY(!FrmMain::exists());
    }

    // Statements taken but not imported when the run ends are named to the
    // user in one box: a start that ends before its main window, and a
    // window that closes before their turn came.
    void statementsTakenButNotImportedAreTold_data() {
        QTest::addColumn<bool>("mainWindowUp");
        QTest::newRow("the start ends first") << false;
        QTest::newRow("the window closes first") << true;
    }
    void statementsTakenButNotImportedAreTold() {
        QFETCH(bool, mainWindowUp);
        const QString first = fx->env().path("statements/first.qif");
        const QString second = fx->env().path("statements/second.qif");
        cvtest::writeFile(first, statementText(account(), 2, "Told first"));
        cvtest::writeFile(second, statementText(account(), 2, "Told second"));
        mod::SkipAutoBackup = true;
        if (!mainWindowUp) shell::keepHandedStatements(); // as while the password window is up
        QVERIFY(shell::takeHandedStatement(first));
        QVERIFY(shell::takeHandedStatement(second));
        if (mainWindowUp) FrmMain::instance().close();
        else shell::refuseHandedStatements();
        QTest::qWait(200); // the handed import's turn would come now
        QCOMPARE(boxesStartingWith(QStringLiteral("Corvanta closed before it could import")), 1);
        const QString told = script->boxes().first().text;
        QVERIFY2(told.contains(first) && told.contains(second), qPrintable(seen()));
        QVERIFY(!log.contains(QStringLiteral("import window")));
        QCOMPARE(transactionsOf("Told first"), 0);
        QCOMPARE(log.count(QStringLiteral("end")), mainWindowUp ? 1 : 0);
        if (!mainWindowUp) shell::takeHandedStatements();
    }
};

QTEST_MAIN(TestHoldRule)
#include "test_holdrule.moc"
