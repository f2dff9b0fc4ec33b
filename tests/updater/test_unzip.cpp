#include <QtTest>

#include "support/FileSizeLimit.h"
#include "support/ScriptedMessages.h"
#include "updater/InstallState.h"
#include "updater/ModZip.h"
#include "updater/ZipMaker.h"
#include "updater/clsUnzipFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cv::updater;
using cvtest::ZipEntry;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Every entry of the folder, hidden ones included, with links marked.
QStringList listing(const QString& folder) {
    QStringList names;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        names << fi.fileName() + (fi.isSymLink() ? QStringLiteral("@") : QString());
    return names;
}

} // namespace

class TestUnzip : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_target;
    QString m_zip;

private slots:
    void init() {
        m_target = m_dir.filePath(QStringLiteral("install-%1").arg(QTest::currentTestFunction()) + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QDir().mkpath(m_target);
        m_zip = m_dir.filePath(QStringLiteral("update.zip"));
    }

    void entriesLandFlatUnderTheirLastName() {
        QVERIFY(cvtest::makeZip(m_zip, {{"dir/a.txt", "new a"}, {"dir/sub/", ""}, {"top.txt", "top"}, {"other/a.txt", "later a"}}));
        write(m_target + "/top.txt", "an older and longer top file");
        clsUnzipFiles unzip;
        unzip.setHonorDirectories(false);
        QCOMPARE(unzip.Unzip(m_zip, m_target + "/"), int(PK_OK));
        // Two entries of one name: the later one stays; nothing else is made.
        QCOMPARE(listing(m_target), (QStringList{"a.txt", "top.txt"}));
        QCOMPARE(readAll(m_target + "/a.txt"), QByteArray("later a"));
        QCOMPARE(readAll(m_target + "/top.txt"), QByteArray("top"));
    }

    void hostileArchivesAreRefusedWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("link");
        QTest::newRow("parent folder") << "../b.txt" << false;
        QTest::newRow("parent inside") << "dir/../../b.txt" << false;
        QTest::newRow("absolute") << "/abs/c.txt" << false;
        QTest::newRow("drive") << "C:\\abs\\c.txt" << false;
        QTest::newRow("backslash parent") << "..\\b.txt" << false;
        QTest::newRow("link entry") << "link.txt" << true;
    }
    void hostileArchivesAreRefusedWhole() {
        QFETCH(QString, name);
        QFETCH(bool, link);
        // A good entry comes first: it must not be written either.
        QVERIFY(cvtest::makeZip(m_zip, {{"good.txt", "good"}, {name, link ? QByteArray("/etc/passwd") : QByteArray("bad"), 0, link}}));
        write(m_target + "/good.txt", "old");
        clsUnzipFiles unzip;
        unzip.setHonorDirectories(false);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_BADERR));
        QCOMPARE(listing(m_target), QStringList{"good.txt"});
        QCOMPARE(readAll(m_target + "/good.txt"), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("b.txt")));
        QVERIFY2(unzip.GetLastMessage().contains(name), qPrintable(unzip.GetLastMessage()));
        // The folders are not kept for it either.
        unzip.setHonorDirectories(true);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_BADERR));
        QCOMPARE(listing(m_target), QStringList{"good.txt"});
    }

    void anExistingLinkIsReplacedNotFollowed() {
        const QString outside = m_dir.filePath("outside.txt");
        write(outside, "must stay");
        QVERIFY(QFile::link(outside, m_target + "/a.txt"));
        QVERIFY(cvtest::makeZip(m_zip, {{"dir/a.txt", "from the archive"}}));
        clsUnzipFiles unzip;
        unzip.setHonorDirectories(false);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QCOMPARE(readAll(outside), QByteArray("must stay"));
        QVERIFY(!QFileInfo(m_target + "/a.txt").isSymLink());
        QCOMPARE(readAll(m_target + "/a.txt"), QByteArray("from the archive"));
    }

    void aFolderThatIsALinkIsNotEntered() {
        const QString outside = m_dir.filePath("elsewhere");
        QDir().mkpath(outside);
        QVERIFY(QFile::link(outside, m_target + "/dir"));
        QVERIFY(cvtest::makeZip(m_zip, {{"dir/a.txt", "x"}}));
        clsUnzipFiles unzip; // folders kept
        QVERIFY(unzip.Unzip(m_zip, m_target) != PK_OK);
        QVERIFY(listing(outside).isEmpty());
    }

    void anEncryptedArchiveAsksOnceMasked() {
        if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) QSKIP("libzip without AES");
        QVERIFY(cvtest::makeZip(m_zip, {{"one.txt", "first secret", 0, false, "s3cret"},
                                        {"two.txt", "second secret", 0, false, "s3cret"}}));
        cvtest::ScriptedMessages boxes;
        boxes.answerInput("s3cret");
        cv::setAppTitle(QString::fromLatin1(ProgramTitle));
        clsUnzipFiles unzip;
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().kind, QStringLiteral("password"));
        QCOMPARE(boxes.last().text, QStringLiteral("Please Enter The Password!"));
        QCOMPARE(boxes.last().title, QStringLiteral("Corvanta Tarnwick"));
        QCOMPARE(readAll(m_target + "/two.txt"), QByteArray("second secret"));
    }

    void aMissingOrWrongPasswordWritesNothing_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("boxes");
        QTest::newRow("cancelled") << "" << 1;
        QTest::newRow("wrong") << "guess" << 1;
    }
    void aMissingOrWrongPasswordWritesNothing() {
        QFETCH(QString, answer);
        QFETCH(int, boxes);
        if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) QSKIP("libzip without AES");
        QVERIFY(cvtest::makeZip(m_zip, {{"plain.txt", "plain"}, {"one.txt", "x", 0, false, "s3cret"},
                                        {"two.txt", "y", 0, false, "s3cret"}}));
        cvtest::ScriptedMessages scripted;
        if (!answer.isEmpty()) scripted.answerInput(answer);
        clsUnzipFiles unzip;
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(IZ_BADPWD));
        QCOMPARE(scripted.count(), boxes);
        QVERIFY(listing(m_target).isEmpty());
        // The next extraction asks again.
        scripted.answerInput("s3cret");
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QCOMPARE(scripted.count(), boxes + 1);
    }

    void overwriteAsksOrKeeps_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("questions");
        QTest::newRow("overwrite without asking") << true << false << 0 << QByteArray("new") << 0;
        QTest::newRow("asked, yes") << false << true << int(cv::vbYes) << QByteArray("new") << 1;
        QTest::newRow("asked, no") << false << true << int(cv::vbNo) << QByteArray("old") << 1;
        QTest::newRow("never overwrite") << false << false << 0 << QByteArray("old") << 0;
    }
    void overwriteAsksOrKeeps() {
        QFETCH(bool, overwrite);
        QFETCH(bool, prompt);
        QFETCH(int, answer);
        QFETCH(QByteArray, result);
        QFETCH(int, questions);
        write(m_target + "/a.txt", "old");
        QVERIFY(cvtest::makeZip(m_zip, {{"a.txt", "new"}, {"b.txt", "b"}}));
        cvtest::ScriptedMessages boxes;
        if (answer) boxes.answer(answer);
        clsUnzipFiles unzip;
        unzip.setOverWriteFiles(overwrite);
        unzip.setPromptOverwrite(prompt);
        QVERIFY(unzip.Unzip(m_zip, m_target) <= PK_WARN);
        QCOMPARE(readAll(m_target + "/a.txt"), result);
        QCOMPARE(readAll(m_target + "/b.txt"), QByteArray("b"));
        QCOMPARE(boxes.count(), questions);
        if (questions) {
            QCOMPARE(boxes.last().text, QStringLiteral("Overwrite a.txt?"));
            QCOMPARE(boxes.last().style, int(cv::vbYesNoCancel | cv::vbExclamation));
        }
    }

    void newerOnlyKeepsNewerFiles() {
        const time_t old = 1'600'000'000; // 2020
        QVERIFY(cvtest::makeZip(m_zip, {{"stale.txt", "archive", old}, {"fresh.txt", "archive"}, {"new.txt", "archive"}}));
        write(m_target + "/stale.txt", "local");
        write(m_target + "/fresh.txt", "local");
        const QByteArray stale = QFile::encodeName(m_target + "/fresh.txt");
        const struct timespec times[2] = {{old, 0}, {old, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, stale.constData(), times, 0), 0);
        clsUnzipFiles unzip;
        unzip.setExtractOnlyNewer(true);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QCOMPARE(readAll(m_target + "/stale.txt"), QByteArray("local"));  // the local one is newer
        QCOMPARE(readAll(m_target + "/fresh.txt"), QByteArray("archive")); // the archive's is newer
        QCOMPARE(readAll(m_target + "/new.txt"), QByteArray("archive"));
    }

    void listsWithoutWriting() {
        const QDateTime when(QDate(2026, 3, 7), QTime(9, 5));
        QVERIFY(cvtest::makeZip(m_zip, {{"folder/a-rather-long-name-that-goes-beyond-fifty-characters.txt", QByteArray(1234, 'x'), when.toSecsSinceEpoch()}}));
        clsUnzipFiles unzip;
        unzip.setExtractList(1);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QVERIFY(listing(m_target).isEmpty());
        const QStringList lines = unzip.Listing().split("\r\n");
        QCOMPARE(lines.size(), 3); // header, one entry, and the end of the last line
        QCOMPARE(lines[0].size(), 80);
        QCOMPARE(lines[0].mid(0, 9), QStringLiteral("Filename:"));
        QCOMPARE(lines[0].mid(52, 4), QStringLiteral("Size"));
        QCOMPARE(lines[1].left(50), QStringLiteral("folder/a-rather-long-name-that-goes-beyond-fifty-c"));
        QCOMPARE(lines[1].mid(50, 7), QStringLiteral("   1234"));
        QCOMPARE(lines[1].mid(59, 8), QStringLiteral("03/07/26"));
        QCOMPARE(lines[1].mid(69, 5), QStringLiteral(" 9:05"));
    }

    void testModeFindsDamage() {
        QVERIFY(cvtest::makeZip(m_zip, {{"a.txt", "stored bytes of the entry", 0, false, {}, 0, true}}));
        clsUnzipFiles unzip;
        unzip.setTestZip(true);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QVERIFY(listing(m_target).isEmpty());
        // One byte of the stored data changed: the checksum no longer fits.
        QByteArray bytes = readAll(m_zip);
        const qsizetype at = bytes.indexOf("stored bytes") + 3;
        bytes[at] = char(bytes[at] ^ 0x55);
        write(m_zip, bytes);
        QVERIFY(unzip.Unzip(m_zip, m_target) != PK_OK);
        unzip.setTestZip(false);
        QVERIFY(unzip.Unzip(m_zip, m_target) != PK_OK);
        QVERIFY(listing(m_target).isEmpty());
    }

    void aFullDiskLeavesTheFolderAsItWas() {
        QVERIFY(cvtest::makeZip(m_zip, {{"small.txt", "small"}, {"big.bin", QByteArray(200000, 'b')}}));
        write(m_target + "/small.txt", "old small");
        int code = PK_OK;
        {
            cvtest::FileSizeLimit full(50000);
            clsUnzipFiles unzip;
            code = unzip.Unzip(m_zip, m_target);
            QVERIFY2(unzip.GetLastMessage().contains("cannot be written"), qPrintable(unzip.GetLastMessage()));
        }
        QCOMPARE(code, int(PK_DISK));
        QCOMPARE(listing(m_target), QStringList{"small.txt"});
        QCOMPARE(readAll(m_target + "/small.txt"), QByteArray("old small"));
    }

    void extractUpdateFileDeletesTheArchiveAndReportsFailures() {
        InstallFolder() = m_target;
        cvtest::ScriptedMessages boxes;
        QVERIFY(cvtest::makeZip(m_target + "/Help.zip", {{"help/page.html", "<p>new</p>"}}));
        QVERIFY(ExtractUpdateFile("https://h/u/abcdHelp.zip"));
        QCOMPARE(listing(m_target), QStringList{"page.html"});
        QCOMPARE(boxes.count(), 0);

        QVERIFY(cvtest::makeZip(m_target + "/Bad.ZIP", {{"../evil.txt", "x"}}));
        QVERIFY(!ExtractUpdateFile("https://h/u/abcdBad.ZIP"));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(boxes.last().style, int(cv::vbExclamation));
        QVERIFY(boxes.last().text.contains("../evil.txt"));
        QCOMPARE(listing(m_target), QStringList{"page.html"});

        // Anything that is no archive stays as it came.
        write(m_target + "/notes.txt", "n");
        QVERIFY(ExtractUpdateFile("https://h/u/abcdnotes.txt"));
        QCOMPARE(listing(m_target), (QStringList{"notes.txt", "page.html"}));
    }

    void optionsOutOfRangeThrow() {
        clsUnzipFiles unzip;
        unzip.setMessageLevel(70000);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, unzip.Unzip(m_zip, m_target));
    }
};

QTEST_MAIN(TestUnzip)
#include "test_unzip.moc"
