// What a start is told when it cannot take its data file's lock: a real
// second process of the same user holds it, another user's program holds
// it, or the file system refuses locks; and a statement file the import
// would refuse is refused in the second start, before anything is handed.
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "datafile/DataFile.h"
#include "platform/CloseRequest.h"
#include "platform/DataFileLock.h"
#include "shell/CloseRequestListener.h"
#include "shell/Startup.h"
#include "support/LockHolder.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"
#include "support/TestFiles.h"
#include "transfer/StatementFile.h"

using namespace cv;

using cvtest::modeOf;
using cvtest::refusingLock;

class TestLockRefusals : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::TempEnv> env;
    std::unique_ptr<cvtest::ScriptedMessages> script;

private slots:
    void init() {
        env = std::make_unique<cvtest::TempEnv>();
        script = std::make_unique<cvtest::ScriptedMessages>();
    }
    void cleanup() {
        setCommandLine(QString());
        setFlockFunctionForTesting(nullptr);
        setProcFolderForTesting(QString());
        shell::ReleaseDataFileClaim();
        script.reset();
        env.reset();
    }

    // A file of an older run (0644) held by another process: the start
    // tightens it all the same and says who holds it. The holder of the
    // same user is a Corvanta window of the user's; one that the lock table
    // names as another user's is named as such, and no window is promised.
    void theHolderIsNamedAsItIs_data() {
        QTest::addColumn<bool>("anotherUser");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("notInBox");
        QTest::newRow("a window of the user's") << false << "is already open in Corvanta" << "another user";
        QTest::newRow("another user's program")
            << true << "is held by a program of another user (user 54321, process " << "go on in the window";
    }
    void theHolderIsNamedAsItIs() {
        QFETCH(bool, anotherUser);
        QFETCH(QString, box);
        QFETCH(QString, notInBox);
        const QString data = env->path("Shared.dat");
        cvtest::writeFile(data, "an older run's ledger");
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0644) == 0);
        cvtest::LockHolder other(data);
        QVERIFY(other.holding());
        if (anotherUser) {
            // The system's table as another user's holder shows it; a uid
            // no one has, so the box gives its number.
            const QByteArray table = cvtest::fileBytes(QStringLiteral("/proc/locks"));
            QVERIFY(table.contains(QByteArray::number(other.pid())));
            cvtest::writeFile(env->path("proc/locks"), table);
            cvtest::writeFile(env->path(QStringLiteral("proc/%1/status").arg(other.pid())),
                              "Name:\tcorvanta\nUid:\t54321\t54321\t54321\t54321\n");
            setProcFolderForTesting(env->path("proc"));
        }
        QCOMPARE(int(shell::ClaimDataFileForRun(data)), int(DataFileClaimResult::Refused));
        QCOMPARE(script->count(), 1);
        QVERIFY2(script->last().text.contains(box), qPrintable(script->last().text));
        QVERIFY2(!script->last().text.contains(notInBox), qPrintable(script->last().text));
        QCOMPARE(modeOf(data), 0600u);
        QCOMPARE(cvtest::fileBytes(data), QByteArray("an older run's ledger"));
    }

    // A file system that keeps no locks: an interactive start says that
    // another start could open the file too and goes on only on Yes (No is
    // the default); a command-line backup only reads and goes on beside it.
    void anUnlockableFileIsSaid_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("boxes");
        QTest::newRow("interactive, the default") << "" << 0 << int(DataFileClaimResult::Refused) << 1;
        QTest::newRow("interactive, no") << "" << int(vbNo) << int(DataFileClaimResult::Refused) << 1;
        QTest::newRow("interactive, yes") << "" << int(vbYes) << int(DataFileClaimResult::Claimed) << 1;
        QTest::newRow("silent backup") << "S PATH=/x/b.dat" << 0 << int(DataFileClaimResult::Shared) << 0;
    }
    void anUnlockableFileIsSaid() {
        QFETCH(QString, commandLine);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(int, boxes);
        const QString data = env->path("Nfs.dat");
        cvtest::writeFile(data, "on a server without a lock manager");
        setFlockFunctionForTesting(&refusingLock);
        setCommandLine(commandLine);
        if (answer != 0) script->answer(answer);
        QCOMPARE(int(shell::ClaimDataFileForRun(data)), result);
        QCOMPARE(script->count(), boxes);
        if (boxes == 0) return;
        QVERIFY2(script->last().text.startsWith("The data file " + data + " cannot be locked: No locks available."),
                 qPrintable(script->last().text));
        QVERIFY(script->last().text.contains("Another start of Corvanta could open it too"));
        QCOMPARE(script->last().style, int(vbYesNo | vbExclamation | vbDefaultButton2));
    }

    // The second start opens a statement as the import would, and refuses
    // what the import would refuse before the running program hears of it.
    void aStatementTheImportRefusesIsNotHanded_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("a pipe") << 0 << "it is not a plain file";
        QTest::newRow("larger than an import takes") << 1 << "it is too large to import";
    }
    void aStatementTheImportRefusesIsNotHanded() {
        QFETCH(int, kind);
        QFETCH(QString, why);
        const QString data = env->path("Corvanta.dat");
        cvtest::writeFile(data, "held by the running program");
        const QString statement = env->path("stmt.qif");
        if (kind == 0) {
            QCOMPARE(::mkfifo(QFile::encodeName(statement).constData(), 0600), 0);
        } else {
            // Sparse: no byte of it is on the disk.
            cvtest::writeFile(statement, "!Type:Bank\n");
            QVERIFY(QFile::resize(statement, statementSizeLimit() + 1));
        }
        DataFileClaim holder;
        QCOMPARE(holder.claim(data), DataFileClaim::Result::Claimed);
        shell::CloseRequestListener running;
        QVERIFY(running.listen(closeRequestServerName(data)));
        QSignalSpy imports(&running, &shell::CloseRequestListener::importRequested);
        setCommandLine(statement);
        QCOMPARE(int(shell::ClaimDataFileForRun(data)), int(DataFileClaimResult::Refused));
        QCOMPARE(script->count(), 1);
        QVERIFY2(script->last().text.startsWith("The statement file " + statement + " cannot be read: " + why),
                 qPrintable(script->last().text));
        QVERIFY(script->last().text.contains("Nothing was handed"));
        QCOMPARE(imports.count(), 0);
    }
};

QTEST_MAIN(TestLockRefusals)
#include "test_lockrefusals.moc"
