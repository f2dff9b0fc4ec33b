// The File commands that change the open data file (New, Archive, Save As,
// Validate) on real encrypted files, with the main window open, and the
// login before a statement import from the command line.
#include <QtTest>

#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "platform/SafeFiles.h"
#include "datafile/DataFile.h"
#include "datafile/TransferFile.h"
#include "shell/FileCommands.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "shell/FrmArchive.h"
#include "shell/FrmMain.h"
#include "shell/FrmPassword.h"
#include "shell/ProgramEnd.h"
#include "shell/Composition.h"
#include "shell/ShellStart.h"
#include "shell/Startup.h"
#include "store/clsCorvanta.h"
#include "support/AnotherUser.h"
#include "support/DataFileFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LockHolder.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "support/TestFiles.h"
#include "support/WriteLockHolder.h"
#include "datafile/Backup.h"
#include "MainWindowParts.h"

using namespace cv;
using cvtest::setting;
using cvtest::putSetting;

namespace {

ino_t inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A number from another data file, opened with the same password.
double numberIn(const QString& path, const QString& password, const QString& sql) {
    db::Connection c;
    c.Open(db::connectionString(path, password));
    db::Recordset rs;
    rs.Open(sql, c, db::adOpenStatic, db::adLockReadOnly);
    return rs.Eof() ? -1 : rs.Fields(0).Value().toDouble();
}

// Every transaction of another data file, as text: its committed rows.
QString transactionsIn(const QString& path, const QString& password) {
    db::Connection c;
    c.Open(db::connectionString(path, password));
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT group_concat(TransactionID || ':' || AccountID || ':' || Amount || ':' || "
                           "Description, ';') FROM (SELECT * FROM tblTransactions ORDER BY TransactionID)"),
            c, db::adOpenStatic, db::adLockReadOnly);
    return rs.Fields(0).Value().toString();
}

// Every account's balance (its opening balance and all its transactions), by id.
QMap<int, double> balances() {
    QMap<int, double> out;
    QList<int> ids;
    {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT AccountID FROM tblAccounts ORDER BY AccountID"), DataConnection(),
                db::adOpenStatic, db::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) ids << rs.Fields(0).Value().toInt();
    }
    clsCorvanta data;
    for (int id : ids) {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT OpeningBalance FROM tblAccounts WHERE AccountID = %1").arg(id), DataConnection(),
                db::adOpenStatic, db::adLockReadOnly);
        const double opening = rs.Fields(0).Value().toDouble();
        out[id] = std::round((opening + data.GetBalanceByAccount(id, QString(), QString())) * 100) / 100;
    }
    return out;
}

// The folder whose sync fails (a fault double for the sync after a rename):
// every other sync goes through.
ino_t g_unsyncedFolder = 0;
int folderSyncFails(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_ino == g_unsyncedFolder) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// The names in a folder, hidden ones too.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    QStringList dialogs;
    // What the archive dialog answers: a date (empty: the dialog is closed) and the delete box.
    QDate archiveDate;
    bool archiveDelete = false;

    QString other(const QString& name) const { return fx->folder() + name; }
    int transactions() { return int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions"))); }
    // The message boxes shown (the file dialogs are recorded apart).
    QList<cvtest::RecordedBox> boxes() const {
        QList<cvtest::RecordedBox> out;
        for (const auto& b : script->boxes())
            if (b.kind == QLatin1String("msgbox")) out << b;
        return out;
    }

    // The commands that write a file the user chooses: 0 New, 1 Save As,
    // 2 Archive, each with the title its failures are told under (New's
    // given).
    static void addCommandRows(const QString& newTitle) {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("new") << 0 << newTitle;
        QTest::newRow("save as") << 1 << "Save File Warning";
        QTest::newRow("archive") << 2 << "Archive File Warning";
    }
    static void runCommand(int command) {
        if (command == 0) NewDataFile();
        else if (command == 1) SaveDataFileAs();
        else ArchiveDataFile();
    }

private slots:
    void initTestCase() { shell::InstallShell(); }

    void init() {
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        script = std::make_unique<cvtest::ScriptedMessages>();
        dialogs.clear();
        archiveDate = QDate();
        archiveDelete = false;
        shell::setProgramEndHandler([] {});
        shell::setSplashWait([] {});
        putSetting(QStringLiteral("ShowTips"), QStringLiteral("0"));
        putSetting(QStringLiteral("DBPath"), fx->path());
        mod::SwitchingDataFile = false;
        mod::LoginAccepted = false;
        setModalHook([this](QDialog& d) {
            dialogs << d.objectName();
            if (auto* a = qobject_cast<FrmArchive*>(&d); a && archiveDate.isValid()) {
                a->txtDate->setDate(archiveDate);
                a->chkDelete->setChecked(archiveDelete);
                a->cmdAccept->click();
                return;
            }
            d.reject();
        });
        QVERIFY(shell::RunStartApplication());
        QVERIFY(FrmMain::exists());
        dialogs.clear();
    }
    void cleanup() {
        setModalHook({});
        cvtest::tearDownMainWindow();
        shell::setSplashWait(nullptr);
        shell::setProgramEndHandler(nullptr);
        script.reset();
        fx.reset();
    }

    // The open data file under any of its names: refused before anything is
    // removed, the file keeps its inode and bytes, the window goes on with it.
    void refusedOnTheOpenFile_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("spelling");
        const QList<std::pair<int, QString>> commands{
            {0, "New File Warning"}, {1, "Save File Warning"}, {2, "Archive File Warning"}};
        const QStringList names{"new", "save as", "archive"};
        for (const auto& [command, title] : commands)
            for (const QString spelling : {"as stored", "folder link", "hard link", "dot dot", "transfer file"})
                QTest::newRow(qPrintable(names.at(command) + ", " + spelling)) << command << title << spelling;
    }
    void refusedOnTheOpenFile() {
        QFETCH(int, command);
        QFETCH(QString, title);
        QFETCH(QString, spelling);
        const int before = transactions();
        const QString folder = fx->folder().chopped(1);
        QString path = fx->path();
        if (spelling == "folder link" || spelling == "hard link" || spelling == "dot dot") {
            path = cvtest::anotherNameOf(fx->path(), spelling, fx->env().root(),
                                         spelling == "hard link" ? "Hard.dat" : QString());
            QVERIFY(!path.isEmpty());
        } else if (spelling == "transfer file") {
            WriteTransferFile();
            path = fx->env().path("dl/") + QFileInfo(mod::TransferFileName).fileName();
            QCOMPARE(::symlink(QFile::encodeName(folder).constData(), QFile::encodeName(fx->env().path("dl")).constData()), 0);
        }
        const QString ownFile = spelling == "transfer file" ? mod::TransferFileName : fx->path();
        const QByteArray bytes = cvtest::fileBytes(ownFile);
        const ino_t ownInode = inode(ownFile);
        archiveDate = QDate(2020, 1, 1);
        script->answerFile(path);
        runCommand(command);
        QCOMPARE(boxes().size(), 1);
        // The transfer file's name is no data file's: refused as such in the
        // dialog, before it could be taken for one.
        if (spelling == "transfer file") {
            QCOMPARE(boxes().at(0).text, "The file " + path + " cannot be a data file: the name of a data file ends "
                                         "in .dat. Please choose another name.");
            QCOMPARE(boxes().at(0).style, 48);
        } else {
            QCOMPARE(boxes().at(0).text, "The file " + path + " is currently open and cannot be over written!");
            QCOMPARE(boxes().at(0).style, 64);
        }
        QCOMPARE(boxes().at(0).title, title);
        QCOMPARE(inode(ownFile), ownInode);
        QCOMPARE(cvtest::fileBytes(ownFile), bytes);
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QCOMPARE(DataConnection().State(), int(db::adStateOpen));
        QCOMPARE(transactions(), before);
        QVERIFY(FrmMain::exists());
    }

    // Another running Corvanta has the chosen file open (a second process
    // holds its lock): New, Save As and Archive refuse before anything is
    // removed; the file stays as that program has it, and this window goes
    // on with its own file.
    void refusedOnAFileAnotherProgramHolds_data() { addCommandRows(QStringLiteral("New File Warning")); }
    void refusedOnAFileAnotherProgramHolds() {
        QFETCH(int, command);
        QFETCH(QString, title);
        const int before = transactions();
        const QString target = other(QStringLiteral("B.dat"));
        cvtest::writeFile(target, "B's ledger, open in another window");
        const ino_t targetInode = inode(target);
        cvtest::LockHolder holder(target);
        QVERIFY(holder.holding());
        archiveDate = QDate(2020, 1, 1);
        script->answerFile(target);
        runCommand(command);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).text, "The file " + target + " is currently open and cannot be over written!");
        QCOMPARE(boxes().at(0).style, 48);
        QCOMPARE(boxes().at(0).title, title);
        QCOMPARE(cvtest::fileBytes(target), QByteArray("B's ledger, open in another window"));
        QCOMPARE(inode(target), targetInode);
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QCOMPARE(transactions(), before);
        QVERIFY(FrmMain::exists());
    }

    // New, Save As and Archive onto an existing file, on a disk too full for
    // the new file: the file there keeps its bytes and its inode, the user
    // hears that it was kept, nothing of the new file is left beside it, and
    // the window goes on with its own data file.
    void aFullDiskKeepsTheFileItWouldReplace_data() { addCommandRows(QStringLiteral("Error Occured")); }
    void aFullDiskKeepsTheFileItWouldReplace() {
        QFETCH(int, command);
        QFETCH(QString, title);
        const int before = transactions();
        const QString target = other(QStringLiteral("Old.dat"));
        const QByteArray old = QByteArray("an older ledger, kept whole ").repeated(100);
        cvtest::writeFile(target, old);
        const ino_t targetInode = inode(target);
        const QStringList folder = QDir(fx->folder()).entryList(QDir::AllEntries | QDir::Hidden);
        archiveDate = QDate(2020, 1, 1);
        script->answerFile(target);
        {
            // Far less than any data file, new or copied, takes.
            cvtest::FileSizeLimit full(8192);
            runCommand(command);
        }
        QCOMPARE(cvtest::fileBytes(target), old);
        QCOMPARE(inode(target), targetInode);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).title, title);
        QCOMPARE(boxes().at(0).style, 48);
        const QString text = boxes().at(0).text;
        QVERIFY2(text.endsWith("\r\nThe existing file " + target + " has been kept as it was."), qPrintable(text));
        QVERIFY2(command == 0 ? text.startsWith("The data file " + target + " could not be created.\r\n")
                              : text.startsWith("The copy '" + target + "' could not be written (the disk is full)."),
                 qPrintable(text));
        QCOMPARE(QDir(fx->folder()).entryList(QDir::AllEntries | QDir::Hidden), folder);
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QCOMPARE(DataConnection().State(), int(db::adStateOpen));
        QCOMPARE(transactions(), before);
        QVERIFY(FrmMain::exists());
    }

    // File > New builds the new file under a part name of the program's own:
    // the user's file named after the chosen one ("<name>.new") keeps its
    // bytes, whether the chosen name is free or holds a file New replaces,
    // and nothing of the build is left beside them. A part file that a
    // killed run left (no writer holds it) is cleared away.
    void newLeavesTheUsersFilesBesideItAlone_data() {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("free name") << false;
        QTest::newRow("over a file") << true;
    }
    void newLeavesTheUsersFilesBesideItAlone() {
        QFETCH(bool, replacing);
        const QString folder = fx->env().path("books/");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "keep.dat";
        const QByteArray notes = "my own notes on keep.dat, not a data file\n";
        cvtest::writeFile(target + ".new", notes);
        if (replacing) cvtest::writeFile(target, "an older ledger");
        const QString stale = folder + ".keep.dat.Ab12Cd.part";
        cvtest::writeFile(stale, "half a data file");
        const timespec aMinuteAgo[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(stale).constData(), aMinuteAgo, 0), 0);

        script->answerFile(target);
        NewDataFile();
        QCOMPARE(cvtest::fileBytes(target + ".new"), notes);
        QCOMPARE(namesIn(folder), (QStringList{"keep.dat", "keep.dat.new"}));
        QCOMPARE(setting(QStringLiteral("DBPath")), target);
        QCOMPARE(mod::DataFolder + mod::DataFileName, target);
        QCOMPARE(DataConnection().State(), int(db::adStateOpen));
        QCOMPARE(transactions(), 0);
        QVERIFY(fx->number(QStringLiteral("SELECT Count(*) FROM tblAccountType")) > 0);
    }

    // The names a start opens end in ".dat", in any case: the save dialog of
    // New, Save As and Archive takes them, a relative one in the working
    // folder; any other name is refused in the dialog, which is asked
    // again, before anything is written or stored.
    void aNameNoStartOpensIsRefusedInTheDialog_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        const QList<std::pair<int, QString>> commands{
            {0, "New File Warning"}, {1, "Save File Warning"}, {2, "Archive File Warning"}};
        const QStringList names{"new", "save as", "archive"};
        for (const auto& [command, title] : commands)
            for (const QString name : {"ledger.dat.new", "ledger", "ledger.txt", "ledger.dat."})
                QTest::newRow(qPrintable(names.at(command) + ", " + name)) << command << title << name;
    }
    void aNameNoStartOpensIsRefusedInTheDialog() {
        QFETCH(int, command);
        QFETCH(QString, title);
        QFETCH(QString, name);
        const int before = transactions();
        const QString folder = fx->env().path("books/");
        QVERIFY(QDir().mkpath(folder));
        archiveDate = QDate(2020, 1, 1);
        script->answerFile(folder + name);
        runCommand(command); // asked again, and cancelled
        const QString chosen = (folder + name).trimmed();
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).text, "The file " + chosen + " cannot be a data file: the name of a data file ends "
                                     "in .dat. Please choose another name.");
        QCOMPARE(boxes().at(0).title, title);
        QCOMPARE(boxes().at(0).style, 48);
        QCOMPARE(script->fileRequests.size(), 2);
        QCOMPARE(namesIn(folder), QStringList());
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QCOMPARE(DataConnection().State(), int(db::adStateOpen));
        QCOMPARE(transactions(), before);
    }
    void everyNameAStartOpensIsTaken_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // under the books folder
        QTest::newRow("upper case") << "books/LEDGER.DAT" << "LEDGER.DAT";
        QTest::newRow("mixed case") << "books/Ledger.Dat" << "Ledger.Dat";
        QTest::newRow("dots and spaces") << "books/my 2024.ledger.dat" << "my 2024.ledger.dat";
        QTest::newRow("relative") << "ledger.dat" << "ledger.dat";
    }
    void everyNameAStartOpensIsTaken() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const int before = transactions();
        const QString folder = fx->env().path("books/");
        QVERIFY(QDir().mkpath(folder));
        // A relative name is the working folder's, whatever folder the
        // program opens first.
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(typed.startsWith("books/") ? fx->env().root() : folder));
        auto back = qScopeGuard([&] { QDir::setCurrent(working); });
        script->answerFile(typed);
        SaveDataFileAs();
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().value(0).text));
        QCOMPARE(setting(QStringLiteral("DBPath")), folder + stored);
        QCOMPARE(mod::DataFolder + mod::DataFileName, folder + stored);
        QCOMPARE(transactions(), before);
        QCOMPARE(namesIn(folder), QStringList{stored});
    }

    // Save As and Archive onto a file in a folder the user may not write in:
    // the folder is named, never "currently open"; the file keeps its bytes.
    void aFolderThatCannotBeWrittenIsNamed_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("title");
        QTest::newRow("save as") << 1 << "Save File Warning";
        QTest::newRow("archive") << 2 << "Archive File Warning";
    }
    void aFolderThatCannotBeWrittenIsNamed() {
        QFETCH(int, command);
        QFETCH(QString, title);
        const int before = transactions();
        const QString folder = fx->env().path("locked");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/Old.dat";
        cvtest::writeFile(target, "an older ledger");
        archiveDate = QDate(2020, 1, 1);
        script->answerFile(target);
        {
            // As root the folder's mode would not hold: the command runs as
            // another user, who owns the folder and may not write in it.
            const bool root = ::geteuid() == 0;
            cvtest::AnotherUser user({fx->env().root()});
            QCOMPARE(user.switched(), root);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
            runCommand(command);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        }
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).text, "The file " + target + " cannot be over written: you may not write in its folder "
                                         + folder + ".\r\nThe existing file " + target + " has been kept as it was.");
        QCOMPARE(boxes().at(0).title, title);
        QCOMPARE(boxes().at(0).style, 48);
        QCOMPARE(cvtest::fileBytes(target), QByteArray("an older ledger"));
        QCOMPARE(namesIn(folder), QStringList{"Old.dat"});
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(DataConnection().State(), int(db::adStateOpen));
        QCOMPARE(transactions(), before);
    }

    // The new file has taken the chosen file's name, but the folder's sync
    // then fails: New, Save As and Archive say that the file there was
    // replaced (it holds the new file), never that it was kept; the window
    // goes on with its own data file.
    void aFileReplacedBeforeTheFolderSyncFailedIsToldAsReplaced_data() { addCommandRows(QStringLiteral("Error Occured")); }
    void aFileReplacedBeforeTheFolderSyncFailedIsToldAsReplaced() {
        QFETCH(int, command);
        QFETCH(QString, title);
        const int before = transactions();
        const QString folder = fx->env().path("unsynced/");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "Old.dat";
        cvtest::writeFile(target, "an older ledger");
        archiveDate = QDate(2099, 12, 31);
        script->answerFile(target);
        g_unsyncedFolder = inode(folder);
        setSyncFunctionForTesting(&folderSyncFails);
        runCommand(command);
        setSyncFunctionForTesting(nullptr);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).title, title);
        QCOMPARE(boxes().at(0).style, 48);
        const QString text = boxes().at(0).text;
        QVERIFY2(text.endsWith("\r\nThe existing file " + target
                               + " has been replaced by the new one, but the change may not have reached the disk."),
                 qPrintable(text));
        QVERIFY2(!text.contains("kept") && !text.contains("could not be created"), qPrintable(text));
        // What the message says: the file there is the new one.
        QCOMPARE(numberIn(target, fx->password(), QStringLiteral("SELECT Count(*) FROM tblTransactions")),
                 double(command == 0 ? 0 : before));
        QCOMPARE(namesIn(folder), QStringList{"Old.dat"});
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QCOMPARE(DataConnection().State(), int(db::adStateOpen));
        QCOMPARE(transactions(), before);
    }

    void newReplacesAnotherFileWithAnEmptyOne() {
        QVERIFY(transactions() > 0);
        const QString target = other(QStringLiteral("Fresh.dat"));
        {
            QFile junk(target);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write("not a data file");
        }
        script->answerFile(target);
        NewDataFile();
        // The refreshed accounts pane finds no account in the new file.
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).text, QStringLiteral("There are no Accounts set up. Please add an Account to start"));
        QCOMPARE(setting(QStringLiteral("DBPath")), target);
        QCOMPARE(mod::DataFolder + mod::DataFileName, target);
        QCOMPARE(transactions(), 0);   // no sample rows
        QVERIFY(fx->number(QStringLiteral("SELECT Count(*) FROM tblAccountType")) > 0); // but its lists
        QVERIFY(dialogs.isEmpty());    // no login, no tip
        QVERIFY(!mod::SwitchingDataFile);
        QCOMPARE(FrmMain::instance().windowTitle(), "Corvanta Personal Finance - " + target);
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(!written.read(16).startsWith("SQLite format 3"));
        QVERIFY(FrmMain::instance().isVisible());
    }

    // File > New from the register of an account with uncleared rows: the
    // new file has no accounts, and says so once, when the window already
    // shows the new file: its name in the title, the accounts pane with no
    // rows of the old file, and no count of the old file in the status bar.
    void newFromTheRegisterTellsOnceOverTheNewFile() {
        // The window as it stands at each box the message service is asked for.
        struct WindowAtEachBox : cvtest::ScriptedMessages {
            QStringList seen;
            int msgBox(const QString& text, int style, const QString& title) override {
                FrmMain& m = FrmMain::instance();
                seen << QStringList{text, m.windowTitle(), m.StatusBarText(),
                                    FrmMain::ListShown(m.accountsList()) ? "accounts pane" : "no accounts pane",
                                    FrmMain::ListShown(m.registerList()) ? "register" : "no register",
                                    QString::number(m.accountsList()->count()) + " account rows"}
                            .join(QStringLiteral(" | "));
                return ScriptedMessages::msgBox(text, style, title);
            }
        } boxesNow;
        FrmMain& main = FrmMain::instance();
        DataConnection().Execute(QStringLiteral("UPDATE tblTransactions SET BankChk = 0, BankRec = 0 WHERE AccountID = 1"));
        const int uncleared = int(fx->number(QStringLiteral(
            "SELECT Count(*) FROM tblTransactions WHERE AccountID = 1 AND AllocatedItem = 0 AND BankChk = 0")));
        QVERIFY(uncleared > 0);
        mod::CurrentAccountID = 1;
        main.registers().TransactionShow();
        QCOMPARE(main.StatusBarText(), "Number of Uncleared records = " + QString::number(uncleared));
        QVERIFY(FrmMain::ListShown(main.registerList()));

        const QString target = other(QStringLiteral("new8.dat"));
        boxesNow.answerFile(target);
        NewDataFile();
        const QString newFile = "There are no Accounts set up. Please add an Account to start | "
                                "Corvanta Personal Finance - " + target +
                                " | Accounts | accounts pane | no register | 0 account rows";
        QCOMPARE(boxesNow.seen, QStringList{newFile});
        QCOMPARE(boxesNow.last().title, QStringLiteral("Please Add Account"));
        QCOMPARE(main.windowTitle(), "Corvanta Personal Finance - " + target);
        QCOMPARE(main.StatusBarText(), QStringLiteral("Accounts"));
        QVERIFY(FrmMain::ListShown(main.accountsList()));
        QCOMPARE(mod::CurrentAccountID, 0);
        QCOMPARE(setting(QStringLiteral("DBPath")), target);
    }

    // The report page never shows the figures of a file that is no longer
    // open: File > New runs the report on show again on the new file and
    // drops the old file's filters; after File > Open the new window's
    // reports read the chosen file; F5 runs the report again.
    void reportPageFollowsTheOpenFile() {
        auto rowTexts = [](IReportPage& page) {
            QStringList out;
            ListView* lv = page.paneList(ListCode::ReportRows);
            for (int i = 1; lv && i <= lv->count(); ++i) out << lv->item(i)->text();
            return out;
        };
        FrmMain& main = FrmMain::instance();
        IReportPage& page = main.reports();
        page.ReportsShow();
        page.LoadReportTab(5); // Spending by Category
        QCOMPARE(page.selectedTab(), 2);
        const QStringList sample = rowTexts(page);
        QVERIFY(sample.size() > 2);
        page.reportFilters().FilterAccount = QStringLiteral("1");

        script->answerFile(other(QStringLiteral("Fresh.dat")));
        NewDataFile();
        QCOMPARE(&FrmMain::instance(), &main);
        QCOMPARE(page.selectedTab(), 2);
        const QStringList fresh = rowTexts(page);
        QVERIFY(fresh.size() < sample.size());
        QVERIFY(page.reportFilters().FilterAccount.isEmpty());
        page.LoadlvReportSelect();
        QCOMPARE(rowTexts(page), fresh);

        script->answerFile(fx->path());
        OpenDataFile(false);
        QVERIFY(FrmMain::exists());
        IReportPage& reopened = FrmMain::instance().reports();
        reopened.ReportsShow();
        reopened.LoadReportTab(5);
        QCOMPARE(rowTexts(reopened), sample);

        DataConnection().Execute(QStringLiteral("DELETE FROM tblTransactions"));
        FrmMain::instance().RefreshSelected();
        QVERIFY(rowTexts(reopened).size() < sample.size());
    }

    // File > Open starts the window afresh: the tip of the day comes with it
    // only when ShowTips is on.
    void openShowsTheTipOnlyWhenShowTipsIsOn_data() {
        QTest::addColumn<QString>("showTips");
        QTest::newRow("on") << "1";
        QTest::newRow("off") << "0";
    }
    void openShowsTheTipOnlyWhenShowTipsIsOn() {
        QFETCH(QString, showTips);
        putSetting(QStringLiteral("ShowTips"), showTips);
        script->answerFile(fx->path());
        OpenDataFile(false);
        QVERIFY(FrmMain::exists());
        QCOMPARE(dialogs.contains(QStringLiteral("FrmTips")), showTips == QLatin1String("1"));
    }

    void saveAsGoesOnWithTheCopy() {
        const int before = transactions();
        const QString target = other(QStringLiteral("Copy.dat"));
        script->answerFile(target);
        SaveDataFileAs();
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().value(0).text));
        QCOMPARE(setting(QStringLiteral("DBPath")), target);
        QCOMPARE(mod::DataFolder + mod::DataFileName, target);
        QCOMPARE(transactions(), before);
        // The program now writes to the copy, not to the file it came from.
        DataConnection().Execute(QStringLiteral("DELETE FROM tblTransactions"));
        QCOMPARE(numberIn(fx->path(), fx->password(), QStringLiteral("SELECT Count(*) FROM tblTransactions")),
                 double(before));
        QCOMPARE(FrmMain::instance().windowTitle(), "Corvanta Personal Finance - " + target);
    }

    // Another program's write, not committed, has spilled pages into the
    // open data file. Save As and Archive copy it as the backup does: they
    // wait for the write lock with the window drawing and the wait in the
    // status bar. The write rolled back meanwhile, the copy (under the
    // chosen name, however it is spelled) passes the engine's check and
    // holds the committed rows alone; held past the wait, the user hears
    // that the file is being written, and nothing is written or switched
    // to. The open data file keeps its inode and its rows either way (the
    // other program's rollback writes its pages back encrypted afresh, so
    // its bytes are not those it had).
    void copiesBesideAnotherProgramsSpilledWrite_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("rolledBack");
        QTest::addColumn<QString>("spelling");
        const QList<std::pair<int, QString>> commands{{1, "Save File Warning"}, {2, "Archive File Warning"}};
        for (const auto& [command, title] : commands) {
            const QString name = command == 1 ? "save as" : "archive";
            for (const QString spelling : {"as chosen", "folder link", "dot dot", "hard link"})
                QTest::newRow(qPrintable(name + ", rolled back, " + spelling)) << command << title << true << spelling;
            QTest::newRow(qPrintable(name + ", held past the wait")) << command << title << false << "as chosen";
        }
    }
    void copiesBesideAnotherProgramsSpilledWrite() {
        QFETCH(int, command);
        QFETCH(QString, title);
        QFETCH(bool, rolledBack);
        QFETCH(QString, spelling);
        fx->doubleTransactions(4);
        const int committed = transactions();
        const QString folder = fx->env().path("books");
        QVERIFY(QDir().mkpath(folder));
        // A hard link's name is replaced by the copy; the older file it
        // shared its bytes with stays as it was.
        const QString older = fx->env().path("older.dat");
        cvtest::writeFile(older, "an older ledger");
        QString target = folder + "/Copy.dat";
        if (spelling == "folder link") {
            QVERIFY(QFile::link(folder, fx->env().path("dl")));
            target = fx->env().path("dl/Copy.dat");
        } else if (spelling == "dot dot") {
            QVERIFY(QDir().mkpath(folder + "/sub"));
            target = folder + "/sub/../Copy.dat";
        } else if (spelling == "hard link") {
            target = cvtest::anotherNameOf(older, spelling, folder, "Copy.dat");
        }
        QVERIFY(!target.isEmpty());
        const QString copy = folder + "/Copy.dat";
        QStringList namesBefore = namesIn(folder);
        const QByteArray before = cvtest::fileBytes(fx->path());
        const QString rows = transactionsIn(fx->path(), fx->password());
        const ino_t dataInode = inode(fx->path());
        const QString caption = FrmMain::instance().windowTitle();
        archiveDate = QDate(2099, 12, 31);
        archiveDelete = false;
        script->answerFile(target);

        cvtest::WriteLockHolder holder(fx->path(), fx->password(), cvtest::growingWrite());
        QVERIFY(QFileInfo::exists(fx->path() + "-journal"));
        QVERIFY(cvtest::readRefused(fx->path(), fx->password()));
        QVERIFY(cvtest::fileBytes(fx->path()) != before); // spilled into the file
        setBackupWaitForTesting(rolledBack ? 60000 : 3000);
        int ticks = 0;
        QStringList shown;
        QTimer timer;
        timer.setInterval(50);
        connect(&timer, &QTimer::timeout, [&] {
            const QString text = cvtest::ui(FrmMain::instance()).sbStatusBar->panel(2)->text();
            if (!shown.contains(text)) shown << text;
            if (++ticks == 20 && rolledBack) holder.rollBack();
        });
        timer.start();
        runCommand(command);
        timer.stop();
        setBackupWaitForTesting(0);
        if (!rolledBack) holder.rollBack();

        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QVERIFY2(shown.contains("Waiting for another program to finish writing to the data file..."),
                 qPrintable(shown.join(" | ")));
        QCOMPARE(inode(fx->path()), dataInode);
        QCOMPARE(transactionsIn(fx->path(), fx->password()), rows);
        if (rolledBack) {
            QVERIFY2(boxes().isEmpty(), qPrintable(boxes().value(0).text));
            QCOMPARE(cvtest::treeCheck(copy, fx->password()), QString("ok"));
            QCOMPARE(transactionsIn(copy, fx->password()), rows);
            if (!namesBefore.contains("Copy.dat")) namesBefore << "Copy.dat";
            QStringList namesAfter = namesIn(folder);
            namesBefore.sort();
            namesAfter.sort();
            QCOMPARE(namesAfter, namesBefore);
            QCOMPARE(cvtest::fileBytes(older), QByteArray("an older ledger"));
            // Save As goes on with the copy, Archive with the data file.
            const QString open = command == 1 ? copy : fx->path();
            QCOMPARE(inode(setting(QStringLiteral("DBPath"))), inode(open));
            QCOMPARE(inode(mod::DataFolder + mod::DataFileName), inode(open));
            QCOMPARE(FrmMain::instance().windowTitle(),
                     "Corvanta Personal Finance - " + (command == 1 ? setting(QStringLiteral("DBPath")) : fx->path()));
            QCOMPARE(transactions(), committed);
        } else {
            QCOMPARE(boxes().size(), 1);
            QCOMPARE(boxes().at(0).title, title);
            QCOMPARE(boxes().at(0).style, 48);
            QVERIFY2(boxes().at(0).text.startsWith("The data file '" + fx->path()
                                                   + "' is being written by another program, which did not let go "
                                                     "of it in time: it was not copied. Try again in a moment."),
                     qPrintable(boxes().at(0).text));
            QCOMPARE(namesIn(folder), namesBefore);
            QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
            QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
            QCOMPARE(FrmMain::instance().windowTitle(), caption);
            QCOMPARE(DataConnection().State(), int(db::adStateOpen));
            QCOMPARE(transactions(), committed);
        }
    }

    void archive_data() {
        QTest::addColumn<bool>("deleteArchived");
        QTest::newRow("keep") << false;
        QTest::newRow("delete") << true;
    }
    void archive() {
        QFETCH(bool, deleteArchived);
        const int all = transactions();
        // A cut-off in the middle of the sample transactions.
        QStringList dates;
        {
            db::Recordset rs;
            rs.Open(QStringLiteral("SELECT [Date] FROM tblTransactions ORDER BY [Date]"), DataConnection(),
                    db::adOpenStatic, db::adLockReadOnly);
            for (; !rs.Eof(); rs.MoveNext()) dates << rs.Fields(0).Value().toDateTime().date().toString(Qt::ISODate);
        }
        QVERIFY(dates.size() >= 2);
        archiveDate = QDate::fromString(dates.at(dates.size() / 2 - 1), Qt::ISODate);
        const QString cut = archiveDate.toString(Qt::ISODate);
        const int upTo = int(std::count_if(dates.begin(), dates.end(), [&](const QString& d) { return d <= cut; }));
        QVERIFY(upTo > 0 && upTo < all);
        const QMap<int, double> before = balances();
        archiveDelete = deleteArchived;

        const QString target = other(QStringLiteral("Archive.dat"));
        script->answerFile(target);
        ArchiveDataFile();
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().value(0).text));
        QCOMPARE(dialogs, QStringList{QStringLiteral("FrmArchive")});

        // The copy keeps the transactions up to the date, and only those.
        QCOMPARE(numberIn(target, fx->password(), QStringLiteral("SELECT Count(*) FROM tblTransactions")),
                 double(upTo));
        // The program goes on with its own file.
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QCOMPARE(transactions(), deleteArchived ? all - upTo : all);
        QCOMPARE(balances(), before);
        QVERIFY(!mod::SwitchingDataFile);
    }

    void archiveClosedDoesNothing() {
        script->answerFile(other(QStringLiteral("Archive.dat")));
        ArchiveDataFile();
        QCOMPARE(dialogs, QStringList{QStringLiteral("FrmArchive")});
        QVERIFY(!QFile::exists(other(QStringLiteral("Archive.dat"))));
        QVERIFY(script->fileRequests.isEmpty());
    }

    void openRestartsOnTheOtherFile() {
        const int before = transactions();
        const QString target = other(QStringLiteral("Other.dat"));
        script->answerFile(target);
        SaveDataFileAs();                      // a second data file with the same rows
        script->answerFile(fx->path());
        OpenDataFile(false);                   // back to the first, through a restart
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QVERIFY(FrmMain::exists());
        QVERIFY(FrmMain::instance().isVisible());
        QCOMPARE(FrmMain::instance().windowTitle(), "Corvanta Personal Finance - " + fx->path());
        // The connection is on the chosen file, not the other one.
        DataConnection().Execute(QStringLiteral("DELETE FROM tblTransactions"));
        QCOMPARE(numberIn(target, fx->password(), QStringLiteral("SELECT Count(*) FROM tblTransactions")),
                 double(before));
    }

    // File > Open of a file that is no data file: the failure is shown, the
    // stored path stays as it was and the program goes on with its own file,
    // so the next start opens that one again.
    // The file keeps its bytes and its mode: only a data file that opened is
    // made the user's alone.
    void openOfAFileThatIsNoDataFileKeepsTheStoredPath_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("Account,Date,Amount\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("random") << cvtest::randomBytes(8192, 5);
    }
    void openOfAFileThatIsNoDataFileKeepsTheStoredPath() {
        QFETCH(QByteArray, bytes);
        const int before = transactions();
        const QString notData = other(QStringLiteral("notes.dat"));
        cvtest::writeFile(notData, bytes);
        QCOMPARE(::chmod(QFile::encodeName(notData).constData(), 0644), 0);
        script->answerFile(notData);
        OpenDataFile(false);
        QCOMPARE(boxes().size(), 1);
        QVERIFY2(boxes().at(0).text.startsWith(bytes.size() == 8192 ? "Backup files are incomplete"
                                                                     : "Unrecognized database format"),
                 qPrintable(boxes().at(0).text));
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QVERIFY(FrmMain::exists());
        QVERIFY(FrmMain::instance().isVisible());
        QCOMPARE(transactions(), before);
        QCOMPARE(cvtest::fileBytes(notData), bytes);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(notData).constData(), &st), 0);
        QCOMPARE(unsigned(st.st_mode & 07777), 0644u);
    }

    void loginRefusesAWrongPasswordAndTakesTheRightOne() {
        putSetting(QStringLiteral("Login"), QStringLiteral("1"));
        QVERIFY(DataObject().SetPassword(QStringLiteral("s3cret")));
        cvtest::unloadMainWindow();
        QStringList refused;
        setModalHook([&](QDialog& d) {
            dialogs << d.objectName();
            auto* p = qobject_cast<FrmPassword*>(&d);
            if (!p) {
                d.reject();
                return;
            }
            QVERIFY(p->txtPassword->text().isEmpty()); // never the stored password
            p->txtPassword->setText(QStringLiteral("wrong"));
            p->cmdAccept->click();
            refused << (p->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
            p->txtPassword->setText(QStringLiteral("s3cret"));
            p->cmdAccept->click();
        });
        // A new start of the program: the data file opens, then the login.
        ReleaseDataConnection();
        setCommandLine(QString());
        bool windowOpen = false;
        QCOMPARE(Main(&windowOpen), 0);
        QVERIFY(windowOpen);
        QCOMPARE(dialogs, QStringList{QStringLiteral("FrmPassword")});
        QCOMPARE(refused, QStringList{QStringLiteral("open")});
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).text, QStringLiteral("Incorrect password entered"));
        QCOMPARE(boxes().at(0).title, QStringLiteral("Password warning"));
        QVERIFY(FrmMain::instance().isVisible());
        QVERIFY(!mod::LoginAccepted); // reset once the window is open
    }

    void validateCompactsAtTheNextStart() {
        const ino_t before = inode(fx->path());
        const int rows = transactions();
        script->answer(vbNo);
        ValidateDataFile();
        QCOMPARE(setting(QStringLiteral("Reindex")), QStringLiteral("<missing>"));
        QCOMPARE(boxes().at(0).text,
                 QStringLiteral("This option will validate and fix any problems with the data file.\r\n Do you wish to continue?"));
        QCOMPARE(boxes().at(0).style, 68);
        QCOMPARE(boxes().at(0).title, QStringLiteral("Validate Data Files"));

        script->answer(vbYes);
        ValidateDataFile();
        // The restart compacted the file into a new one and cleared the request.
        // The start read the request and set it to the empty text.
        QCOMPARE(setting(QStringLiteral("Reindex")), QString());
        QVERIFY(inode(fx->path()) != before);
        QVERIFY(FrmMain::exists());
        QVERIFY(FrmMain::instance().isVisible());
        QCOMPARE(transactions(), rows);
    }

    void commandLineImportAsksForTheLoginFirst() {
        putSetting(QStringLiteral("Login"), QStringLiteral("1"));
        QVERIFY(DataObject().SetPassword(QStringLiteral("s3cret")));
        cvtest::unloadMainWindow();
        ReleaseDataConnection();

        // Refused (the dialog is closed): the import is not reached.
        setCommandLine(QStringLiteral("\"/tmp/statement.qif\""));
        QCOMPARE(Main(nullptr), 0);
        QCOMPARE(dialogs, QStringList{QStringLiteral("FrmPassword")});
        QVERIFY(boxes().isEmpty());

        // The right password: the import runs.
        dialogs.clear();
        setModalHook([this](QDialog& d) {
            dialogs << d.objectName();
            if (auto* p = qobject_cast<FrmPassword*>(&d)) {
                p->txtPassword->setText(QStringLiteral("s3cret"));
                p->cmdAccept->click();
                return;
            }
            d.reject();
        });
        ReleaseDataConnection(); // as a new process would find it
        QCOMPARE(Main(nullptr), 0);
        setCommandLine(QString());
        // The import was reached: its options dialog for the file (closed
        // here, so nothing is read and no box is shown).
        QCOMPARE(dialogs, (QStringList{QStringLiteral("FrmPassword"), QStringLiteral("FrmImport")}));
        QVERIFY(boxes().isEmpty());
    }
};

QTEST_MAIN(TestFileCommands)
#include "test_filecommands.moc"
