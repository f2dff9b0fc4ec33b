// The commands whose panes and windows are not in the program yet, from
// the menus and the ribbon of the real main window on the sample data
// file: each says so in the words the user chose, once, and the window
// stays as it was.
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
#include "support/ScriptedMessages.h"
#include "MainWindowParts.h"

using namespace cv;

namespace {

// What the user sees of the window, as one text per part.
QStringList looks(FrmMain& m) {
    QStringList out;
    auto* reg = m.findChild<RegisterPane*>();
    auto* accounts = m.findChild<AccountsPane*>();
    out << QStringLiteral("register %1 rows %2").arg(reg->isVisible()).arg(reg->lvBank->count());
    out << QStringLiteral("accounts %1").arg(accounts->isVisible());
    // The frame's panels and lists: none of them is drawn over the panes.
    for (QWidget* w : m.leftPanels())
        if (w->isVisible()) out << w->objectName();
    for (QWidget* w : std::initializer_list<QWidget*>{cvtest::ui(m).lvPayee, cvtest::ui(m).lvCategory, cvtest::ui(m).lvSchedule, cvtest::ui(m).tbReport, cvtest::ui(m).lvReports,
                                                      cvtest::ui(m).lvReportSelect, cvtest::ui(m).fraReportsToolbar, cvtest::ui(m).tbInvest, cvtest::ui(m).lvInvest,
                                                      cvtest::ui(m).ucSchedule, cvtest::ui(m).pSplit, cvtest::ui(m).cmbCurrencyR})
        if (w->isVisible()) out << w->objectName();
    auto* history = dynamic_cast<NavigationHistory*>(&m.navigation());
    out << QStringLiteral("history %1 at %2 back %3 forward %4")
               .arg(history->HistoryCount())
               .arg(history->HistoryPosition())
               .arg(m.navigation().BackEnabled())
               .arg(m.navigation().ForwardEnabled());
    out << QStringLiteral("status ") + m.StatusBarText();
    out << QStringLiteral("account %1").arg(mod::CurrentAccountID);
    return out;
}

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
        mod::RestartingApplication = true;
        FrmMain::unloadInstance();
        mod::RestartingApplication = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setModalHook({});
        shell::setProgramEndHandler(nullptr);
        clearTestLocale();
        script.reset();
        fx.reset();
    }

    void saysSoAndLeavesTheWindow_data() {
        QTest::addColumn<QString>("menuItem");  // else the ribbon button
        QTest::addColumn<QString>("ribbonKey");
        QTest::addColumn<QString>("words");
        const struct { const char* item; const char* ribbon; const char* words; } rows[] = {
            {"mnuViewInvestment", "", "Investments"},
            {"mnuToolsCur", "", "Currency Rates"},
            {"mnuToolsShar", "", "Stock Rates"},
            {"mnuFileExport", "", "File Export"},
            {"", "7", "Investments"},
        };
        for (const auto& r : rows)
            QTest::newRow(*r.item ? r.item : qPrintable(QStringLiteral("ribbon ") + QLatin1String(r.words)))
                << QString::fromLatin1(r.item) << QString::fromLatin1(r.ribbon) << QString::fromLatin1(r.words);
    }
    void saysSoAndLeavesTheWindow() {
        QFETCH(QString, menuItem);
        QFETCH(QString, ribbonKey);
        QFETCH(QString, words);
        FrmMain& m = FrmMain::instance();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        // The user is in the register of the sample account, having come from the accounts.
        m.registers().AccountShow();
        m.registers().LoadAccountMenu();
        m.registers().LoadMnuAccounts(0);
        m.SetStatusBar(QStringLiteral("Account Transactions"));
        script->clear();
        const QStringList before = looks(m);
        QVERIFY2(before.first().startsWith(QStringLiteral("register 1")), qPrintable(before.join(" / ")));

        if (!menuItem.isEmpty())
            m.menuItem(menuItem)->trigger();
        else
            emit cvtest::ui(m).QorRibbon1->ButtonClick(ribbonKey, QString());

        QCOMPARE(script->count(), 1);
        QCOMPARE(script->last().text, words + QStringLiteral(" is not available yet."));
        QCOMPARE(script->last().title, words);
        QCOMPARE(script->last().style, int(vbOKOnly | vbInformation));
        QVERIFY(modals.isEmpty());
        QCOMPARE(looks(m), before);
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
