// The ribbon of the main window: what the load puts on it and what each
// button's click opens.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "controls/ImageList.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "shell/FrmMain.h"
#include "support/ScriptedMessages.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "RecordingDesktop.h"
#include "ShellSpies.h"
#include "MainWindowParts.h"

using namespace cv;

// Clicks are played here by emitting the ribbon's ButtonClick with a button's key, and their
// effect is read back from the status bar, the find text, the spies' log, the recorded desktop and
// the scripted messages. init sets up the data file, the recorders, a fixed locale and clock, then
// takes the main window and puts the spies on it, so that a click leaves method names in the log.
// cleanup undoes this, the window first. The first test looks at the ribbon's rows instead and
// needs a second window without spies for the help ids.
class TestRibbon : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> env; // the window loads its panes from it
    std::unique_ptr<cvtest::ScriptedMessages> script;
    std::unique_ptr<cvtest::RecordingDesktop> desk;
    cvtest::Spies spies;
    FrmMain* m = nullptr;

private slots:
    void init() {
        env = std::make_unique<cvtest::DataFileFixture>(false);
        script = std::make_unique<cvtest::ScriptedMessages>();
        desk = std::make_unique<cvtest::RecordingDesktop>();
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        // A global that outlives the window. Home chooses its pane by it, so a value left by an
        // earlier test would change the result.
        mod::CurrentAccountID = 0;
        m = &FrmMain::instance();
        spies = cvtest::Spies();
        // Installed once the window has loaded, so the log holds nothing from the load itself.
        spies.install(*m);
        script->clear(); // the empty file's "no accounts" note at load
    }
    void cleanup() {
        // The window has to go while the data file, the messages and the desktop it was built on
        // still exist; these follow in the reverse order of their making.
        cvtest::tearDownMainWindow();
        mod::CurrentAccountID = 0;
        setFixedNow(QDateTime());
        clearTestLocale();
        desk.reset();
        script.reset();
        env.reset();
    }

    void loadFillsTheRibbon() {
        const ucRibbon& r = *cvtest::ui(*m).QorRibbon1;
        QCOMPARE(r.Theme(), 0);
        QVERIFY(!r.ButtonCenter());
        QCOMPARE(r.TabCount(), 1);
        QCOMPARE(r.tabRow(1).TabKey, QStringLiteral("1"));
        QCOMPARE(r.CatCount(), 1);
        QCOMPARE(r.catRow(1).CatTab, QStringLiteral("1"));
        const QStringList captions = {" Back ", " Forward ", " Home ", " Accounts ", " Payees ", " Categories ",
                                      " Schedule ", " Investments ", " Reports ", " Website ", " Help "};
        // Picture numbers in the toolbar's image list. They do not simply follow the keys: key 0
        // takes 2, 3 is left out, and from key 1 on the number is the key plus 3, up to 13 for key
        // 10.
        const int pictures[] = {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        const ImageList images = ImageList::toolbarImages();
        QCOMPARE(r.ButCount(), 11);
        for (int i = 0; i < 11; ++i) {
            // Rows count from 1 but keys from 0: row 1 has key "0" and row 11 has key "10".
            const auto& b = r.butRow(i + 1);
            QCOMPARE(b.ButKey, QString::number(i));
            QCOMPARE(b.ButCat, QStringLiteral("1"));
            QCOMPARE(b.ButCaption, captions.at(i));
            QCOMPARE(b.ButToolTip, captions.at(i)); // no tool tip given: the caption
            QVERIFY2(b.ButPicture.toImage() == images.ListImage(pictures[i]).toImage(), qPrintable(b.ButKey));
        }
        // The help ids, on a window with its own panes (the spies' lists have none).
        cvtest::unloadMainWindow();
        // The pointer must be taken again after the unload, and no spies are installed on this
        // window.
        m = &FrmMain::instance();
        // Finds a list by its object name. A name that matches no child gives null, which the loop
        // below would dereference.
        auto list = [&](const char* name) { return m->findChild<shell::MainList*>(QString::fromLatin1(name)); };
        const struct { shell::MainList* list; int id; } help[] = {
            {list("lvAccounts"), 100}, {list("lvBank"), 300}, {cvtest::ui(*m).lvCategory, 400}, {cvtest::ui(*m).lvPayee, 500},
            {cvtest::ui(*m).lvReports, 800}, {cvtest::ui(*m).lvSchedule, 900}, {list("lvInvest"), 1200}, {list("lvInvestTrans"), 1300}};
        for (const auto& h : help) QCOMPARE(h.list->property("HelpContextID").toInt(), h.id);
        // A property that was never set is an invalid variant; toInt would give 0 for it and hide
        // the difference from an id of 0.
        QVERIFY(!cvtest::ui(*m).lvReminder->property("HelpContextID").isValid());
        QVERIFY(!cvtest::ui(*m).lvReportSelect->property("HelpContextID").isValid());
    }

    void buttonClick_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("status");
        // The pane methods expected in the log, in the order of their calls.
        QTest::addColumn<QStringList>("calls");
        const QStringList none;
        // The status "before" is the text buttonClick puts in the bar, so it means that the click
        // left the bar alone.
        QTest::newRow("Back at start") << "0" << 0 << "before" << none;
        QTest::newRow("Forward at start") << "1" << 0 << "before" << none;
        QTest::newRow("Home, no account") << "2" << 0 << "Accounts" << QStringList{"AccountShow"};
        // With account 5 current, Home goes to its transactions; with 0 it falls back to the
        // account list. The Accounts button shows the list even when an account is current.
        QTest::newRow("Home, account") << "2" << 5 << "Account Transactions" << QStringList{"TransactionShow"};
        QTest::newRow("Accounts") << "3" << 5 << "Accounts" << QStringList{"AccountShow"};
        QTest::newRow("Payees") << "4" << 0 << "Payees" << QStringList{"PayeeShow", "ReloadlvPayeeColH"};
        QTest::newRow("Categories") << "5" << 0 << "Categories" << QStringList{"CategoryShow", "ReloadlvCatColH"};
        QTest::newRow("Schedule") << "6" << 0 << "Schedule"
                                  << QStringList{"ScheduleShow", "LoadlvSchedule", "ReloadlvScheduleColH"};
        QTest::newRow("Investments") << "7" << 0 << "Investments"
                                     << QStringList{"InvestmentShow", "LoadlvInvestment", "ReloadlvInvestColH"};
        QTest::newRow("Reports") << "8" << 0 << "Reports" << QStringList{"ReportsShow"};
        QTest::newRow("Website") << "9" << 0 << "Corvanta Website" << none;
        QTest::newRow("Help") << "10" << 0 << "Help" << none;
        // One past the last key, "10". Such a click still empties the find text, as buttonClick
        // checks that for its rows without exception.
        QTest::newRow("unknown key") << "11" << 0 << "before" << none;
        QTest::newRow("empty key") << "" << 0 << "before" << none;
    }
    void buttonClick() {
        QFETCH(QString, key);
        QFETCH(int, account);
        QFETCH(QString, status);
        QFETCH(QStringList, calls);
        mod::CurrentAccountID = account;
        m->SetStatusBar("before");
        m->setFindText("rent");
        spies.log->clear();
        // The checks follow without a turn of the event loop, so the click's work must be done
        // when emit returns.
        emit cvtest::ui(*m).QorRibbon1->ButtonClick(key, QStringLiteral("caption"));
        QCOMPARE(m->findText(), QString());
        QCOMPARE(m->StatusBarText(), status);
        QCOMPARE(*spies.log, calls);
    }

    void websiteAndHelpOpenThePages() {
        emit cvtest::ui(*m).QorRibbon1->ButtonClick("9", QString());
        QCOMPARE(desk->opened, QStringList{QStringLiteral("https://www.corvanta.com/support")});
        desk->opened.clear();
        script->clear();
        emit cvtest::ui(*m).QorRibbon1->ButtonClick("10", QString());
        // The help page opens, or its absence is reported.
        QVERIFY(desk->opened.size() + script->count() == 1);
        // Without a browser the website is not silently lost.
        desk->opened.clear();
        script->clear();
        // Makes the recording desktop answer as one that could not hand the address to a browser.
        desk->handedOver = false;
        emit cvtest::ui(*m).QorRibbon1->ButtonClick("9", QString());
        // Put back ahead of the checks, because a failing QCOMPARE leaves the function at once.
        desk->handedOver = true;
        QCOMPARE(script->count(), 1);
        QCOMPARE(script->last().text, QStringLiteral("The Corvanta website (https://www.corvanta.com/support) could not "
                                                     "be opened: no web browser was found to show it."));
        QCOMPARE(script->last().style, 48);
    }

    void aFailingPaneLeavesTheRestToRun() {
        struct Failing : cvtest::SpyPayeePanes {
            using SpyPayeePanes::SpyPayeePanes;
            // Throws instead of logging, while the inherited methods still write to the shared
            // log. "ReloadlvPayeeColH" alone in the log therefore proves that the second call ran
            // after the first had failed, and the message count of 0 that the failure brought up
            // no box.
            void PayeeShow() override { throw std::runtime_error("no data file"); }
        };
        m->setPayeePanes(std::make_unique<Failing>(*m, spies.log));
        spies.log->clear();
        emit cvtest::ui(*m).QorRibbon1->ButtonClick("4", QString());
        QCOMPARE(m->StatusBarText(), QStringLiteral("Payees"));
        QCOMPARE(*spies.log, QStringList{"ReloadlvPayeeColH"});
        QCOMPARE(script->count(), 0);
    }
};

// Qt Test runs init and cleanup around each data row as well, so the rows of buttonClick do not
// share a window.
QTEST_MAIN(TestRibbon)
#include "test_ribbon.moc"
