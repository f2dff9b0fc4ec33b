// The stand-ins for commands that are not in the program yet tell the user
// once, in the words the user chose; the record lists' menu items of the real
// main window on the sample data file open their lists and tell nothing.
#include <QtTest>
#include <QListWidget>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterPane.h"
#include "shell/FrmMain.h"
#include "shell/NavigationHistory.h"
#include "shell/Placeholders.h"
#include "shell/ProgramEnd.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "MainWindowParts.h"

using namespace cv;

namespace {

} // namespace

class TestNotAvailable : public QObject {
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
        modals.clear();
        mod::CurrentAccountID = 0;
    }
    void cleanup() {
        cvtest::tearDownMainWindow();
        setModalHook({});
        shell::setProgramEndHandler(nullptr);
        clearTestLocale();
        script.reset();
        fx.reset();
    }

    // The record lists are in the program: their menu items open the list
    // of their kind, and nobody is told that something is missing.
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
            if (auto* list = d.findChild<QListWidget*>(QStringLiteral("lstGeneric")))
                seenKind = list->property("Tag").toString();
            d.reject();
        });
        script->clear();
        m.menuItem(menuItem)->trigger();
        QCOMPARE(modals, QStringList{"FrmList"});
        QCOMPARE(seenKind, kind);
        QCOMPARE(script->count(), 0);
    }

    // Outside a command the stand-ins name themselves in the user's words.
    void standInsNameWhatTheUserKnows() {
        shell::PendingCommandsReached().clear();
        shell::PendingCommand(QStringLiteral("PaymentShow"), QStringLiteral("Payment Types"));
        QCOMPARE(shell::PendingCommandsReached(), QStringList{"PaymentShow"});
        QCOMPARE(script->last().text, QStringLiteral("Payment Types is not available yet."));
        // Inside one command the user is told once, in the command's words.
        script->clear();
        {
            const shell::ChosenCommand chosen(QStringLiteral("Report By Payee"));
            shell::TellNotAvailable(QStringLiteral("Reports"));
            shell::TellNotAvailable(QStringLiteral("Spending by Payee"));
            QVERIFY(chosen.notAvailable());
        }
        QCOMPARE(script->count(), 1);
        QCOMPARE(script->last().text, QStringLiteral("Report By Payee is not available yet."));
        // A dialog that the command opened speaks for itself.
        {
            const shell::ChosenCommand chosen(QStringLiteral("Add Account"));
            QDialog dialog;
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            QCOMPARE(QApplication::activeModalWidget(), &dialog);
            shell::TellNotAvailable(QStringLiteral("Scheduled Transaction"));
            QVERIFY(!chosen.notAvailable());
        }
        QCOMPARE(script->last().text, QStringLiteral("Scheduled Transaction is not available yet."));
    }

    void captionWords_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("words");
        QTest::newRow("access key") << "&Payees" << "Payees";
        QTest::newRow("ampersand") << "&Categories && Budget" << "Categories & Budget";
        QTest::newRow("dots") << "&Transaction Keywords..." << "Transaction Keywords";
        QTest::newRow("F5") << "Re&fresh F5" << "Refresh";
        QTest::newRow("ribbon") << " Investments " << "Investments";
    }
    void captionWords() {
        QFETCH(QString, caption);
        QFETCH(QString, words);
        QCOMPARE(shell::CaptionWords(caption), words);
    }
};

QTEST_MAIN(TestNotAvailable)
#include "test_notavailable.moc"
