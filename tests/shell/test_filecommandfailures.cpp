// The File commands that copy the open data file (Archive, Save As) when
// the data file could no longer be opened: they copy it through its open
// connection and never close it for the copy, so a failure is told and the
// program goes on with its file, which stays whole.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "shell/FileCommands.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "shell/FrmArchive.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "shell/Composition.h"
#include "shell/ShellStart.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"

using namespace cv;
using cvtest::putSetting;
using cvtest::setting;

namespace {

double numberIn(const QString& path, const QString& password, const QString& sql) {
    db::Connection c;
    c.Open(db::connectionString(path, password));
    db::Recordset rs;
    rs.Open(sql, c, db::adOpenStatic, db::adLockReadOnly);
    return rs.Eof() ? -1 : rs.Fields(0).Value().toDouble();
}

} // namespace

class TestFileCommandFailures : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    int programEnds = 0;

    QList<cvtest::RecordedBox> boxes() const {
        QList<cvtest::RecordedBox> out;
        for (const auto& b : script->boxes())
            if (b.kind == QLatin1String("msgbox")) out << b;
        return out;
    }
    // A folder where the data file's journal would go: the file no longer
    // opens, also for root.
    QString journal() const { return fx->path() + QStringLiteral("-journal"); }
    int transactionsInDataFile() {
        return int(numberIn(fx->path(), fx->password(), QStringLiteral("SELECT Count(*) FROM tblTransactions")));
    }
    // The program went on with its own data file, open.
    void checkProgramGoesOn() {
        QCOMPARE(programEnds, 0);
        QCOMPARE(DataConnection().State(), int(db::adStateOpen));
        QVERIFY(!mod::SwitchingDataFile);
        QCOMPARE(setting(QStringLiteral("DBPath")), fx->path());
        QCOMPARE(mod::DataFolder + mod::DataFileName, fx->path());
        QVERIFY(QDir(journal()).removeRecursively());
    }

private slots:
    void initTestCase() { shell::InstallShell(); }

    void init() {
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        script = std::make_unique<cvtest::ScriptedMessages>();
        programEnds = 0;
        shell::setProgramEndHandler([this] { ++programEnds; });
        shell::setSplashWait([] {});
        putSetting(QStringLiteral("ShowTips"), QStringLiteral("0"));
        putSetting(QStringLiteral("DBPath"), fx->path());
        mod::SwitchingDataFile = false;
        setModalHook([](QDialog& d) {
            if (auto* a = qobject_cast<FrmArchive*>(&d)) {
                a->txtDate->setDate(QDate(2099, 12, 31));
                a->chkDelete->setChecked(true);
                a->cmdAccept->click();
                return;
            }
            d.reject();
        });
        QVERIFY(shell::RunStartApplication());
        QVERIFY(FrmMain::exists());
    }
    void cleanup() {
        setModalHook({});
        cvtest::tearDownMainWindow();
        shell::setSplashWait(nullptr);
        shell::setProgramEndHandler(nullptr);
        script.reset();
        fx.reset();
    }

    // The open file can no longer be read (nor opened again): Archive says
    // that of the data file, not of the copy, makes no copy and deletes no
    // archived row; the program goes on.
    void archiveOfAFileThatCannotBeRead() {
        const int all = int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions")));
        const QString target = fx->folder() + QStringLiteral("Archive.dat");
        script->answerFile(target);
        QVERIFY(QDir().mkpath(journal()));
        ArchiveDataFile();
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).title, QStringLiteral("Archive File Warning"));
        QCOMPARE(boxes().at(0).style, 48);
        QVERIFY2(boxes().at(0).text.startsWith("The data file '" + fx->path() + "' cannot be read ("),
                 qPrintable(boxes().at(0).text));
        checkProgramGoesOn();
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(transactionsInDataFile(), all);
    }

    // Save As cannot write its copy (its folder is a file), and the open
    // file would not open again: the copy's failure alone is told, and the
    // program goes on with its file, never closed.
    void saveAsThatFailsBesideAFileThatWouldNotOpenAgain() {
        const int all = int(fx->number(QStringLiteral("SELECT Count(*) FROM tblTransactions")));
        const QString blocker = fx->folder() + QStringLiteral("NotAFolder");
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        script->answerFile(blocker + QStringLiteral("/Copy.dat"));
        QVERIFY(QDir().mkpath(journal()));
        SaveDataFileAs();
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes().at(0).title, QStringLiteral("Save File Warning"));
        QCOMPARE(boxes().at(0).style, 48);
        checkProgramGoesOn();
        QVERIFY(!QFileInfo::exists(blocker + QStringLiteral("/Copy.dat")));
        QCOMPARE(transactionsInDataFile(), all);
    }
};

QTEST_MAIN(TestFileCommandFailures)
#include "test_filecommandfailures.moc"
