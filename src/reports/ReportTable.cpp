#include "reports/ReportTable.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

#include "platform/Locale.h"

namespace cv {

namespace {
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

ReportCell& cellOf(ReportRow& row, int cell) {
    if (cell < 0) cell = 0;
    if (int(row.cells.size()) <= cell) row.cells.resize(size_t(cell) + 1);
    return row.cells[size_t(cell)];
}

// The number a cell stands for when the generator wrote only its text.
double numberOfText(const QString& text) {
    if (text.isEmpty()) return kNoNumber;
    bool ok = false;
    const double v = regionalLocale().toDouble(text, &ok);
    if (ok) return v;
    const double c = QLocale::c().toDouble(text, &ok);
    return ok ? c : kNoNumber;
}

// The regional locale and short date format, worked out again only when the
// locale changes: a report writes the same formats for every row.
struct RegionalFormats {
    QLocale locale = QLocale::c();
    QString dateFormat;
    bool ready = false;
};
const RegionalFormats& regionalFormats() {
    static RegionalFormats formats;
    const QLocale now = regionalLocale();
    if (!formats.ready || now != formats.locale) {
        formats.locale = now;
        formats.dateFormat = regionalShortDateFormat();
        formats.ready = true;
    }
    return formats;
}

double dayOfText(const QString& text) {
    const QDate d = parseShortDate(text);
    return d.isValid() ? double(d.toJulianDay()) : kNoNumber;
}
} // namespace

QString ReportRow::id() const {
    const int p = key.lastIndexOf(QLatin1Char('*'));
    return p < 0 ? key : key.mid(p + 1);
}

QString reportAmountText(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0 || !std::isfinite(rounded)) rounded = 0; // never "-0.00"
    return regionalFormats().locale.toString(rounded, 'f', decimals);
}

ReportTable::ReportTable() : m_totalRows(&m_ownTotalRows) {}
ReportTable::ReportTable(long& totalRowsCounter) : m_totalRows(&totalRowsCounter) {}

void ReportTable::clear() {
    m_rows.clear();
    m_columns.clear();
    m_titleList.clear();
    m_typeList.clear();
    m_counter = 0;
    *m_totalRows = 0;
    m_endDateCap = QDate();
}

void ReportTable::setColumns(const QString& titleList, const QString& typeList) {
    m_titleList = titleList;
    m_typeList = typeList;
    m_columns.clear();
    if (titleList.isEmpty()) return;
    const QStringList names = titleList.split(QLatin1Char(','));
    const QStringList types = typeList.split(QLatin1Char(','));
    for (int i = 0; i < names.size(); ++i)
        m_columns.push_back(ReportColumn{names[i], i < types.size() ? types[i] : QString()});
}

ReportRow& ReportTable::addDataRow(const QString& id, const QString& text) {
    ++m_counter;
    ReportRow row;
    row.key = QString::number(m_counter) + QLatin1Char('*') + id;
    row.icon = QStringLiteral("PLUS");
    row.cells.reserve(std::max<size_t>(1, m_columns.size()));
    row.cells.push_back(ReportCell{text});
    m_rows.push_back(std::move(row));
    return m_rows.back();
}

ReportRow& ReportTable::addSummaryRow(const QString& text) {
    ++m_counter;
    ++*m_totalRows;
    ReportRow row;
    row.key = QString::number(m_counter) + QLatin1Char('*');
    row.summary = true;
    row.bold = true;
    row.cells.reserve(std::max<size_t>(1, m_columns.size()));
    row.cells.push_back(ReportCell{text});
    m_rows.push_back(std::move(row));
    return m_rows.back();
}

void ReportTable::setText(ReportRow& row, int cell, const QString& text) { cellOf(row, cell).text = text; }

void ReportTable::setAmount(ReportRow& row, int cell, double value, bool bold, int decimals) {
    ReportCell& c = cellOf(row, cell);
    c.text = reportAmountText(value, decimals);
    c.number = value;
    c.bold = bold;
}

void ReportTable::setCount(ReportRow& row, int cell, long long value, bool bold) {
    ReportCell& c = cellOf(row, cell);
    c.text = QString::number(value);
    c.number = double(value);
    c.bold = bold;
}

void ReportTable::setDate(ReportRow& row, int cell, const QDate& date) {
    ReportCell& c = cellOf(row, cell);
    const RegionalFormats& f = regionalFormats();
    c.text = date.isValid() ? f.locale.toString(date, f.dateFormat) : QString();
    c.number = date.isValid() ? double(date.toJulianDay()) : kNoNumber;
}

void ReportTable::sortDataRows(int cell, bool descending) {
    const int dataRows = std::max(0, std::min(dataRowCount(), rowCount()));
    if (dataRows < 2 || cell < 0) return;
    const QString type = cell < int(m_columns.size()) ? m_columns[size_t(cell)].type : QString();
    const bool numeric = type == QLatin1String("N");
    const bool date = type == QLatin1String("D");

    std::vector<int> order(static_cast<size_t>(dataRows));
    std::iota(order.begin(), order.end(), 0);
    if (numeric || date) {
        std::vector<double> keys(static_cast<size_t>(dataRows));
        for (int i = 0; i < dataRows; ++i) {
            const ReportRow& r = m_rows[size_t(i)];
            double v = r.number(cell);
            if (std::isnan(v)) v = date ? dayOfText(r.text(cell)) : numberOfText(r.text(cell));
            keys[size_t(i)] = v;
        }
        // No number sorts before every number (after them, descending).
        auto less = [&](int a, int b) {
            const double x = keys[size_t(a)], y = keys[size_t(b)];
            if (std::isnan(x)) return !std::isnan(y);
            if (std::isnan(y)) return false;
            return x < y;
        };
        if (descending) std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
        else std::stable_sort(order.begin(), order.end(), less);
    } else {
        std::vector<QString> keys(static_cast<size_t>(dataRows));
        for (int i = 0; i < dataRows; ++i) keys[size_t(i)] = m_rows[size_t(i)].text(cell).toCaseFolded();
        auto less = [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; };
        if (descending) std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
        else std::stable_sort(order.begin(), order.end(), less);
    }

    std::vector<ReportRow> sorted;
    sorted.reserve(m_rows.size());
    for (int i : order) sorted.push_back(std::move(m_rows[size_t(i)]));
    for (size_t i = size_t(dataRows); i < m_rows.size(); ++i) sorted.push_back(std::move(m_rows[i]));
    m_rows.swap(sorted);
}

QString ReportTable::dump(bool withKeys) const {
    QString out;
    for (const ReportRow& r : m_rows) {
        QStringList cells;
        for (const ReportCell& c : r.cells) cells << c.text;
        if (withKeys) out += r.key + QLatin1Char('|');
        out += cells.join(QLatin1Char('|'));
        if (r.bold) out += QStringLiteral(" [b]");
        out += QLatin1Char('\n');
    }
    return out;
}

CurrencyTotals::CurrencyTotals(const std::vector<QString>& cCurrency, int amountColumns)
    : m_codes(cCurrency), m_slots(cCurrency.size(), std::vector<double>(size_t(std::max(0, amountColumns)), 0.0)) {
    if (m_codes.empty()) {
        m_codes.resize(1);
        m_slots.resize(1, std::vector<double>(size_t(std::max(0, amountColumns)), 0.0));
    }
}

void CurrencyTotals::add(const QString& currency, double exchange, const std::vector<double>& amounts) {
    for (size_t i = 1; i < m_codes.size(); ++i) {
        if (m_codes[i].compare(currency, Qt::CaseInsensitive) != 0) continue;
        std::vector<double>& slot = m_slots[i];
        for (size_t c = 0; c < slot.size() && c < amounts.size(); ++c) slot[c] += amounts[c] * exchange;
    }
}

double CurrencyTotals::total(int currencyIndex, int column) const {
    if (currencyIndex < 0 || currencyIndex >= int(m_slots.size())) return 0;
    const std::vector<double>& slot = m_slots[size_t(currencyIndex)];
    return column >= 0 && column < int(slot.size()) ? slot[size_t(column)] : 0;
}

double CurrencyTotals::grandTotal(int column) const {
    double sum = 0;
    for (int i = 1; i < int(m_slots.size()); ++i) sum += total(i, column);
    return sum;
}

void CurrencyTotals::writeSummaryRows(ReportTable& table, bool mShowCurrency, const QString& reportCurrencyCode,
                                      const std::vector<int>& amountCells, bool plainTotalWhenSingle,
                                      int decimals) const {
    const int n = currencyCount();
    if (mShowCurrency) {
        ReportRow& row = table.addSummaryRow(QStringLiteral("Total (") + reportCurrencyCode + QLatin1Char(')'));
        for (size_t c = 0; c < amountCells.size(); ++c)
            ReportTable::setAmount(row, amountCells[c], grandTotal(int(c)), true, decimals);
        return;
    }
    for (int i = 1; i <= n; ++i) {
        const QString text = plainTotalWhenSingle && n <= 1
                                 ? QStringLiteral("Total")
                                 : QStringLiteral("Total (") + m_codes[size_t(i)] + QLatin1Char(')');
        ReportRow& row = table.addSummaryRow(text);
        for (size_t c = 0; c < amountCells.size(); ++c)
            ReportTable::setAmount(row, amountCells[c], total(i, int(c)), true, decimals);
    }
}

} // namespace cv
