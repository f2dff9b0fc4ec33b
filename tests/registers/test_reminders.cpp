// The reminders below the accounts on a real data file with a frozen
// clock: the look-ahead of each option value, where the window starts with
// the overdue option, the rows for instances posted or due, a transfer seen
// from either account and from none, and opening a reminder.
#include <QtTest>

#include <QPushButton>

#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "registers/Reminders.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

#include "PaneDump.h"
#include "PaneFixture.h"
#include "RegisterTestHost.h"

using namespace cv;

namespace {

// These helpers build the expected dump lines. The number after "0*" is the row's position: top()
// fills rows 1 and 2, a spacer and the section heading follow as 3 and 4, another spacer is 5, and
// the first reminder is therefore row 6.
QString spacer(int n) { return QStringLiteral("0*%1 [] | | | ").arg(n); }
QString heading(int n, const QString& caption) { return QStringLiteral("0*%1 []    %2| | |  B").arg(n).arg(caption); }
QString top() { return QStringList{spacer(1), heading(2, "Reminders")}.join('\n'); }

// Reminders works on a list and a button it does not own, so both are declared, and thus built,
// before it. Options and ledger rows must be in place before load(), which fills the list and
// returns it as text.
struct Fixture {
    cvtest::RegisterTestHost host;
    QWidget window;
    ListView list{&window};
    QPushButton edit{&window};
    Reminders reminders{host, list, &edit};
    Fixture() {
        window.resize(800, 300);
        list.resize(800, 300);
    }
    QString load(int account) {
        reminders.LoadlvReminder(account);
        return cvtest::dumpRows(list);
    }
};

// Stores an instance of a schedule as an unreconciled transaction of -500. The due date goes in
// twice, as the transaction's date and as the schedule date that ties the row to one due date.
void post(int id, int account, int schedule, const char* due, int cleared) {
    DataConnection().Execute(
        QStringLiteral("INSERT INTO tblTransactions (TransactionID, AccountID, TransferID, CategoryID, PaymentID, PayeeID, "
                       "AllocatedItem, Amount, [Date], BankChk, BankRec, BankSch, ScheduleDate, Action) "
                       "VALUES (?,?,0,1,1,4,0,-500,?,?,0,?,?,0)"),
        {id, account, QString::fromLatin1(due), cleared, schedule, QString::fromLatin1(due)});
}

// Moves a schedule's first due date; without a description the one from the ledger stays.
void startOn(int schedule, const char* from, const char* description = nullptr) {
    DataConnection().Execute(QStringLiteral("UPDATE tblSchedule SET DateFrom = ? WHERE ScheduleID = ?"),
                             {QString::fromLatin1(from), schedule});
    if (description)
        DataConnection().Execute(QStringLiteral("UPDATE tblSchedule SET Description = ? WHERE ScheduleID = ?"),
                                 {QString::fromLatin1(description), schedule});
}

} // namespace

// Tests the reminder list with the clock stopped, so that each due date lies a known number of
// days from today. init() rewrites the ledger and the options; a test then places schedules and
// posted instances, loads the list through Fixture and compares the whole dump or what opening a
// row called.
class TestReminders : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;

private slots:
    void initTestCase() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
    }
    void cleanupTestCase() {
        m_file.reset();
        // The frozen clock is shared by the whole process, so the fixed time is taken back here.
        setFixedNow(QDateTime());
    }
    void init() {
        cvtest::writePaneLedger();
        // Expected dates count from this day. With option value 2 the list looks 7 days ahead,
        // which takes in reminders due on 10 March.
        setFixedNow(QDateTime(QDate(2026, 3, 8), QTime(9, 0)));
        mod::ReminderAdvance = 2;
        mod::ShowOverdue = false;
        mod::ShowClosedAccounts = false;
    }

    void lookAhead_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("days");
        // The last pair shows the fallback: a code outside the known values, here 9, gives 7 days.
        for (auto [code, days] : {std::pair{1, 1}, {2, 7}, {3, 14}, {4, 21}, {5, 28}, {6, 90}, {9, 7}})
            QTest::addRow("code %d", code) << code << days;
    }
    void lookAhead() {
        QFETCH(int, code);
        QFETCH(int, days);
        QCOMPARE(ReminderLookAheadDays(code), days);
    }

    void noRemindersLeavesTheListAlone() {
        Fixture f;
        f.list.addColumn("x");
        f.list.addItem("7*1", "kept");
        // With the option at 0 the load returns before touching the list; even the foreign column
        // and row put in above survive.
        mod::ReminderAdvance = 0;
        QCOMPARE(f.load(0), QString("7*1 [] kept"));
    }

    // With the overdue option on, the window starts at the earliest uncleared instance, but no
    // further back than three months: five months ago becomes 8 December. If there is none, or it
    // lies beyond the look-ahead, the start is three days ago.
    void windowStart_data() {
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<QDate>("earliest");
        QTest::addColumn<QDate>("start");
        const QDate today(2026, 3, 8);
        QTest::newRow("option off") << false << today.addDays(-35) << today;
        QTest::newRow("nothing uncleared") << true << QDate() << today.addDays(-3);
        QTest::newRow("five weeks ago") << true << today.addDays(-35) << today.addDays(-35);
        QTest::newRow("five months ago") << true << today.addMonths(-5) << today.addMonths(-3);
        QTest::newRow("after the window") << true << today.addDays(30) << today.addDays(-3);
    }
    void windowStart() {
        QFETCH(bool, overdue);
        QFETCH(QDate, earliest);
        QFETCH(QDate, start);
        QCOMPARE(ReminderWindowStart(QDate(2026, 3, 8), 7, overdue, earliest), start);
    }

    void instancePostedInAdvance() {
        // The row shows only "Rent", the part of the description after the bar.
        startOn(1, "2026-03-10", "Flat|Rent");
        post(40, 1, 1, "2026-03-10", 0);
        Fixture f;
        QCOMPARE(f.load(0), QStringList({top(), spacer(3), heading(4, "Future Items"), spacer(5),
                                         "1*6 []      3/10/2026|Landlord|Rent|-500.00"})
                                .join('\n'));
        // Nothing is selected after a load, so the button stays disabled until a row is clicked.
        QVERIFY(!f.edit.isEnabled());
        QCOMPARE(f.host.busyDepth, 0);

        // Opening it opens the posted transaction; the row is selected again.
        f.list.setSelectedItem(f.list.findKey("1*6"));
        f.reminders.ShowReminderItem(0);
        QCOMPARE(f.host.recorder.calls, QStringList{"EditTransaction 40"});
        QCOMPARE(f.list.selectedItem()->key(), QString("1*6"));
    }

    void overdueInRed() {
        mod::ShowOverdue = true;
        // One day of look-ahead ends the window on 9 March, so the due dates of 1 February and 1
        // March fall inside it and the next month's does not.
        mod::ReminderAdvance = 1;
        startOn(1, "2026-02-01");
        post(40, 1, 1, "2026-02-01", 0);
        Fixture f;
        // The window starts at the uncleared instance five weeks back; the
        // due date of March has nothing posted and is overdue as well.
        QCOMPARE(f.load(1), QStringList({top(), spacer(3), heading(4, "Overdue Items"), spacer(5),
                                         "1*6 []      2/1/2026|Landlord|Rent|-500.00 #ff0000",
                                         "1*7 []      3/1/2026|Landlord|Rent|-500.00 #ff0000"})
                                .join('\n'));
    }

    void dueWithoutAPostedInstanceOpensTheSchedule() {
        startOn(1, "2026-02-10");
        // The February instance is cleared, so it gives no row. The next due date, 10 March, has
        // no transaction to open, which leaves the schedule itself.
        post(40, 1, 1, "2026-02-10", 1);   // cleared
        Fixture f;
        f.load(0);
        ListItem* row = f.list.findKey("1*6");
        QVERIFY(row);
        QCOMPARE(row->text(), QString("     3/10/2026"));
        f.list.setSelectedItem(row);
        f.reminders.onItemClick();
        QVERIFY(f.edit.isEnabled());
        f.reminders.ShowReminderItem(0);
        QCOMPARE(f.host.recorder.calls, QStringList{"Schedule EDIT 1"});
    }

    void transferFromEitherSide_data() {
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("rows");
        // A transfer is seen from the account loaded: the paying side names the receiver and shows
        // -200.00, the receiving side names the payer and shows 200.00.
        QTest::newRow("paying account") << 1 << "3*6 []      3/10/2026|Visa|card|-200.00";
        QTest::newRow("receiving account") << 3 << "3*6 []      3/10/2026|Current|card|200.00";
        // Over every account the bill is listed once.
        QTest::newRow("no account") << 0 << "3*6 []      3/10/2026|Visa|card|-200.00";
    }
    void transferFromEitherSide() {
        QFETCH(int, account);
        QFETCH(QString, rows);
        startOn(3, "2026-03-10");
        // The posted row carries -500, yet 200.00 is expected, so the amount shown is not taken
        // from this transaction.
        post(40, 1, 3, "2026-03-10", 0);
        Fixture f;
        QCOMPARE(f.load(account),
                 QStringList({top(), spacer(3), heading(4, "Future Items"), spacer(5), rows}).join('\n'));
    }

    void nothingPostedNothingDue() {
        // Due tomorrow, but nothing was ever posted from it.
        startOn(1, "2026-03-09");
        Fixture f;
        // An empty result still gets its heading and both spacers; only the caption changes.
        QCOMPARE(f.load(0), QStringList({top(), spacer(3), heading(4, "None Available"), spacer(5)}).join('\n'));
    }
};

QTEST_MAIN(TestReminders)
#include "test_reminders.moc"
