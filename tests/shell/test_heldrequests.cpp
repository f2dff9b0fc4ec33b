// What arrives while the program has its data file in hand: the update
// program's close request over the program's socket and a statement file a
// second start hands over, during a menu backup that waits for another
// program's write lock (the sqlcipher shell, a process of its own) or
// copies in steps, and File > Import while that program holds the file.
// The composed program runs here with its real socket; the request waits
// for the backup, which is made or told as not made, and the program then
// closes once.
#include <QtTest>
#include <QLocalSocket>
#include <QProcess>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ComposedProgram.h"
#include "common/ModCorvanta.h"
#include "datafile/Backup.h"
#include "datafile/RestoreJournal.h"
#include "datafile/TransferFile.h"
#include "platform/CloseRequest.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "shell/CloseRequestListener.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/FrmStatus.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellStart.h"
#include "shell/ShellToolWindows.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TestFiles.h"
#include "support/WriteLockHolder.h"
#include "transfer/ui/FrmImport.h"

using namespace cv;

namespace {

const QString Program = QStringLiteral(CV_BINARY_DIR "/apps/corvanta");

// The integrity check and the rows of every table of a data file, read
// through a connection of the test's own: two files that hold the same
// ledger read the same.
QString ledgerState(const QString& path, const QString& password) {
    db::Connection c;
    c.Open(db::connectionString(path, password));
    QStringList out;
    db::Recordset check;
    check.Open(QStringLiteral("PRAGMA integrity_check"), c, db::adOpenStatic, db::adLockReadOnly);
    out << check.Fields(0).Value().toString();
    db::Recordset tables;
    tables.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                               "ORDER BY name"),
                c, db::adOpenStatic, db::adLockReadOnly);
    QStringList names;
    for (; !tables.Eof(); tables.MoveNext()) names << tables.Fields(0).Value().toString();
    for (const QString& name : names) {
        db::Recordset rows;
        rows.Open(QStringLiteral("SELECT Count(*) FROM [%1]").arg(name), c, db::adOpenStatic, db::adLockReadOnly);
        out << name + QLatin1Char('=') + rows.Fields(0).Value().toString();
    }
    return out.join(QLatin1Char(' '));
}

// A small statement for the import: two payments into an account of the
// ledger.
QByteArray statementText(const QString& account) {
    return "!Account\r\nN" + account.toLatin1() + "\r\nTBank\r\n^\r\n!Type:Bank\r\n"
           "D01/02/2024\r\nT-12.50\r\nPHeld payee one\r\n^\r\n"
           "D02/02/2024\r\nT-7.25\r\nPHeld payee two\r\n^\r\n";
}

enum class Phase { LetGoDuringTheWait, HeldPastTheWait, DuringTheCopy };

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The part files waiting in a folder (".<name>.XXXXXX.part").
QStringList partFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The real program as a second start, run to its end; what it wrote to its
// output and error channels.
QByteArray runSecondStart(const QString& argument, int* exitCode) {
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(Program, {argument});
    if (!second.waitForStarted(10000)) return {};
    // The running program answers a hand-over from this thread's events.
    if (!QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 120000)) {
        second.kill();
        second.waitForFinished();
    }
    *exitCode = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    return second.readAll();
}

} // namespace

class TestHeldRequests : public QObject {
    Q_OBJECT
    cvtest::ComposedProgram program;
    std::unique_ptr<cvtest::DataFileFixture>& fx = program.fx;
    std::unique_ptr<cvtest::ScriptedMessages>& script = program.script;
    // What happened, in order: requests received, status windows and
    // import windows shown, the end of the program.
    QStringList& log = program.log;
    std::function<void(QDialog&)>& onStatus = program.onStatus;

private slots:
    void initTestCase() { shell::InstallShell(); }

    void init() { program.start(this); }
    void cleanup() {
        db::setBackupStepPagesForTesting(0);
        program.stop();
    }

    // File > Backup while another program holds the write lock; the update
    // program's close request comes while the backup waits for the lock
    // (which is let go, or held past the wait) or while it copies in steps.
    // The backup goes on to its end and tells its result; the program then
    // closes once, through its normal unload with its exit backup (whose
    // one question is asked once), and the data file keeps every row.
    void aCloseRequestWaitsForTheMenuBackup_data() {
        QTest::addColumn<Phase>("phase");
        QTest::newRow("during the wait, the lock let go") << Phase::LetGoDuringTheWait;
        QTest::newRow("during the wait, the lock held past it") << Phase::HeldPastTheWait;
        QTest::newRow("during the copy's steps") << Phase::DuringTheCopy;
    }
    void aCloseRequestWaitsForTheMenuBackup() {
        QFETCH(Phase, phase);
        const QString before = ledgerState(fx->path(), fx->password());
        const QString menuTarget = fx->env().path("menu/Menu.dat");
        const QString exitFolder = fx->env().path("exit");
        QVERIFY(QDir().mkpath(QFileInfo(menuTarget).absolutePath()));
        // The exit backup's target is larger than the data file: it asks
        // before it writes over it.
        cvtest::writeFile(exitFolder + "/Corvanta.dat", QByteArray(8 << 20, 'x'));
        cvtest::putSetting(QStringLiteral("Backup"), exitFolder);
        mod::SkipAutoBackup = false;
        mod::AutoBackupFrequency = 1;

        script->answer(vbYes); // "Do you wish to continue?"
        if (phase == Phase::HeldPastTheWait) script->answer(vbOK); // "Error in backing up files. ..."
        script->answer(vbYes); // the exit backup: write over the larger one
        script->answerFile(menuTarget);
        setBackupWaitForTesting(phase == Phase::HeldPastTheWait ? 4000 : 120000);
        if (phase == Phase::DuringTheCopy) db::setBackupStepPagesForTesting(1);

        cvtest::WriteLockHolder holder(fx->path(), fx->password());
        QVERIFY(cvtest::readRefused(fx->path(), fx->password()));
        // The exit backup must not meet the lock.
        if (phase == Phase::HeldPastTheWait) onStatus = [&holder](QDialog&) { holder.letGo(); };

        QLocalSocket updater;
        int ticks = 0;
        bool sent = false;
        bool copying = false;
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            ++ticks;
            copying = copying
                      || !QDir(QFileInfo(menuTarget).absolutePath())
                              .entryList({".Menu.dat.*.part"}, QDir::Files | QDir::Hidden)
                              .isEmpty();
            switch (phase) {
            case Phase::LetGoDuringTheWait:
                if (ticks == 10 && !std::exchange(sent, true)) program.send(updater, CloseRequestText);
                // Let go once the request is in and the program has had time
                // to act on it.
                if (program.logged(QStringLiteral("close request")) >= 0 && ticks >= 40 && holder.holding()) holder.letGo();
                break;
            case Phase::HeldPastTheWait:
                if (ticks == 10 && !std::exchange(sent, true)) program.send(updater, CloseRequestText);
                break;
            case Phase::DuringTheCopy:
                if (ticks == 10 && holder.holding()) holder.letGo();
                if (copying && !std::exchange(sent, true)) program.send(updater, CloseRequestText);
                break;
            }
        });
        driver.start();
        FrmMain::instance().menuItem(QStringLiteral("mnuFileBackup"))->trigger();
        QVERIFY2(sent, "the backup ended before the request was sent");
        // The request came while the backup was at work, and nothing of it ran there.
        QCOMPARE(program.logged(QStringLiteral("close request")), 0);
        QVERIFY2(FrmMain::exists(), qPrintable(log.join(QLatin1String(", "))));
        QCOMPARE(log.count(QStringLiteral("end")), 0);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("end")), 120000);
        driver.stop();
        QTest::qWait(200); // a second end, or anything else held, would come now
        QVERIFY(!FrmMain::exists());

        // The backup told its result; the program closed once, after it.
        const bool made = phase != Phase::HeldPastTheWait;
        QCOMPARE(log, QStringList({QStringLiteral("close request"),
                                   made ? QStringLiteral("status:Files have been backed up to")
                                        : QStringLiteral("status:Files could not be backed up to"),
                                   QStringLiteral("end")}));
        if (phase == Phase::DuringTheCopy) QVERIFY(copying);
        const QList<cvtest::RecordedBox> larger = program.boxesTitled(QStringLiteral("Backup Data Files"));
        QCOMPARE(larger.size(), 2); // the menu's first question, the exit backup's one question
        QVERIFY(larger.last().text.startsWith(QStringLiteral("Your current data file is smaller")));
        if (made) {
            QCOMPARE(program.boxesTitled(QStringLiteral("Backup Files")).size(), 0);
            QCOMPARE(ledgerState(menuTarget, fx->password()), before);
        } else {
            const QList<cvtest::RecordedBox> failed = program.boxesTitled(QStringLiteral("Backup Files"));
            QCOMPARE(failed.size(), 1);
            QVERIFY2(failed.first().text.contains(QStringLiteral("is being written by another program")),
                     qPrintable(failed.first().text));
            QVERIFY(!QFileInfo::exists(menuTarget));
        }
        // The data file, and the exit backup made at the close, hold every row.
        QCOMPARE(ledgerState(fx->path(), fx->password()), before);
        QCOMPARE(ledgerState(exitFolder + "/Corvanta.dat", fx->password()), before);
    }

    // A statement file that a second start (the real program) hands over
    // while the menu backup waits for another program's write lock: it is
    // taken, and imported once the backup has ended, not inside it. The
    // backup holds the ledger as it was before the import.
    void aStatementHandedOverDuringTheBackupIsImportedAfterIt() {
        const QString before = ledgerState(fx->path(), fx->password());
        const int transactions = int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions")));
        const QString statement = fx->env().path("statements/held.qif");
        cvtest::writeFile(statement, statementText(fx->text(QStringLiteral("SELECT Account FROM tblAccounts ORDER BY AccountID"))));
        const QString menuTarget = fx->env().path("menu/Menu.dat");
        QVERIFY(QDir().mkpath(QFileInfo(menuTarget).absolutePath()));
        script->answer(vbYes); // "Do you wish to continue?"
        script->answer(vbYes); // "Do you wish to import the file - ..."
        script->answerFile(menuTarget);
        setBackupWaitForTesting(120000);

        cvtest::WriteLockHolder holder(fx->path(), fx->password());
        QVERIFY(cvtest::readRefused(fx->path(), fx->password()));
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        QTimer driver;
        driver.setInterval(20);
        bool started = false;
        connect(&driver, &QTimer::timeout, this, [&] {
            if (!std::exchange(started, true)) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                second.setProcessEnvironment(env);
                second.start(Program, {statement});
            }
            // The second start has handed its file over and ended: the lock goes.
            if (second.state() == QProcess::NotRunning && program.logged(QStringLiteral("statement handed over")) >= 0
                && holder.holding())
                holder.letGo();
        });
        driver.start();
        FrmMain::instance().menuItem(QStringLiteral("mnuFileBackup"))->trigger();
        QVERIFY(started);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("import window")) && !shell::ShellToolWindows::importRunning(),
                                  qPrintable(log.join(QLatin1String(", ")) + program.seen()), 120000);
        driver.stop();
        QCOMPARE(log, QStringList({QStringLiteral("statement handed over"),
                                   QStringLiteral("status:Files have been backed up to"),
                                   QStringLiteral("import window")}));
        QCOMPARE(ledgerState(menuTarget, fx->password()), before);
        QCOMPARE(int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions"))), transactions + 2);
        QVERIFY(FrmMain::exists());
    }

    // A restore into the data folder waits with its copies ready (it was
    // cut off once its journal was written) while the program has the data
    // file open. A command-line backup and a statement file started beside
    // it, twice each: neither replaces the running program's data file (the
    // same file, its rows), the backup copies it as it is and says why the
    // restore waits, the running program imports the statement, and each
    // start ends. The next start that holds the data file finishes the
    // restore.
    void secondStartsLeaveACutRestoreToTheRunningProgram() {
        const QString folder = fx->folder();
        const QString transfer = mod::TransferFileName;
        if (!QFileInfo::exists(transfer)) WriteTransferFile();
        const QString backup = fx->env().path("bk/Corvanta.dat");
        QVERIFY(QDir().mkpath(QFileInfo(backup).absolutePath()));
        QVERIFY(QFile::copy(fx->path(), backup));
        {
            db::Connection c;
            c.Open(db::connectionString(backup, fx->password()));
            c.Execute(QStringLiteral("UPDATE tblAccounts SET Account = 'Kept in the backup' WHERE AccountID = 1"));
            c.Close();
        }
        const QString transferCopy = backupNamesFor(backup).transferPath;
        QVERIFY(QFile::copy(transfer, transferCopy));
        // The program's own restore, in a child that ends once the journal
        // is written, as a kill there would end it.
        const std::vector<RestoreCopy> copies{{backup, fx->path()}, {transferCopy, transfer}};
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            setRestoreRenameSeamForTesting([](int) { ::_exit(0); });
            try {
                replaceFilesTogether(backup, copies);
            } catch (...) {
            }
            ::_exit(3);
        }
        int status = 0;
        QVERIFY(::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const QStringList parts = partFiles(folder);
        QCOMPARE(parts.size(), 2);
        QVERIFY(QFileInfo::exists(folder + RestoreJournalName));

        const ino_t running = inodeOf(fx->path());
        const QString account = fx->text(QStringLiteral("SELECT Account FROM tblAccounts WHERE AccountID = 1"));
        const int transactions = int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions")));
        const QString target = fx->env().path("nightly/Corvanta.dat");
        for (int round = 1; round <= 2; ++round) {
            int code = -2;
            const QByteArray said = runSecondStart("S PATH=" + target, &code);
            QCOMPARE(code, 0);
            QCOMPARE(inodeOf(fx->path()), running);
            QVERIFY2(said.contains(("A restore of the backup " + backup
                                    + " into " + folder.chopped(1)
                                    + " was cut off before it had put all its files in place. A backup does not finish "
                                      "it while another Corvanta has the data file " + fx->path() + " open")
                                       .toUtf8()),
                     said.constData());
            QCOMPARE(ledgerState(target, fx->password()), ledgerState(fx->path(), fx->password()));

            const QString statement = fx->env().path(QStringLiteral("statements/round%1.qif").arg(round));
            cvtest::writeFile(statement, statementText(fx->text(QStringLiteral("SELECT Account FROM tblAccounts ORDER "
                                                                               "BY AccountID")))
                                             .replace("Held payee", "Round " + QByteArray::number(round) + " payee"));
            script->answer(vbYes); // "Do you wish to import the file - ..."
            runSecondStart(statement, &code);
            QCOMPARE(inodeOf(fx->path()), running);
            QCOMPARE(code, 0);
            QTRY_VERIFY2_WITH_TIMEOUT(log.count(QStringLiteral("import window")) == round
                                          && !shell::ShellToolWindows::importRunning(),
                                      qPrintable(program.seen()), 120000);
            QCOMPARE(int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions"))), transactions + 2 * round);
            QCOMPARE(fx->text(QStringLiteral("SELECT Account FROM tblAccounts WHERE AccountID = 1")), account);
            QVERIFY(QFileInfo::exists(folder + RestoreJournalName));
            QCOMPARE(partFiles(folder), parts);
        }
        QCOMPARE(log.count(QStringLiteral("statement handed over")), 2);
        QVERIFY(FrmMain::exists());

        // The program ends; the next start holds the data file and finishes
        // the restore.
        cvtest::tearDownMainWindow();
        shell::ReleaseDataFileClaim();
        script->clear();
        QVERIFY2(InitDataFile(false), qPrintable(program.seen()));
        QCOMPARE(script->count(), 1);
        QVERIFY2(script->last().text.contains(QStringLiteral("It has been finished now")), qPrintable(script->last().text));
        QCOMPARE(fx->text(QStringLiteral("SELECT Account FROM tblAccounts WHERE AccountID = 1")),
                 QStringLiteral("Kept in the backup"));
        QVERIFY(!QFileInfo::exists(folder + RestoreJournalName));
        QCOMPARE(partFiles(folder), QStringList());
    }

    // File > Import, and a statement file handed over by a second start,
    // while another program holds the data file's write lock: the import
    // window cannot read its accounts and says so; the import ends there,
    // nothing is written and the program goes on.
    void anImportWhileAnotherProgramHoldsTheFile_data() {
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("File > Import") << false;
        QTest::newRow("handed over by a second start") << true;
    }
    void anImportWhileAnotherProgramHoldsTheFile() {
        QFETCH(bool, handedOver);
        const QString statement = fx->env().path("statements/held.qif");
        cvtest::writeFile(statement, statementText(fx->text(QStringLiteral("SELECT Account FROM tblAccounts ORDER BY AccountID"))));
        const QString before = ledgerState(fx->path(), fx->password());
        cvtest::WriteLockHolder holder(fx->path(), fx->password());
        QVERIFY(cvtest::readRefused(fx->path(), fx->password()));
        if (handedOver) {
            QProcess second;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            second.setProcessEnvironment(env);
            second.setProcessChannelMode(QProcess::ForwardedChannels);
            second.start(Program, {statement});
            QVERIFY(second.waitForStarted(10000));
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 120000);
            QCOMPARE(second.exitCode(), 0);
        } else {
            script->answerFile(statement);
            FrmMain::instance().menuItem(QStringLiteral("mnuFileImport"))->trigger();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!program.boxesTitled(QStringLiteral("File Import")).isEmpty(), 60000);
        QTest::qWait(200);
        const QList<cvtest::RecordedBox> told = program.boxesTitled(QStringLiteral("File Import"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().text.startsWith(
                     QStringLiteral("The accounts could not be read from the data file, so nothing has been imported."))
                     && told.first().text.contains(QStringLiteral("in use by another program")),
                 qPrintable(told.first().text));
        QCOMPARE(told.first().style, vbExclamation);
        QCOMPARE(script->countStartingWith(QStringLiteral("Do you wish to import")), 0);
        QVERIFY(!log.contains(QStringLiteral("import window")));
        QVERIFY(FrmMain::exists());
        holder.letGo();
        QCOMPARE(ledgerState(fx->path(), fx->password()), before);
        // The program goes on: the next import, once the file is free, works.
        script->answerFile(statement);
        script->answer(vbYes);
        FrmMain::instance().menuItem(QStringLiteral("mnuFileImport"))->trigger();
        QVERIFY(log.contains(QStringLiteral("import window")));
        QVERIFY2(ledgerState(fx->path(), fx->password()) != before, qPrintable(program.seen()));
    }

    // Another program takes the data file after the account was chosen:
    // the import says it cannot read the file and ends before its question,
    // with nothing written.
    void theFileTakenOnceTheAccountIsChosen() {
        const QString statement = fx->env().path("statements/held.qif");
        cvtest::writeFile(statement, statementText(fx->text(QStringLiteral("SELECT Account FROM tblAccounts ORDER BY AccountID"))));
        const QString before = ledgerState(fx->path(), fx->password());
        std::unique_ptr<cvtest::WriteLockHolder> holder;
        setModalHook([&](QDialog& d) {
            if (auto* import = qobject_cast<FrmImport*>(&d)) {
                import->lstAccount->setCurrentRow(1); // an account of the ledger, read by its id
                import->cmdAccept->click();
                holder = std::make_unique<cvtest::WriteLockHolder>(fx->path(), fx->password());
            }
        });
        script->answerFile(statement);
        FrmMain::instance().menuItem(QStringLiteral("mnuFileImport"))->trigger();
        QVERIFY(holder && cvtest::readRefused(fx->path(), fx->password()));
        const QList<cvtest::RecordedBox> told = program.boxesTitled(QStringLiteral("File Import"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().text.contains(QStringLiteral("in use by another program")), qPrintable(told.first().text));
        QCOMPARE(script->countStartingWith(QStringLiteral("Do you wish to import")), 0);
        holder->letGo();
        QCOMPARE(ledgerState(fx->path(), fx->password()), before);
        QVERIFY(FrmMain::exists());
    }
};

QTEST_MAIN(TestHeldRequests)
#include "test_heldrequests.moc"
