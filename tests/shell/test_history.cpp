// The navigation history: what Back and Forward walk over, what each entry
// keeps of the window's state and gives back, the one-shot skip, and the
// ribbon's Back and Forward pictures.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "controls/ImageList.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "shell/FrmMain.h"
#include "shell/NavigationHistory.h"
#include "support/ScriptedMessages.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "ShellSpies.h"
#include "MainWindowParts.h"

using namespace cv;

// Drives the main window through its ribbon and menu actions and checks the history those actions
// leave behind. Each test starts with a new data file fixture, a fixed date and locale, and newly
// installed spies, so its entries count from 1. Opening a view records its name with a list of
// strings for the window's state. Back and Forward then move the position, put that state back and
// reopen the view. The tests read the names and states through the history object, the reopened
// views through the spies' log and the widgets, and availability through the ribbon pictures.
class TestHistory : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> file;
    // Must exist before an action that can raise a message box, and outlive the window, so cleanup
    // resets it only after the window is torn down.
    std::unique_ptr<cvtest::ScriptedMessages> script;
    cvtest::Spies spies;
    // Set anew by each init and not owned here; no test may use it once cleanup has torn the
    // window down.
    FrmMain* m = nullptr;

    // The window hands out its navigation as a more general type, while HistoryCount, view and
    // state are read from the concrete class. The cast is to a reference, so another
    // implementation would throw std::bad_cast instead of giving a null pointer.
    NavigationHistory& nav() { return dynamic_cast<NavigationHistory&>(m->navigation()); }
    // Entries are numbered from 1 to HistoryCount inclusive, not from 0. The result lists the
    // whole history, including entries that lie ahead of the current position.
    QStringList views() {
        QStringList v;
        for (int i = 1; i <= nav().HistoryCount(); ++i) v << nav().view(i);
        return v;
    }
    // Compares the pixels of the two pictures, so it holds even when the button keeps its own copy
    // of the image. Button 1 is Back, with image 1 when available and 2 when not; button 2 is
    // Forward, with images 3 and 4 in the same way.
    bool picture(int button, int image) {
        return cvtest::ui(*m).QorRibbon1->butRow(button).ButPicture.toImage() ==
               ImageList::toolbarImages().ListImage(image).toImage();
    }
    // The order is uncleared, cleared, reconciled, the same as the data columns of
    // viewTicksRoundTrip.
    void tick(bool u, bool c, bool r) {
        m->menuItem("mnuViewUnCleared")->setChecked(u);
        m->menuItem("mnuViewCleared")->setChecked(c);
        m->menuItem("mnuViewReconciled")->setChecked(r);
    }

private slots:
    void init() {
        file = std::make_unique<cvtest::DataFileFixture>(false);
        script = std::make_unique<cvtest::ScriptedMessages>();
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // With a fixed now, a date taken from the program's clock does not depend on the day the
        // tests run.
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        mod::CurrentAccountID = 0;
        m = &FrmMain::instance();
        // A fresh set of spies drops the calls logged by the test before; it is installed on the
        // window this test uses.
        spies = cvtest::Spies();
        spies.install(*m);
    }
    // Qt Test runs this after a failed check too, so the account id, clock and locale do not leak
    // into the next test. The window goes first, while the script and the data file it may still
    // use exist.
    void cleanup() {
        cvtest::tearDownMainWindow();
        mod::CurrentAccountID = 0;
        setFixedNow(QDateTime());
        clearTestLocale();
        script.reset();
        file.reset();
    }

    void loadRecordsNothing() {
        QCOMPARE(nav().HistoryCount(), 0);
        QCOMPARE(nav().HistoryPosition(), 0);
        QVERIFY(!nav().BackEnabled());
        QVERIFY(!nav().ForwardEnabled());
        QVERIFY(picture(1, 2));
        QVERIFY(picture(2, 4));
        QVERIFY(!m->skipHistory());
    }

    void backAndForwardPictures() {
        m->RibbonButtonClick("3");
        // The first view gives position 1 with nothing before it, so Back stays unavailable; it
        // takes a second entry to enable it.
        QCOMPARE(nav().HistoryPosition(), 1);
        QVERIFY(!nav().BackEnabled());
        QVERIFY(picture(1, 2));
        m->RibbonButtonClick("4");
        QVERIFY(nav().BackEnabled());
        QVERIFY(picture(1, 1));
        QVERIFY(picture(2, 4));
        m->RibbonButtonClick("0");
        // Back re-opens the accounts pane; its own recording brings the pictures in line.
        QCOMPARE(nav().HistoryPosition(), 1);
        QVERIFY(picture(1, 2));
        QVERIFY(picture(2, 3));
        QVERIFY(!m->accountsList()->isHidden());
    }

    // Trace: A, B, C are recorded and two Backs lead to position 1. Forward goes to 2 and Back to
    // 1 again, with all three entries kept. Recording D there drops B and C and puts D at position
    // 2, so the count falls from 3 to 2 and Forward has nowhere to go.
    void newViewAfterBackDropsLaterEntries() {
        m->RibbonButtonClick("3"); // A
        m->RibbonButtonClick("4"); // B
        m->RibbonButtonClick("5"); // C
        m->RibbonButtonClick("0");
        m->RibbonButtonClick("0");
        QCOMPARE(nav().HistoryPosition(), 1);
        QVERIFY(nav().ForwardEnabled());
        QVERIFY(!m->accountsList()->isHidden());
        QCOMPARE(views(), QStringList({"AccountShow", "PayeeShow", "CategoryShow"}));
        // Forward goes to B without recording.
        m->RibbonButtonClick("1");
        QCOMPARE(nav().HistoryPosition(), 2);
        QVERIFY(!cvtest::ui(*m).lvPayee->isHidden());
        QCOMPARE(nav().HistoryCount(), 3);
        m->RibbonButtonClick("0");
        m->RibbonButtonClick("6"); // D
        QCOMPARE(views(), QStringList({"AccountShow", "LoadSchedule"}));
        QCOMPARE(nav().HistoryPosition(), 2);
        QVERIFY(!nav().ForwardEnabled());
        QVERIFY(nav().BackEnabled());
        QVERIFY(picture(2, 4));
        // Back and Forward while unavailable do nothing.
        m->RibbonButtonClick("1");
        QCOMPARE(nav().HistoryPosition(), 2);
    }

    // The three ticks are saved as one number: uncleared adds 1, cleared 3 and reconciled 5. The
    // eight sums all differ, for example uncleared and reconciled give 6 and all three give 9. The
    // sum 0 is the special case: it comes back as all three ticked, not as none, which is why
    // allBack is true for it.
    void viewTicksRoundTrip_data() {
        QTest::addColumn<bool>("u");
        QTest::addColumn<bool>("c");
        QTest::addColumn<bool>("r");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("allBack");
        QTest::newRow("none") << false << false << false << "0" << true;
        QTest::newRow("uncleared") << true << false << false << "1" << false;
        QTest::newRow("cleared") << false << true << false << "3" << false;
        QTest::newRow("reconciled") << false << false << true << "5" << false;
        QTest::newRow("uncleared+cleared") << true << true << false << "4" << false;
        QTest::newRow("uncleared+reconciled") << true << false << true << "6" << false;
        QTest::newRow("cleared+reconciled") << false << true << true << "8" << false;
        QTest::newRow("all") << true << true << true << "9" << true;
    }
    void viewTicksRoundTrip() {
        QFETCH(bool, u);
        QFETCH(bool, c);
        QFETCH(bool, r);
        QFETCH(QString, saved);
        QFETCH(bool, allBack);
        tick(u, c, r);
        m->RibbonButtonClick("4");
        // Opening the payees records entry 1 with the ticks as they stand at that moment; field 4
        // holds their sum.
        QCOMPARE(nav().state(1).value(4), saved);
        // Changes the ticks before the second view is recorded, so what Back shows has to come
        // from entry 1 and not from ticks left alone.
        tick(false, true, false);
        m->RibbonButtonClick("5");
        m->RibbonButtonClick("0");
        QCOMPARE(m->menuItem("mnuViewUnCleared")->isChecked(), allBack || u);
        QCOMPARE(m->menuItem("mnuViewCleared")->isChecked(), allBack || c);
        QCOMPARE(m->menuItem("mnuViewReconciled")->isChecked(), allBack || r);
    }

    void backRestoresTheSavedState() {
        // A reference into the spy's own period, so the later assignments and checks act on the
        // same object that the window saves from and restores to.
        cv::RegisterPeriod& period = spies.registers->period;
        mod::CurrentAccountID = 7;
        period.start = QDate(2026, 1, 2);
        period.end = QDate(2026, 2, 3);
        cvtest::ui(*m).DTPickSRep->setDate(QDate(2025, 4, 5));
        cvtest::ui(*m).DTPickERep->setDate(QDate(2025, 6, 7));
        m->reports().reportFilters().FilterAccount = "1,2";
        m->reports().reportFilters().FilterCategory = "3";
        m->reports().reportFilters().FilterCategoryParent = 1;
        m->reports().reportFilters().FilterPayment = "4";
        m->reports().reportFilters().FilterPayee = "5,6";
        m->reports().reportFilters().FilterInvestment = "8";
        m->reports().reportFilters().FilterInvestmentAction = "2";
        m->reports().reportFilters().FilterKeyword = "9";
        m->reports().reportFilters().FilterText = "rent";
        m->reports().reportFilters().CustomReport = 0;
        {
            // The blocker keeps the box's change handlers from running, so only the checked state
            // changes here; the braces end the blocking before the ribbon click.
            const QSignalBlocker b(cvtest::ui(*m).chkDefaultCurrency);
            cvtest::ui(*m).chkDefaultCurrency->setChecked(true);
        }
        tick(true, false, true);
        m->RibbonButtonClick("4");
        const QStringList saved = nav().state(1);
        QCOMPARE(saved.size(), NavigationHistory::StateCount);
        // Fields 3 and 4 are the account id and the tick sum: uncleared 1 plus reconciled 5 makes
        // 6.
        QCOMPARE(saved.mid(2, 3), QStringList({"False", "7", "6"}));
        // Fields 9 to 17 hold the filters in the order they were set above, from FilterAccount to
        // FilterText. The positions are part of what is checked: a field inserted in the middle
        // would shift them.
        QCOMPARE(saved.mid(8, 10),
                 QStringList({"False", "1,2", "3", "1", "4", "5,6", "8", "2", "9", "rent"}));
        QCOMPARE(saved.value(19), QStringLiteral("1"));

        // Everything changes, and a second view is recorded.
        mod::CurrentAccountID = 9;
        period.start = QDate(2020, 1, 1);
        period.end = QDate(2020, 1, 1);
        cvtest::ui(*m).DTPickSRep->setDate(QDate(2020, 1, 1));
        cvtest::ui(*m).DTPickERep->setDate(QDate(2020, 1, 1));
        m->reports().reportFilters().FilterAccount.clear();
        m->reports().reportFilters().FilterCategory.clear();
        m->reports().reportFilters().FilterCategoryParent = 0;
        m->reports().reportFilters().FilterPayment.clear();
        m->reports().reportFilters().FilterPayee.clear();
        m->reports().reportFilters().FilterText.clear();
        tick(true, true, true);
        m->RibbonButtonClick("5");
        // Drops the calls made while both views were opened, so a PayeeShow found below can only
        // come from Back.
        spies.log->clear();

        m->RibbonButtonClick("0");
        QCOMPARE(nav().HistoryCount(), 2);
        QCOMPARE(nav().HistoryPosition(), 1);
        QCOMPARE(mod::CurrentAccountID, 7);
        QCOMPARE(period.start, QDate(2026, 1, 2));
        QCOMPARE(period.end, QDate(2026, 2, 3));
        QCOMPARE(cvtest::ui(*m).DTPickSRep->date(), QDate(2025, 4, 5));
        QCOMPARE(cvtest::ui(*m).DTPickERep->date(), QDate(2025, 6, 7));
        QCOMPARE(m->reports().reportFilters().FilterAccount, QStringLiteral("1,2"));
        QCOMPARE(m->reports().reportFilters().FilterCategory, QStringLiteral("3"));
        QCOMPARE(m->reports().reportFilters().FilterCategoryParent, short(1));
        QCOMPARE(m->reports().reportFilters().FilterPayment, QStringLiteral("4"));
        QCOMPARE(m->reports().reportFilters().FilterPayee, QStringLiteral("5,6"));
        QCOMPARE(m->reports().reportFilters().FilterText, QStringLiteral("rent"));
        QVERIFY(m->menuItem("mnuViewUnCleared")->isChecked());
        QVERIFY(!m->menuItem("mnuViewCleared")->isChecked());
        QVERIFY(m->menuItem("mnuViewReconciled")->isChecked());
        QVERIFY(spies.log->contains("PayeeShow"));
        QVERIFY(!cvtest::ui(*m).lvPayee->isHidden());
    }

    void chosenReportCurrencyIsKept() {
        cvtest::ui(*m).cmbCurrencyR->clear();
        cvtest::ui(*m).cmbCurrencyR->addItem("EUR", 3);
        cvtest::ui(*m).cmbCurrencyR->addItem("USD", 12);
        // Selects USD, whose item data is 12. The filter is set to 3 below, so the 12 read after
        // the click shows that recording took the value from the combo box and stored it in the
        // filter as well.
        cvtest::ui(*m).cmbCurrencyR->setCurrentIndex(1);
        {
            const QSignalBlocker b(cvtest::ui(*m).chkDefaultCurrency);
            cvtest::ui(*m).chkDefaultCurrency->setChecked(false);
        }
        m->reports().reportFilters().CustomCurr = "3";
        m->RibbonButtonClick("4");
        QCOMPARE(m->reports().reportFilters().CustomCurr, QStringLiteral("12"));
        QCOMPARE(nav().state(1).value(20), QStringLiteral("12"));
        // With the default currency the chosen one is not taken.
        {
            const QSignalBlocker b(cvtest::ui(*m).chkDefaultCurrency);
            cvtest::ui(*m).chkDefaultCurrency->setChecked(true);
        }
        // EUR, with 3, is selected now, yet entry 2 still holds 12: with the default currency
        // ticked, recording saves the filter's earlier value and does not read the combo box.
        cvtest::ui(*m).cmbCurrencyR->setCurrentIndex(0);
        m->RibbonButtonClick("5");
        QCOMPARE(nav().state(2).value(20), QStringLiteral("12"));
    }

    void skipKeepsEntriesAndClearsTheFlag() {
        m->RibbonButtonClick("3");
        m->RibbonButtonClick("4");
        // The flag covers one view only: the category view opens without an entry, and the flag is
        // down again afterwards, so the next view would be recorded.
        m->setSkipHistory(true);
        m->RibbonButtonClick("5");
        QCOMPARE(views(), QStringList({"AccountShow", "PayeeShow"}));
        QVERIFY(!m->skipHistory());
        QVERIFY(nav().BackEnabled());
        QVERIFY(picture(1, 1));
    }

    void reportViewsReopenTheirTab() {
        m->RibbonButtonClick("8");
        m->menuItem("mnuRep4")->trigger(); // the report's rows: tab 2
        m->RibbonButtonClick("3");
        // The ribbon click and the menu choice leave three entries between them; the accounts view
        // is the fourth, so one Back lands on LoadReportSelected at position 3.
        QCOMPARE(views(), QStringList({"LoadReport", "LoadReport", "LoadReportSelected", "AccountShow"}));
        spies.log->clear();
        m->RibbonButtonClick("0");
        QCOMPARE(nav().HistoryCount(), 4);
        QCOMPARE(nav().HistoryPosition(), 3);
        // The whole list is compared, so the order matters as well, and an extra call during Back
        // would fail the test.
        QCOMPARE(*spies.log, QStringList({"UpdateFilterStatus", "ReportsShow", "LoadReportTab 4", "LoadlvReportSelect"}));
        QCOMPARE(cvtest::ui(*m).tbReport->selectedIndex(), 2);
        // Reopening a view through Back must not leave the skip flag set, or the next view the
        // user opens would go unrecorded.
        QVERIFY(!m->skipHistory());
    }

    void unknownViewRestoresStateOnly() {
        m->reports().reportFilters().FilterText = "x";
        // A name that no view answers to is still recorded, with the state of that moment. Back
        // then restores the text x and moves to position 1, but the empty log shows that no spied
        // view was opened.
        m->AddHistory("SomethingElse");
        m->reports().reportFilters().FilterText = "y";
        m->RibbonButtonClick("4");
        spies.log->clear();
        m->RibbonButtonClick("0");
        QCOMPARE(m->reports().reportFilters().FilterText, QStringLiteral("x"));
        QVERIFY(spies.log->isEmpty());
        QCOMPARE(nav().HistoryPosition(), 1);
    }
};

QTEST_MAIN(TestHistory)
#include "test_history.moc"
