// Statements handed over that the program cannot import before it ends:
// one taken but not imported when the run ends is named to the user.
#include <QtTest>

#include "ComposedProgram.h"
#include "platform/db/Ado.h"
#include "shell/CloseRequestListener.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "support/TestFiles.h"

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
    cvtest::ComposedProgram program;

    // Read through a connection of the test's own (the program's goes at its end).
    int transactionsOf(const QByteArray& payee) const {
        db::Connection c;
        c.Open(db::connectionString(program.fx->path(), program.fx->password()));
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT Count(*) FROM tblTransactions t INNER JOIN tblPayees p "
                               "ON t.PayeeID = p.PayeeID WHERE p.Payee = %1")
                    .arg(db::quoteText(QString::fromLatin1(payee))),
                c, db::adOpenStatic, db::adLockReadOnly);
        return rs.Eof() ? 0 : rs.Fields(0).Value().toInt();
    }
    QString account() const {
        return program.fx->text(QStringLiteral("SELECT Account FROM tblAccounts ORDER BY AccountID"));
    }

private slots:
    void initTestCase() { shell::InstallShell(); }
    void init() { program.start(this); }
    void cleanup() { program.stop(); }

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
        const QString first = program.fx->env().path("statements/first.qif");
        const QString second = program.fx->env().path("statements/second.qif");
        cvtest::writeFile(first, statementText(account(), 2, "Told first"));
        cvtest::writeFile(second, statementText(account(), 2, "Told second"));
        mod::SkipAutoBackup = true;
        if (!mainWindowUp) shell::keepHandedStatements(); // as while the password window is up
        QVERIFY(shell::takeHandedStatement(first));
        QVERIFY(shell::takeHandedStatement(second));
        if (mainWindowUp) FrmMain::instance().close();
        else shell::refuseHandedStatements();
        QTest::qWait(200); // the handed import's turn would come now
        QCOMPARE(program.script->countStartingWith(QStringLiteral("Corvanta closed before it could import")), 1);
        const QString told = program.script->boxes().first().text;
        QVERIFY2(told.contains(first) && told.contains(second), qPrintable(program.seen()));
        QVERIFY(!program.log.contains(QStringLiteral("import window")));
        QCOMPARE(transactionsOf("Told first"), 0);
        QCOMPARE(program.log.count(QStringLiteral("end")), mainWindowUp ? 1 : 0);
        if (!mainWindowUp) shell::takeHandedStatements();
    }
};

QTEST_MAIN(TestHoldRule)
#include "test_holdrule.moc"
