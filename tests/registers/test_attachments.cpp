// A transaction's attachments and keywords from the register's pop-up
// menu, on a real data file and real files: attaching (with and without
// the store), a second attach of the same file, opening through the
// desktop, Remove All deleting only the program's own copies, the failure
// roads, and the keyword ticks against the link table.
#include <QtTest>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/ModCorvanta.h"
#include "platform/Desktop.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/SafeFiles.h"
#include "platform/ui/ListView.h"
#include "registers/RegisterPane.h"
#include "registers/TransactionAttachments.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

#include "PaneFixture.h"
#include "RegisterTestHost.h"

using namespace cv;

namespace {

// Takes the place of the program's desktop for as long as it lives and notes which files would
// have been opened, so no outside program starts. setDesktop hands back the desktop it replaces,
// and the destructor puts that one back, so two of these must end in the reverse order of their
// creation. Setting accept to false plays a desktop with no program for the file.
class RecordingDesktop : public IDesktop {
public:
    RecordingDesktop() { m_previous = setDesktop(this); }
    ~RecordingDesktop() override { setDesktop(m_previous); }
    bool openUrl(const QUrl& url) override {
        // Noted before the answer is given, so refused attempts are counted too; withoutTheStore
        // relies on that.
        opened << url.toLocalFile();
        return accept;
    }
    bool startProgram(const QString&, const QStringList&, const QString&) override { return false; }
    bool accept = true;
    QStringList opened;

private:
    IDesktop* m_previous = nullptr;
};

// Makes missing parent folders first, because QFile does not create them. A failing QVERIFY leaves
// only this helper, not the test that called it. The file is closed on return, so the bytes are on
// hand for the code under test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Hidden entries are left out because the menus hide their fixed entries when these do not apply.
// The text is taken raw, so an escaped ampersand shows as "&&", and a ticked entry gets " [x]".
QStringList visibleCaptions(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        if (a->isVisible()) out << (a->isSeparator() ? QString("-") : a->text() + (a->isChecked() ? " [x]" : ""));
    return out;
}

} // namespace

// Each test works on the shared data file and on real files in its folder. init() restores the
// ledger, the settings and an empty store; a Pane then shows the register of account 1 with one
// transaction selected, and the test calls the menu commands by their index. Results are read from
// the tables, the store folder and the recorded boxes.
class TestAttachments : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;

    // The order of the members matters: they are built from top to bottom, and each later one is
    // handed earlier ones. Destruction runs the other way, so the menus go before the register and
    // the register before its window and host.
    struct Pane {
        cvtest::RegisterTestHost host;
        QWidget window;
        RegisterPane reg{host, &window};
        TransactionAttachments menus{host, reg};
        // The number is a transaction id, and the register's keys are that id with a star, such as
        // "11*". The account has to be set before TransactionShow, and the old selection cleared
        // so that only the wanted row is selected.
        explicit Pane(int row) {
            window.resize(1000, 500);
            reg.resize(1000, 500);
            mod::CurrentAccountID = 1;
            reg.TransactionShow();
            reg.lvBank->clearSelection();
            reg.lvBank->setSelectedItem(reg.lvBank->findKey(QString::number(row) + "*"));
        }
    };
    // The data file's folder already ends in a separator, so the name is simply added to it.
    QString store() const { return m_file->folder() + "FileStore"; }
    int rows(const QString& sql) { return int(m_file->number(sql)); }

private slots:
    void initTestCase() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
    }
    void cleanupTestCase() { m_file.reset(); }
    // withoutTheStore and failureRoads leave changed settings behind, so these are set again for
    // each test. The store is removed and made anew because several tests count the files in it.
    void init() {
        cvtest::writePaneLedger();
        mod::DataFolder = m_file->folder();
        mod::UseFileStore = true;
        mod::CurrentAccountClosed = false;
        QDir(store()).removeRecursively();
        QDir().mkpath(store());
    }

    void menuOfFiles() {
        Pane p(11);
        p.menus.SetAttachmentMenu(11);
        // Transaction 11 has no attachments, so Remove All and the separator are hidden.
        QCOMPARE(visibleCaptions(p.reg.mnuTransAttach), QStringList{"Attach..."});
        // A single ampersand in a menu text marks a shortcut letter in Qt. The file name has to
        // appear as "A&&B.txt" to be shown with its ampersand.
        DataConnection().Execute("INSERT INTO tblAttachments (TransactionID, AttachmentFile, AttachmentPath, AttachmentStore) "
                                 "VALUES (12, 'A&B.txt', '/elsewhere/A&B.txt', '')");
        p.menus.SetAttachmentMenu(12);
        // These positions are the indexes given to Attachments(): 0 attaches, 1 removes all, 2 is
        // the separator and the files start at 3.
        QCOMPARE(visibleCaptions(p.reg.mnuTransAttach),
                 (QStringList{"Attach...", "Remove All...", "-", "receipt.pdf", "A&&B.txt"}));
        // Back on a transaction without files, the file entries are deleted and not merely hidden:
        // only the three fixed actions remain. Otherwise each call would make the menu longer.
        p.menus.SetAttachmentMenu(11);
        QCOMPARE(p.reg.mnuTransAttach->actions().size(), 3);
    }

    void attachOpenAndRemove() {
        cvtest::ScriptedMessages script;
        RecordingDesktop desktop;
        // The apostrophe checks that the name reaches the table unharmed when the row is written
        // and looked up.
        const QString original = m_file->folder() + "docs/it's.pdf";
        writeFile(original, "%PDF-1.4 statement");
        Pane p(11);
        // The file to choose is queued beforehand, because Attachments(0) asks for it during the
        // call.
        script.answerFile(original);
        p.menus.Attachments(0);
        QCOMPARE(rows("SELECT COUNT(*) FROM tblAttachments WHERE TransactionID = 11"), 1);
        QCOMPARE(m_file->text("SELECT AttachmentFile FROM tblAttachments WHERE TransactionID = 11"), QString("it's.pdf"));
        QCOMPARE(m_file->text("SELECT AttachmentPath FROM tblAttachments WHERE TransactionID = 11"), original);
        const QString stored = m_file->text("SELECT AttachmentStore FROM tblAttachments WHERE TransactionID = 11");
        // The store's copy keeps the extension, by which a desktop commonly picks the program to
        // open it.
        QVERIFY(stored.endsWith(".pdf"));
        QFile copy(store() + "/" + stored);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("%PDF-1.4 statement"));
        copy.close();
        // The register was rebuilt: the row shows the attachment and is selected again.
        QCOMPARE(p.reg.lvBank->findKey("11*")->smallIcon(), QString("ATTACH"));
        QCOMPARE(p.reg.lvBank->selectedItem()->key(), QString("11*"));

        // The same file again: no second row and no second copy.
        script.answerFile(original);
        p.menus.Attachments(0);
        QCOMPARE(rows("SELECT COUNT(*) FROM tblAttachments WHERE TransactionID = 11"), 1);
        QCOMPARE(QDir(store()).entryList(QDir::Files).size(), 1);

        // Opening goes to the stored copy.
        p.menus.SetAttachmentMenu(11);
        p.menus.Attachments(3);
        QCOMPARE(desktop.opened, QStringList{QFileInfo(store() + "/" + stored).absoluteFilePath()});

        // A stored name that leaves the store is never followed.
        writeFile(m_file->folder() + "x", "not ours");
        DataConnection().Execute("INSERT INTO tblAttachments (TransactionID, AttachmentFile, AttachmentPath, AttachmentStore) "
                                 "VALUES (11, 'x', '/nowhere/x', '../x')");
        desktop.opened.clear();
        p.menus.SetAttachmentMenu(11);
        // Index 4 is the second file, the row with "../x". Neither that path nor the missing
        // original may reach the desktop.
        p.menus.Attachments(4);
        QVERIFY(desktop.opened.isEmpty());
        // Remove All deletes both rows and the copy in the store. The file beside the store and
        // the user's original must outlast it, though a row names each of them.
        p.menus.Attachments(1);
        QCOMPARE(rows("SELECT COUNT(*) FROM tblAttachments WHERE TransactionID = 11"), 0);
        QVERIFY(QDir(store()).entryList(QDir::Files).isEmpty());
        QVERIFY(QFile::exists(m_file->folder() + "x"));
        QVERIFY(QFile::exists(original));
        QCOMPARE(visibleCaptions(p.reg.mnuTransAttach), QStringList{"Attach..."});
        // Only file choosers were shown, so neither the refused open nor Remove All put up a
        // message.
        for (const cvtest::RecordedBox& box : script.boxes()) QCOMPARE(box.kind, QString("file"));
    }

    // A new data file has no store folder: the first attached file makes it,
    // readable by the user alone, and goes into it.
    void theFirstFileMakesTheStore() {
        cvtest::ScriptedMessages script;
        // init() has just made the folder, so it is taken away again to get the state of a new
        // data file.
        QDir(store()).removeRecursively();
        const QString original = m_file->folder() + "docs/first.pdf";
        writeFile(original, "first");
        Pane p(11);
        script.answerFile(original);
        p.menus.Attachments(0);
        for (const cvtest::RecordedBox& box : script.boxes()) QCOMPARE(box.kind, QString("file"));
        QVERIFY(QFileInfo(store()).isDir());
        // Qt reports the rights of the owner and of the current user separately. With both sets
        // masked out nothing may be left, which means no rights for the group or others.
        QCOMPARE(QFileInfo(store()).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::Permissions());
        const QString stored = m_file->text("SELECT AttachmentStore FROM tblAttachments WHERE TransactionID = 11");
        QFile copy(store() + "/" + stored);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("first"));
    }

    void withoutTheStore() {
        cvtest::ScriptedMessages script;
        RecordingDesktop desktop;
        desktop.accept = false;
        mod::UseFileStore = false;
        // The name has no extension, so the code also has to cope with a file that has none.
        const QString original = m_file->folder() + "docs/plain";
        writeFile(original, "no extension");
        Pane p(11);
        script.answerFile(original);
        p.menus.Attachments(0);
        QCOMPARE(m_file->text("SELECT AttachmentStore FROM tblAttachments WHERE TransactionID = 11"), QString());
        QVERIFY(QDir(store()).entryList(QDir::Files).isEmpty());
        // No program for it: both verbs tried, then the user is told.
        p.menus.SetAttachmentMenu(11);
        p.menus.Attachments(3);
        // The first refusal does not end the attempt: the desktop is asked twice before the
        // message appears.
        QCOMPARE(desktop.opened.size(), 2);
        QCOMPARE(script.last().text, QString("There is no associated application with the selected file"));
        QCOMPARE(script.last().title, QString("Can not display Attachment"));
        // Cancelled: nothing attached.
        script.answerFile(QString());
        p.menus.Attachments(0);
        QCOMPARE(rows("SELECT COUNT(*) FROM tblAttachments WHERE TransactionID = 11"), 1);
    }

    void failureRoads() {
        cvtest::ScriptedMessages script;
        const QString original = m_file->folder() + "docs/bill.pdf";
        writeFile(original, "bill");
        Pane p(11);
        // The store folder cannot be made: a file of that name is in its way
        // (which stops the owner of any folder, root too).
        QDir(store()).removeRecursively();
        // An ordinary file now holds the store's name, so no folder can be made there. It must
        // come through unchanged, which is why its bytes are read back below.
        writeFile(store(), "in the way");
        script.answerFile(original);
        p.menus.Attachments(0);
        QCOMPARE(script.last().title, QString("Error Occured"));
        QCOMPARE(script.last().text,
                 QString("The attachment folder " + QDir::toNativeSeparators(store()) + " does not exist"));
        QCOMPARE(rows("SELECT COUNT(*) FROM tblAttachments WHERE TransactionID = 11"), 0);
        QFile inTheWay(store());
        QVERIFY(inTheWay.open(QIODevice::ReadOnly));
        QCOMPARE(inTheWay.readAll(), QByteArray("in the way"));
        inTheWay.close();
        // Clears the name again; mkpath could not make the folder while a file has it.
        QVERIFY(QFile::remove(store()));

        // The row cannot be written: the copy made for it goes too.
        QDir().mkpath(store());
        // RAISE(ABORT) makes SQLite refuse the insert with this text. The file is copied before
        // the row is written, so this failure would leave a copy that no row names unless it is
        // removed again.
        DataConnection().Execute("CREATE TRIGGER noAttach BEFORE INSERT ON tblAttachments "
                                 "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
        script.answerFile(original);
        p.menus.Attachments(0);
        // Dropped before the checks, since a failing check leaves the test at once and the trigger
        // would stay in the data file that later tests share.
        DataConnection().Execute("DROP TRIGGER noAttach");
        QVERIFY(script.last().text.contains("the disk is full"));
        QVERIFY(QDir(store()).entryList(QDir::Files).isEmpty());

        // A closed account is refused before anything happens.
        mod::CurrentAccountClosed = true;
        p.menus.Attachments(0);
        p.menus.Keywords(0);
        QCOMPARE(script.last().text, QString("This Account is closed, Items cannot be amended"));
        QCOMPARE(script.last().title, QString("Amend Item"));
    }

    // A large file (here 2 GB, sparse) goes into the store with its progress
    // in the status bar and the windows drawn meanwhile (the event loop
    // runs: a timer fires while the bar is up); the store's copy keeps the
    // file's holes. One whose bytes do not fit in the free space left is
    // refused before anything is copied, both sizes named.
    void aLargeFileIsCopiedWithItsProgress() {
        cvtest::ScriptedMessages script;
        const QString original = m_file->folder() + "docs/disk image.img";
        QDir().mkpath(m_file->folder() + "docs");
        // The cast comes before the shift because 2 << 30 is 2,147,483,648, one more than a 32-bit
        // int can hold.
        const qint64 size = qint64(2) << 30;
        {
            QFile f(original);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Setting the size writes no data, so the file is one long hole on file systems that
            // support it. The four bytes written at size - 4 fill the end without making it
            // longer.
            QVERIFY(f.resize(size));
            QVERIFY(f.seek(size - 4));
            f.write("tail");
        }
        Pane p(11);
        // A known text in the status bar, so that its return after the copy can be checked.
        p.host.status = "Ready";
        int ticksWhileShown = 0;
        QTimer timer;
        // A timer with interval 0 fires whenever the event loop runs. Ticks counted while the
        // progress is shown can only come from events handled during the copy.
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, [&] { ticksWhileShown += p.host.progressShown ? 1 : 0; });
        timer.start();
        script.answerFile(original);
        p.menus.Attachments(0);
        timer.stop();
        for (const auto& box : script.boxes()) QVERIFY2(box.kind != "msgbox", qPrintable(box.text));
        QVERIFY(ticksWhileShown > 0);
        QVERIFY(!p.host.progressValues.isEmpty());
        QCOMPARE(p.host.progressValues.last(), 100);
        QVERIFY(!p.host.progressShown);
        QCOMPARE(p.host.status, QString("Ready"));
        const QString stored = store() + "/" + m_file->text("SELECT AttachmentStore FROM tblAttachments WHERE TransactionID = 11");
        QCOMPARE(QFileInfo(stored).size(), size);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(stored).constData(), &st), 0);
        // st_blocks counts units of 512 bytes. The 2 GB copy must take less than 1 MB on disk,
        // that is fewer than 2,048 blocks, which holds only if its holes were kept.
        QVERIFY(qint64(st.st_blocks) * 512 < (qint64(1) << 20));

        // No room for a file of 3 MB of data.
        const QString statement = m_file->folder() + "docs/statement.pdf";
        writeFile(statement, QByteArray(3 << 20, 's'));
        // The file has 3 << 20 = 3,145,728 bytes and the free space is given as 1 << 20 =
        // 1,048,576, which the message must show as 3.0 MB and 1.0 MB.
        setFreeSpaceFunctionForTesting([](const QString&) { return qint64(1) << 20; });
        script.answerFile(statement);
        p.menus.Attachments(0);
        // Put back before the checks, so that a failing one does not leave later tests with a full
        // disk.
        setFreeSpaceFunctionForTesting(nullptr);
        QCOMPARE(script.last().title, QString("Error Occured"));
        QVERIFY2(script.last().text.contains("the disk is full (3.0 MB needed, 1.0 MB free)"), qPrintable(script.last().text));
        QCOMPARE(rows("SELECT COUNT(*) FROM tblAttachments WHERE TransactionID = 11"), 1);
        // Hidden files are listed too, so a partial copy under a dot name would be noticed. The
        // one file is the copy of the disk image.
        QCOMPARE(QDir(store()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A pipe chosen to attach is refused at once, with the store and
    // without: nothing is attached and nothing copied. (Should the program
    // wait in the pipe's open, a writer comes after three seconds, so the
    // test fails rather than hangs.)
    void aPipeIsRefusedAtOnce_data() {
        QTest::addColumn<bool>("useStore");
        QTest::newRow("with the store") << true;
        QTest::newRow("without the store") << false;
    }
    void aPipeIsRefusedAtOnce() {
        QFETCH(bool, useStore);
        mod::UseFileStore = useStore;
        // The name looks like any document, so only the file's type can give the pipe away.
        const QString pipe = m_file->folder() + "docs/statement.pdf";
        QDir().mkpath(m_file->folder() + "docs");
        // mkfifo fails when the name exists, and the large file test leaves a statement.pdf in
        // this folder.
        QFile::remove(pipe);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        std::atomic<bool> done{false};
        // Opening a pipe for reading waits until someone opens it for writing. This thread looks
        // every 20 ms whether the call has returned and after 3 seconds opens the pipe to release
        // it.
        std::thread writer([&done, name = QFile::encodeName(pipe)] {
            QElapsedTimer waited;
            waited.start();
            while (!done && waited.elapsed() < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (done) return;
            // O_NONBLOCK makes this open fail at once when nobody is reading; without it the
            // thread itself could wait for ever.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        });
        cvtest::ScriptedMessages script;
        Pane p(11);
        script.answerFile(pipe);
        QElapsedTimer clock;
        clock.start();
        p.menus.Attachments(0);
        // Read before the thread is joined, so that its last sleep of up to 20 ms is not counted.
        const qint64 took = clock.elapsed();
        // Set before join, which would otherwise wait out the 3 seconds. No check may stand
        // between the start of the thread and join: leaving early would destroy a running
        // std::thread, and that ends the program.
        done = true;
        writer.join();
        QVERIFY2(took < 1000, qPrintable(QString::number(took)));
        QCOMPARE(script.last().title, QString("Error Occured"));
        QCOMPARE(script.last().text, "The file " + pipe + " cannot be attached: it is not a plain file.");
        QCOMPARE(rows("SELECT COUNT(*) FROM tblAttachments WHERE TransactionID = 11"), 0);
        QVERIFY(QDir(store()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QFile::remove(pipe);
    }

    void keywordTicksFollowTheLinks() {
        Pane p(11);
        p.menus.SetKeywordMenu(11);
        // With no keywords in the table the menu still needs an entry. "None" takes index 0, and
        // choosing it must not write a link.
        QCOMPARE(visibleCaptions(p.reg.mnuTransTag), QStringList{"None"});
        p.menus.Keywords(0);
        QCOMPARE(rows("SELECT COUNT(*) FROM tblKeywordLink"), 0);

        // The names are not in alphabetical order, so the menu compared below also shows that they
        // appear in the order they were added.
        for (const char* k : {"Tax", "Holiday", "Work"})
            DataConnection().Execute("INSERT INTO tblKeywords (Keyword) VALUES (?)", {QString::fromLatin1(k)});
        DataConnection().Execute("INSERT INTO tblKeywordLink (KeywordID, TransactionID) "
                                 "SELECT KeywordID, 11 FROM tblKeywords WHERE Keyword = 'Tax'");
        // A link of another transaction: it must not tick Work for transaction 11, and it must
        // still be there after the changes.
        DataConnection().Execute("INSERT INTO tblKeywordLink (KeywordID, TransactionID) "
                                 "SELECT KeywordID, 12 FROM tblKeywords WHERE Keyword = 'Work'");
        p.menus.SetKeywordMenu(11);
        QCOMPARE(visibleCaptions(p.reg.mnuTransTag), (QStringList{"Tax [x]", "Holiday", "Work"}));
        // Each call turns the link of the keyword at that position over: a missing one is added,
        // an existing one deleted.
        p.menus.Keywords(1);   // Holiday: linked now
        p.menus.Keywords(0);   // Tax: unlinked
        QCOMPARE(m_file->text("SELECT k.Keyword FROM tblKeywordLink l INNER JOIN tblKeywords k "
                              "ON k.KeywordID = l.KeywordID WHERE l.TransactionID = 11"),
                 QString("Holiday"));
        // The query above reads a single value, so the number of links is checked as well.
        QCOMPARE(rows("SELECT COUNT(*) FROM tblKeywordLink WHERE TransactionID = 11"), 1);
        QCOMPARE(rows("SELECT COUNT(*) FROM tblKeywordLink WHERE TransactionID = 12"), 1);
        p.menus.SetKeywordMenu(11);
        QCOMPARE(visibleCaptions(p.reg.mnuTransTag), (QStringList{"Tax", "Holiday [x]", "Work"}));
    }
};

QTEST_MAIN(TestAttachments)
#include "test_attachments.moc"
