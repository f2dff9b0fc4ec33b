// Writes that replace a file in one step, synced to disk, and the modes of
// the files and folders the program makes.
#include <QtTest>

#include "platform/SafeFiles.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace cv;

namespace {

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

// Only the folder's entries: no temporary file is ever left behind.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int g_syncCalls = 0;
int failingSync(int) {
    ++g_syncCalls;
    errno = EIO;
    return -1;
}
int countingSync(int) {
    ++g_syncCalls;
    return 0;
}

qint64 g_freeSpace = 0;
qint64 playedFreeSpace(const QString&) { return g_freeSpace; }

qint64 blocksOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
}

// A sparse file of `size` bytes with a few bytes of data at each offset.
void writeSparse(const QString& path, qint64 size, const QList<qint64>& offsets) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
    for (const qint64 at : offsets) {
        QVERIFY(f.seek(at));
        QCOMPARE(f.write(QByteArray::number(at)), qint64(QByteArray::number(at).size()));
    }
}

// Sets the umask for one test and puts it back.
struct Umask {
    explicit Umask(mode_t mask) : saved(::umask(mask)) {}
    ~Umask() { ::umask(saved); }
    mode_t saved;
};

} // namespace

class TestSafeFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        g_syncCalls = 0;
    }
    void cleanup() { setSyncFunctionForTesting(nullptr); }

    void modesFollowTheAccessNotTheUmask_data() {
        QTest::addColumn<int>("umask");
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<int>("mode");
        QTest::newRow("private, umask 022") << 022 << true << 0600;
        QTest::newRow("private, umask 000") << 000 << true << 0600;
        QTest::newRow("export, umask 022") << 022 << false << 0644;
        QTest::newRow("export, umask 077") << 077 << false << 0600;
        QTest::newRow("export, umask 002") << 002 << false << 0664;
    }
    void modesFollowTheAccessNotTheUmask() {
        QFETCH(int, umask);
        QFETCH(bool, ownerOnly);
        QFETCH(int, mode);
        const Umask mask{mode_t(umask)};
        const QString target = path("file.txt");
        cvtest::writeFile(target, "old");
        QString error;
        QVERIFY2(writeFileAtomically(target, "new", ownerOnly ? FileAccess::OwnerOnly : FileAccess::UserUmask, &error),
                 qPrintable(error));
        QCOMPARE(cvtest::fileBytes(target), QByteArray("new"));
        QCOMPARE(modeOf(target), unsigned(mode));
        QVERIFY(copyFileAtomically(target, path("copy.txt"), ownerOnly ? FileAccess::OwnerOnly : FileAccess::UserUmask));
        QCOMPARE(modeOf(path("copy.txt")), unsigned(mode));
        QCOMPARE(entries(m_dir->path()), (QStringList{"copy.txt", "file.txt"}));
    }

    // The file is synced before the rename and the folder after it.
    void aWriteSyncsTheFileAndItsFolder() {
        setSyncFunctionForTesting(&countingSync);
        QVERIFY(writeFileAtomically(path("a.txt"), "bytes", FileAccess::OwnerOnly));
        QCOMPARE(g_syncCalls, 2);
        QVERIFY(renameDurably(path("a.txt"), path("b.txt")));
        QCOMPARE(g_syncCalls, 4);
    }

    // A sync that fails is a failed write: reported, and the old file stays.
    void aFailedSyncKeepsTheOldFile() {
        const QString target = path("settings.conf");
        cvtest::writeFile(target, "old settings");
        setSyncFunctionForTesting(&failingSync);
        QString error;
        QVERIFY(!writeFileAtomically(target, "new settings", FileAccess::OwnerOnly, &error));
        QVERIFY2(error.contains("cannot be written") && error.contains(QString::fromLocal8Bit(strerror(EIO))),
                 qPrintable(error));
        QCOMPARE(cvtest::fileBytes(target), QByteArray("old settings"));
        QCOMPARE(entries(m_dir->path()), QStringList{"settings.conf"});
        // The engine's new file is not put in place either.
        cvtest::writeFile(path("built.new"), "new data file");
        QVERIFY(!renameDurably(path("built.new"), target, &error));
        QCOMPARE(cvtest::fileBytes(target), QByteArray("old settings"));
    }

    // Failures root meets too: a file where the folder should be, a full
    // disk (a file-size limit), a missing source.
    void failuresLeaveTheTargetAsItWas() {
        cvtest::writeFile(path("notafolder"), "x");
        QString error;
        QVERIFY(!writeFileAtomically(path("notafolder/file.txt"), "bytes", FileAccess::UserUmask, &error));
        QVERIFY(error.contains("cannot be written"));

        const QString target = path("big.bin");
        cvtest::writeFile(target, "old");
        {
            cvtest::FileSizeLimit full(1000);
            QVERIFY(!writeFileAtomically(target, QByteArray(5000, 'b'), FileAccess::OwnerOnly, &error));
        }
        QVERIFY2(error.contains("the disk is full"), qPrintable(error));
        QCOMPARE(cvtest::fileBytes(target), QByteArray("old"));

        QVERIFY(!copyFileAtomically(path("missing"), target, FileAccess::OwnerOnly, &error));
        QVERIFY(error.contains("cannot be read"));
        QCOMPARE(cvtest::fileBytes(target), QByteArray("old"));
        QCOMPARE(entries(m_dir->path()), (QStringList{"big.bin", "notafolder"}));
    }

    // A large sparse file (a disk image, a database reserved ahead) is
    // copied as it is on disk: its holes stay holes, its data comes over at
    // the same places, and the copy says how far it is as it goes, up to the
    // whole size.
    void aSparseFileStaysSparse() {
        const qint64 size = qint64(2) << 30;
        const QList<qint64> offsets{0, 100000, size / 2 + 7, size - 20};
        writeSparse(path("image.bin"), size, offsets);
        QVERIFY(blocksOf(path("image.bin")) < (qint64(1) << 20));
        QList<qint64> seen;
        QString error;
        QVERIFY2(copyFileAtomically(path("image.bin"), path("copy.bin"), FileAccess::OwnerOnly, &error,
                                    [&](qint64 done, qint64 total) {
                                        QCOMPARE(total, size);
                                        seen << done;
                                    }),
                 qPrintable(error));
        QCOMPARE(QFileInfo(path("copy.bin")).size(), size);
        QVERIFY2(blocksOf(path("copy.bin")) < (qint64(1) << 20), qPrintable(QString::number(blocksOf(path("copy.bin")))));
        QFile copy(path("copy.bin"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        for (const qint64 at : offsets) {
            QVERIFY(copy.seek(at));
            QCOMPARE(copy.read(QByteArray::number(at).size()), QByteArray::number(at));
        }
        QVERIFY(copy.seek(size / 4));
        QCOMPARE(copy.read(4096), QByteArray(4096, '\0'));
        QVERIFY(seen.size() > 2);
        QCOMPARE(seen.first(), qint64(0));
        QCOMPARE(seen.last(), size);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    }

    // A copy whose bytes do not fit in the free space of the target's disk
    // is refused before anything is written, with what it needs and what is
    // free; the target keeps its content. The holes of a sparse file need
    // no room, so such a file still fits.
    void aCopyThatCannotFitIsRefusedFirst() {
        cvtest::writeFile(path("statement.pdf"), QByteArray(3 << 20, 'p'));
        cvtest::writeFile(path("target.pdf"), "old");
        writeSparse(path("sparse.bin"), qint64(1) << 30, {0});
        g_freeSpace = 1 << 20;
        setFreeSpaceFunctionForTesting(playedFreeSpace);
        QString error;
        int progressCalls = 0;
        const bool copied = copyFileAtomically(path("statement.pdf"), path("target.pdf"), FileAccess::OwnerOnly,
                                               &error, [&](qint64, qint64) { ++progressCalls; });
        const bool sparseCopied = copyFileAtomically(path("sparse.bin"), path("sparse copy.bin"), FileAccess::OwnerOnly);
        setFreeSpaceFunctionForTesting(nullptr);
        QVERIFY(!copied);
        QCOMPARE(error, QDir::toNativeSeparators(path("target.pdf"))
                            + " cannot be written: the disk is full (3.0 MB needed, 1.0 MB free)");
        QCOMPARE(progressCalls, 0);
        QCOMPARE(cvtest::fileBytes(path("target.pdf")), QByteArray("old"));
        QVERIFY(sparseCopied);
        QCOMPARE(entries(m_dir->path()), (QStringList{"sparse copy.bin", "sparse.bin", "statement.pdf", "target.pdf"}));
    }

    // Bytes the file system took without a word and did not keep (a full
    // disk may do so): the file is shorter than what was written, which the
    // commit measures before the file replaces the old one.
    void aFileShorterThanItsWritesIsNoCommit() {
        const QString target = path("ledger.tfr");
        cvtest::writeFile(target, "old transfer file");
        AtomicFile out(target, FileAccess::OwnerOnly);
        QVERIFY2(out.open(), qPrintable(out.errorString()));
        QCOMPARE(out.file().write(QByteArray(4096, 'n')), qint64(4096));
        QVERIFY(out.file().flush());
        QCOMPARE(::ftruncate(out.file().handle(), 1000), 0);
        QVERIFY(!out.commit());
        QVERIFY2(out.errorString().contains("cannot be written") && out.errorString().contains("the disk is full"),
                 qPrintable(out.errorString()));
        QCOMPARE(cvtest::fileBytes(target), QByteArray("old transfer file"));
        QCOMPARE(entries(m_dir->path()), QStringList{"ledger.tfr"});
    }

    void foldersAreMadeOwnerOnlyAndOpenOnesTightened() {
        Umask mask(022);
        QVERIFY(makeOwnerOnlyFolder(path("a/b/c")));
        for (const QString f : {"a", "a/b", "a/b/c"}) QCOMPARE(modeOf(path(f)), 0700u);
        // An existing folder keeps its mode: it may be the user's Documents.
        QDir().mkpath(path("open"));
        QFile::setPermissions(path("open"), QFileDevice::Permissions(0x7755));
        QVERIFY(makeOwnerOnlyFolder(path("open")));
        QCOMPARE(modeOf(path("open")), 0755u);
        // A file or folder of the program's own found open is tightened.
        tightenToOwner(path("open"));
        QCOMPARE(modeOf(path("open")), 0700u);
        cvtest::writeFile(path("ledger.dat"), "x");
        ::chmod(QFile::encodeName(path("ledger.dat")).constData(), 0644);
        tightenToOwner(path("ledger.dat"));
        QCOMPARE(modeOf(path("ledger.dat")), 0600u);
        QVERIFY(createOwnerOnlyFile(path("new.dat")));
        QCOMPARE(modeOf(path("new.dat")), 0600u);
        QVERIFY(!createOwnerOnlyFile(path("new.dat"))); // never an existing file
    }

    // The mode change never reaches through a link: neither one found in the
    // path's place, nor one swapped in after the path was opened (the
    // change then lands on the file that was opened, never on the victim).
    void aLinkCannotRedirectTheModeChange() {
        const QString victim = path("victim.txt");
        cvtest::writeFile(victim, "someone else's");
        ::chmod(QFile::encodeName(victim).constData(), 0644);

        QVERIFY(QFile::link(victim, path("link.dat")));
        tightenToOwner(path("link.dat"));
        QCOMPARE(modeOf(victim), 0644u);

        const QString ledger = path("ledger.dat");
        cvtest::writeFile(ledger, "ledger");
        ::chmod(QFile::encodeName(ledger).constData(), 0644);
        setBeforeModeChangeForTesting([&] {
            QVERIFY(QFile::rename(ledger, path("ledger.moved")));
            QVERIFY(QFile::link(victim, ledger));
        });
        tightenToOwner(ledger);
        setBeforeModeChangeForTesting(nullptr);
        QCOMPARE(modeOf(victim), 0644u);
        QCOMPARE(modeOf(path("ledger.moved")), 0600u);

        // A data file reached through a link is tightened at its real file,
        // resolved once.
        QCOMPARE(realFilePath(path("link.dat")), QFileInfo(victim).canonicalFilePath());
        tightenToOwner(realFilePath(path("link.dat")));
        QCOMPARE(modeOf(victim), 0600u);
        QCOMPARE(realFilePath(path("missing.dat")), path("missing.dat"));
    }

    // A name opened for what it is: a plain file is kept, anything else is
    // refused without waiting (a pipe with no writer would block a plain
    // open) and told apart through `st`; a missing file leaves errno.
    void onlyAPlainFileIsKeptOpen_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<unsigned>("type");
        QTest::newRow("plain file") << "file" << true << unsigned(S_IFREG);
        QTest::newRow("link to a plain file") << "link" << true << unsigned(S_IFREG);
        QTest::newRow("pipe") << "pipe" << false << unsigned(S_IFIFO);
        QTest::newRow("folder") << "folder" << false << unsigned(S_IFDIR);
        QTest::newRow("missing") << "missing" << false << 0u;
    }
    void onlyAPlainFileIsKeptOpen() {
        QFETCH(QString, kind);
        QFETCH(bool, kept);
        QFETCH(unsigned, type);
        const QString name = path("entry");
        if (kind == "file") cvtest::writeFile(name, "ledger");
        if (kind == "link") {
            cvtest::writeFile(path("real"), "ledger");
            QVERIFY(QFile::link(path("real"), name));
        }
        if (kind == "pipe") QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        if (kind == "folder") QVERIFY(QDir().mkpath(name));
        struct stat st {};
        errno = 0;
        const int fd = openPlainFile(name, O_RDONLY, &st);
        const int why = errno;
        QCOMPARE(fd >= 0, kept);
        QCOMPARE(unsigned(st.st_mode & S_IFMT), type);
        if (fd >= 0) {
            char bytes[16] = {};
            QCOMPARE(::read(fd, bytes, sizeof bytes), ssize_t(6));
            QCOMPARE(QByteArray(bytes), QByteArray("ledger"));
            QVERIFY((::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0);
            ::close(fd);
        }
        if (kind == "missing") QCOMPARE(why, ENOENT);
    }

    // A named file's head: never more than the limit is read, whatever the
    // file's size (a sparse file of 20 GB costs nothing), a pipe is refused
    // at once, and each refusal says what the name is.
    void aHeadIsReadWithinItsLimit_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("why");
        QTest::newRow("shorter than the limit") << "file" << qint64(64) << true << QByteArray("ledger") << true << "";
        QTest::newRow("exactly the limit") << "file" << qint64(6) << true << QByteArray("ledger") << true << "";
        QTest::newRow("longer than the limit") << "file" << qint64(3) << true << QByteArray("led") << false << "";
        QTest::newRow("empty") << "empty" << qint64(16) << true << QByteArray() << true << "";
        QTest::newRow("sparse 20 GB") << "sparse" << qint64(512) << true << QByteArray(512, '\0') << false << "";
        QTest::newRow("pipe") << "pipe" << qint64(16) << false << QByteArray() << true << "it is not a plain file";
        QTest::newRow("folder") << "folder" << qint64(16) << false << QByteArray() << true << "it is a folder";
        QTest::newRow("missing") << "missing" << qint64(16) << false << QByteArray() << true << "it does not exist";
    }
    void aHeadIsReadWithinItsLimit() {
        QFETCH(QString, kind);
        QFETCH(qint64, limit);
        QFETCH(bool, read);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        QFETCH(QString, why);
        const QString name = path("named");
        if (kind == "file") cvtest::writeFile(name, "ledger");
        if (kind == "empty") cvtest::writeFile(name, "");
        if (kind == "sparse") {
            cvtest::writeFile(name, "");
            QCOMPARE(::truncate(QFile::encodeName(name).constData(), qint64(20) << 30), 0);
        }
        if (kind == "pipe") QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        if (kind == "folder") QVERIFY(QDir().mkpath(name));
        PlainFileHead head;
        QString reason;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(readPlainFileHead(name, limit, &head, &reason), read);
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(head.bytes, bytes);
        QCOMPARE(head.whole, whole);
        QCOMPARE(reason, why);
        if (kind == "sparse") QCOMPARE(head.size, qint64(20) << 30);
    }

    void aPlainFileIsMadeWithTheModeAsked() {
        Umask mask(0);
        const int fd = openPlainFile(path("made.lock"), O_RDWR | O_CREAT, nullptr, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        QCOMPARE(modeOf(path("made.lock")), 0644u);
        // With O_NOFOLLOW a link in the name's place is refused, not followed.
        QVERIFY(QFile::link(path("made.lock"), path("link.lock")));
        QCOMPARE(openPlainFile(path("link.lock"), O_RDONLY | O_NOFOLLOW), -1);
    }

    // A part file left by a write that was killed before its rename goes at
    // the next write of the same file; one a living writer holds, one just
    // made, one of another file and a link of a part file's name stay.
    void staleAndLivePartFiles() {
        const QString target = path("settings.conf");
        cvtest::writeFile(target, "old");
        auto aged = [](const QString& file) {
            const struct utimbuf old {::time(nullptr) - 3600, ::time(nullptr) - 3600};
            QCOMPARE(::utime(QFile::encodeName(file).constData(), &old), 0);
        };
        const QString stale = path(".settings.conf.Ab12Cd.part");
        cvtest::writeFile(stale, "half a write");
        aged(stale);
        const QString fresh = path(".settings.conf.Zz99Yy.part");
        cvtest::writeFile(fresh, "just made");
        const QString other = path(".other.conf.Ab12Cd.part");
        cvtest::writeFile(other, "another file's");
        aged(other);
        const QString elsewhere = path("elsewhere.txt");
        cvtest::writeFile(elsewhere, "a link's target");
        QVERIFY(QFile::link(elsewhere, path(".settings.conf.Link00.part")));

        AtomicFile living(target, FileAccess::OwnerOnly);
        QVERIFY(living.open());
        const QString livingName = living.file().fileName();
        aged(livingName);

        QVERIFY(writeFileAtomically(target, "new", FileAccess::OwnerOnly));
        QCOMPARE(cvtest::fileBytes(target), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(stale));
        for (const QString& kept : {fresh, other, livingName, elsewhere}) QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
        QVERIFY(QFileInfo(path(".settings.conf.Link00.part")).isSymLink());
        // The living writer finishes as it would have.
        living.file().write("living");
        QVERIFY(living.commit());
        QCOMPARE(cvtest::fileBytes(target), QByteArray("living"));
    }

    // The part file names a write makes are exactly the names taken for a
    // part file of the target: every one that AtomicFile makes (for targets
    // with spaces, dots, X's, other scripts), and no name with anything else
    // between the target's name and ".part".
    void partFileNamesAreTheWritersOwn() {
        for (const QString target : {QStringLiteral("Corvanta.dat"), QStringLiteral("Corvanta.tfr"),
                                     QStringLiteral("My Money 2026.dat"), QStringLiteral("XXXXXX.dat"),
                                     QStringLiteral("Ménage%20.dat"), QStringLiteral(".hidden")}) {
            for (int i = 0; i < 200; ++i) {
                AtomicFile part(path(target), FileAccess::OwnerOnly);
                QVERIFY(part.open());
                const QString name = QFileInfo(part.file().fileName()).fileName();
                QVERIFY2(isPartFileNameOf(name, target), qPrintable(name));
                QVERIFY(!isPartFileNameOf(name, target + QLatin1Char('x')));
            }
        }
        QCOMPARE(partFileTemplate(QStringLiteral("a.dat")), QStringLiteral(".a.dat.XXXXXX.part"));
        for (const char* name : {".Corvanta.dat./notes.part", ".Corvanta.dat./..//o.part", ".Corvanta.dat.AbCd12.part",
                                   ".Corvanta.dat.AbCdE.part", ".Corvanta.dat.AbCdEfG.part", ".Corvanta.dat.AbC.Ef.part",
                                   ".Corvanta.dat.AbCdEf.parts", "Corvanta.dat.AbCdEf.part",
                                   ".Corvanta.tfr.AbCdEf.part", ".Corvanta.dat.AbCdÉf.part"})
            QVERIFY2(!isPartFileNameOf(QString::fromUtf8(name), QStringLiteral("Corvanta.dat")), name);
        QVERIFY(isPartFileNameOf(QStringLiteral(".Corvanta.dat.AbCdEf.part"), QStringLiteral("Corvanta.dat")));
        // A target that is no bare name has no part file name.
        QVERIFY(!isPartFileNameOf(QStringLiteral("./x/Corvanta.dat.AbCdEf.part"), QStringLiteral("/x/Corvanta.dat")));
        QVERIFY(!isPartFileNameOf(QStringLiteral(".a/b.AbCdEf.part"), QStringLiteral("a/b")));
        QVERIFY(!isPartFileNameOf(QStringLiteral("..AbCdEf.part"), QString()));
    }
};

QTEST_MAIN(TestSafeFiles)
#include "test_safefiles.moc"
