// The pane buttons, check boxes and combo boxes of the main window, and
// its two tab strips, on a real data file: which command each reaches,
// the current and start-up account, the date ranges, the report filters
// with their labels, the report currency, and the chart.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "common/ui/LVPrint.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Ado.h"
#include "platform/ui/ModalDialog.h"
#include "registers/RegisterPane.h"
#include "shell/Composition.h"
#include "shell/FrmMain.h"
#include "shell/MainWindowRegisters.h"
#include "shell/NavigationHistory.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"
#include "support/Settings.h"
#include "ShellSpies.h"
#include "MainWindowParts.h"

using namespace cv;
using cvtest::setting;
using cvtest::putSetting;

// The window runs on a real data file, while spies take the place of its command targets and write
// each call to a log. A test opens a pane, clears the log, works one control and compares the
// whole log, so an extra call fails just as a missing one does.
class TestPaneButtons : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> file;
    // Catches message boxes, so that none of them stops a test.
    std::unique_ptr<cvtest::ScriptedMessages> script;
    cvtest::Spies spies;
    // Borrowed from FrmMain::instance(), not owned. It is fetched again in each init, because
    // cleanup tears the window down.
    FrmMain* m = nullptr;
    QStringList modals;

    // The cast is to a reference, so another navigation class would throw here instead of handing
    // back null.
    NavigationHistory& nav() { return dynamic_cast<NavigationHistory&>(m->navigation()); }
    // The history counts from 1, and its newest entry comes last, which is why the tests look at
    // last().
    QStringList views() {
        QStringList v;
        for (int i = 1; i <= nav().HistoryCount(); ++i) v << nav().view(i);
        return v;
    }
    // Gives null for an unknown name, so the caller has to check before clicking.
    QPushButton* findButton(const QString& name) { return m->findChild<QPushButton*>(name); }
    // The window's own accounts and register panes in place of the spy.
    RegisterPane& liveRegister() {
        // Replaces the panes that init installed, so the register calls no longer land in the spy.
        // The reference returned belongs to the window and is good until these panes or the window
        // go.
        m->setRegisterPanes(std::make_unique<shell::MainWindowRegisters>(*m, shell::dialogFamilies()));
        return *m->findChild<RegisterPane*>();
    }

private slots:
    // The data file, locale, clock and hooks are all in place before the window is created, so it
    // starts on known data and the same date on any machine. The spies come last, as they need the
    // window.
    void init() {
        file = std::make_unique<cvtest::DataFileFixture>(true);
        // Adds a second account that is closed and takes its currency from account 1. Its name has
        // 40 characters, long enough for the tool tip of the account filter to be cut.
        file->connection().Execute(
            "INSERT INTO tblAccounts (AccountID,[Account],AccountTypeID,BankID,OpeningBalance,CurrencyId,CloseAccount) "
            "SELECT 2,'Holiday Savings Account With A Long Name',1,1,0,CurrencyId,1 FROM tblAccounts WHERE AccountID=1");
        script = std::make_unique<cvtest::ScriptedMessages>();
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        mod::CurrentAccountID = 0;
        modals.clear();
        // Notes the class of each modal dialog that would open, in place of waiting for a user.
        setModalHook([this](QDialog& d) { modals << d.metaObject()->className(); });
        setPrintDialogRunner([this](QPrinter&, QWidget*) {
            modals << QStringLiteral("print dialog");
            return false;
        });
        m = &FrmMain::instance();
        // A new set of spies starts with no calls or callbacks left over from the test before.
        spies = cvtest::Spies();
        spies.install(*m);
    }
    // The window goes first, while the data file and the hooks it may use still exist; the file
    // goes last. The hooks capture this object and so must not stay set after it.
    void cleanup() {
        cvtest::tearDownMainWindow();
        mod::CurrentAccountID = 0;
        setModalHook({});
        setPrintDialogRunner({});
        setFixedNow(QDateTime());
        clearTestLocale();
        script.reset();
        file.reset();
    }

    void buttons_data() {
        QTest::addColumn<QString>("pane"); // ribbon key shown first ("" for none)
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("calls");
        using L = QStringList;
        // The schedule buttons appear three times because the pane decides what they do: they edit
        // schedules on pane 6, open filters on pane 8 and do nothing on pane 4. The report buttons
        // list their calls in order, with the report tab chosen before the list is loaded.
        const struct { const char* pane; const char* button; const char* tag; L calls; } rows[] = {
            {"4", "cmdNewPayee", "", {"PayeeAdd"}},
            {"4", "cmdEditPayee", "", {"PayeeEdit"}},
            {"4", "cmdDelPayee", "", {"PayeeDelete"}},
            {"4", "cmdReportPayee", "", {"ReportsShow", "LoadReportTab 7", "LoadlvReportSelect"}},
            {"5", "cmdNewCategory", "", {"CategoryAdd"}},
            {"5", "cmdEditCategory", "", {"CategoryEdit"}},
            {"5", "cmdDelCategory", "", {"CategoryDelete"}},
            {"5", "cmdReportCategory", "", {"ReportsShow", "LoadReportTab 5", "LoadlvReportSelect"}},
            {"5", "cmdBudgetReport", "", {"ReportsShow", "LoadReportTab 4", "LoadlvReportSelect"}},
            {"6", "cmdAddSchedule", "", {"ScheduleAdd"}},
            {"6", "cmdEditSchedule", "", {"ScheduleEdit"}},
            {"6", "cmdDelSchedule", "", {"ScheduleDelete"}},
            {"8", "cmdAddSchedule", "", {"InvestmentFilter"}},
            {"8", "cmdEditSchedule", "", {"KeywordFilter"}},
            {"8", "cmdDelSchedule", "", {"TextFilter"}},
            {"4", "cmdAddSchedule", "", {}},
            {"8", "cmdPickColumns", "", {"PickReportColumns"}},
            {"8", "cmdCustomReports", "", {"ShowCustomReports"}},
        };
        // The pane is part of the row name, as the button alone would give several rows the same
        // name.
        for (const auto& r : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1 on %2 tag %3").arg(r.button, r.pane, r.tag)))
                << r.pane << r.button << r.tag << r.calls;
    }
    void buttons() {
        QFETCH(QString, pane);
        QFETCH(QString, button);
        QFETCH(QString, tag);
        QFETCH(QStringList, calls);
        if (pane == "2") mod::CurrentAccountID = 1;
        // The payees and categories panes bring their own buttons.
        if (pane == "4" || pane == "5") liveRegister();
        m->RibbonButtonClick(pane);
        if (!tag.isEmpty()) findButton(button)->setProperty("Tag", tag);
        // Opening the pane logs calls of its own; they are dropped so that the click alone is
        // compared.
        spies.log->clear();
        QPushButton* b = findButton(button);
        // Checked before the click, since a wrong name in the table would otherwise be a call
        // through null.
        QVERIFY(b);
        b->click();
        // For a row with an empty list this demands that the click reached no command at all.
        QCOMPARE(*spies.log, calls);
    }

    void chooseTheCurrentAccount() {
        RegisterPane& reg = liveRegister();
        m->RibbonButtonClick("3");
        reg.LoadAccountChooser();
        QCOMPARE(reg.cmbAccount->count(), 2);
        // The item data is the AccountID, so the account is found by its number whatever its place
        // in the list.
        const int savings = reg.cmbAccount->findData(2);
        reg.cmbAccount->setCurrentIndex(savings);
        const int before = nav().HistoryCount();
        // Setting the index from code does not send activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand.
        emit reg.cmbAccount->activated(savings);
        QCOMPARE(mod::CurrentAccountID, 2);
        QCOMPARE(mod::CurrentAccountName, QStringLiteral("Holiday Savings Account With A Long Name"));
        // The flag comes from the inserted row, whose CloseAccount is 1; a closed account can
        // still be chosen.
        QVERIFY(mod::CurrentAccountClosed);
        // The choice records exactly one view, which is the number the repeat below is measured
        // against.
        QCOMPARE(nav().HistoryCount(), before + 1);
        QCOMPARE(views().last(), QStringLiteral("TransactionShow"));
        QCOMPARE(reg.cmbAccount->toolTip(), mod::CurrentAccountName);
        QVERIFY(!reg.chkAStartAccount->isChecked());
        // The same account again: the register shows, nothing reloads.
        reg.lvBank->hide();
        emit reg.cmbAccount->activated(savings);
        QCOMPARE(nav().HistoryCount(), before + 1);
        QVERIFY(!reg.lvBank->isHidden());
    }

    // The box is clicked six times and changes state each time. What a click stores depends on the
    // current account: none at first, then 2, then 1, then 2 again.
    void showOnStartup() {
        RegisterPane& reg = liveRegister();
        QCheckBox* box = reg.chkAStartAccount;
        // No current account: nothing is written.
        box->click();
        QVERIFY(box->isChecked());
        QCOMPARE(setting("Account"), QStringLiteral("<missing>"));
        // Back to unticked, still without an account, so that the next click ticks the box for
        // account 2.
        box->click();
        mod::CurrentAccountID = 2;
        box->click();
        QCOMPARE(m->startupAccountID(), 2);
        QCOMPARE(setting("Account"), QStringLiteral("2"));
        // Unticked while another account is the start-up account: kept.
        mod::CurrentAccountID = 1;
        box->click();
        QVERIFY(!box->isChecked());
        QCOMPARE(m->startupAccountID(), 2);
        QCOMPARE(setting("Account"), QStringLiteral("2"));
        mod::CurrentAccountID = 2;
        // The first click ticks the box for account 2 and the second unticks it. This time the
        // current account is the start-up account, so it is cleared to 0.
        box->click();
        box->click();
        QCOMPARE(m->startupAccountID(), 0);
        QCOMPARE(setting("Account"), QStringLiteral("0"));
    }

    void registerDateRange() {
        RegisterPane& reg = liveRegister();
        // A child widget counts as visible in Qt once its window is shown, and the steps below
        // depend on which pane is up.
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        mod::CurrentAccountID = 1;
        m->RibbonButtonClick("2");
        // A row the data file does not hold: gone once the register is read again.
        auto stale = [&] { reg.lvBank->addItem(QStringLiteral("999999*1"), QStringLiteral("stale")); };
        // Searches the list by key, counting from 1. Finding the row means that the register has
        // not been reloaded since it was added.
        auto hasStale = [&] {
            for (int i = 1; i <= reg.lvBank->count(); ++i)
                if (reg.lvBank->item(i)->key() == QLatin1String("999999*1")) return true;
            return false;
        };
        // Ticks the box first, so that the click under test unticks it.
        reg.chkUnset->click();
        QVERIFY(reg.chkUnset->isChecked());
        stale();
        const int before = nav().HistoryCount();
        // Unticking turns the filter off, stores 0, reloads the register and records one view.
        reg.chkUnset->click();
        QVERIFY(!m->registerDateFilter());
        QCOMPARE(setting("SetDate"), QStringLiteral("0"));
        QVERIFY(!hasStale());
        QCOMPARE(nav().HistoryCount(), before + 1);
        // Apply with the box unticked: the box's own handling runs first.
        stale();
        reg.cmdApplyDate->click();
        QVERIFY(m->registerDateFilter());
        QCOMPARE(setting("SetDate"), QStringLiteral("1"));
        QVERIFY(!hasStale());
        // One view came from the unticking above and two from this press: Apply ticks the box,
        // whose own handling records a view, and then records its own.
        QCOMPARE(nav().HistoryCount(), before + 3);
        // Not on the register: no reload, but the view is recorded.
        m->RibbonButtonClick("4");
        stale();
        reg.chkUnset->click();
        // The row is still there, so the register was not read again while another pane was up.
        QVERIFY(hasStale());
        QCOMPARE(views().last(), QStringLiteral("TransactionShow"));
    }

    // The same date box serves two panes, and the log shows which list it reloads: the schedules
    // on pane 6, and on pane 8 the report, provided that it has rows.
    void reportDateRange() {
        m->RibbonButtonClick("6");
        spies.log->clear();
        cvtest::ui(*m).chkUnsetR->setChecked(true);
        QVERIFY(m->reports().reportFilters().FilterDate);
        QCOMPARE(setting("SetReportDate"), QStringLiteral("1"));
        QCOMPARE(*spies.log, QStringList{"LoadlvSchedule"});
        // The report list without rows is not run again; Apply runs it.
        m->RibbonButtonClick("8");
        spies.log->clear();
        cvtest::ui(*m).chkUnsetR->setChecked(false);
        QCOMPARE(*spies.log, QStringList());
        cvtest::ui(*m).cmdApplyDateRep->click();
        QVERIFY(m->reports().reportFilters().FilterDate);
        QCOMPARE(setting("SetReportDate"), QStringLiteral("1"));
        // Apply ticks the box again, but the box does not run a report without rows, so the one
        // call in the log is that of Apply itself.
        QCOMPARE(*spies.log, QStringList{"LoadlvReportSelect"});
    }

    void filterLabels() {
        m->RibbonButtonClick("8");
        // Plays the user's choice in the filter dialog. Other kinds, such as the payee filter,
        // change nothing, which is how a cancelled dialog looks to the window.
        spies.reportPage->onFilter = [this](const QString& kind) {
            if (kind == "ACCOUNT") m->reports().reportFilters().FilterAccount = "1,2";
            if (kind == "CATEGORY") m->reports().reportFilters().FilterCategoryParent = 1;
        };
        // A marker text, so that a tool tip left alone can be told from one written anew.
        cvtest::ui(*m).lblCategoryFilter->setToolTip("before");
        spies.log->clear();
        cvtest::ui(*m).cmdAccountFilter->click();
        QCOMPARE(cvtest::ui(*m).lblAccountFilter->text(), QStringLiteral("Yes"));
        // The account numbers 1 and 2 become names joined by a comma and cut after 40 characters,
        // which gives "Sample Bank Account, Holiday Savings Acc...".
        QCOMPARE(cvtest::ui(*m).lblAccountFilter->toolTip(),
                 QString("Sample Bank Account, Holiday Savings Account With A Long Name").left(40) + "...");
        QVERIFY(cvtest::ui(*m).cmdNoFilter->isEnabled());
        // The report is loaded after the dialog has returned, so it already sees the new filter.
        QCOMPARE(*spies.log, QStringList({"ShowFilterDialog ACCOUNT", "LoadlvReportSelect"}));
        // Only the parent-level flag: "Yes", tool tip untouched.
        cvtest::ui(*m).cmdCategoryFilter->click();
        QCOMPARE(cvtest::ui(*m).lblCategoryFilter->text(), QStringLiteral("Yes"));
        QCOMPARE(cvtest::ui(*m).lblCategoryFilter->toolTip(), QStringLiteral("before"));
        // A cancelled dialog still refreshes the label.
        cvtest::ui(*m).cmdPayeeFilter->click();
        QCOMPARE(cvtest::ui(*m).lblPayeeFilter->text(), QStringLiteral("No"));
        QCOMPARE(cvtest::ui(*m).lblPayeeFilter->toolTip(), QStringLiteral("Show All"));

        // These two filters are set directly, and one label by hand, so that clearing has to deal
        // with filters and labels that no button of this test has touched.
        m->reports().reportFilters().FilterText = "rent";
        m->reports().reportFilters().FilterKeyword = "3";
        cvtest::ui(*m).lblTextFilter->setText("Yes");
        spies.log->clear();
        cvtest::ui(*m).cmdNoFilter->click();
        QVERIFY(!cvtest::ui(*m).cmdNoFilter->isEnabled());
        for (QLabel* l : {cvtest::ui(*m).lblAccountFilter, cvtest::ui(*m).lblCategoryFilter, cvtest::ui(*m).lblPayeeFilter, cvtest::ui(*m).lblInvestmentFilter,
                          cvtest::ui(*m).lblKeywordFilter, cvtest::ui(*m).lblTextFilter}) {
            QCOMPARE(l->text(), QStringLiteral("No"));
            QCOMPARE(l->toolTip(), QStringLiteral("Show All"));
        }
        QVERIFY(m->reports().reportFilters().FilterAccount.isEmpty() && m->reports().reportFilters().FilterText.isEmpty() && m->reports().reportFilters().FilterKeyword.isEmpty());
        // The cast is needed because QCOMPARE wants both sides to have the same type.
        QCOMPARE(m->reports().reportFilters().FilterCategoryParent, short(0));
        // Clearing all the filters runs the report once, not once per filter.
        QCOMPARE(*spies.log, QStringList{"LoadlvReportSelect"});
    }

    void reportCurrency() {
        // Loaded with the currencies and none of them chosen.
        QVERIFY(cvtest::ui(*m).cmbCurrencyR->count() > 0);
        QCOMPARE(cvtest::ui(*m).cmbCurrencyR->currentIndex(), -1);
        m->RibbonButtonClick("8");
        {
            // Ticks the box without running its handler, so the test starts from a known state
            // with nothing loaded.
            const QSignalBlocker b(cvtest::ui(*m).chkDefaultCurrency);
            cvtest::ui(*m).chkDefaultCurrency->setChecked(true);
        }
        cvtest::ui(*m).cmbCurrencyR->setCurrentIndex(-1);
        spies.log->clear();
        // Without the default currency the report needs one from the combo. None is chosen, so the
        // combo is enabled but no report runs.
        cvtest::ui(*m).chkDefaultCurrency->setChecked(false);
        QVERIFY(cvtest::ui(*m).cmbCurrencyR->isEnabled());
        QCOMPARE(*spies.log, QStringList());
        cvtest::ui(*m).chkDefaultCurrency->setChecked(true);
        QVERIFY(!cvtest::ui(*m).cmbCurrencyR->isEnabled());
        QCOMPARE(*spies.log, QStringList{"LoadlvReportSelect"});
        QVERIFY(cvtest::ui(*m).cmbCurrencyR->count() > 0);
        cvtest::ui(*m).cmbCurrencyR->setCurrentIndex(0);
        cvtest::ui(*m).chkDefaultCurrency->setChecked(false);
        // The first entry is from ticking the box above. With a currency chosen, going back to
        // unticked now runs the report as well, unlike the first time.
        QCOMPARE(spies.log->size(), 2);
        // Leaving the currency box runs the report while a currency is chosen.
        spies.log->clear();
        // This is the focus loss a combo gets when its own list drops down. The user has not left
        // the box yet, so no report may run. Sending the event directly avoids the need for an
        // active window.
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(cvtest::ui(*m).cmbCurrencyR, &popup);
        QCOMPARE(*spies.log, QStringList());
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(cvtest::ui(*m).cmbCurrencyR, &out);
        QCOMPARE(*spies.log, QStringList{"LoadlvReportSelect"});
        spies.log->clear();
        // Inverts whatever state the box has, so the handler runs whichever way it starts.
        cvtest::ui(*m).chkTransfers->setChecked(!cvtest::ui(*m).chkTransfers->isChecked());
        QCOMPARE(*spies.log, QStringList{"LoadlvReportSelect"});
    }

    void reportTabsAndChart() {
        m->menuItem("mnuRep4")->trigger();
        // The tabs count from 1: tab 1 selects the report, and tab 3 is used below as the chart.
        QCOMPARE(cvtest::ui(*m).tbReport->tabCaption(1), QStringLiteral("Select Report"));
        cvtest::ui(*m).tbReport->selectTab(1);
        QCOMPARE(views().last(), QStringLiteral("LoadReport"));
        QVERIFY(!cvtest::ui(*m).lvReports->isHidden());
        // Picks another chart type first, so that the return to the first one on opening the chart
        // tab can be seen.
        cvtest::ui(*m).cmbChart->setCurrentIndex(1);
        spies.log->clear();
        const int count = nav().HistoryCount();
        cvtest::ui(*m).tbReport->selectTab(3);
        QCOMPARE(cvtest::ui(*m).cmbChart->currentIndex(), 0);
        // Two draws are logged, both with the pie chart at index 0 and none with the type picked
        // before, yet the history grows by one.
        QCOMPARE(*spies.log, QStringList({"LoadReportGraph Pie Chart", "LoadReportGraph Pie Chart"}));
        QCOMPARE(nav().HistoryCount(), count + 1);
        QCOMPARE(views().last(), QStringLiteral("LoadReportChart"));
        QVERIFY(cvtest::ui(*m).lvReports->isHidden() && cvtest::ui(*m).lvReportSelect->isHidden());
        // Choosing a chart type draws it unrecorded.
        emit cvtest::ui(*m).cmbChart->activated(1);
        QCOMPARE(nav().HistoryCount(), count + 1);
    }

    // Taking the chart tab away while it is selected runs nothing.
    void removingTheSelectedTabRaisesNoClick() {
        m->menuItem("mnuRep4")->trigger();
        cvtest::ui(*m).tbReport->selectTab(3);
        spies.log->clear();
        const int count = nav().HistoryCount();
        // The removed tab is the selected one, so the strip has to settle on another. That must
        // not count as a click, which would load a report and record a view.
        cvtest::ui(*m).tbReport->removeTab(3);
        QCOMPARE(cvtest::ui(*m).tbReport->tabCount(), 2);
        QCOMPARE(*spies.log, QStringList());
        QCOMPARE(nav().HistoryCount(), count);
    }

    // The same button is pressed twice: on the report pane before any chart is drawn it does
    // nothing, and with the chart tab open it copies the chart.
    void chartPrintsOnlyWhileShown() {
        m->RibbonButtonClick("8");
        spies.log->clear();
        cvtest::ui(*m).cmdPrintChart->click();
        QCOMPARE(*spies.log, QStringList());
        m->menuItem("mnuRep4")->trigger();
        cvtest::ui(*m).tbReport->selectTab(3);
        // Selecting the chart tab has already logged its drawing, which would otherwise stand
        // before the copy.
        spies.log->clear();
        cvtest::ui(*m).cmdPrintChart->click();
        QCOMPARE(*spies.log, QStringList{"CopyChartToClipboard"});
    }
};

// Creates the QApplication the window needs and runs the private slots as tests. The helper
// methods above stand outside the slots section and are therefore not run.
QTEST_MAIN(TestPaneButtons)
#include "test_panebuttons.moc"
