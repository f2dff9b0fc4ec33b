#pragma once
// The register ledger (RegisterFixture.h) with what the payees, categories
// and schedule panes and the reminders need on top of it:
//   payees   4 "Landlord", 5 "Spare" (description "unused"), 6 "Gym" (only a
//            schedule uses it), 7 "Broker Fund" (an investment), 8 "Priced"
//            (only a price-history row uses it)
//   categories 5 "Utilities", 6 "Utilities:Gas" (used by a schedule only),
//            7 "Utilities:Water" (unused), 8 "Credit", 9 "Debit",
//            10 "Bonus" (income, budget 250, monthly), 11 "Rent" (expense,
//            budget 250, description "flat")
//   periods  1 "m" Monthly, 2 "ww" Weekly, 3 "1d" Once
//   schedules 1 Landlord -500 "Rent" ref R7 in Utilities:Gas, from 2026-03-01
//            on Current; 2 Employer +1000 from 2026-02-01 on Current; 3 a
//            transfer Current -> Visa -200 from 2026-03-01; 4 a split item
//            of 1; 5 Gym on the closed account from 2026-01-15; 6 Shop weekly
//            on Dollar from 2026-04-10.
#include "RegisterFixture.h"

namespace cvtest {

inline void writePaneLedger() {
    writeRegisterLedger();
    cv::db::Connection& c = cv::DataConnection();
    const QStringList sql = {
        "DELETE FROM tblSchedule", "DELETE FROM tblPeriods", "DELETE FROM tblHistory", "DELETE FROM tblKeywords",
        "DELETE FROM tblKeywordLink",
        "INSERT INTO tblPeriods (PeriodID, Period, Description) VALUES (1, 'm', 'Monthly')",
        "INSERT INTO tblPeriods (PeriodID, Period, Description) VALUES (2, 'ww', 'Weekly')",
        "INSERT INTO tblPeriods (PeriodID, Period, Description) VALUES (3, '1d', 'Once')",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (4, 'Landlord', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Description, Investment) VALUES (5, 'Spare', 'unused', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (6, 'Gym', 0)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (7, 'Broker Fund', 1)",
        "INSERT INTO tblPayees (PayeeID, Payee, Investment) VALUES (8, 'Priced', 0)",
        "INSERT INTO tblHistory (PayeeID, [Date], Price) VALUES (8, '2026-01-02', 10)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (5, 'Utilities', Null, -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (6, 'Utilities', 'Gas', -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (7, 'Utilities', 'Water', -1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (8, 'Credit', Null, 0)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type) VALUES (9, 'Debit', Null, 0)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type, Budget, PeriodID) VALUES (10, 'Bonus', '', 1, 250, 1)",
        "INSERT INTO tblCategory (CategoryID, Category, SubCategory, Type, Budget, Description) VALUES (11, 'Rent', Null, -1, 250, 'flat')",
    };
    for (const QString& s : sql) c.Execute(s);
    struct Sch { int id, account, transfer, category, payee, period, allocated; double amount; const char* ref;
                 const char* desc; const char* from; };
    const Sch rows[] = {
        {1, 1, 0, 6, 4, 1, 0, -500, "R7", "Rent", "2026-03-01"},
        {2, 1, 0, 3, 2, 1, 0, 1000, nullptr, nullptr, "2026-02-01"},
        {3, 1, 3, 4, 3, 1, 0, -200, nullptr, "card", "2026-03-01"},
        {4, 1, 0, 1, 4, 1, 1, -100, nullptr, "split part", "2026-03-01"},
        {5, 4, 0, 1, 6, 1, 0, -30, nullptr, nullptr, "2026-01-15"},
        {6, 2, 0, 1, 1, 2, 0, -12.5, nullptr, "", "2026-04-10"},
    };
    for (const Sch& r : rows)
        c.Execute(QStringLiteral("INSERT INTO tblSchedule (ScheduleID, AccountID, TfrAccountID, CategoryID, PaymentID, "
                                 "PayeeID, PeriodID, AllocatedItem, Amount, Reference, Description, DateFrom, NoTimes, "
                                 "AddToAccount) VALUES (?,?,?,?,1,?,?,?,?,?,?,?,0,0)"),
                  {r.id, r.account, r.transfer, r.category, r.payee, r.period, r.allocated, r.amount,
                   r.ref ? cv::db::Variant(QString::fromLatin1(r.ref)) : cv::db::Variant::null(),
                   r.desc ? cv::db::Variant(QString::fromLatin1(r.desc)) : cv::db::Variant::null(),
                   QString::fromLatin1(r.from)});
}

} // namespace cvtest
