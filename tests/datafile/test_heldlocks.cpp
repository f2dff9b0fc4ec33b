// The locks of a running Corvanta as another program meets them: the program
// folder's, the data file's, and the transfer file held with its data file,
// after this process has opened and closed those files again as a file
// dialog (telling a file's type), a backup copy and the held-file question
// do; and the database engine's own lock after the held-file question.
#include <QtTest>
#include <QMimeDatabase>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/ModCorvanta.h"
#include "datafile/DataFile.h"
#include "datafile/TransferFile.h"
#include "platform/DataFileLock.h"
#include "platform/ProgramFolderLock.h"
#include "platform/SafeFiles.h"
#include "platform/db/Ado.h"
#include "support/DataFileFixture.h"
#include "support/TestFiles.h"

using namespace cv;

namespace {

// The test program started again as the other program: it looks at the
// files named in this variable (program folder, data file, transfer file)
// and says, one word each, whether it met a lock.
constexpr const char* ProbeVariable = "CV_TEST_PROBE_HELD_LOCKS";

// The engine's write lock: the byte after the one at 1 GiB (SQLite's
// reserved byte), which it holds while a write transaction is open.
constexpr off_t EngineReservedByte = 0x40000001;

int probe() {
    const QStringList files = qEnvironmentVariable(ProbeVariable).split(QLatin1Char('\n'));
    if (files.size() != 3) return 2;
    QStringList out;
    // An update would take the program folder's write lock.
    const int folder = ::open(QFile::encodeName(files[0] + QLatin1Char('/') + ProgramLockName).constData(),
                              O_RDWR | O_CLOEXEC);
    out << (folder >= 0 && testOpenFileLock(folder, true) == LockTake::Busy ? "folder:held" : "folder:free");
    // Another Corvanta's start meets the data file's lock.
    const int data = ::open(QFile::encodeName(files[1]).constData(), O_RDONLY | O_CLOEXEC);
    out << (data >= 0 && ::flock(data, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK ? "data:held" : "data:free");
    // Another Corvanta's backup asks the held-file question of the transfer file.
    out << (fileInUse(files[2]).kind == FileInUse::HeldElsewhere ? "transfer:held" : "transfer:free");
    // Another program of the engine's would write the data file.
    struct flock reserved {};
    reserved.l_type = F_WRLCK;
    reserved.l_whence = SEEK_SET;
    reserved.l_start = EngineReservedByte;
    reserved.l_len = 1;
    const bool engine = data >= 0 && ::fcntl(data, F_GETLK, &reserved) == 0 && reserved.l_type != F_UNLCK;
    out << (engine ? "engine:held" : "engine:free");
    std::fputs(qPrintable(out.join(QLatin1Char(' ')) + QLatin1Char('\n')), stdout);
    return 0;
}

} // namespace

class TestHeldLocks : public QObject {
    Q_OBJECT

    // What the other program finds, as "folder:held data:held ...".
    static QString probeFromAnotherProcess(const QString& programFolder, const QString& dataFile,
                                           const QString& transferFile) {
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ProbeVariable), programFolder + '\n' + dataFile + '\n' + transferFile);
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QCoreApplication::applicationFilePath(), {});
        if (!other.waitForFinished(60000) || other.exitCode() != 0) return QStringLiteral("no answer");
        return QString::fromLatin1(other.readAllStandardOutput()).trimmed();
    }

    // Every file of a folder opened, read and closed again: what a file
    // dialog does to tell the files' types, and a copy does to read them.
    static void openAndCloseEveryFile(const QString& folder) {
        QMimeDatabase types;
        const QDir dir(folder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
            (void)types.mimeTypeForFile(info);
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly)) (void)file.read(4096);
        }
    }

private slots:
    // A real start's locks: the program folder shared, the data file
    // claimed, its transfer file beside it; then the files are opened and
    // closed again in this process as a file dialog listing both folders, a
    // backup copy of the data file and the transfer file, and the held-file
    // question (under the files' own names, a folder link, and a name the
    // transfer file would have) do. Each lock still holds for another
    // process, and an open write transaction of the engine keeps its lock
    // through the held-file question.
    void everyLockOutlivesTheProgramsOwnOpens() {
        cvtest::DataFileFixture f(true);
        WriteTransferFile();
        const QString transfer = mod::TransferFileName;
        QVERIFY(QFileInfo::exists(transfer));
        const QString program = f.env().path(QStringLiteral("program"));
        cvtest::writeFile(program + QStringLiteral("/") + ProgramLockName, "");
        cvtest::writeFile(program + QStringLiteral("/corvanta.version"), "2.0.0\n");
        QVERIFY(QFile::link(QFileInfo(f.path()).path(), f.env().path(QStringLiteral("dl"))));

        ProgramFolderLock folderLock;
        QCOMPARE(folderLock.share(program), ProgramFolderLock::Result::Held);
        DataFileClaim claim;
        QCOMPARE(claim.claim(f.path()), DataFileClaim::Result::Claimed);
        const QString held = QStringLiteral("folder:held data:held transfer:held");

        // The engine's write transaction, then the held-file question.
        f.connection().BeginTrans();
        f.connection().Execute(QStringLiteral("UPDATE tblAccounts SET Account = Account"));
        const QStringList own{dataFilePath(), transfer};
        for (const QString& name : {f.path(), transfer, f.env().path(QStringLiteral("dl/Corvanta.dat")),
                                    f.env().path(QStringLiteral("dl/Corvanta.tfr")), f.path() + QStringLiteral(".dat")})
            (void)fileInUse(name, own);
        QCOMPARE(fileInUse(f.env().path(QStringLiteral("dl/Corvanta.tfr")), own).kind, FileInUse::OpenHere);
        QCOMPARE(probeFromAnotherProcess(program, f.path(), transfer), held + QStringLiteral(" engine:held"));
        f.connection().CommitTrans();

        // A file dialog over the program folder and the data folder, and a
        // backup copy's reads.
        openAndCloseEveryFile(program);
        openAndCloseEveryFile(f.folder());
        QVERIFY(QDir().mkpath(f.env().path(QStringLiteral("b"))));
        QVERIFY(copyFileAtomically(transfer, f.env().path(QStringLiteral("b/Copy.tfr")), FileAccess::OwnerOnly));
        QVERIFY(copyFileAtomically(f.path(), f.env().path(QStringLiteral("b/Copy.dat")), FileAccess::OwnerOnly));
        QCOMPARE(probeFromAnotherProcess(program, f.path(), transfer), held + QStringLiteral(" engine:free"));

        // Once they let go, nothing is held.
        claim.release();
        folderLock.release();
        QCOMPARE(probeFromAnotherProcess(program, f.path(), transfer),
                 QStringLiteral("folder:free data:free transfer:free engine:free"));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(ProbeVariable)) return probe();
    QCoreApplication app(argc, argv);
    TestHeldLocks test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_heldlocks.moc"
