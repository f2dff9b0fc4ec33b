// The data file's lock as other programs meet it: who has a file (the
// question every command that replaces a data file asks),
// who holds it, the mode tightened before the lock is taken, and a file
// system that refuses the lock.
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/DataFileLock.h"
#include "support/AnotherUser.h"
#include "support/LockHolder.h"
#include "support/TestFiles.h"

using namespace cv;

using cvtest::modeOf;
using cvtest::refusingLock;

class TestDataFileLock : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() {
        setFlockFunctionForTesting(nullptr);
        setProcFolderForTesting(QString());
    }

    // The question a command asks before it replaces a file: this run's own
    // files under any name (a folder link, a hard link, ".."), the file its
    // claim holds, a file another process holds (named by the lock table), a
    // file of another user's, and a free one. The question leaves no lock
    // behind and never lets this process's own lock go.
    void whoHasTheFile() {
        const QString file = path("data/Own.dat");
        cvtest::writeFile(file, "this run's ledger");
        cvtest::writeFile(path("data/Own.tfr"), "this run's settings");
        QVERIFY(::symlink(QFile::encodeName(path("data")).constData(), QFile::encodeName(path("dl")).constData()) == 0);
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(path("hard.dat")).constData()) == 0);
        QDir().mkpath(path("data/sub"));
        const QStringList own{file, path("data/Own.tfr")};
        for (const QString name : {"data/Own.dat", "dl/Own.dat", "hard.dat", "data/sub/../Own.dat", "dl/Own.tfr"})
            QVERIFY2(fileInUse(path(name), own).kind == FileInUse::OpenHere, qPrintable(name));
        QCOMPARE(fileInUse(path("dl/Own.dat")).kind, FileInUse::Free);
        QCOMPARE(fileInUse(path("missing.dat"), own).kind, FileInUse::Free);
        QCOMPARE(fileInUse(m_dir->path(), own).kind, FileInUse::Free);

        const QString other = path("B.dat");
        cvtest::writeFile(other, "B's ledger");
        QCOMPARE(fileInUse(other, own).kind, FileInUse::Free);
        {
            cvtest::LockHolder holder(other);
            QVERIFY(holder.holding());
            const FileInUse use = fileInUse(path("data/../B.dat"), own);
            QCOMPARE(use.kind, FileInUse::HeldElsewhere);
            QCOMPARE(use.holder.pid, qint64(holder.pid()));
            QCOMPARE(use.holder.uid, qint64(::geteuid()));
        }
        QCOMPARE(fileInUse(other, own).kind, FileInUse::Free);

        // The claim's own file counts as this run's without being named.
        DataFileClaim claim;
        QCOMPARE(claim.claim(other), DataFileClaim::Result::Claimed);
        QCOMPARE(fileInUse(other).kind, FileInUse::OpenHere);
        {
            cvtest::LockHolder holder(other);
            QVERIFY(!holder.holding());
        }
        claim.release();
        cvtest::LockHolder holder(other);
        QVERIFY(holder.holding());
    }

    // A transfer file is held with the data file it belongs to, and only a
    // data file's name (one ending in ".dat", in any case) gives one: another
    // program's lock file in the folder, held by flock as a data file is, is
    // no data file, so "Corvanta.tfr" beside it is free. A data file whose
    // name has ".dat" in upper case does give "Corvanta.tfr".
    void anotherProgramsLockFileHasNoTransferFile_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("transfer");
        QTest::addColumn<bool>("isHeld");
        QTest::newRow("a lock file") << "app.lock" << "Corvanta.tfr" << false;
        QTest::newRow("a name without a dot") << "LOCK" << "Corvanta.tfr" << false;
        QTest::newRow("a name with .dat inside") << "cache.data" << "cache.tfr" << false;
        QTest::newRow("a data file in upper case") << "Home.DAT" << "Corvanta.tfr" << true;
        QTest::newRow("a data file") << "Home.dat" << "Home.tfr" << true;
        QTest::newRow("a data file of two dots") << "my.data.dat" << "my.tfr" << true;
    }
    void anotherProgramsLockFileHasNoTransferFile() {
        QFETCH(QString, held);
        QFETCH(QString, transfer);
        QFETCH(bool, isHeld);
        cvtest::writeFile(path(held), "held by another program");
        cvtest::LockHolder holder(path(held));
        QVERIFY(holder.holding());
        // The transfer file exists or is yet to be written: the same answer.
        for (const bool exists : {false, true}) {
            if (exists) cvtest::writeFile(path(transfer), "[SETTINGS]\n");
            const FileInUse use = fileInUse(path(transfer));
            QCOMPARE(use.kind, isHeld ? FileInUse::HeldElsewhere : FileInUse::Free);
            QCOMPARE(use.holder.pid, isHeld ? qint64(holder.pid()) : qint64(0));
        }
    }

    // A file this process cannot open is not free: its holder is found by
    // device and inode in the lock table; a file of another user's is not
    // free either, held or not.
    void aFileThatCannotBeOpenedIsNotFree() {
        QTemporaryDir shared; // outside the folder handed to the other user
        const QString file = shared.filePath("S.dat");
        cvtest::writeFile(file, "another user's ledger");
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0600) == 0);
        cvtest::LockHolder holder(file);
        QVERIFY(holder.holding());
        const uid_t me = ::geteuid();
        cvtest::AnotherUser user({m_dir->path()});
        if (!user.switched()) QVERIFY(::chmod(QFile::encodeName(file).constData(), 0) == 0);
        QVERIFY(!QFile(file).open(QIODevice::ReadOnly));
        const FileInUse use = fileInUse(file);
        QCOMPARE(use.kind, FileInUse::HeldElsewhere);
        QCOMPARE(use.holder.pid, qint64(holder.pid()));
        QCOMPARE(use.holder.uid, qint64(me));
    }

    void anotherUsersFileIsNotFree() {
        if (::geteuid() != 0) QSKIP("only root can give a file to another user");
        const QString file = path("theirs.dat");
        cvtest::writeFile(file, "another user's ledger");
        QVERIFY(::chown(QFile::encodeName(file).constData(), cvtest::AnotherUser::Id, cvtest::AnotherUser::Id) == 0);
        const FileInUse use = fileInUse(file);
        QCOMPARE(use.kind, FileInUse::OtherUsers);
        QCOMPARE(use.owner, qint64(cvtest::AnotherUser::Id));
    }

    void lockTableLines_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<bool>("anyDevice");
        QTest::addColumn<QList<qint64>>("pids");
        const QByteArray holder = "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF\n";
        QTest::newRow("the holder") << holder << false << QList<qint64>{4242};
        QTest::newRow("a waiter is no holder")
            << QByteArray("1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF\n1: -> FLOCK  ADVISORY  WRITE 77 08:01:1234 0 EOF\n")
            << false << QList<qint64>{4242};
        QTest::newRow("another inode") << QByteArray("2: FLOCK  ADVISORY  WRITE 9 08:01:12345 0 EOF\n") << false
                                       << QList<qint64>{};
        QTest::newRow("another device") << QByteArray("2: FLOCK  ADVISORY  WRITE 9 00:2f:1234 0 EOF\n") << false
                                        << QList<qint64>{};
        QTest::newRow("another device, any device asked")
            << QByteArray("2: FLOCK  ADVISORY  WRITE 9 00:2f:1234 0 EOF\n") << true << QList<qint64>{9};
        QTest::newRow("a long minor number") << QByteArray("3: POSIX  ADVISORY  READ 11 08:101:1234 0 EOF\n") << false
                                             << QList<qint64>{};
        QTest::newRow("a short line") << QByteArray("4: FLOCK\n") << false << QList<qint64>{};
        QTest::newRow("an open-file lock names no process")
            << QByteArray("5: OFDLCK ADVISORY  READ -1 08:01:1234 0 EOF\n5: OFDLCK ADVISORY  READ -1 08:01:1234 0 EOF\n")
            << false << QList<qint64>{-1, -1};
    }
    void lockTableLines() {
        QFETCH(QByteArray, table);
        QFETCH(bool, anyDevice);
        QFETCH(QList<qint64>, pids);
        QCOMPARE(lockHolderPids(table, 8, 1, 1234, anyDevice), pids);
    }

    // The system's own table names the child that holds the file, and the
    // user it runs as (this test's); a table that names another user's
    // process gives that user.
    void theHolderAndItsUser() {
        const QString file = path("B.dat");
        cvtest::writeFile(file, "B's ledger");
        QCOMPARE(fileLockHolder(file).pid, qint64(0));
        cvtest::LockHolder other(file);
        QVERIFY(other.holding());
        const LockHolder found = fileLockHolder(file);
        QCOMPARE(found.pid, qint64(other.pid()));
        QCOMPARE(found.uid, qint64(::geteuid()));

        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        cvtest::writeFile(path("proc/locks"), QStringLiteral("1: FLOCK  ADVISORY  WRITE 4242 %1:%2:%3 0 EOF\n")
                                                  .arg(::major(st.st_dev), 2, 16, QLatin1Char('0'))
                                                  .arg(::minor(st.st_dev), 2, 16, QLatin1Char('0'))
                                                  .arg(qulonglong(st.st_ino))
                                                  .toLatin1());
        cvtest::writeFile(path("proc/4242/status"), "Name:\tcorvanta\nUid:\t54321\t54322\t54322\t54322\n");
        setProcFolderForTesting(path("proc"));
        QCOMPARE(fileLockHolder(file).pid, qint64(4242));
        QCOMPARE(fileLockHolder(file).uid, qint64(54322));
    }

    // A file of an older run that others may read is the owner's alone once
    // a start has tried to claim it, also when another process holds it.
    void theModeIsTightenedBeforeTheLock() {
        const QString file = path("Old.dat");
        cvtest::writeFile(file, "an older run's ledger");
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        cvtest::LockHolder other(file);
        QVERIFY(other.holding());
        DataFileClaim claim;
        QCOMPARE(claim.claim(file), DataFileClaim::Result::HeldElsewhere);
        QCOMPARE(modeOf(file), 0600u);
    }

    // A file system that refuses locks: nothing is held, and the reason is
    // kept for the box that says so.
    void aRefusedLockIsNotAHolder() {
        const QString file = path("Nfs.dat");
        cvtest::writeFile(file, "on a server without a lock manager");
        setFlockFunctionForTesting(&refusingLock);
        DataFileClaim claim;
        QCOMPARE(claim.claim(file), DataFileClaim::Result::NotLockable);
        QVERIFY2(claim.lockError().contains("No locks available"), qPrintable(claim.lockError()));
        QVERIFY(!claim.holds(file));
        setFlockFunctionForTesting(nullptr);
        QCOMPARE(claim.claim(file), DataFileClaim::Result::Claimed);
        QVERIFY(claim.lockError().isEmpty());
    }
};

QTEST_MAIN(TestDataFileLock)
#include "test_datafilelock.moc"
