#pragma once
// The figures of the loan and mortgage calculator, free of windows: the
// annuity payment, the payment rounded as the window shows it, the totals
// and the month-by-month rows.
#include <QList>
#include <optional>

namespace cv::refdata {

// The exact monthly payment of an annuity: amount, yearly rate in percent,
// months (may have a fraction). No value when it is out of range (an
// overflow of (1 + r)^N or a result that is no finite number).
std::optional<double> AnnuityPayment(double amount, double ratePercent, double months);

struct LoanTotals {
    float payment = 0;          // the monthly payment as shown, held in 32 bits (with the expense)
    double totalInterest = 0;   // payment x months - amount
    double totalPayment = 0;    // amount + interest (+ total expense)
    double totalExpense = 0;    // monthly expense x months
};
// The calculator's results: the exact payment rounded to its shown text
// (the regional format) and held as a 32-bit float; totals from that
// value. monthlyExpense is the twelfth of the yearly fixed expense (0 for a
// loan). No value when a figure is out of range.
std::optional<LoanTotals> CalculateTotals(double amount, double ratePercent, double months,
                                          double monthlyExpense);

struct LoanRow {
    int month = 0;
    double payment = 0, expense = 0, principle = 0, interest = 0, balance = 0;
};
// The rows of the payment table: from the balance `amount` at the yearly
// rate, `annuity` paid each month (plus `expense`), for `months` months;
// a negative balance shows as 0.
QList<LoanRow> ScheduleRows(double amount, double ratePercent, double annuity, double expense, int months);

} // namespace cv::refdata
