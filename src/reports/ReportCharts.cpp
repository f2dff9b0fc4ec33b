#include "reports/ReportCharts.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include "common/ModArrays.h"
#include "platform/Locale.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportTable.h"
#include "store/StoreSupport.h"

namespace cv {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QString month(int m) {
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return QString::fromLatin1(names[m - 1]);
}

// "Category:Sub" or the category alone when the row has no sub-category.
QString categoryLabel(const ReportRow& row) {
    const QString sub = row.text(1);
    return sub.isEmpty() ? row.text(0) : row.text(0) + QLatin1Char(':') + sub;
}

// Reports 1 and 2: the row's first cell and its next three amounts.
ReportChart threeSeries(const ReportTable& t, const QString& x, const QString& third, const QString& title) {
    ReportChart out;
    ChartModel& m = out.model;
    const int n = t.dataRowCount();
    m.setGrid(n, 3);
    for (int r = 0; r < n; ++r) {
        const ReportRow& row = t.row(r);
        m.innerLabels[r] = row.text(0);
        for (int c = 0; c < 3; ++c) m.values[size_t(r)][size_t(c)] = row.number(c + 1);
    }
    m.columnLabels = QStringList{QStringLiteral("Income"), QStringLiteral("Expense"), third};
    m.xAxisTitle = x;
    m.yAxisTitle = QStringLiteral("Amount");
    m.chartType = VtChChartType2dBar;
    m.title = title;
    m.legendVisible = true;
    out.outcome = ReportChart::Drawn;
    return out;
}

// Report 3: one category per distinct date, in the order the dates first
// appear: the day's income, its expense below the axis, and the balance
// after the day's last row. Fewer than two dates leave no category.
ReportChart transactionsChart(const ReportTable& t, const QString& title) {
    ReportChart out;
    ChartModel& m = out.model;
    const int n = t.dataRowCount();
    QList<QVariantList> dates;
    for (int r = 0; r < n; ++r) dates << QVariantList{t.text(r, 1)};
    const QVariantList days = DistinctValues(dates, 0);
    const int d = days.size() < 2 ? 0 : int(days.size());
    m.setGrid(d, 3);
    QHash<QString, int> columnOfDay;
    for (int j = 0; j < d; ++j) {
        const QString day = days.at(j).toString();
        m.innerLabels[j] = QLatin1Char('(') + day + QLatin1Char(')');
        columnOfDay.insert(day, j);
    }
    // The rows read once, each added to its day's values (cells read in
    // place: a long listing's rows are not made whole).
    for (int r = 0; d > 0 && r < n; ++r) {
        const auto at = columnOfDay.constFind(t.text(r, 1));
        if (at == columnOfDay.constEnd()) continue;
        std::vector<double>& cells = m.values[size_t(*at)];
        // A cell without a number adds nothing; a day with no number
        // at all in a column keeps no value there.
        const double income = t.number(r, 7), expense = t.number(r, 8), balance = t.number(r, 9);
        if (!std::isnan(income)) cells[0] = (std::isnan(cells[0]) ? 0.0 : cells[0]) + income;
        if (!std::isnan(expense)) cells[1] = (std::isnan(cells[1]) ? 0.0 : cells[1]) - expense;
        if (!std::isnan(balance)) cells[2] = balance;
    }
    m.columnLabels = QStringList{QStringLiteral("Income"), QStringLiteral("Expense"), QStringLiteral("Balance")};
    m.xAxisTitle = QStringLiteral("Date");
    m.yAxisTitle = QStringLiteral("Amount");
    m.chartType = VtChChartType2dBar;
    m.title = title;
    m.legendVisible = true;
    out.outcome = ReportChart::Drawn;
    return out;
}

// Reports 4, 5, 7 and 9: one amount per row with an amount other than 0,
// as a pie (legend at the bottom while it stays readable) or as bars.
ReportChart amountChart(const ReportTable& t, int amountCell, bool categoryRows, const QString& name,
                        const QString& x, bool bar) {
    ReportChart out;
    out.offersKind = true;
    QStringList labels;
    std::vector<double> amounts;
    for (int r = 0; r < t.dataRowCount(); ++r) {
        const ReportRow& row = t.row(r);
        const double v = row.number(amountCell);
        // A cell that holds no number gives nothing to draw.
        if (std::isnan(v) || v == 0) continue;
        labels << (categoryRows ? categoryLabel(row) : row.text(0));
        amounts.push_back(v);
    }
    if (amounts.empty()) {
        out.outcome = ReportChart::NotEnoughPoints;
        return out;
    }
    ChartModel& m = out.model;
    const int n = int(amounts.size());
    if (bar) {
        m.setGrid(n, 1);
        for (int k = 0; k < n; ++k) {
            m.innerLabels[k] = labels.at(k);
            m.values[size_t(k)][0] = amounts[size_t(k)];
        }
        m.xAxisTitle = x;
        m.yAxisTitle = QStringLiteral("Amount");
        m.chartType = VtChChartType2dBar;
        m.title = name + QStringLiteral(" (Bar Chart)");
    } else {
        m.setGrid(1, n);
        m.columnLabels = labels;
        for (int k = 0; k < n; ++k) m.values[0][size_t(k)] = amounts[size_t(k)];
        m.chartType = VtChChartType2dPie;
        m.legendLocation = VtChLocationTypeBottom;
        m.title = name + QStringLiteral(" (Pie Chart)");
        m.legendVisible = n < 50;
    }
    out.outcome = ReportChart::Drawn;
    return out;
}

// Reports 6 and 8: one group of twelve month bars per row.
ReportChart monthlyChart(const ReportTable& t, bool categories) {
    ReportChart out;
    ChartModel& m = out.model;
    const int n = t.dataRowCount();
    const int first = categories ? 2 : 1;
    m.setGrid(n, 12);
    for (int r = 0; r < n; ++r) {
        const ReportRow& row = t.row(r);
        m.innerLabels[r] = categories ? categoryLabel(row) : row.text(0);
        for (int k = 0; k < 12; ++k) m.values[size_t(r)][size_t(k)] = row.number(first + k);
    }
    for (int k = 0; k < 12; ++k) m.columnLabels[k] = month(k + 1);
    m.xAxisTitle = categories ? QStringLiteral("Categories") : QStringLiteral("Payees");
    m.yAxisTitle = QStringLiteral("Amount");
    m.chartType = VtChChartType2dBar;
    m.title = categories ? QStringLiteral("Monthly Spend by Category") : QStringLiteral("Monthly Spend by Payee");
    m.legendVisible = true;
    out.outcome = ReportChart::Drawn;
    return out;
}

// Report 10: every stored price of the listed investments, whatever the
// report's dates, by name and then date, as one line.
ReportChart priceChart(const ReportTable& t, const QString& title) {
    ReportChart out;
    bool anyId = false;
    bool anyKey = false;
    for (int r = 0; r < t.dataRowCount(); ++r) anyKey = anyKey || !t.key(r).isEmpty();
    const QString sql = investmentPriceQuery(t, &anyId);
    // Keys that name no investment an integer can stand for select nothing.
    if (anyKey && !anyId) {
        out.outcome = ReportChart::NotEnoughPoints;
        return out;
    }
    db::RecordsetPtr rs = store::read(sql);
    ChartModel& m = out.model;
    std::vector<std::vector<double>> values;
    QStringList names, dates;
    for (; !rs->Eof(); rs->MoveNext()) {
        names << rs->value("payee").toString();
        dates << formatShortDate(rs->value("Date").toDate());
        values.push_back({rs->value("Price").toDouble()});
    }
    if (values.empty()) {
        out.outcome = ReportChart::NotEnoughPoints;
        return out;
    }
    m.values = std::move(values);
    m.outerLabels = names;
    m.innerLabels = dates;
    m.columnLabels = QStringList{QString()};
    m.xAxisTitle = QStringLiteral("Investment");
    m.yAxisTitle = QStringLiteral("Price");
    m.chartType = VtChChartType2dLine;
    m.title = title;
    out.outcome = ReportChart::Drawn;
    return out;
}

} // namespace

QString chartNoPointsText() { return QStringLiteral("Not enough points to produce chart."); }
QString chartNoPointsTitle() { return QStringLiteral("Reports Error"); }

QString investmentPriceQuery(const ReportTable& t, bool* anyId) {
    QStringList ids;
    for (int r = 0; r < t.dataRowCount(); ++r) {
        const ReportRow& row = t.row(r);
        if (row.key.isEmpty()) continue;
        // The id goes into the SQL text only when it reads as an integer.
        bool number = false;
        const QString id = row.id().trimmed();
        const long long value = id.toLongLong(&number);
        if (number) ids << QString::number(value);
    }
    if (anyId) *anyId = !ids.isEmpty();
    QString sql = QStringLiteral("SELECT Payee, Date, Price FROM tblHistory as H INNER JOIN tblPayees P on "
                                 "P.PayeeID = H.PayeeID ");
    if (!ids.isEmpty()) sql += QStringLiteral("WHERE P.PayeeID in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
    sql += QStringLiteral(" Order By Payee, Date");
    return sql;
}

ReportChart BuildReportChart(int n, const ReportTable& t, bool bar) {
    // Every chart but the two monthly ones is titled with its report's name.
    const ReportInfo* report = reportInfo(n);
    const QString name = report ? report->name : QString();
    switch (n) {
    case 1: return threeSeries(t, QStringLiteral("Account"), QStringLiteral("Balance"), name);
    case 2: return threeSeries(t, QStringLiteral("Year / Month"), QStringLiteral("Total"), name);
    case 3: return transactionsChart(t, name);
    case 4: return amountChart(t, 4, true, name, QStringLiteral("Budget"), bar);
    case 5: return amountChart(t, 5, true, name, QStringLiteral("Category"), bar);
    case 6: return monthlyChart(t, true);
    case 7: return amountChart(t, 4, false, name, QStringLiteral("Payee"), bar);
    case 8: return monthlyChart(t, false);
    case 9: return amountChart(t, 4, false, name, QStringLiteral("Payment Type"), bar);
    case 10: return priceChart(t, name);
    default: return ReportChart();
    }
}

} // namespace cv
