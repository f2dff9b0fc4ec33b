// The record lists' menu items of the real main window on the sample data
// file open the list of their kind and tell nothing.
#include <QtTest>
#include <QListWidget>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterPane.h"
#include "shell/FrmMain.h"
#include "shell/NavigationHistory.h"
#include "shell/ProgramEnd.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "MainWindowParts.h"

using namespace cv;

// Each data row triggers one menu item of the real main window and checks which dialog came up and
// which list it held. A modal hook stands in for the user: it notes the dialog's object name and
// rejects it, so the trigger can return. The fixtures are built in init and dropped in cleanup
// around each row.
class TestRecordListMenus : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    QStringList modals;

private slots:
    void init() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        script = std::make_unique<cvtest::ScriptedMessages>();
        shell::setProgramEndHandler([] {});
        setModalHook([this](QDialog& d) {
            modals << d.objectName();
            d.reject();
        });
        // One test object serves all the rows, so names left by an earlier row would break the
        // exact comparison of modals.
        modals.clear();
        mod::CurrentAccountID = 0;
    }
    void cleanup() {
        // The window goes first, while its message script and data fixture still exist.
        cvtest::tearDownMainWindow();
        setModalHook({});
        shell::setProgramEndHandler(nullptr);
        clearTestLocale();
        script.reset();
        fx.reset();
    }

    // Each menu item opens the list of its kind, and no message box.
    void recordListsOpen_data() {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("kind");
        QTest::newRow("payment types") << "mnuViewPayment" << "PAYMENT";
        QTest::newRow("account groups") << "mnuViewAccType" << "ACCOUNTTYPE";
        QTest::newRow("keywords") << "mnuToolsKeywords" << "KEYWORDS";
        QTest::newRow("banks") << "mnuViewBanks" << "BANK";
    }
    void recordListsOpen() {
        QFETCH(QString, menuItem);
        QFETCH(QString, kind);
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QString seenKind;
        setModalHook([&](QDialog& d) {
            modals << d.objectName();
            // A dialog without this list leaves seenKind empty, which fails the comparison; the
            // banks row needs a Tag of BANK.
            if (auto* list = d.findChild<QListWidget*>(QStringLiteral("lstGeneric")))
                seenKind = list->property("Tag").toString();
            d.reject();
        });
        // Drops boxes recorded while the window came up; modals is kept, so a dialog during that
        // time fails the row.
        script->clear();
        m.menuItem(menuItem)->trigger();
        QCOMPARE(modals, QStringList{"FrmList"});
        QCOMPARE(seenKind, kind);
        QCOMPARE(script->count(), 0);
    }
};

QTEST_MAIN(TestRecordListMenus)
#include "test_recordlistmenus.moc"
