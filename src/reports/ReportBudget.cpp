// Budget Report: each category's budget spread over the report period beside
// what was booked, their difference and currency, then the total rows.
#include "reports/ReportTransactionGenerators.h"

#include <QDateTime>

#include <map>

#include "common/ModCorvanta.h"
#include "platform/LeadingNumber.h"
#include "platform/db/Ado.h"
#include "reports/ReportConditions.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportGrouping.h"
#include "reports/ReportListingParts.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv {

using namespace reportparts;

// Measures one budget period in days by adding it to the start date, so the length follows the
// calendar: one month from 1 February 2024 is 29 days, from 1 March it is 31. The result is used
// as a divisor, hence 1 in place of 0. Qt also counts 0 days when either date is invalid, which
// gives 1 as well.
int budgetPeriodDays(const QString& periodCode, const QDate& start) {
    const store::PeriodCode period = store::parsePeriodCode(periodCode);
    const QDate end = store::addInterval(period.unit.trimmed(), period.count, QDateTime(start, QTime(0, 0))).date();
    const long long days = start.daysTo(end);
    return days == 0 ? 1 : int(days);
}

namespace {

// One currency's booked amount of a category, converted.
struct Booked {
    QString currency;
    double amount = 0;
};

// The booked amounts of every category, per currency in currency order:
// one query for the whole report instead of one per category.
std::map<int, std::vector<Booked>> bookedByCategory(const ReportContext& ctx) {
    // The rows are summed here per category and currency as they are read
    // (a GROUP BY would sort every row of the report first); a category's
    // currencies then come in the order of their codes.
    std::unique_ptr<db::RowReader> r = reportRowReader(amountColumns(ctx) + QStringLiteral("C.CategoryID ")
                                                       + reportSource() + ctx.sqlWhere + splitParentsCondition());
    // Looks up the column positions once, before the loop, instead of by name for every row.
    const AmountColumns at(*r);
    const int categoryId = r->column(QStringLiteral("CategoryID"));
    struct Sum {
        int category = 0;
        int currency = 0; // its class
        double amount = 0;
        // Taken from the row that opens the group and applied to the whole sum at the end, so one
        // rate holds for all rows of a currency.
        double exchange = 1;
    };
    CurrencyClasses currencies;
    // Keyed by category and currency class, so a category booked in two currencies keeps two
    // separate sums.
    Groups<std::pair<int, int>, Sum> sums;
    while (r->next()) {
        const int cls = currencies.of(*r, at.currencyId, at.currency);
        const int id = int(r->integer(categoryId));
        Sum& sum = sums.at({id, cls}, [&](Sum& made) {
            made.category = id;
            made.currency = cls;
            made.exchange = r->number(at.exchange);
        });
        if (!r->isNull(at.amount)) sum.amount += r->number(at.amount);
    }
    std::map<int, std::vector<Booked>> out;
    // Sorting by category and then by currency text lets push_back below leave each category's
    // vector in currency order. Conversion happens there, once per sum: 200 at a rate of 0.5 is
    // stored as 100, so callers must not apply the rate again.
    for (const Sum* sum : sums.sorted([&](const Sum& a, const Sum& b) {
             if (a.category != b.category) return a.category < b.category;
             return compareFolded(currencies.text(a.currency), currencies.text(b.currency)) < 0;
         }))
        out[sum->category].push_back(Booked{currencies.text(sum->currency).text, sum->amount * sum->exchange});
    return out;
}

// The booked amounts of several categories together, per currency (the
// currencies in order, compared without regard to case).
std::vector<Booked> bookedOf(const std::map<int, std::vector<Booked>>& booked, const std::vector<int>& ids) {
    // The upper-case code is the key, which merges spellings that differ only in case and sets the
    // order of the result; the first spelling met is the one shown. Ids without bookings are
    // skipped, so an empty result tells the caller that nothing was booked. An id given twice
    // would be counted twice.
    std::map<QString, Booked> byCode;
    for (int id : ids) {
        const auto it = booked.find(id);
        if (it == booked.end()) continue;
        for (const Booked& b : it->second) {
            Booked& sum = byCode[b.currency.toUpper()];
            if (sum.currency.isEmpty()) sum.currency = b.currency;
            sum.amount += b.amount;
        }
    }
    std::vector<Booked> out;
    for (auto& [code, b] : byCode) out.push_back(b);
    return out;
}

// Days between the first and the last transaction of the accounts (all
// accounts for an empty list), split items included; 0 with none.
int transactionSpan(const QString& accounts) {
    QString sql = QStringLiteral("SELECT Min(T.[Date]) AS d0, Max(T.[Date]) AS d1 FROM tblTransactions AS T "
                                 "INNER JOIN tblAccounts AS A ON T.AccountID = A.AccountID ");
    if (!accounts.isEmpty())
        sql += QStringLiteral("WHERE A.AccountID IN (") + store::requireIdList(accounts) + QStringLiteral(") ");
    // Min and Max without a GROUP BY return one row even when no transaction matches. The dates
    // are then Null and invalid, so the validity test below is what yields 0 in that case.
    auto rs = reportRead(sql);
    if (rs->Eof()) return 0;
    const QDate d0 = rs->value(QStringLiteral("d0")).toDate(), d1 = rs->value(QStringLiteral("d1")).toDate();
    return d0.isValid() && d1.isValid() ? int(std::llabs(d0.daysTo(d1))) : 0;
}

} // namespace

// Works in three stages: find the number of days each currency entry covers, write the rows of
// each category while adding to the sums, then write the totals. A budget is scaled as amount *
// days covered / days in its period. The sums must be complete before the totals, since the choice
// of total rows depends on perCurrency and n.
void DoReportBudget(ReportContext& ctx, ReportTable& table) {
    const QDate start = ctx.sStartDate, end = ctx.sEndDate;
    // Both end dates count, so 1 to 31 March makes 31 days.
    const double reportSpan = double(start.daysTo(end) + 1);
    const bool perCurrency = !ctx.mShowCurrency;
    const bool parentLevel = ctx.filters && ctx.filters->FilterCategoryParent == 1;
    const bool filterDate = ctx.filters && ctx.filters->FilterDate;
    const int n = groupCount(ctx);
    const bool lists = anyAccountList(ctx);

    // Entries run from 1 to n as in ctx.cCurrency, and index 0 stays unused. The second bound
    // leaves a code empty where the context has fewer currencies than groups.
    std::vector<QString> codes(size_t(n) + 1);
    for (int i = 1; i <= n && i < int(ctx.cCurrency.size()); ++i) codes[size_t(i)] = ctx.cCurrency[size_t(i)];
    // The entries a currency's amounts belong to. Converted, every amount is
    // in the report currency's one entry, whatever it was booked in.
    auto entriesOf = [&](const QString& currency) {
        std::vector<int> out;
        for (int i = 1; i <= n; ++i)
            if (!perCurrency || codes[size_t(i)].compare(currency, Qt::CaseInsensitive) == 0) out.push_back(i);
        return out;
    };

    std::vector<double> daySpan(size_t(n) + 1, 0.0), budgetSum(size_t(n) + 1, 0.0), actualSum(size_t(n) + 1, 0.0);
    // With a date filter every entry covers the report period. Without one, an entry covers the
    // time between the first and last transaction of its accounts, or of all accounts when there
    // are no account lists.
    for (int i = 1; i <= n; ++i)
        daySpan[size_t(i)] = filterDate ? reportSpan
                                        : double(transactionSpan(lists ? ctx.cAccount[size_t(i)] : QString()));
    // unallocated collects the budgets of categories without bookings, which have no currency to
    // be counted under. The two grand sums are filled only when amounts are converted.
    double unallocated = 0, grandBudget = 0, grandActual = 0;

    // Read once before the category loop, which then needs only lookups in this map.
    const std::map<int, std::vector<Booked>> booked = bookedByCategory(ctx);

    const QString filterCategory = ctx.filters ? readIdList(ctx.filters->FilterCategory) : QString();
    const QString where = filterCategory.isEmpty() ? QString()
                                                   : QStringLiteral("WHERE CategoryID IN (") + filterCategory + QLatin1Char(')');
    // At parent level there is one row per category name, and Max(CategoryID) merely supplies an
    // id for it; the budgets come from the GetSubCategory loop, because categories of one name can
    // have different periods. The LEFT JOIN keeps categories without a period in the report, with
    // a budget of 0.
    const QString categorySql =
        parentLevel ? QStringLiteral("Select Max(CategoryID) as CategoryID, Category, '' as SubCategory, "
                                     "SUM(Type*Budget) as Budget, Max(Period) as Period FROM tblCategory C LEFT JOIN "
                                     "tblPeriods Per  ON C.PeriodId = Per.PeriodID ")
                          + where + QStringLiteral(" Group by Category Order by Category")
                    : QStringLiteral("Select CategoryID, Category, SubCategory, SUM(Type*Budget) as Budget, Period "
                                     "FROM tblCategory C LEFT JOIN tblPeriods Per  ON C.PeriodId = Per.PeriodID ")
                          + where
                          + QStringLiteral(" Group by CategoryID, Category, SubCategory, Period Order by Category, "
                                           "SubCategory");

    bool anyCategory = false;
    for (auto rs = reportRead(categorySql); !rs->Eof(); rs->MoveNext()) {
        anyCategory = true;
        const QString categoryId = rs->value(QStringLiteral("CategoryID")).toString();
        const QString category = rs->value(QStringLiteral("Category")).toString();
        const QString subCategory = parentLevel ? QString() : rs->value(QStringLiteral("SubCategory")).toString();
        double budget = 0;

        // The difference is actual minus budget: 80 booked against a budget of 100 shows -20.
        auto addRow = [&](double rowBudget, double actual, const QString& currency) {
            ReportRow& row = table.addDataRow(categoryId, category);
            ReportTable::setText(row, 1, subCategory);
            ReportTable::setAmount(row, 2, rowBudget);
            ReportTable::setAmount(row, 3, actual);
            ReportTable::setAmount(row, 4, actual - rowBudget);
            ReportTable::setText(row, 5, currency);
        };

        std::vector<Booked> amounts;
        double B = 0;
        QString period;
        if (parentLevel) {
            // Every row of the name with its own budget and period.
            QString name = category;
            std::vector<int> ids;
            for (auto sub = DataObject().GetSubCategory(name); !sub->Eof(); sub->MoveNext()) {
                const int id = sub->value(QStringLiteral("CategoryID")).toInt();
                // Added before the period test, so a category without a budget period still
                // contributes its bookings to the row.
                ids.push_back(id);
                const db::Variant b = sub->value(QStringLiteral("Budget"));
                const double signedBudget =
                    (b.isNull() ? 0.0 : b.toDouble()) * sub->value(QStringLiteral("Type")).toDouble();
                const QString subPeriod = sub->value(QStringLiteral("Period")).toString();
                if (subPeriod.isEmpty()) continue;
                const double length = budgetPeriodDays(subPeriod, start);
                const std::vector<Booked> own = bookedOf(booked, {id});
                // With nothing booked there is no currency, so the whole report period is used:
                // 300 per 30 days over 90 days gives 900. The amount goes into the row and into
                // unallocated.
                if (own.empty()) {
                    budget += signedBudget * reportSpan / length;
                    unallocated += signedBudget * reportSpan / length;
                } else {
                    // The category's first booked currency decides which entry carries its budget
                    // and how many days are covered.
                    for (int i : entriesOf(own.front().currency)) {
                        budget += signedBudget * daySpan[size_t(i)] / length;
                        budgetSum[size_t(i)] += signedBudget * daySpan[size_t(i)] / length;
                    }
                }
            }
            amounts = bookedOf(booked, ids);
        } else {
            const db::Variant b = rs->value(QStringLiteral("Budget"));
            B = b.isNull() ? 0.0 : b.toDouble();
            period = rs->value(QStringLiteral("Period")).toString();
            // Holds for a category without bookings; otherwise it is reset and worked out again
            // below with the days of each currency's entry.
            if (!period.isEmpty()) budget = B * reportSpan / budgetPeriodDays(period, start);
            amounts = bookedOf(booked, {categoryId.toInt()});
        }

        if (amounts.empty()) {
            addRow(budget, 0, QString());
            // At parent level the subcategory loop has already added these budgets to unallocated,
            // so adding them here would count them twice.
            if (!parentLevel) unallocated += budget;
            if (!perCurrency) grandBudget += budget;
            continue;
        }
        double actual = 0;
        if (!parentLevel) budget = 0;
        for (const Booked& a : amounts) {
            actual += a.amount;
            for (int i : entriesOf(a.currency)) {
                actualSum[size_t(i)] += a.amount;
                if (!parentLevel && !period.isEmpty()) {
                    // Assigned, not added, so each currency's row shows the budget for its own
                    // days. With 310 per 31 days, a currency covering 62 days shows 620 and one
                    // covering 31 days shows 310, while budgetSum collects each under its entry.
                    budget = B * daySpan[size_t(i)] / budgetPeriodDays(period, start);
                    budgetSum[size_t(i)] += budget;
                }
            }
            if (perCurrency) {
                addRow(budget, actual, n > 1 ? a.currency : QString());
                // Starts the next currency's row from 0. When converting, actual keeps growing
                // over all currencies and ends up in the single row written after the loop.
                actual = 0;
            }
        }
        if (!perCurrency) {
            addRow(budget, actual, QString());
            grandBudget += budget;
            grandActual += actual;
        }
    }
    // Without any category the table gets no total rows either.
    if (!anyCategory) return;

    // Uses the same columns as addRow, so the totals stand under the amounts they sum.
    auto total = [&](const QString& caption, double budget, double actual) {
        ReportRow& row = table.addSummaryRow(caption);
        ReportTable::setAmount(row, 2, budget, true);
        ReportTable::setAmount(row, 3, actual, true);
        ReportTable::setAmount(row, 4, actual - budget, true);
    };
    const QString converted = QStringLiteral("Total (") + reportCurrencyCodeOf(ctx) + QLatin1Char(')');
    if (perCurrency && n == 1) {
        // A single entry needs no separate unallocated line: 50 without bookings and 620 with them
        // make a total budget of 670.
        total(QStringLiteral("Total"), unallocated + budgetSum[1], actualSum[1]);
    } else if (perCurrency) {
        // The actual amount is 0 by definition here, because only categories without bookings feed
        // unallocated.
        total(QStringLiteral("Total (Unallocated)"), unallocated, 0);
        for (int i = 1; i <= n; ++i)
            total(QStringLiteral("Total (") + codes[size_t(i)] + QLatin1Char(')'), budgetSum[size_t(i)], actualSum[size_t(i)]);
    } else if (n == 1) {
        total(converted, grandBudget, grandActual);
    } else {
        total(QStringLiteral("Total (Unallocated)"), grandBudget, grandActual);
        for (int i = 1; i <= n; ++i) total(converted, budgetSum[size_t(i)], actualSum[size_t(i)]);
    }
}

} // namespace cv
