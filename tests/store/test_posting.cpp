/*
 * Checks how schedules become posted transactions, through AddSchedule for a single schedule and
 * AddAutomatedSchedule for the daily pass. A typical test saves a schedule, reads the resulting
 * rows back with posted() and compares their due dates with a series from monthly(), then looks at
 * ids, status flags or amounts. One data file and one local quote server serve the whole run, so
 * rows left by a test are still there for the next one. The clock and the global settings are put
 * back before each test, and a test that needs other values sets them itself.
 */
#include <QtTest>

#include "common/LocalQuoteServer.h"
#include "common/ModCorvanta.h"
#include "store/QuoteDownload.h"
#include "platform/UrlDownload.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "store/LedgerRows.h"
#include "store/RecordingHost.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"

using cvtest::rows::number;

namespace {
// A copy of the row's values, so instances read before a repost can still be compared once their
// rows are deleted. The id tells a kept row from one posted afresh with the same date.
struct Posted {
    int id;
    QDate due;
    int chk;
    int rec;
    double amount;
    int account;
};

// Top-level posted instances of a schedule, by due date and id.
QList<Posted> posted(int scheduleId) {
    QList<Posted> out;
    // AllocatedItem = 0 leaves out the items of a split, which carry the id of their parent there.
    // Sorting by id after the date gives a fixed order to the two sides of a transfer, which share
    // a due date.
    auto rs = cv::db::Recordset::open(QStringLiteral("SELECT * FROM tblTransactions WHERE AllocatedItem = 0 AND BankSch = %1 "
                                                     "ORDER BY ScheduleDate, TransactionID")
                                          .arg(scheduleId),
                                      cv::DataConnection());
    while (!rs->Eof()) {
        out << Posted{rs->value("TransactionID").toInt(), rs->value("ScheduleDate").toDate(), rs->value("BankChk").toInt(),
                      rs->value("BankRec").toInt(), rs->value("Amount").toDouble(), rs->value("AccountID").toInt()};
        rs->MoveNext();
    }
    return out;
}

// Keeps the order and any repeats, so a date posted twice makes the comparison with monthly()
// fail.
QList<QDate> dues(const QList<Posted>& rows, int account = 0) {
    QList<QDate> out;
    for (const Posted& p : rows)
        if (!account || p.account == account) out << p.due;
    return out;
}

// Counts from the start date each time and not from the previous result, so a shortened month does
// not shift the later ones: from 31 January 2024 it gives 31 January, 29 February, 31 March.
QList<QDate> monthly(const QDate& from, int n) {
    QList<QDate> out;
    for (int i = 0; i < n; ++i) out << from.addMonths(i);
    return out;
}
} // namespace

// The slots run in declared order on shared tables. The tests of the daily pass therefore empty
// the schedules first, since the pass would otherwise work through those of earlier tests as well.
class TestPosting : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    std::unique_ptr<cvtest::LocalQuoteServer> m_server;
    // Row ids filled in by initTestCase(). m_acc and m_usd2 share a currency, while a transfer
    // from m_acc to m_gbp needs an exchange rate.
    int m_acc = 0, m_gbp = 0, m_usd2 = 0, m_payee = 0, m_monthly = 0;

    // Returns the schedule's id. With id 0 a new schedule is made, and with an existing id that
    // one is changed and its instances are posted again. noTimes 0 sets no limit on the count.
    // Mode 0 stores without posting, mode 1 posts instances uncleared, and mode 2 also gives the
    // due ones the default status.
    int save(int mode, const QDate& from, int noTimes = 0, double amount = -100, int transfer = 0, int id = 0) {
        cv::clsCorvanta data;
        // AddSchedule can write to its payee argument, as a transfer does, so it gets a copy and
        // m_payee stays valid for the later tests.
        int payee = m_payee;
        return data.AddSchedule(m_acc, 2, 1, payee, m_monthly, amount, "ref", "rent", cv::formatShortDate(from),
                                noTimes, mode, transfer, id);
    }

private slots:
    void initTestCase() {
        // Dates are handed over as short date text and amounts as numbers with separators, so the
        // locale is fixed to keep the results independent of the machine.
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cv::mod::DecimalSeparator = ".";
        cv::mod::ThousandSeparator = ",";
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        m_server = std::make_unique<cvtest::LocalQuoteServer>();
        m_acc = cvtest::rows::account("Current");
        m_gbp = cvtest::rows::account("Sterling", 0, 17);
        m_usd2 = cvtest::rows::account("Savings");
        m_payee = cvtest::rows::payee("Landlord");
        m_monthly = cvtest::rows::period("m");
        // Points the currency lookup at the local server. CURRENCY is replaced by the pair at
        // download time, so a dollar to sterling request arrives as /fx?s=USDGBP, the path the
        // transfer tests prepare.
        cvtest::rows::exec(QStringLiteral("UPDATE tblStockData SET URL = %1 WHERE DataID = 1")
                               .arg(cv::db::quoteText(m_server->base() + "/fx?s=CURRENCY")));
    }
    // Tests change these globals and leave them changed, so they are all set again here. With
    // today at 15 June 2024 and two months ahead, posting reaches up to 15 August.
    void init() {
        cv::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        cv::mod::ScheduleMonthsAhead = 2;
        cv::mod::DefaultTransactionStatus = 2;
        cv::mod::InvestmentDecimals = 2;
        cv::mod::UpdateScheduleDate = false;
        cv::setDownloadTimeout(3000);
    }
    void cleanupTestCase() {
        m_file.reset();
        cv::setFixedNow(QDateTime());
    }

    // Nothing is posted at the time of saving. The daily pass does post a mode 0 schedule, which
    // dailyPassRunsOnceADay checks.
    void modeZeroSavesOnly() {
        const int id = save(0, QDate(2024, 1, 1));
        QVERIFY(id > 0);
        QVERIFY(posted(id).isEmpty());
        QCOMPARE(number(QStringLiteral("SELECT AddToAccount FROM tblSchedule WHERE ScheduleID = %1").arg(id)), 0.0);
    }

    void advancePostingNeedsAHorizon() {
        const int id = save(1, QDate(2024, 6, 1));
        // 1 June, 1 July and 1 August lie within the horizon of 15 August; 1 September does not.
        QCOMPARE(posted(id).size(), 3);
        cv::mod::ScheduleMonthsAhead = 0;
        // With a horizon of 0 months even the instance of 1 June, already due, is not posted.
        save(1, QDate(2024, 6, 1), 0, -100, 0, id);
        QVERIFY(posted(id).isEmpty()); // the uncleared ones went, none came back
    }

    void dueAndAdvanceInstances() {
        // Mode 2, monthly from three months ago, horizon two months ahead.
        const int id = save(2, QDate(2024, 3, 15));
        QList<Posted> rows = posted(id);
        // 15 March to 15 August makes six. The last one falls on the horizon itself, so that day
        // is included.
        QCOMPARE(dues(rows), monthly(QDate(2024, 3, 15), 6));
        for (const Posted& p : rows) {
            // Today counts as due: the four instances from 15 March to 15 June get both flags from
            // default status 2, and those of July and August get neither.
            const bool due = p.due <= QDate(2024, 6, 15);
            QCOMPARE(p.chk, due ? 1 : 0);
            QCOMPARE(p.rec, due ? 1 : 0);
            QCOMPARE(p.amount, -100.0);
        }
        // Saving again: reconciled instances keep their rows, uncleared ones
        // are posted afresh, and no date is posted twice.
        save(2, QDate(2024, 3, 15), 0, -100, 0, id);
        const QList<Posted> again = posted(id);
        QCOMPARE(dues(again), monthly(QDate(2024, 3, 15), 6));
        // Indexes 0 to 3 are the reconciled instances and must keep their ids. Indexes 4 and 5 are
        // the uncleared ones, deleted and inserted again under new ids.
        for (int i = 0; i < 4; ++i) QCOMPARE(again[i].id, rows[i].id);
        for (int i = 4; i < 6; ++i) QVERIFY(again[i].id != rows[i].id);
    }

    void clearedInstancesAreNeverPostedTwice() {
        // Three months ahead reaches 15 September, which gives four instances, 1 June to 1
        // September.
        cv::mod::ScheduleMonthsAhead = 3;
        const int id = save(1, QDate(2024, 6, 1));
        QList<Posted> rows = posted(id);
        QCOMPARE(dues(rows), monthly(QDate(2024, 6, 1), 4));
        cv::clsCorvanta data;
        // Clears the instance of 1 July only. The save that follows removes the other three and
        // has to skip this date when it posts again, or July would appear twice.
        data.UpdateCheckTrans(rows[1].id, 1, 1);
        save(1, QDate(2024, 6, 1), 0, -100, 0, id);
        const QList<Posted> again = posted(id);
        QCOMPARE(dues(again), monthly(QDate(2024, 6, 1), 4));
        QCOMPARE(again[1].id, rows[1].id);
        QCOMPARE(again[1].chk, 1);
    }

    void updateScheduleDateMovesTheStartOn() {
        // With the option on, the start date moves one period past the last
        // posted instance and the count drops by the instances posted.
        cv::mod::UpdateScheduleDate = true;
        const int id = save(2, QDate(2024, 3, 15), 10);
        QCOMPARE(dues(posted(id)), monthly(QDate(2024, 3, 15), 6));
        const QString where = QStringLiteral(" FROM tblSchedule WHERE ScheduleID = %1").arg(id);
        // Packs the date into one number so a single numeric query can check it. Six instances
        // were posted, the last on 15 August, so the start becomes 15 September: 2024 * 10000 + 9
        // * 100 + 15 = 20240915.
        QCOMPARE(m_file->number("SELECT Year(DateFrom) * 10000 + Month(DateFrom) * 100 + Day(DateFrom)" + where),
                 20240915.0);
        // Ten instances allowed less the six posted leaves 4.
        QCOMPARE(m_file->number("SELECT NoTimes" + where), 4.0);
    }

    // The horizon would allow four instances, 1 May to 1 August, but the count of 2 ends the
    // series at 1 June.
    void limitedScheduleStopsAtItsCount() {
        const int id = save(1, QDate(2024, 5, 1), 2);
        QCOMPARE(dues(posted(id)), monthly(QDate(2024, 5, 1), 2));
    }

    // One instance of a transfer makes two rows, one in each account, with opposite amounts and
    // each holding the other's id in TransferID.
    void transferWithinOneCurrency() {
        cv::clsCorvanta data;
        int payee = m_payee;
        const int id = data.AddSchedule(m_acc, 2, 1, payee, m_monthly, -100, "", "to savings",
                                        cv::formatShortDate(QDate(2024, 6, 1)), 1, 1, m_usd2);
        const QString transferPayee = QStringLiteral("SELECT PayeeID FROM tblPayees WHERE Payee = 'Transfer'");
        // The landlord went in, but the call writes the id of the 'Transfer' payee back into the
        // variable.
        QCOMPARE(payee, int(number(transferPayee)));
        const QList<Posted> rows = posted(id);
        QCOMPARE(rows.size(), 2);
        // Both rows have the same due date, so the sides are told apart by account and not by the
        // order in which they were inserted.
        const Posted& out = rows[0].account == m_acc ? rows[0] : rows[1];
        const Posted& in = rows[0].account == m_acc ? rows[1] : rows[0];
        QCOMPARE(out.amount, -100.0);
        QCOMPARE(in.amount, 100.0);
        QCOMPARE(in.account, m_usd2);
        QCOMPARE(number(QStringLiteral("SELECT TransferID FROM tblTransactions WHERE TransactionID = %1").arg(out.id)), double(in.id));
        QCOMPARE(number(QStringLiteral("SELECT TransferID FROM tblTransactions WHERE TransactionID = %1").arg(in.id)), double(out.id));
        // The category passed in is not used for the receiving side, which is filed under "Credit"
        // with the transfer payee.
        QCOMPARE(m_file->text(QStringLiteral("SELECT c.Category FROM tblCategory c INNER JOIN tblTransactions t ON "
                                             "t.CategoryID = c.CategoryID WHERE t.TransactionID = %1").arg(in.id)),
                 QStringLiteral("Credit"));
        QCOMPARE(number(QStringLiteral("SELECT PayeeID FROM tblTransactions WHERE TransactionID = %1").arg(in.id)),
                 number(transferPayee));
    }

    // The receiving side is converted at the downloaded rate and rounded: 100 * 0.79561 = 79.561,
    // stored as 79.56. Two instances with two sides each give four rows, and a successful download
    // shows no message.
    void transferBetweenCurrencies() {
        m_server->set("/fx?s=USDGBP", "\"USDGBP=X\",0.79561,\"6/15/2024\"");
        cvtest::ScriptedMessages script;
        cv::clsCorvanta data;
        int payee = m_payee;
        const int id = data.AddSchedule(m_acc, 2, 1, payee, m_monthly, -100, "", "to sterling",
                                        cv::formatShortDate(QDate(2024, 6, 1)), 2, 1, m_gbp);
        QCOMPARE(script.count(), 0);
        const QList<Posted> rows = posted(id);
        QCOMPARE(rows.size(), 4);
        for (const Posted& p : rows)
            QCOMPARE(p.amount, p.account == m_gbp ? 79.56 : -100.0);
    }

    void transferWithTheQuoteSiteDown() {
        // Replaces the quote the previous test set for the same path, so the download now fails
        // with status 503.
        m_server->set("/fx?s=USDGBP", "down", 503);
        cvtest::ScriptedMessages script;
        cv::clsCorvanta data;
        int payee = m_payee;
        const int id = data.AddSchedule(m_acc, 2, 1, payee, m_monthly, -100, "", "to sterling",
                                        cv::formatShortDate(QDate(2024, 6, 1)), 2, 1, m_gbp);
        QCOMPARE(script.count(), 2); // one per instance
        QCOMPARE(script.last().text, QStringLiteral("Could not connect to website"));
        QCOMPARE(script.last().title, QStringLiteral("Download Currency"));
        QCOMPARE(script.last().style, 64);
        // A missing rate does not stop the posting: the receiving side gets the unconverted
        // amount, 100 for 100.
        for (const Posted& p : posted(id)) QCOMPARE(p.amount, p.account == m_gbp ? 100.0 : -100.0);
    }

    // The order matters. The schedule is first saved with mode 0 to obtain the id its items need,
    // then the two items are attached, and only the second save with mode 1 posts instances that
    // include them.
    void splitSchedulesPostTheirItems() {
        const int id = save(0, QDate(2024, 6, 1), 2, -100);
        cv::clsCorvanta data;
        int item = 0;
        data.UpdateAllocatedItemSchedule(item, 2, "rent", -70, id, "a");
        // Back to 0 so that the second call adds another item and does not address the first one.
        item = 0;
        data.UpdateAllocatedItemSchedule(item, 2, "water", -30, id, "b");
        int payee = m_payee;
        data.AddSchedule(m_acc, 2, 1, payee, m_monthly, -100, "ref", "rent", cv::formatShortDate(QDate(2024, 6, 1)), 2, 1,
                         0, id);
        const QList<Posted> rows = posted(id);
        QCOMPARE(rows.size(), 2);
        for (const Posted& p : rows) {
            // Each posted instance has its own copies of both items, linked by its transaction id,
            // and -70 and -30 add up to the -100 of the parent row.
            QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM tblTransactions WHERE AllocatedItem = %1").arg(p.id)), 2.0);
            QCOMPARE(number(QStringLiteral("SELECT SUM(Amount) FROM tblTransactions WHERE AllocatedItem = %1").arg(p.id)), -100.0);
        }
        QCOMPARE(number(QStringLiteral("SELECT Amount FROM tblSchedule WHERE ScheduleID = %1").arg(id)), -100.0);
    }

    // AddSchedule itself writes 0 back to the global setting when it finds 150, and a horizon of 0
    // then posts nothing, as in advancePostingNeedsAHorizon.
    void anOutOfRangeHorizonIsReset() {
        cv::mod::ScheduleMonthsAhead = 150;
        const int id = save(1, QDate(2024, 6, 1));
        QCOMPARE(cv::mod::ScheduleMonthsAhead, 0);
        QVERIFY(posted(id).isEmpty());
    }

    void dailyPassRunsOnceADay() {
        cvtest::rows::exec("DELETE FROM tblSchedule");
        cvtest::rows::exec("DELETE FROM tblTransactions");
        // A Null stamp means the pass has not run yet, so the first unforced call below does the
        // work.
        cvtest::rows::exec("UPDATE tblVerification SET UpdateSchedule = Null");
        cv::mod::DefaultTransactionStatus = 1;
        const int closed = cvtest::rows::account("Closed", 0, 140, true);
        const int due = cvtest::rows::schedule(m_acc, "m", QDate(2024, 6, 14), 0, -20, 2);
        const int older = cvtest::rows::schedule(m_acc, "m", QDate(2024, 6, 20), 1, -5, 0);
        // Starts in June like the others, but belongs to the closed account, so the pass has to
        // leave it out.
        const int gone = cvtest::rows::schedule(closed, "m", QDate(2024, 6, 1), 0, -5, 1);
        cvtest::RecordingHost host;
        host.panel1 = "Ready";
        cv::clsCorvanta data;
        data.AddAutomatedSchedule();
        // Due yesterday and never posted: posted today with the default status.
        QList<Posted> rows = posted(due);
        // 14 June, 14 July and 14 August fall within the horizon of 15 August.
        QCOMPARE(dues(rows), monthly(QDate(2024, 6, 14), 3));
        // Default status 1 sets the check flag without the reconciled flag, where status 2 sets
        // both. Instances still ahead, such as rows[1], get no flag whatever the default is.
        QCOMPARE(rows[0].chk, 1);
        QCOMPARE(rows[0].rec, 0);
        QCOMPARE(rows[1].chk, 0);
        QCOMPARE(dues(posted(older)), QList<QDate>{QDate(2024, 6, 20)}); // mode 0 is posted by the pass
        QVERIFY(posted(gone).isEmpty());
        // The progress range is 2, the two schedules on the open account; the closed one is not
        // counted.
        QCOMPARE(host.calls.first(), QStringLiteral("show:2"));
        QVERIFY(host.calls.contains("message:Please wait updating scheduled records..."));
        QVERIFY(host.calls.contains("update:2"));
        // The pass ends by hiding the progress, putting back the text the status panel had before,
        // and refreshing, in that order.
        QCOMPARE(host.calls.mid(host.calls.size() - 3), (QStringList{"hide", "status:Ready", "refresh"}));

        // A second unforced call the same day only renews the stamp.
        host.calls.clear();
        cv::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(18, 0)));
        data.AddAutomatedSchedule();
        QVERIFY(host.calls.isEmpty());
        QCOMPARE(cv::db::Recordset::open("SELECT UpdateSchedule FROM tblVerification", cv::DataConnection())
                     ->value("UpdateSchedule")
                     .toDateTime(),
                 QDateTime(QDate(2024, 6, 15), QTime(18, 0)));
        // Forced, it runs; and the same set of instances results.
        data.AddAutomatedSchedule(true);
        QCOMPARE(host.calls.last(), QStringLiteral("refresh"));
        QCOMPARE(dues(posted(due)), monthly(QDate(2024, 6, 14), 3));
        // After midnight the pass runs again on its own.
        host.calls.clear();
        // Only about six hours after the last stamp, but on the next calendar day. The date
        // decides, not the time elapsed.
        cv::setFixedNow(QDateTime(QDate(2024, 6, 16), QTime(0, 0, 5)));
        data.AddAutomatedSchedule();
        QVERIFY(!host.calls.isEmpty());
        // The horizon has moved to 16 August, which adds no further date, so the same three
        // remain.
        QCOMPARE(dues(posted(due)), monthly(QDate(2024, 6, 14), 3));
    }

    // The reposting of one schedule either takes effect as a whole or not at all, and a failure in
    // one does not hold up the others. The day counts as done only after a pass without errors.
    void aFailedRepostKeepsTheInstancesAndIsRetried() {
        cvtest::rows::exec("DELETE FROM tblSchedule");
        cvtest::rows::exec("DELETE FROM tblTransactions");
        const int rent = cvtest::rows::schedule(m_acc, "m", QDate(2024, 6, 1), 0, -500, 1);
        const int gym = cvtest::rows::schedule(m_acc, "m", QDate(2024, 6, 5), 0, -30, 1);
        cv::clsCorvanta data;
        // Forced, because an earlier test may have left a stamp of the same day that would make an
        // unforced call do nothing.
        data.AddAutomatedSchedule(true);
        const QList<Posted> rentBefore = posted(rent);
        const QList<Posted> gymBefore = posted(gym);
        QCOMPARE(dues(rentBefore), monthly(QDate(2024, 6, 1), 3));
        QCOMPARE(dues(gymBefore), monthly(QDate(2024, 6, 5), 3));
        // Sets the stamp to yesterday, so the unforced call below is the first of the day and an
        // unchanged value afterwards shows that no stamp was written.
        cvtest::rows::exec("UPDATE tblVerification SET UpdateSchedule = #6/14/2024 09:00:00#");
        const QString stamp = QStringLiteral("SELECT UpdateSchedule FROM tblVerification");
        const QString rows = QStringLiteral("SELECT Count(*) FROM tblTransactions");
        const double rowsBefore = number(rows);

        // The second instance of the rent cannot be written: the rent's first
        // instance was already deleted and posted afresh when it fails.
        cvtest::rows::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblTransactions WHEN NEW.BankSch = %1 "
                                          "AND NEW.ScheduleDate LIKE '2024-07-01%' BEGIN SELECT RAISE(ABORT, 'disk refused'); END")
                               .arg(rent));
        cvtest::ScriptedMessages script;
        cvtest::RecordingHost host;
        host.panel1 = "Ready";
        data.AddAutomatedSchedule(); // the first start of the day
        QCOMPARE(script.count(), 1); // one box for the pass
        QCOMPARE(script.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(script.last().style, 48);
        QVERIFY2(script.last().text.contains("disk refused"), qPrintable(script.last().text));
        // The rent keeps the very rows it had; the other schedule was posted afresh.
        const QList<Posted> rentAfter = posted(rent);
        QCOMPARE(rentAfter.size(), rentBefore.size());
        // Equal ids show that the delete and the first new insert were both undone; rows written
        // again with the same values would have other ids.
        for (int i = 0; i < rentBefore.size(); ++i) {
            QCOMPARE(rentAfter[i].id, rentBefore[i].id);
            QCOMPARE(rentAfter[i].amount, -500.0);
        }
        const QList<Posted> gymAfter = posted(gym);
        QCOMPARE(dues(gymAfter), dues(gymBefore));
        // The gym schedule is handled apart from the rent, so its new rows stay although the
        // rent's were rolled back.
        QVERIFY(gymAfter.first().id != gymBefore.first().id);
        // Three rent and three gym rows before and after, so the failed attempt leaves no extra
        // row behind.
        QCOMPARE(number(rows), rowsBefore);
        // The closing steps run after a failure too, so the progress display does not stay on
        // screen.
        QCOMPARE(host.calls.mid(host.calls.size() - 3), (QStringList{"hide", "status:Ready", "refresh"}));
        // The day is not stamped ...
        QCOMPARE(cv::db::Recordset::open(stamp, cv::DataConnection())->value("UpdateSchedule").toDateTime(),
                 QDateTime(QDate(2024, 6, 14), QTime(9, 0)));

        // ... so the next start runs the pass again, and then stamps it.
        cvtest::rows::exec("DROP TRIGGER refuse");
        host.calls.clear();
        cv::setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(11, 0)));
        data.AddAutomatedSchedule();
        QVERIFY(!host.calls.isEmpty());
        // Still the one message from the failed pass, so the retry raised none.
        QCOMPARE(script.count(), 1);
        QCOMPARE(dues(posted(rent)), monthly(QDate(2024, 6, 1), 3));
        // The rent's instances are uncleared, so the successful retry deletes them and posts them
        // under new ids.
        QVERIFY(posted(rent).first().id != rentBefore.first().id);
        QCOMPARE(cv::db::Recordset::open(stamp, cv::DataConnection())->value("UpdateSchedule").toDateTime(),
                 QDateTime(QDate(2024, 6, 15), QTime(11, 0)));
    }

    void aClosedConnectionIsReportedOnce() {
        cvtest::ScriptedMessages script;
        cv::DataConnection().Close();
        cv::clsCorvanta data;
        data.AddAutomatedSchedule();
        // Reopens before the checks, because a failing QCOMPARE returns from the function at once
        // and would leave the later tests without a connection.
        m_file->reopen();
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(script.last().style, 48);
    }

    // With nothing to post, the progress display is neither shown nor updated, but the closing
    // steps still run and put the panel text back.
    void passWithoutSchedules() {
        cvtest::rows::exec("DELETE FROM tblSchedule");
        cvtest::RecordingHost host;
        host.panel1 = "Kept";
        cv::clsCorvanta data;
        data.AddAutomatedSchedule(true);
        QCOMPARE(host.calls, (QStringList{"hide", "status:Kept", "refresh"}));
    }
};

// No widgets are created here, since messages and host calls are recorded by test objects, so an
// application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestPosting)
#include "test_posting.moc"
