/*
 * Runs the archive extractor on zip files made for each case and checks the return code, the
 * message and what is left in the target folder. Before each test or data row, init() gives it a
 * target folder of its own. The test then lays old files there, writes the archive to the shared
 * path m_zip, extracts, and compares names and bytes. Most archives come from makeZip; rawZip
 * builds the ones whose declared size or name has to be set byte by byte. A refused or failed
 * extraction must leave the old files as they were, with no partly written files beside them, so
 * the tests compare the whole folder listing as well as single files.
 */
#include <QtTest>

#include "platform/SafeFiles.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedMessages.h"
#include "support/TestFiles.h"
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

// Every entry of the folder, hidden ones included, with links marked.
QStringList listing(const QString& folder) {
    // QDir::System is what makes a link whose target is missing show up, and Hidden brings in dot
    // files such as a part file left behind. The order is by name with case counted, so
    // "Corvanta.lock" comes before "a.txt". Folders are named but not entered.
    QStringList names;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        names << fi.fileName() + (fi.isSymLink() ? QStringLiteral("@") : QString());
    return names;
}


// The bitwise CRC-32 that zip uses: it starts from all ones, takes the lowest bit first and is
// complemented at the end. The text "123456789" gives 0xCBF43926, and empty data gives 0. rawZip
// needs it so that its entries have a right checksum and are refused only for their size or name.
quint32 crc32Of(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= quint8(ch);
        // 0u - (crc & 1u) is a mask, all ones when the bit shifted out is 1 and zero otherwise, so
        // the polynomial is folded in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Zip fields have their low byte first, whatever the machine: 0x0800 is written as 00 08, and
// 0x04034b50 as 50 4b 03 04, which begins with "PK".
void put16(QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void put32(QByteArray& b, quint32 v) { put16(b, quint16(v & 0xFFFF)); put16(b, quint16(v >> 16)); }
void put64(QByteArray& b, quint64 v) { put32(b, quint32(v & 0xFFFFFFFFu)); put32(b, quint32(v >> 32)); }

// An archive written byte by byte, so that an entry can declare a size that
// libzip would never write: every entry is stored (method 0) with its sizes
// in a Zip64 extra field; `declared` overrides the uncompressed size.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    // Since 0 stands for the real size, an entry with data cannot be made to declare zero bytes.
    // The rows that test names use this to keep their sizes right.
    quint64 declared = 0; // 0: the data's own size
};
QByteArray rawZip(const QList<RawEntry>& entries) {
    QByteArray out;
    QByteArray central;
    for (const RawEntry& e : entries) {
        // Only the uncompressed size can be made false. The compressed size written beside it is
        // always that of the data, so the archive's layout stays readable up to the size check.
        const quint64 size = e.declared ? e.declared : quint64(e.data.size());
        const quint32 crc = crc32Of(e.data);
        // Taken before the entry is appended, because the central directory has to point at the
        // start of the local header. With "good.txt" holding "new good" first, the second entry
        // starts at 30 + 8 + 20 + 8 = 66.
        const quint32 offset = quint32(out.size());
        QByteArray local;
        // Version 45 is the one that knows Zip64, and flag 0x0800 marks the name as UTF-8, without
        // which the bytes of U+202E could be read in another character set. Method 0 means stored.
        put32(local, 0x04034b50); put16(local, 45); put16(local, 0x0800); put16(local, 0);
        // 0x21 is the DOS date 1 January 1980: day 1, plus month 1 shifted left by five bits. A
        // zero here would be month 0, which is no date.
        put16(local, 0); put16(local, 0x21); put32(local, crc);
        // All ones in both 32-bit size fields sends the reader to the Zip64 extra field for the
        // real values.
        put32(local, 0xFFFFFFFFu); put32(local, 0xFFFFFFFFu);
        put16(local, quint16(e.name.size())); put16(local, 20);
        local += e.name;
        // The extra field has id 1 and 16 bytes of content, which with its own 4-byte head makes
        // the 20 announced above. The uncompressed size must come before the compressed one.
        put16(local, 1); put16(local, 16); put64(local, size); put64(local, quint64(e.data.size()));
        out += local + e.data;
        put32(central, 0x02014b50); put16(central, 45); put16(central, 45); put16(central, 0x0800); put16(central, 0);
        put16(central, 0); put16(central, 0x21); put32(central, crc);
        put32(central, 0xFFFFFFFFu); put32(central, 0xFFFFFFFFu);
        put16(central, quint16(e.name.size())); put16(central, 28); put16(central, 0);
        // The entry's offset is also all ones, so it too is read from the extra field. That is why
        // the central one holds 24 bytes of content, 28 with its head, against 16 and 20 in the
        // local header.
        put16(central, 0); put16(central, 0); put32(central, 0); put32(central, 0xFFFFFFFFu);
        central += e.name;
        put16(central, 1); put16(central, 24); put64(central, size); put64(central, quint64(e.data.size())); put64(central, offset);
    }
    // Must be read before the central directory is appended, since the end record gives the place
    // where that directory begins.
    const quint32 centralOffset = quint32(out.size());
    out += central;
    // The plain 22-byte end record, with no comment. It has 16 bits for the count and 32 for size
    // and offset, enough for the few small entries used here.
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0);
    put16(out, quint16(entries.size())); put16(out, quint16(entries.size()));
    put32(out, quint32(central.size())); put32(out, centralOffset); put16(out, 0);
    return out;
}
} // namespace

class TestUnzip : public QObject {
    Q_OBJECT
private:
    // One temporary folder for the whole run, removed with the test object. Targets lie directly
    // in it, so an entry "../b.txt" that escaped would land at its top, where a test can look for
    // it.
    QTemporaryDir m_dir;
    QString m_target;
    QString m_zip;

private slots:
    void init() {
        // Function name and row tag together make the folder unique, so one row does not see
        // another's files. The row "link entry" gives
        // "install-hostileArchivesAreRefusedWholelink_entry"; a test without rows has no tag and
        // adds nothing.
        m_target = m_dir.filePath(QStringLiteral("install-%1").arg(QTest::currentTestFunction()) + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QDir().mkpath(m_target);
        m_zip = m_dir.filePath(QStringLiteral("update.zip"));
    }

    void entriesLandFlatUnderTheirLastName() {
        QVERIFY(cvtest::makeZip(m_zip, {{"dir/a.txt", "new a"}, {"dir/sub/", ""}, {"top.txt", "top"}, {"other/a.txt", "later a"}}));
        // The old text is longer than the new one, so a write into the old file without shortening
        // it would leave a tail and fail the comparison below.
        cvtest::writeFile(m_target + "/top.txt", "an older and longer top file");
        clsUnzipFiles unzip;
        unzip.setHonorDirectories(false);
        QCOMPARE(unzip.Unzip(m_zip, m_target + "/"), int(PK_OK));
        // Two entries of one name: the later one stays; nothing else is made.
        QCOMPARE(listing(m_target), (QStringList{"a.txt", "top.txt"}));
        QCOMPARE(cvtest::fileBytes(m_target + "/a.txt"), QByteArray("later a"));
        QCOMPARE(cvtest::fileBytes(m_target + "/top.txt"), QByteArray("top"));
    }

    // Each name must be refused with the folders dropped as well as kept. Flattening would turn
    // "dir/../../b.txt" into a harmless-looking "b.txt", so the check has to be made on the name
    // as the archive has it.
    void hostileArchivesAreRefusedWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("link");
        QTest::newRow("parent folder") << "../b.txt" << false;
        QTest::newRow("parent inside") << "dir/../../b.txt" << false;
        QTest::newRow("absolute") << "/abs/c.txt" << false;
        QTest::newRow("drive") << "C:\\abs\\c.txt" << false;
        QTest::newRow("backslash parent") << "..\\b.txt" << false;
        QTest::newRow("link entry") << "link.txt" << true;
        // The install's own files: its journal, its lock, the part and kept
        // files (in any folder), the journal's own part file.
        QTest::newRow("install journal") << ".tarnwick-install.journal" << false;
        QTest::newRow("install journal behind ./") << "./.tarnwick-install.journal" << false;
        QTest::newRow("install lock") << "dir/.tarnwick-install.lock" << false;
        QTest::newRow("part file in a folder") << "dir/.tarnwick-Ab12Cd.part" << false;
        QTest::newRow("kept file") << ".tarnwick-Ab12Cd.old" << false;
        QTest::newRow("journal's part file") << "..tarnwick-install.journal.Ab12Cd.part" << false;
    }
    void hostileArchivesAreRefusedWhole() {
        QFETCH(QString, name);
        QFETCH(bool, link);
        // A good entry comes first: it must not be written either.
        QVERIFY(cvtest::makeZip(m_zip, {{"good.txt", "good"}, {name, link ? QByteArray("/etc/passwd") : QByteArray("bad"), 0, link}}));
        cvtest::writeFile(m_target + "/good.txt", "old");
        clsUnzipFiles unzip;
        unzip.setHonorDirectories(false);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_BADERR));
        QCOMPARE(listing(m_target), QStringList{"good.txt"});
        QCOMPARE(cvtest::fileBytes(m_target + "/good.txt"), QByteArray("old"));
        // This is where "../b.txt" and "dir/../../b.txt" would land, one level above the target
        // folder.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("b.txt")));
        QVERIFY2(unzip.GetLastMessage().contains(name), qPrintable(unzip.GetLastMessage()));
        // The folders are not kept for it either.
        unzip.setHonorDirectories(true);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_BADERR));
        QCOMPARE(listing(m_target), QStringList{"good.txt"});
    }

    // The program folder's lock file stays the one the running programs
    // hold: an entry that lands on its name is passed over, the rest is
    // extracted. A name the file system keeps apart (another case, a file
    // in a folder of its own) is an ordinary file.
    void theLockFileIsPassedOver_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("honorDirectories");
        QTest::addColumn<QString>("writtenAs"); // empty: passed over
        QTest::newRow("its name") << "corvanta.lock" << false << "";
        QTest::newRow("behind ./") << "./corvanta.lock" << true << "";
        QTest::newRow("behind dot backslash") << ".\\corvanta.lock" << true << "";
        QTest::newRow("flattened from a folder") << "bin/corvanta.lock" << false << "";
        // The file here is called x.txt, but with folders kept its folder would need the lock
        // file's own name, so the entry is passed over by its first part.
        QTest::newRow("a folder of its name") << "corvanta.lock/x.txt" << true << "";
        // The same entry as the flattened row above. Only the folder setting differs, and with it
        // the path on disk that decides.
        QTest::newRow("kept in its folder") << "bin/corvanta.lock" << true << "bin/corvanta.lock";
        QTest::newRow("another case") << "Corvanta.lock" << false << "Corvanta.lock";
    }
    void theLockFileIsPassedOver() {
        QFETCH(QString, name);
        QFETCH(bool, honorDirectories);
        QFETCH(QString, writtenAs);
        const QString lock = m_target + "/corvanta.lock";
        cvtest::writeFile(lock, "");
        // The inode is remembered because a lock belongs to the file and not to its name. A new
        // file renamed into place would look the same by name, yet the running programs would
        // still hold the old one.
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(lock).constData(), &before), 0);
        QVERIFY(cvtest::makeZip(m_zip, {{"a.txt", "new a"}, {name, "the archive's lock"}}));
        clsUnzipFiles unzip;
        unzip.setHonorDirectories(honorDirectories);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QCOMPARE(cvtest::fileBytes(m_target + "/a.txt"), QByteArray("new a"));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(lock).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        // The inode check alone would miss a write into the existing file; the lock must also
        // still be empty.
        QCOMPARE(cvtest::fileBytes(lock), QByteArray());
        if (!writtenAs.isEmpty()) QCOMPARE(cvtest::fileBytes(m_target + "/" + writtenAs), QByteArray("the archive's lock"));
        QStringList expected{"a.txt", "corvanta.lock"};
        // listing() shows just the top level, so "bin/corvanta.lock" is expected as "bin", while
        // "Corvanta.lock" stands for itself.
        if (!writtenAs.isEmpty()) expected << writtenAs.section('/', 0, 0);
        expected.sort();
        QCOMPARE(listing(m_target), expected);
    }

    // Declared sizes that cannot be trusted and names that hide what they
    // are: refused whole, before a byte is written.
    void untrustworthyArchivesAreRefusedWhole_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<quint64>("declared");
        // As a signed 64-bit number this is -1, and adding 1 to it wraps to 0, so a sum of sizes
        // could slip under a limit. The next row is the smallest value that turns negative when
        // signed.
        QTest::newRow("size 2^64-1") << QByteArray("big.bin") << quint64(~0ULL);
        QTest::newRow("size 2^63") << QByteArray("big.bin") << quint64(1ULL << 63);
        QTest::newRow("size over the cap") << QByteArray("big.bin") << quint64(MaxExtractedBytes + 1);
        QTest::newRow("C0 control") << QByteArray("a\x01b.txt") << quint64(0);
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // "b" of the name is one.
        QTest::newRow("DEL") << QByteArray("a\x7f" "b.txt") << quint64(0);
        QTest::newRow("C1 U+0085") << QByteArray("a\xc2\x85" "b.txt") << quint64(0);
        // U+202E turns the text after it from right to left, so this .exe would be shown as
        // "evilexe.txt".
        QTest::newRow("U+202E") << QByteArray("evil\xe2\x80\xaetxt.exe") << quint64(0);
        QTest::newRow("U+2066") << QByteArray("a\xe2\x81\xa6" "b.txt") << quint64(0);
    }
    void untrustworthyArchivesAreRefusedWhole() {
        QFETCH(QByteArray, name);
        QFETCH(quint64, declared);
        QFile zip(m_zip);
        QVERIFY(zip.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bad entry really holds 300 bytes, and its checksum fits them. The good entry comes
        // first, so its old file would show whether writing began before the whole archive was
        // checked.
        zip.write(rawZip({{"good.txt", "new good"}, {name, QByteArray(300, 'x'), declared}}));
        zip.close();
        cvtest::writeFile(m_target + "/good.txt", "old good");
        clsUnzipFiles unzip;
        unzip.setHonorDirectories(false);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_BADERR));
        QCOMPARE(listing(m_target), QStringList{"good.txt"});
        QCOMPARE(cvtest::fileBytes(m_target + "/good.txt"), QByteArray("old good"));
        // The message shows a hidden character by its number, never the
        // character itself.
        for (const QChar c : unzip.GetLastMessage()) QVERIFY(c.unicode() != 0x202E && c.unicode() != 0x85);
    }

    // A target that cannot take its entry, met at the third entry: nothing
    // is replaced, every old file stays byte for byte.
    void aClashAtTheThirdEntryLeavesEveryOldFile_data() {
        QTest::addColumn<bool>("honorDirectories");
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("obstacle"); // "dir:" a folder, "file:" a file at that path
        QTest::newRow("folder where the file goes") << false << "c.txt" << "dir:c.txt";
        QTest::newRow("file where a folder goes") << true << "sub/c.txt" << "file:sub";
    }
    void aClashAtTheThirdEntryLeavesEveryOldFile() {
        QFETCH(bool, honorDirectories);
        QFETCH(QString, third);
        QFETCH(QString, obstacle);
        // The fourth entry would go in without trouble; it shows that extraction does not carry on
        // past the clash.
        QVERIFY(cvtest::makeZip(m_zip, {{"a.txt", "new a"}, {"b.txt", "new b"}, {third, "new c"}, {"d.txt", "new d"}}));
        const QByteArray oldA(5000, 'A');
        cvtest::writeFile(m_target + "/a.txt", oldA);
        cvtest::writeFile(m_target + "/b.txt", "old b");
        // The part after the colon is the path: "dir:c.txt" gives "c.txt" and "file:sub" gives
        // "sub".
        const QString at = m_target + "/" + obstacle.mid(obstacle.indexOf(':') + 1);
        if (obstacle.startsWith("dir:")) QVERIFY(QDir().mkpath(at));
        else cvtest::writeFile(at, "a file");
        const QStringList before = listing(m_target);
        clsUnzipFiles unzip;
        unzip.setHonorDirectories(honorDirectories);
        // The archive itself is sound and the target is at fault, hence PK_DISK and not the
        // PK_BADERR of a refused archive.
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_DISK));
        QVERIFY2(unzip.GetLastMessage().contains("stands where"), qPrintable(unzip.GetLastMessage()));
        QCOMPARE(listing(m_target), before);
        QCOMPARE(cvtest::fileBytes(m_target + "/a.txt"), oldA);
        QCOMPARE(cvtest::fileBytes(m_target + "/b.txt"), QByteArray("old b"));
    }

    // The sync before the files take their places fails: a failed write,
    // and the old files stay.
    void aFailedSyncReplacesNothing() {
        QVERIFY(cvtest::makeZip(m_zip, {{"a.txt", "new a"}, {"b.txt", "new b"}}));
        cvtest::writeFile(m_target + "/a.txt", "old a");
        // Behaves as a failing fsync does, with -1 returned and the reason in errno.
        cv::setSyncFunctionForTesting([](int) {
            errno = EIO;
            return -1;
        });
        clsUnzipFiles unzip;
        const int code = unzip.Unzip(m_zip, m_target);
        // Put back before the first comparison: a failed QCOMPARE leaves the function at once, and
        // the failing sync would then stay in force for the tests that follow.
        cv::setSyncFunctionForTesting(nullptr);
        QCOMPARE(code, int(PK_DISK));
        // b.txt had no old file, so its absence, and that of any part file, shows that the new
        // files were cleared away.
        QCOMPARE(listing(m_target), QStringList{"a.txt"});
        QCOMPARE(cvtest::fileBytes(m_target + "/a.txt"), QByteArray("old a"));
    }

    // The link has the name the entry lands on. Opening it for writing would change the file it
    // points to, outside the target, so the link itself has to give way to a plain file.
    void anExistingLinkIsReplacedNotFollowed() {
        const QString outside = m_dir.filePath("outside.txt");
        cvtest::writeFile(outside, "must stay");
        QVERIFY(QFile::link(outside, m_target + "/a.txt"));
        QVERIFY(cvtest::makeZip(m_zip, {{"dir/a.txt", "from the archive"}}));
        clsUnzipFiles unzip;
        unzip.setHonorDirectories(false);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QCOMPARE(cvtest::fileBytes(outside), QByteArray("must stay"));
        QVERIFY(!QFileInfo(m_target + "/a.txt").isSymLink());
        QCOMPARE(cvtest::fileBytes(m_target + "/a.txt"), QByteArray("from the archive"));
    }

    void aFolderThatIsALinkIsNotEntered() {
        const QString outside = m_dir.filePath("elsewhere");
        QDir().mkpath(outside);
        QVERIFY(QFile::link(outside, m_target + "/dir"));
        QVERIFY(cvtest::makeZip(m_zip, {{"dir/a.txt", "x"}}));
        clsUnzipFiles unzip; // folders kept
        // Which failure code comes back is left open; what counts is that the extraction does not
        // succeed and that nothing appears behind the link.
        QVERIFY(unzip.Unzip(m_zip, m_target) != PK_OK);
        QVERIFY(listing(outside).isEmpty());
    }

    void anEncryptedArchiveAsksOnceMasked() {
        if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) QSKIP("libzip without AES");
        // Both entries have the same password, and one answer is scripted: the answer to the first
        // question must serve for the second entry too.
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
        QCOMPARE(cvtest::fileBytes(m_target + "/two.txt"), QByteArray("second secret"));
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
        // The first entry needs no password and could be written at once. The empty listing below
        // shows that it waits until the encrypted ones can be read.
        QVERIFY(cvtest::makeZip(m_zip, {{"plain.txt", "plain"}, {"one.txt", "x", 0, false, "s3cret"},
                                        {"two.txt", "y", 0, false, "s3cret"}}));
        cvtest::ScriptedMessages scripted;
        // An empty answer is not scripted at all, and the box then counts as cancelled.
        if (!answer.isEmpty()) scripted.answerInput(answer);
        clsUnzipFiles unzip;
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(IZ_BADPWD));
        QCOMPARE(scripted.count(), boxes);
        QVERIFY(listing(m_target).isEmpty());
        // The next extraction asks again.
        scripted.answerInput("s3cret");
        // The same object is used again, so a refused password must not be kept from the run
        // before: one more box appears, two in all.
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
        cvtest::writeFile(m_target + "/a.txt", "old");
        QVERIFY(cvtest::makeZip(m_zip, {{"a.txt", "new"}, {"b.txt", "b"}}));
        cvtest::ScriptedMessages boxes;
        // A row with answer 0 expects no question, so none is scripted.
        if (answer) boxes.answer(answer);
        clsUnzipFiles unzip;
        unzip.setOverWriteFiles(overwrite);
        unzip.setPromptOverwrite(prompt);
        // Every code up to PK_WARN passes, so the test leaves open whether a file kept back counts
        // as a warning. The next entry, b.txt, must arrive in each row, also after a No.
        QVERIFY(unzip.Unzip(m_zip, m_target) <= PK_WARN);
        QCOMPARE(cvtest::fileBytes(m_target + "/a.txt"), result);
        QCOMPARE(cvtest::fileBytes(m_target + "/b.txt"), QByteArray("b"));
        QCOMPARE(boxes.count(), questions);
        if (questions) {
            QCOMPARE(boxes.last().text, QStringLiteral("Overwrite a.txt?"));
            QCOMPARE(boxes.last().style, int(cv::vbYesNoCancel | cv::vbExclamation));
        }
    }

    void newerOnlyKeepsNewerFiles() {
        const time_t old = 1'600'000'000; // 2020
        // Only stale.txt is given the old time in the archive. Its local copy is written during
        // the test and is therefore newer.
        QVERIFY(cvtest::makeZip(m_zip, {{"stale.txt", "archive", old}, {"fresh.txt", "archive"}, {"new.txt", "archive"}}));
        cvtest::writeFile(m_target + "/stale.txt", "local");
        cvtest::writeFile(m_target + "/fresh.txt", "local");
        const QByteArray stale = QFile::encodeName(m_target + "/fresh.txt");
        // Access time first, then modification time. fresh.txt is put back to 2020 so that the
        // archive's entry is the newer one; new.txt has no local file to be compared with.
        const struct timespec times[2] = {{old, 0}, {old, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, stale.constData(), times, 0), 0);
        clsUnzipFiles unzip;
        unzip.setExtractOnlyNewer(true);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QCOMPARE(cvtest::fileBytes(m_target + "/stale.txt"), QByteArray("local"));  // the local one is newer
        QCOMPARE(cvtest::fileBytes(m_target + "/fresh.txt"), QByteArray("archive")); // the archive's is newer
        QCOMPARE(cvtest::fileBytes(m_target + "/new.txt"), QByteArray("archive"));
    }

    void listsWithoutWriting() {
        // Minutes with zero seconds survive the two-second steps of zip times. The single-digit
        // month, day and hour show the padding: zeros in the date, a space before the hour.
        const QDateTime when(QDate(2026, 3, 7), QTime(9, 5));
        QVERIFY(cvtest::makeZip(m_zip, {{"folder/a-rather-long-name-that-goes-beyond-fifty-characters.txt", QByteArray(1234, 'x'), when.toSecsSinceEpoch()}}));
        clsUnzipFiles unzip;
        unzip.setExtractList(1);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QVERIFY(listing(m_target).isEmpty());
        const QStringList lines = unzip.Listing().split("\r\n");
        // Each line ends in CR LF, also the last, so the split yields an empty third piece.
        QCOMPARE(lines.size(), 3); // header, one entry, and the end of the last line
        QCOMPARE(lines[0].size(), 80);
        QCOMPARE(lines[0].mid(0, 9), QStringLiteral("Filename:"));
        QCOMPARE(lines[0].mid(52, 4), QStringLiteral("Size"));
        // The name column is cut at 50 characters. The size follows right-aligned in seven, the
        // date begins at column 59 and the time at 69, counted from 0.
        QCOMPARE(lines[1].left(50), QStringLiteral("folder/a-rather-long-name-that-goes-beyond-fifty-c"));
        QCOMPARE(lines[1].mid(50, 7), QStringLiteral("   1234"));
        QCOMPARE(lines[1].mid(59, 8), QStringLiteral("03/07/26"));
        QCOMPARE(lines[1].mid(69, 5), QStringLiteral(" 9:05"));
    }

    void testModeFindsDamage() {
        // The last field keeps the data uncompressed, so that its text can be found in the raw
        // archive and changed there.
        QVERIFY(cvtest::makeZip(m_zip, {{"a.txt", "stored bytes of the entry", 0, false, {}, 0, true}}));
        clsUnzipFiles unzip;
        unzip.setTestZip(true);
        QCOMPARE(unzip.Unzip(m_zip, m_target), int(PK_OK));
        QVERIFY(listing(m_target).isEmpty());
        // One byte of the stored data changed: the checksum no longer fits.
        QByteArray bytes = cvtest::fileBytes(m_zip);
        // Three past the start is the "r" of "stored"; XOR with 0x55 turns 0x72 into 0x27. Only
        // the data changes, so the names and sizes still read well and the checksum alone gives
        // the damage away.
        const qsizetype at = bytes.indexOf("stored bytes") + 3;
        bytes[at] = char(bytes[at] ^ 0x55);
        cvtest::writeFile(m_zip, bytes);
        QVERIFY(unzip.Unzip(m_zip, m_target) != PK_OK);
        unzip.setTestZip(false);
        // A real extraction must find the damage as well, without a test run before it, and leave
        // no file.
        QVERIFY(unzip.Unzip(m_zip, m_target) != PK_OK);
        QVERIFY(listing(m_target).isEmpty());
    }

    void aFullDiskLeavesTheFolderAsItWas() {
        QVERIFY(cvtest::makeZip(m_zip, {{"small.txt", "small"}, {"big.bin", QByteArray(200000, 'b')}}));
        cvtest::writeFile(m_target + "/small.txt", "old small");
        int code = PK_OK;
        {
            // The limit lies between the two entries: 5 bytes fit, 200000 do not. The failure
            // therefore comes after small.txt could be written, and its old file must still stay.
            // The archive is made before the limit applies, and the block ends it before the
            // folder is compared.
            cvtest::FileSizeLimit full(50000);
            clsUnzipFiles unzip;
            code = unzip.Unzip(m_zip, m_target);
            QVERIFY2(unzip.GetLastMessage().contains("cannot be written: the disk is full"),
                     qPrintable(unzip.GetLastMessage()));
        }
        QCOMPARE(code, int(PK_DISK));
        QCOMPARE(listing(m_target), QStringList{"small.txt"});
        QCOMPARE(cvtest::fileBytes(m_target + "/small.txt"), QByteArray("old small"));
    }

    void extractUpdateFileDeletesTheArchiveAndReportsFailures() {
        InstallFolder() = m_target;
        cvtest::ScriptedMessages boxes;
        QVERIFY(cvtest::makeZip(m_target + "/Help.zip", {{"help/page.html", "<p>new</p>"}}));
        QVERIFY(ExtractUpdateFile("https://h/u/abcdHelp.zip"));
        // Help.zip lay in this same folder, so the listing also proves that the archive was
        // deleted. Its name is the last part of the address without the first four characters:
        // "abcdHelp.zip" gives "Help.zip".
        QCOMPARE(listing(m_target), QStringList{"page.html"});
        QCOMPARE(boxes.count(), 0);

        // The ending is in capitals to show that case does not matter in telling an archive. A
        // refused archive is deleted too, as the listing below shows.
        QVERIFY(cvtest::makeZip(m_target + "/Bad.ZIP", {{"../evil.txt", "x"}}));
        QVERIFY(!ExtractUpdateFile("https://h/u/abcdBad.ZIP"));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(boxes.last().style, int(cv::vbExclamation));
        QVERIFY(boxes.last().text.contains("../evil.txt"));
        QCOMPARE(listing(m_target), QStringList{"page.html"});

        // Anything that is no archive stays as it came.
        cvtest::writeFile(m_target + "/notes.txt", "n");
        QVERIFY(ExtractUpdateFile("https://h/u/abcdnotes.txt"));
        QCOMPARE(listing(m_target), (QStringList{"notes.txt", "page.html"}));
    }

    // Others run Corvanta from the folder an update writes: what it adds is
    // readable by them, and a program runnable, whatever the archive carried
    // (one made on Windows has no Unix bits; one made elsewhere may keep a
    // file to its maker) and the installing user's umask. A replaced file
    // keeps its mode. The archive's folders are flattened all the same.
    void anUpdatesFilesAreReadableByThoseWhoRunIt() {
        InstallFolder() = m_target;
        cvtest::ScriptedMessages boxes;
        const auto dos = [](const char* name, const QByteArray& data) {
            ZipEntry e{name, data};
            e.dos = true;
            return e;
        };
        const auto unix = [](const char* name, const QByteArray& data, mode_t mode) {
            ZipEntry e{name, data};
            e.mode = mode;
            return e;
        };
        // Three modes that differ from what a new file would get (644, or 755 for a program), so a
        // replaced file that lost its own mode would be noticed.
        const QList<QPair<QString, mode_t>> replaced = {{"tips.txt", 0640}, {"notes.txt", 0600}, {"corvanta", 0750}};
        for (const auto& [name, mode] : replaced) {
            cvtest::writeFile(m_target + "/" + name, "old " + name.toUtf8());
            QCOMPARE(::chmod(QFile::encodeName(m_target + "/" + name).constData(), mode), 0);
        }
        // The tarnwick entry holds plain text and no Unix bits, so its name must make it runnable;
        // backup-helper has only its "#!" line to tell. The 0600 of readme.txt is widened to 644
        // and the 0700 of tool to 755.
        QVERIFY(cvtest::makeZip(m_target + "/Update.zip",
                                {dos("help/page.html", "<p>new</p>"), unix("readme.txt", "read me", 0600),
                                 dos("tips.txt", "new tips"), dos("notes.txt", "new notes"),
                                 dos("bin/corvanta", "the main program"), dos("tarnwick", "the update program"),
                                 dos("lib/libcv_core.so", "\x7f" "ELF\x02\x01\x01 a library"),
                                 dos("backup-helper", "#!/bin/sh\necho\n"), unix("tool", "a tool", 0700)}));
        // Under this mask a file asked for with 0644 would come out as 0600, so the expected modes
        // need more than a plain create. The mask holds for the whole process and is put back
        // before a check can leave the function.
        const mode_t mask = ::umask(077);
        const bool extracted = ExtractUpdateFile("https://h/u/abcdUpdate.zip");
        ::umask(mask);
        QVERIFY(extracted);
        QCOMPARE(boxes.count(), 0);

        const QStringList expected = {"backup-helper 755", "corvanta 750", "libcv_core.so 755", "notes.txt 600",
                                      "page.html 644",     "readme.txt 644", "tarnwick 755",      "tips.txt 640",
                                      "tool 755"};
        QStringList modes;
        for (const QString& name : listing(m_target)) {
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(m_target + "/" + name).constData(), &st), 0);
            // Masking drops the file type bits, so a plain file's 0100644 is shown as "644".
            modes << name + " " + QString::number(st.st_mode & 07777, 8);
        }
        QCOMPARE(modes, expected);
        QCOMPARE(cvtest::fileBytes(m_target + "/corvanta"), QByteArray("the main program"));
    }

    void optionsOutOfRangeThrow() {
        clsUnzipFiles unzip;
        // The setter takes the value without complaint, as it stands outside the check for the
        // exception; the range is looked at when Unzip runs. This test makes no archive of its
        // own.
        unzip.setMessageLevel(70000);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, unzip.Unzip(m_zip, m_target));
    }
};

QTEST_MAIN(TestUnzip)
#include "test_unzip.moc"
