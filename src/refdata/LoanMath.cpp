/*
 * Works out an annuity loan. CalculateTotals takes the exact payment from AnnuityPayment, turns it
 * into display text and back, and builds the totals on that rounded figure. ScheduleRows stands
 * apart and uses whatever annuity its caller passes. Nothing is kept between calls.
 */
#include "refdata/LoanMath.h"

#include <cfloat>
#include <cmath>

#include "common/ui/AmountEdit.h"

namespace cv::refdata {

namespace {
// Guards each narrowing to float below, since converting a double beyond the float range is
// undefined in C++.
bool finite32(double v) { return std::isfinite(v) && std::fabs(v) <= double(FLT_MAX); }
} // namespace

std::optional<double> AnnuityPayment(double amount, double ratePercent, double months) {
    const double r = ratePercent / 1200;
    const double growth = std::pow(1 + r, months);
    if (!std::isfinite(growth)) return std::nullopt;
    // With 1200 at 12 percent over 12 months, r is 0.01, growth about 1.1268 and p about 106.62. A
    // zero rate makes this 0/0, which the next check turns into no value.
    const double p = (amount * r * growth) / (growth - 1);
    if (!std::isfinite(p)) return std::nullopt;
    return p;
}

std::optional<LoanTotals> CalculateTotals(double amount, double ratePercent, double months,
                                          double monthlyExpense) {
    const std::optional<double> exact = AnnuityPayment(amount, ratePercent, months);
    if (!exact || !finite32(*exact)) return std::nullopt;
    // The payment as the user sees it, read back and held in 32 bits.
    const double shown = AmountValue(FormatAmount(*exact));
    if (!finite32(shown)) return std::nullopt;
    LoanTotals t;
    t.payment = float(shown);
    // Must come before the expense is added to payment below, or the expense would count as
    // interest.
    t.totalInterest = double(t.payment) * months - amount;
    t.totalPayment = amount + t.totalInterest;
    if (monthlyExpense != 0) {
        t.totalExpense = monthlyExpense * months;
        const double withExpense = double(t.payment) + monthlyExpense;
        if (!finite32(withExpense)) return std::nullopt;
        t.payment = float(withExpense);
        t.totalPayment += t.totalExpense;
    }
    if (!std::isfinite(t.totalInterest) || !std::isfinite(t.totalPayment)) return std::nullopt;
    return t;
}

QList<LoanRow> ScheduleRows(double amount, double ratePercent, double annuity, double expense, int months) {
    QList<LoanRow> rows;
    if (months <= 0) return rows;
    rows.reserve(months);
    double b = amount;
    for (int k = 1; k <= months; ++k) {
        // One month's step: 1000 at 12 percent with an annuity of 100 leaves 910, so principle is
        // 90 and interest 10.
        const double next = (ratePercent / 1200 + 1) * b - annuity;
        LoanRow row;
        row.month = k;
        row.payment = expense + annuity;
        row.expense = expense;
        row.principle = b - next;
        row.interest = annuity - (b - next);
        row.balance = next >= 0 ? next : 0;
        rows << row;
        // Carries the signed balance on; the floor at 0 applies to the row alone.
        b = next;
    }
    return rows;
}

} // namespace cv::refdata
