// The schedule pane on a real data file: the rows under the report page's
// filters (dates, accounts, closed accounts), the tool tip, the report
// frame in schedule mode, the calendar's marks, a filter list that is not
// one, and deleting several schedules.
#include <QtTest>

#include <QPushButton>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "registers/ListSorting.h"
#include "registers/SchedulePane.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

#include "PaneDump.h"
#include "PaneFixture.h"
#include "PaneTestHost.h"

using namespace cv;

namespace {
// Rows in the order the pane lists them, by due date, each opening with the schedule's number and
// an asterisk, the key findKey takes. The tests cut rows out by position from 0: section('\n', 3,
// 3) is the row of schedule 6, section('\n', 1, 3) the last three. A changed order here changes
// those goldens too.
const QString kAll = "2* [] Current|2/1/2026|Monthly|Employer|Salary|||1,000.00\n"
                     "1* [] Current|3/1/2026|Monthly|Landlord|Utilities:Gas|R7|Rent|-500.00\n"
                     "3* [] Current|3/1/2026|Monthly|Visa|Transfer||card|-200.00\n"
                     "6* [] Dollar|4/10/2026|Weekly|Shop|Food|||-12.50";
// Kept apart because its account is closed and the row is listed only with ShowClosedAccounts on.
// Its date, January 15, is before those in kAll, so the goldens put it in front.
const QString kClosed = "5* [] Old Savings|1/15/2026|Monthly|Gym|Food|||-30.00";
} // namespace

// The tests share one data file, opened once, and init writes its ledger afresh before each test
// and each data row, so deleted schedules are back for the next one. Every test builds its own
// host and pane. The host serves as both constructor arguments and as the period bar, which is set
// before ScheduleShow fills the list.
class TestSchedulePane : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;

private slots:
    void initTestCase() {
        // The goldens spell dates as 2/1/2026 and amounts as 1,000.00, so they match only under
        // the US locale.
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
    }
    void cleanupTestCase() {
        m_file.reset();
        setFixedNow(QDateTime());
    }
    void init() {
        cvtest::writePaneLedger();
        // Several expectations hang on this day: the calendar test reads day 15 as today, and two
        // months ahead of it is June 15, the end date that test gives to GetScheduleArray.
        setFixedNow(QDateTime(QDate(2026, 4, 15), QTime(9, 0)));
        mod::ShowClosedAccounts = false;
        mod::ShowDescColumn = mod::ShowRefColumn = true;
        mod::ShowCalendar = true;
        mod::ScheduleMonthsAhead = 2;
    }

    void rowsUnderFilters_data() {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QString>("accounts");
        QTest::addColumn<QString>("golden");
        QTest::newRow("everything open") << false << false << "" << kAll;
        QTest::newRow("closed accounts shown") << true << false << "" << kClosed + "\n" + kAll;
        QTest::newRow("one account") << false << false << "2" << kAll.section('\n', 3, 3);
        // The blank after the comma is deliberate: a list with spaces must still be read as two
        // accounts.
        QTest::newRow("two accounts, closed shown") << true << false << "4, 2" << kClosed + "\n" + kAll.section('\n', 3, 3);
        // Both ends of the range count.
        QTest::newRow("date range") << false << true << "" << kAll.section('\n', 1, 3);
        // Account 1 alone would also give the salary of February 1. The range from March 1 drops
        // it, which leaves rows 1 and 2.
        QTest::newRow("range and account") << false << true << "1" << kAll.section('\n', 1, 2);
    }
    void rowsUnderFilters() {
        QFETCH(bool, closed);
        QFETCH(bool, dates);
        QFETCH(QString, accounts);
        QFETCH(QString, golden);
        cvtest::PaneTestHost host;
        mod::ShowClosedAccounts = closed;
        host.filters.FilterDate = dates;
        host.filters.FilterAccount = accounts;
        // The pickers are set in every data row, also where FilterDate is off. There the row of
        // February 1 must still be listed, so the dates alone filter nothing.
        host.DTPickSRep.setDate(QDate(2026, 3, 1));
        host.DTPickERep.setDate(QDate(2026, 4, 10));
        SchedulePane pane(host, host);
        pane.setPeriodBar(&host);
        pane.ScheduleShow();
        QCOMPARE(cvtest::dumpRows(*pane.list()), golden);
        QCOMPARE(host.history, QStringList{"LoadSchedule"});
        // The check box has to follow FilterDate when the pane is shown, whichever state the host
        // began with.
        QCOMPARE(host.chkUnsetR.isChecked(), dates);
        QCOMPARE(host.shownPanes, QStringList{"fraReports"});
    }

    void scheduleModeAndToolTips() {
        cvtest::PaneTestHost host;
        // Enabled beforehand, so that the check further down proves the pane switched it off.
        host.cmdEditSchedule.setEnabled(true);
        host.filters.FilterCategory = "6";
        SchedulePane pane(host, host);
        pane.setPeriodBar(&host);
        pane.ScheduleShow();
        QCOMPARE(pane.list()->count(), 1);
        // Items and columns of this list count from 1: the only row is item(1), the date is
        // column(2) and the amount column(8).
        QCOMPARE(SchedulePane::ScheduleToolTip(*pane.list()->item(1)), QString("Landlord | Rent"));
        host.filters.FilterCategory.clear();
        // Reloads the rows alone under the cleared filter, without going through ScheduleShow
        // again.
        pane.LoadlvSchedule();
        // No description (Null or empty): the bare payee.
        QCOMPARE(SchedulePane::ScheduleToolTip(*pane.list()->findKey("2*")), QString("Employer"));
        QCOMPARE(SchedulePane::ScheduleToolTip(*pane.list()->findKey("6*")), QString("Shop"));
        QCOMPARE(host.cmdAddSchedule.text(), QString("Add &Schedule"));
        QCOMPARE(host.cmdEditSchedule.toolTip(), QString("Edit Selected Schedule Item"));
        QCOMPARE(host.cmdDelSchedule.text(), QString("&Delete Schedule"));
        QVERIFY(!host.cmdEditSchedule.isEnabled());
        // isHidden reads the widget's own state, so the check does not depend on the window around
        // it being on screen.
        for (QWidget* w : host.reportOnly()) QVERIFY(w->isHidden());
        QCOMPARE(pane.list()->column(2)->tag(), QString("Date"));
        QCOMPARE(pane.list()->column(8)->tag(), QString("Numeric"));
    }

    void filterThatIsNoIdListIsRefused() {
        cvtest::ScriptedMessages script;
        cvtest::PaneTestHost host;
        // The brackets make this something other than a list of numbers. Placed as it stands in an
        // SQL IN list, it would end the list early and change the condition.
        host.filters.FilterPayee = "1) OR (1=1";
        SchedulePane pane(host, host);
        pane.setPeriodBar(&host);
        pane.ScheduleShow();
        QCOMPARE(script.last().title, QString("Error Occured"));
        QCOMPARE(pane.list()->count(), 0);
        // A load that fails must not be recorded as a visited view.
        QVERIFY(host.history.isEmpty());
        // The busy state has to be released on the error path as well, or the depth would stay
        // above zero.
        QCOMPARE(host.busyDepth, 0);
    }

    void calendarMarksTheDueDates() {
        cvtest::PaneTestHost host;
        SchedulePane pane(host, host);
        cv::ucCalendar& calendar = *pane.calendar();
        calendar.resize(226, 269);
        calendar.show();
        pane.setPeriodBar(&host);
        pane.ScheduleShow();
        // Today alone is marked (in the marks' colour, not just bold).
        const QColor plain = calendar.dayLook(17).color;
        // Both colours are read before a schedule is selected. Day 17 is plain now but becomes a
        // due date of schedule 6 below, so reading it later would give the wrong reference.
        const QColor marked = calendar.dayLook(15).color;
        QVERIFY(marked != plain);
        QVERIFY(!calendar.dayLook(17).bold);
        ListItem* weekly = pane.list()->findKey("6*");
        pane.list()->setSelectedItem(weekly);
        pane.onItemClick();
        QVERIFY(host.cmdDelSchedule.isEnabled());
        QStringList dates;
        // The dates run on to June 15, so the loop keeps those of April 2026 only. Weekly from
        // April 10 gives 10, 17 and 24; the next one is May 1.
        clsCorvanta().GetScheduleArray(6, dates, QDate(2026, 6, 15));
        QSet<int> april;
        for (const QString& d : dates) {
            const QDate day = parseShortDate(d);
            if (day.month() == 4 && day.year() == 2026) april << day.day();
        }
        QCOMPARE(april, (QSet<int>{10, 17, 24}));
        // Checks the unmarked days too: today, the 15th, must have lost its mark once the
        // schedule's dates are shown.
        for (int day = 1; day <= 30; ++day) QCOMPARE(calendar.dayLook(day).color == marked, april.contains(day));
    }

    void deleteSeveral() {
        cvtest::ScriptedMessages script;
        cvtest::PaneTestHost host;
        host.status = "Ready";
        SchedulePane pane(host, host);
        pane.setPeriodBar(&host);
        pane.ScheduleShow();
        // Whatever ScheduleShow left selected would be counted in the question, so the selection
        // starts empty.
        pane.list()->clearSelection();
        pane.list()->findKey("1*")->setSelected(true);
        pane.list()->findKey("6*")->setSelected(true);
        // The answer is queued before the call, because the question comes up inside
        // ScheduleDelete.
        script.answer(vbYes);
        pane.ScheduleDelete();
        QCOMPARE(script.last().text, QString("Do you wish to delete these 2 items?"));
        QCOMPARE(script.last().title, QString("Delete Items?"));
        // The schedule, its split item and the other one are gone.
        QCOMPARE(m_file->text("SELECT COUNT(*) FROM tblSchedule WHERE ScheduleID IN (1, 4, 6)"), QString("0"));
        // Six records less 1, 4 and 6 leave 2, 3 and 5. The list then shows only two, since 5
        // belongs to the closed account.
        QCOMPARE(m_file->text("SELECT COUNT(*) FROM tblSchedule"), QString("3"));
        QCOMPARE(pane.list()->count(), 2);
        QVERIFY(!host.progressShown);
        QCOMPARE(host.status, QString("Ready"));

        // No row selected: the single question, and Yes deletes nothing.
        pane.list()->clearSelection();
        script.answer(vbYes);
        pane.ScheduleDelete();
        QCOMPARE(script.last().text, QString("Do you wish to delete this item?"));
        QCOMPARE(m_file->text("SELECT COUNT(*) FROM tblSchedule"), QString("3"));
    }

    void editAndAddOpenTheDialog() {
        cvtest::PaneTestHost host;
        SchedulePane pane(host, host);
        pane.setPeriodBar(&host);
        pane.ScheduleShow();
        pane.list()->setSelectedItem(pane.list()->findKey("3*"));
        pane.ScheduleEdit();
        pane.ScheduleAdd();
        QCOMPARE(host.recorder.calls, (QStringList{"Schedule EDIT 3", "Schedule ADD 0"}));
        // One load comes from ScheduleShow and one follows each of the two dialogs.
        QCOMPARE(host.history.count("LoadSchedule"), 3);
    }

    // The list's own events reach the schedule's sort, buttons, menu and dialog.
    void listEvents() {
        cvtest::ScriptedMessages script;
        cvtest::PaneTestHost host;
        SchedulePane pane(host, host);
        pane.setPeriodBar(&host);
        pane.ScheduleShow();
        // The signals are emitted by hand, so what is tested is the pane's connections and not
        // only its handlers.
        emit pane.list()->columnClick(pane.list()->column(8));
        // The sort state and SortHeaderMark count columns from 0, so column(8) is 7 here.
        QCOMPARE(host.sort.siSCol, short(7));
        QVERIFY(host.sort.sbSOrder);
        QCOMPARE(host.sort.siPCol, short(0));
        QCOMPARE(SortHeaderMark(*pane.list(), 7), QString("UP"));
        QCOMPARE(pane.list()->item(1)->key(), QString("2*"));   // the largest amount first

        pane.list()->setSelectedItem(pane.list()->findKey("3*"));
        emit pane.list()->itemClick(pane.list()->findKey("3*"));
        QVERIFY(host.cmdEditSchedule.isEnabled() && host.cmdDelSchedule.isEnabled());
        emit pane.list()->mouseDown(2, 0, 10, 10);
        QCOMPARE(host.popups.size(), 1);
        QCOMPARE(host.popups.first(), QString("mnuSch"));
        pane.list()->setSelectedItem(pane.list()->findKey("3*"));
        emit pane.list()->itemDblClick(pane.list()->findKey("3*"));
        QCOMPARE(host.recorder.calls, QStringList{"Schedule EDIT 3"});
        script.answer(vbNo);
        // Key 46 asks the delete question. The queued No must leave all six records in place.
        emit pane.list()->keyDown(46, 0);
        QCOMPARE(script.last().title, QString("Delete Item?"));
        QCOMPARE(m_file->text("SELECT COUNT(*) FROM tblSchedule"), QString("6"));
        // A press with no row selected adds.
        pane.list()->clearSelection();
        // Clearing the selection leaves the current index where it was, so it is reset separately
        // to have no row at all.
        pane.list()->setCurrentIndex(QModelIndex());
        emit pane.list()->mouseDown(1, 0, 10, 10);
        QCOMPARE(host.recorder.calls.last(), QString("Schedule ADD 0"));
    }
};

QTEST_MAIN(TestSchedulePane)
#include "test_schedulepane.moc"
