/*
 * Runs the cv path helpers against a real file system: completing typed names, telling folders
 * from files, looking for and deleting files, and choosing temporary and attachment names. Each
 * test that needs files works in a TempEnv of its own and creates them with touch, so none relies
 * on what another left. The absoluteUserPath test also changes the working folder of the whole
 * process, and puts it back before comparing. The attachment tests occupy names in a store folder
 * first, because the result depends on which names are already taken there.
 */
#include <QtTest>

#include "common/ModPaths.h"
#include "platform/TempFiles.h"
#include "support/TempEnv.h"

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace cv;

namespace {
// Makes the parent folders first, since QFile does not create them, then writes one byte. A
// QVERIFY that fails in here returns from this function only; the test that called it is marked as
// failed but runs on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    // A typed name is the working folder's, whatever the program does later;
    // a full name stays as typed (never cleaned: ".." after a link is the
    // system's to follow), with "\\" read as "/".
    void absoluteUserPath_data() {
        QTest::addColumn<QString>("working");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // "<w>" the working folder
        QTest::newRow("empty") << "w" << "" << "";
        QTest::newRow("plain name") << "w" << "rel.pdf" << "<w>/rel.pdf";
        QTest::newRow("below") << "w" << "sub/a b.dat" << "<w>/sub/a b.dat";
        QTest::newRow("dot dot") << "w" << "../x.dat" << "<w>/../x.dat";
        QTest::newRow("backslashes") << "w" << "sub\\x.dat" << "<w>/sub/x.dat";
        QTest::newRow("full name") << "w" << "/srv/books/x.dat" << "/srv/books/x.dat";
        QTest::newRow("full, backslashes") << "w" << "\\srv\\x.dat" << "/srv/x.dat";
        // The root folder already ends in a slash, so joining must not give "//x.pdf".
        QTest::newRow("from the root folder") << "/" << "x.pdf" << "/x.pdf";
    }
    void absoluteUserPath() {
        QFETCH(QString, working);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        cvtest::TempEnv env;
        const QString folder = working == "/" ? working : env.path(working);
        QVERIFY(QDir().mkpath(folder));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder));
        const QString got = cv::absoluteUserPath(typed);
        // Restored before the comparison, because a failing QCOMPARE returns at once and later
        // rows would then run in this row's folder.
        QDir::setCurrent(before);
        // The working folder is expected with its links resolved. Rows without "<w>", such as the
        // full names, pass through replace unchanged.
        QCOMPARE(got, QString(expected).replace("<w>", QDir(folder).canonicalPath()));
    }

    void isFolderPath() {
        cvtest::TempEnv env;
        QDir().mkpath(env.path("Books"));
        touch(env.path("Books/Corvanta.DAT"));
        QVERIFY(!IsFolderPath(""));
        QVERIFY(!IsFolderPath(env.path("Books/Corvanta.DAT")));
        QVERIFY(!IsFolderPath(env.path("Books/missing.dat")));
        // A trailing slash does not turn a missing name with an extension into a folder.
        QVERIFY(!IsFolderPath(env.path("Books/missing.dat/")));
        QVERIFY(IsFolderPath(env.path("Books")));
        QVERIFY(IsFolderPath(env.path("Books/")));
        QVERIFY(IsFolderPath(env.path("Books\\")));
        // Nothing of this name exists, yet it counts as a folder, while the equally missing
        // "Books/missing.dat" above, which has an extension, does not.
        QVERIFY(IsFolderPath(env.path("NotYet")));
        QVERIFY(!IsFolderPath(env.path("Books/*.DAT"))); // a search that finds another name
    }

    void pathExists() {
        cvtest::TempEnv env;
        QDir().mkpath(env.path("Books"));
        touch(env.path("Books/a.dat"));
        touch(env.path("Books/.hidden"));
        QVERIFY(!PathExists("", 0));
        QVERIFY(PathExists(env.path("Books/a.dat"), 0));
        QVERIFY(PathExists(env.path("Books\\a.dat"), 0));
        QVERIFY(!PathExists(env.path("Books/b.dat"), 0));
        // With attributes 0 a hidden file is reported as absent, although it is there.
        QVERIFY(!PathExists(env.path("Books/.hidden"), 0));
        QVERIFY(!PathExists(env.path("Books"), 0));     // a folder is not a file
        // Read as a search this would find a.dat; only the exact name counts.
        QVERIFY(!PathExists(env.path("Books/*.dat"), 0));
        QVERIFY(PathExists(env.path("Books"), vbDirectory));
        QVERIFY(PathExists(env.path("Books/"), vbDirectory));
        QVERIFY(PathExists(env.path("Books/a.dat"), vbDirectory)); // a file of that name too
        QVERIFY(!PathExists(env.path("Nothing"), vbDirectory));
        QVERIFY(PathExists("/", vbDirectory));
    }

    void deleteFileIfExists() {
        cvtest::TempEnv env;
        touch(env.path("gone.tmp"));
        touch(env.path("locked.tmp"));
        // On Unix the permissions of the folder, not of the file, decide whether a file can be
        // removed. The system would allow this deletion, so the refusal expected below has to come
        // from DeleteFileIfExists itself.
        QFile::setPermissions(env.path("locked.tmp"), QFileDevice::ReadOwner);
        QVERIFY(DeleteFileIfExists(env.path("gone.tmp")));
        QVERIFY(!QFile::exists(env.path("gone.tmp")));
        // The result tells whether a file was deleted, so a second call on the same name gives
        // false.
        QVERIFY(!DeleteFileIfExists(env.path("gone.tmp")));
        QVERIFY(!DeleteFileIfExists(env.path("locked.tmp")));
        QVERIFY(QFile::exists(env.path("locked.tmp")));
        QVERIFY(!DeleteFileIfExists(env.root())); // folders are not deleted
        QVERIFY(QDir(env.root()).exists());
    }

    void tempFolderAndTrimNull() {
        cvtest::TempEnv env;
        QCOMPARE(GetTempFolder(), env.tempDir() + "/");
        QCOMPARE(TrimNull("abc"), QString("abc"));
        // The text is cut at the first null character: what follows it is lost, and a text that
        // begins with one becomes empty.
        QCOMPARE(TrimNull(QString("ab") + QChar(0) + "cd"), QString("ab"));
        QCOMPARE(TrimNull(QString(QChar(0)) + "cd"), QString());
    }

    void tempFilesAreNewPrivateAndUnpredictable() {
        cvtest::TempEnv env;
        // The prefix is cut to three characters; the random part is letters
        // and digits, so a "-" in the name could only come from the prefix.
        const QString a = MakeTempFileName(env.tempDir(), "cvd-download");
        // The folder may be given with or without its trailing slash.
        const QString b = MakeTempFileName(env.tempDir() + "/", "cv");
        QVERIFY(!a.isEmpty());
        QVERIFY(a != b);
        QCOMPARE(QFileInfo(a).absolutePath(), env.tempDir());
        QVERIFY(QFileInfo(a).fileName().startsWith("cvd"));
        QVERIFY2(!QFileInfo(a).fileName().contains('-'), qPrintable(a));
        QCOMPARE(QFileInfo(a).size(), 0);
        QCOMPARE(QFile::permissions(a) & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // The random part is long enough that names are not guessed in order.
        QVERIFY(QFileInfo(a).completeBaseName().size() >= 3 + 8);
        // A missing folder is not created; the empty name is the sign of failure.
        QVERIFY(MakeTempFileName(env.path("no/such/folder"), "cv").isEmpty());

        // Every call makes a file of its own.
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString n = MakeTempFileName(env.tempDir(), "cv");
            QVERIFY(!seen.contains(n));
            seen.insert(n);
        }
        // The 50 files of the loop plus a and b make 52, which shows that each call really created
        // its file and left nothing else beside it.
        QCOMPARE(QDir(env.tempDir()).entryList(QDir::Files).size(), 52);
    }

    void attachmentNames() {
        cvtest::TempEnv env;
        const QString store = env.path("FileStore");
        QDir().mkpath(store);
        // A name is the id followed by a counter, padded with zeros between them to eight
        // characters: id 7 leaves seven digits for the counter, id 123 leaves five.
        QCOMPARE(GetAttachmentFileName(7, store, ".pdf"), QString("70000000.pdf"));
        touch(store + "/70000000.pdf");
        QCOMPARE(GetAttachmentFileName(7, store, ".pdf"), QString("70000001.pdf"));
        // The whole name with its extension must be free, so the existing 70000000.pdf does not
        // stop 70000000.jpg.
        QCOMPARE(GetAttachmentFileName(7, store + "\\", ".jpg"), QString("70000000.jpg"));
        QCOMPARE(GetAttachmentFileName(123, store, ".txt"), QString("12300000.txt"));
        // Takes 12300000.txt to 12300011.txt (c = 11 is padded to "00011"), so counter 12 is the
        // first one free.
        for (int c = 0; c < 12; ++c) touch(store + QString("/123%1.txt").arg(c, 5, 10, QChar('0')));
        QCOMPARE(GetAttachmentFileName(123, store, ".txt"), QString("12300012.txt"));
        // A folder or a hidden entry of that name keeps the name taken too.
        QDir().mkpath(store + "/50000000.doc");
        QCOMPARE(GetAttachmentFileName(5, store, ".doc"), QString("50000001.doc"));
    }

    void attachmentNamesNeverReuseATakenName() {
        cvtest::TempEnv env;
        const QString store = env.path("FileStore");
        QDir().mkpath(store);
        // Counters 0..100 all taken for transaction 42.
        for (int c = 0; c <= 100; ++c) {
            const QString count = QString::number(c);
            // The id "42" leaves six digits: c = 7 gives "42" + "00000" + "7", that is
            // 42000007.pdf, and c = 100 gives 42000100.pdf.
            touch(store + "/42" + QString(6 - count.size(), '0') + count + ".pdf");
        }
        // Six digits could count much further, but the search ends after counter 100 and throws
        // rather than return a taken name.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, GetAttachmentFileName(42, store, ".pdf"));
        // An id too long for eight characters has no name either.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, GetAttachmentFileName(123456789, store, ".pdf"));
        // A seven-digit id leaves one digit, so the counters end at 9: with 12345670.pdf to
        // 12345679.pdf taken, no name is left.
        touch(store + "/12345670.pdf");
        for (int c = 1; c <= 9; ++c) touch(store + QString("/1234567%1.pdf").arg(c));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, GetAttachmentFileName(1234567, store, ".pdf"));
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
