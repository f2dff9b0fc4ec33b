/*
 * Checks how clsCorvanta turns a stored schedule row into the list of dates on which it falls due,
 * and what it returns for schedules that are not there. Tests write rows into one data file kept
 * for the whole class, ask for them by id and compare the answer. The clock is held at 10 March
 * 2024 because a repeating schedule with neither a count nor an end date runs to one year from
 * today. Rows stay in the file between tests, so a test finds its own by the id it has just
 * received.
 */
#include <QtTest>

#include "platform/Clock.h"
#include "platform/Locale.h"
#include "store/LedgerRows.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"

using cvtest::rows::schedule;

namespace {
// Takes ISO text because it reads the same in any locale. A text that is not a date would give an
// invalid QDate and not an error.
QList<QDate> dates(std::initializer_list<const char*> iso) {
    QList<QDate> out;
    for (const char* d : iso) out << QDate::fromString(QString::fromLatin1(d), Qt::ISODate);
    return out;
}
} // namespace

class TestScheduleDates : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> m_file;
    int m_account = 0;

private slots:
    void initTestCase() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cv::setFixedNow(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
        m_file = std::make_unique<cvtest::DataFileFixture>(false);
        m_account = cvtest::rows::account(QStringLiteral("Current"));
    }
    void cleanupTestCase() {
        m_file.reset();
        cv::setFixedNow(QDateTime());
    }

    void dueDates_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("noTimes");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<QDate>>("expected");
        const QDate none;
        // With a count of 0 and no end date, 1d still gives the start alone, whereas m in the same
        // case runs a year ahead.
        QTest::newRow("once") << "1d" << QDate(2024, 3, 1) << 0 << none << dates({"2024-03-01"});
        // Each date is reckoned from the start and not from the date before: 31 January plus one
        // month is cut to 29 February, but plus two months is 31 March again. Stepping on from 29
        // February would give 29 March.
        QTest::newRow("monthly from 31 Jan, leap year") << "m" << QDate(2024, 1, 31) << 3 << none
                                                        << dates({"2024-01-31", "2024-02-29", "2024-03-31"});
        QTest::newRow("yearly from 29 Feb") << "yyyy" << QDate(2024, 2, 29) << 3 << none
                                            << dates({"2024-02-29", "2025-02-28", "2026-02-28"});
        // The same rule shows here: 30 November plus six months is 30 May, where three months on
        // from 29 February would be 29 May.
        QTest::newRow("quarterly from a month end") << "q" << QDate(2023, 11, 30) << 3 << none
                                                    << dates({"2023-11-30", "2024-02-29", "2024-05-30"});
        QTest::newRow("two-monthly from 31 Dec") << "2m" << QDate(2023, 12, 31) << 3 << none
                                                 << dates({"2023-12-31", "2024-02-29", "2024-04-30"});
        QTest::newRow("daily across month end") << "d" << QDate(2024, 2, 28) << 3 << none
                                                << dates({"2024-02-28", "2024-02-29", "2024-03-01"});
        QTest::newRow("weekly") << "ww" << QDate(2024, 3, 1) << 3 << none
                                << dates({"2024-03-01", "2024-03-08", "2024-03-15"});
        QTest::newRow("four-weekly") << "4ww" << QDate(2024, 3, 1) << 2 << none
                                     << dates({"2024-03-01", "2024-03-29"});
        QTest::newRow("negative count counts as its size") << "ww" << QDate(2024, 3, 1) << -2 << none
                                                           << dates({"2024-03-01", "2024-03-08"});
        QTest::newRow("end date before the start is ignored")
            << "ww" << QDate(2024, 4, 1) << 5 << QDate(2024, 3, 1)
            << dates({"2024-04-01", "2024-04-08", "2024-04-15", "2024-04-22", "2024-04-29"});
        QTest::newRow("end date on the third date") << "ww" << QDate(2024, 4, 1) << 5 << QDate(2024, 4, 15)
                                                    << dates({"2024-04-01", "2024-04-08", "2024-04-15"});
        // Unlimited fortnightly: Mondays after the start up to the end, halved to even.
        QTest::newRow("2ww, three Mondays give two") << "2ww" << QDate(2024, 3, 6) << 0 << QDate(2024, 3, 26)
                                                     << dates({"2024-03-06", "2024-03-20", "2024-04-03"});
        // The Mondays are 11, 18 and 25 March and 1 and 8 April: five, halved to 2.5 and rounded
        // to the even 2, so two steps follow the start. The three Mondays of the row above give
        // 1.5, which also rounds to 2, and its last date, 3 April, therefore lies past its end of
        // 26 March.
        QTest::newRow("2ww, five Mondays give two") << "2ww" << QDate(2024, 3, 6) << 0 << QDate(2024, 4, 8)
                                                    << dates({"2024-03-06", "2024-03-20", "2024-04-03"});
        // Half of one Monday is 0.5, which rounds to 0 steps after the start.
        QTest::newRow("2ww, one Monday gives the start alone") << "2ww" << QDate(2024, 3, 6) << 0
                                                               << QDate(2024, 3, 12) << dates({"2024-03-06"});
        QTest::newRow("unlimited quarterly to an end date")
            << "q" << QDate(2024, 1, 31) << 0 << QDate(2024, 12, 1)
            << dates({"2024-01-31", "2024-04-30", "2024-07-31", "2024-10-31"});
        // The implied end is 10 March 2025, before this start of 1 June 2025, so there is no date
        // at all.
        QTest::newRow("start more than a year ahead") << "m" << QDate(2025, 6, 1) << 0 << none << QList<QDate>{};
    }
    void dueDates() {
        QFETCH(QString, code);
        QFETCH(QDate, from);
        QFETCH(int, noTimes);
        QFETCH(QDate, to);
        QFETCH(QList<QDate>, expected);
        const int id = schedule(m_account, code, from, noTimes);
        cv::clsCorvanta data;
        // The stale entry shows that the call replaces what the list held and does not add to it.
        QStringList list{QStringLiteral("stale")};
        data.GetScheduleArray(id, list, to);
        QStringList want;
        for (const QDate& d : expected) want << cv::formatShortDate(d);
        // No dates come back as one empty string and not as an empty list, so a caller can't rely
        // on the size alone.
        if (want.isEmpty()) want << QString();
        QCOMPARE(list, want);
    }

    void unlimitedMonthlyRunsAYearAhead() {
        // Today 10 March 2024: the end is 10 March 2025, 14 months on, so
        // fifteen dates up to 15 March 2025 (the last one after the end).
        const int id = schedule(m_account, QStringLiteral("m"), QDate(2024, 1, 15), 0);
        cv::clsCorvanta data;
        QStringList list;
        data.GetScheduleArray(id, list);
        QCOMPARE(list.size(), 15);
        QCOMPARE(list.first(), cv::formatShortDate(QDate(2024, 1, 15)));
        QCOMPARE(list.last(), cv::formatShortDate(QDate(2025, 3, 15)));
    }

    void aTimeOfDayIsKeptAndReadsBack() {
        // Written as plain SQL because the row helper is given only a QDate and this start needs a
        // time. The literal is month first: #03/01/2024# is 1 March, so the second weekly date is
        // 8 March at the same 14:30.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblSchedule (AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, "
                                          "PeriodID, Amount, DateFrom, NoTimes) VALUES (%1, 2, 1, 0, 0, %2, -5, "
                                          "#03/01/2024 14:30:00#, 2)")
                               .arg(m_account)
                               .arg(cvtest::rows::period(QStringLiteral("ww"))));
        const int id = int(cvtest::rows::lastId(QStringLiteral("tblSchedule"), QStringLiteral("ScheduleID")));
        cv::clsCorvanta data;
        QStringList list;
        data.GetScheduleArray(id, list);
        QCOMPARE(list.size(), 2);
        QCOMPARE(cv::parseRegionalDateTime(list[1]), QDateTime(QDate(2024, 3, 8), QTime(14, 30)));
    }

    void missingRowsGiveNoInstances() {
        cv::clsCorvanta data;
        QStringList list;
        data.GetScheduleArray(987654, list);
        QCOMPARE(list, QStringList{QString()});
        QVERIFY(data.GetSchedule(987654)->Eof());
        QCOMPARE(data.GetTransferAccount(987654, 1), QString());
        QCOMPARE(data.GetTransferAccount(0, 5), QString());
        // A schedule whose period row is gone has no instances either.
        cvtest::rows::exec(QStringLiteral("INSERT INTO tblSchedule (AccountID, CategoryID, PaymentID, PayeeID, PeriodID, "
                                          "Amount, DateFrom, NoTimes) VALUES (%1, 2, 1, 0, 999, -5, #03/01/2024#, 2)")
                               .arg(m_account));
        data.GetScheduleArray(int(cvtest::rows::lastId("tblSchedule", "ScheduleID")), list);
        QCOMPARE(list, QStringList{QString()});
    }

    void scheduleLookups() {
        const int savings = cvtest::rows::account(QStringLiteral("Savings"), 0, 17);
        const int id = schedule(m_account, QStringLiteral("m"), QDate(2024, 3, 1), 0, -25, 1, 2, savings);
        cv::clsCorvanta data;
        auto rs = data.GetSchedule(id);
        QVERIFY(!rs->Eof());
        QCOMPARE(rs->value("Currency").toString(), QStringLiteral("USD"));
        QCOMPARE(rs->value("CloseAccount").toInt(), 0);
        // Side 1 names the account transferred to and side 2 the schedule's own. Another side,
        // such as 7, is refused with AdoError, unlike a missing id, which gives an empty name.
        QCOMPARE(data.GetTransferAccount(id, 1), QStringLiteral("Savings"));
        QCOMPARE(data.GetTransferAccount(id, 2), QStringLiteral("Current"));
        QVERIFY_THROWS_EXCEPTION(cv::db::AdoError, data.GetTransferAccount(id, 7));
    }
};

QTEST_GUILESS_MAIN(TestScheduleDates)
#include "test_scheduledates.moc"
