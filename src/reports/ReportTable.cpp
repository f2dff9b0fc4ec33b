/*
 * Keeps the rows of a report and writes their cells as text, sort value and style. Data rows are
 * either held whole or read on demand from a row store, with the summary rows held whole behind
 * them; ReportRowsView hides the difference behind one row index. Rows, store and sort order sit
 * behind shared pointers, so a list with a copy of the view keeps what it shows while the table
 * copies or replaces its own. A store must go in before any row, and adding data rows or calling
 * rows() later turns it into whole rows. Amounts and dates use regional formats cached until the
 * locale changes.
 */
#include "reports/ReportTable.h"

#include <QLocale>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <numeric>
#include <thread>
#include <utility>

#include "platform/BackgroundRelease.h"
#include "platform/Locale.h"
#include "platform/SortOrder.h"

namespace cv {

namespace {
// The value of a cell without a number. NaN compares false with everything, so sorting goes
// through sortorder::numberBefore instead of a plain "<".
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

// Grows the row up to the cell asked for, so cells can be set in any order. Growing may move the
// cells, which ends references taken earlier. A negative index means cell 0.
ReportCell& cellOf(ReportRow& row, int cell) {
    if (cell < 0) cell = 0;
    if (int(row.cells.size()) <= cell) row.cells.resize(size_t(cell) + 1);
    return row.cells[size_t(cell)];
}

// The regional locale and short date format, worked out again only when the
// locale changes: a report writes the same formats for every row.
//
// Amounts are written for every row of long listings, and the locale's own
// number formatting is slow: a plain writer (sign, digits grouped in threes,
// decimal point) stands in for it once it has written a set of probe values
// exactly as the locale does. A locale it cannot match (other grouping,
// other digits) keeps the locale's formatting.
struct AmountWriter {
    // True only when every probe of amountWriterFor came out as the locale writes it; otherwise
    // reportAmountText leaves the amount to the locale.
    bool usable = false;
    QString point, group, minus;
    bool grouped = false;

    // units: the absolute value in 10^-decimals; false when too large.
    QString write(long long units, bool negative, int decimals) const {
        // Digits are gathered lowest first and padded with zeros until one integer digit is there:
        // 5 units at 2 decimals become 5, 0, 0 and are written as 0.05. The padding relies on a
        // small count of decimals; the callers pass at most 6.
        char digits[32];
        int n = 0;
        do {
            digits[n++] = char('0' + units % 10);
            units /= 10;
        } while (units > 0 && n < 31);
        while (n <= decimals) digits[n++] = '0';
        // One character each for the sign and the separators (nearly every
        // locale): the text is written into a buffer and made once.
        if (point.size() == 1 && group.size() <= 1 && minus.size() == 1) {
            char16_t buffer[80];
            int k = 0;
            if (negative) buffer[k++] = minus.front().unicode();
            const bool grouping = grouped && !group.isEmpty();
            for (int i = n - 1; i >= decimals; --i) {
                buffer[k++] = char16_t(digits[i]);
                const int left = i - decimals; // integer digits still to come
                // With 1234567 units at 2 decimals, four integer digits are left after the 1 and
                // three after the 2, so the separator goes there: 12,345.67. No separator follows
                // the last integer digit.
                if (grouping && left > 0 && left % 3 == 0) buffer[k++] = group.front().unicode();
            }
            if (decimals > 0) {
                buffer[k++] = point.front().unicode();
                for (int i = decimals - 1; i >= 0; --i) buffer[k++] = char16_t(digits[i]);
            }
            return QString(reinterpret_cast<const QChar*>(buffer), k);
        }
        // The same layout built piece by piece, for a locale whose sign or separators do not fit
        // in one character each.
        QString out;
        out.reserve(n + n / 3 + 4);
        if (negative) out += minus;
        for (int i = n - 1; i >= decimals; --i) {
            out += QLatin1Char(digits[i]);
            const int left = i - decimals; // integer digits still to come
            if (grouped && left > 0 && left % 3 == 0) out += group;
        }
        if (decimals > 0) {
            out += point;
            for (int i = decimals - 1; i >= 0; --i) out += QLatin1Char(digits[i]);
        }
        return out;
    }
};

struct RegionalFormats {
    QLocale locale = QLocale::c();
    QString dateFormat;
    AmountWriter amounts;
    // The locale generation the other fields belong to; regionalFormats refills them when it
    // differs from the current one.
    int generation = -1;
};

// 10^decimals, from a table for the usual counts.
double powerOfTen(int decimals) {
    static constexpr double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // Counts outside the table, negative ones included, go through std::pow.
    return decimals >= 0 && decimals <= 8 ? powers[decimals] : std::pow(10.0, decimals);
}

// The value rounded to the decimals, as the locale would be asked to write it.
double roundedAmount(double value, int decimals) {
    const double scale = powerOfTen(decimals);
    // std::round takes halves away from zero, so 0.5 at no decimals becomes 1. Both ways of
    // writing get the value already rounded, so they cannot differ over a half.
    double rounded = std::round(value * scale) / scale;
    // NaN and infinity are written as 0 too, also when value * scale overflows.
    if (rounded == 0 || !std::isfinite(rounded)) rounded = 0; // never "-0.00"
    return rounded;
}

// This lies below 2^53 (about 9.0e15), up to which a double holds every whole number exactly.
constexpr double kWriterLimit = 1e15; // units the plain writer takes exactly

// Compares the plain writer with the locale for each probe at 0, 2 and 4 decimals. The first
// difference makes the writer unusable for this locale.
AmountWriter amountWriterFor(const QLocale& locale) {
    AmountWriter w;
    w.point = locale.decimalPoint();
    w.group = locale.groupSeparator();
    w.minus = locale.negativeSign();
    w.grouped = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
    // The values cover zero, both signs, rounding to zero and several groups of digits. A locale
    // that groups by two after the first three writes 1234567.89 as 12,34,567.89 and is found out
    // here.
    static const double probes[] = {0,       0.5,       -0.5,        1,           -1,           12.34,
                                    -999.99, 1000,      -1234.5,     12345.678,   1234567.89,   -98765432.1,
                                    0.001,   -0.004,    100000,      123456789012.34};
    w.usable = true;
    for (const int decimals : {0, 2, 4})
        for (const double probe : probes) {
            const double rounded = roundedAmount(probe, decimals);
            const double scale = powerOfTen(decimals);
            // The same steps as in reportAmountText, so the probes test what is later written.
            // Change both together.
            const long long units = std::llround(std::fabs(rounded) * scale);
            if (w.write(units, rounded < 0, decimals) != locale.toString(rounded, 'f', decimals)) {
                w.usable = false;
                return w;
            }
        }
    return w;
}

// One cache shared by all callers and filled without a lock. Threads may read it side by side only
// once it is up to date, which is why addDataRows calls this before starting any.
const RegionalFormats& regionalFormats() {
    static RegionalFormats formats;
    if (formats.generation != regionalLocaleGeneration()) {
        formats.locale = regionalLocale();
        formats.dateFormat = regionalShortDateFormat();
        formats.amounts = amountWriterFor(formats.locale);
        formats.generation = regionalLocaleGeneration();
    }
    return formats;
}

// Declared ahead because ReportRowsView::key needs it before its definition.
QString dataRowKey(long counter, qint64 id);

} // namespace

// The part after the last "*": "12*345" gives "345", and the key of a summary row, "13*", gives an
// empty id. A key without "*" is returned whole.
QString ReportRow::id() const {
    const int p = key.lastIndexOf(QLatin1Char('*'));
    return p < 0 ? key : key.mid(p + 1);
}

QString reportAmountText(double value, int decimals) {
    const double rounded = roundedAmount(value, decimals);
    const RegionalFormats& formats = regionalFormats();
    if (formats.amounts.usable && decimals >= 0 && decimals <= 6) {
        // The limit applies to units, not to the value: at 2 decimals amounts from 1e13 on go to
        // the locale, at 6 decimals from 1e9 on.
        const double units = std::fabs(rounded) * powerOfTen(decimals);
        if (units < kWriterLimit) return formats.amounts.write(std::llround(units), rounded < 0, decimals);
    }
    return formats.locale.toString(rounded, 'f', decimals);
}

ReportTable::ReportTable() : m_totalRows(&m_ownTotalRows) {}
// Counts the summary rows in the caller's variable, which must outlive the table. clear() sets
// that variable to 0 as well.
ReportTable::ReportTable(long& totalRowsCounter) : m_totalRows(&totalRowsCounter) {}

// For adding data rows: these go behind everything held, so a store has to become whole rows
// first.
std::vector<ReportRow>& ReportTable::ownRows() {
    makeWhole();
    return rowsAfterStore();
}

// Copy on write: when a view elsewhere shares the rows, the table goes on with its own copy and
// the other keeps the old ones. A store is left in place, so the vector then holds only the rows
// behind it.
std::vector<ReportRow>& ReportTable::rowsAfterStore() {
    std::shared_ptr<std::vector<ReportRow>>& rows = m_view.m_rows;
    if (rows.use_count() > 1) rows = std::make_shared<std::vector<ReportRow>>(*rows);
    return *rows;
}

// Turns the store's rows into whole ones in the order shown, followed by the summary rows. It is
// const because keys, texts and numbers stay the same; only the way they are held changes.
void ReportTable::makeWhole() const {
    if (!m_view.m_store) return;
    auto whole = std::make_shared<std::vector<ReportRow>>();
    whole->reserve(size_t(m_view.rowCount()));
    for (int r = 0; r < m_view.rowCount(); ++r) whole->push_back(m_view.row(r));
    // Let go of only after the loop, since row() reads through both.
    m_view.m_store.reset();
    m_view.m_order.reset();
    m_view.m_rows = std::move(whole);
}

// Not a cheap read with a store present: every row is built and the store is given up.
const std::vector<ReportRow>& ReportTable::rows() const {
    makeWhole();
    return *m_view.m_rows;
}

void ReportTable::setRowStore(std::shared_ptr<const ReportRowStore> store) {
    if (rowCount() > 0) throw std::logic_error("A row store goes into a table without rows.");
    if (!store || store->size() == 0) return;
    // The store takes a block of counters as if its rows had been added one by one: three rows in
    // an empty table get 1 to 3, and the next row gets 4.
    m_view.m_firstCounter = m_counter + 1;
    m_counter += long(store->size());
    m_view.m_store = std::move(store);
    m_view.m_order.reset();
}

// ---- rows as a list shows them

QString ReportRowsView::key(int row) const {
    // The whole rows follow the store's: with 10 rows in the store, shown row 12 is whole row 2.
    if (!fromStore(row)) return (*m_rows)[size_t(row - storeRows())].key;
    // The counter comes from the row's place in the store and not from where it is shown, so a key
    // survives sorting.
    const size_t i = storeIndex(row);
    return dataRowKey(m_firstCounter + long(i), m_store->id(i));
}

int ReportRowsView::cellCount(int row) const {
    return fromStore(row) ? m_store->cellCount() : int((*m_rows)[size_t(row - storeRows())].cells.size());
}

QString ReportRowsView::text(int row, int cell) const {
    if (!fromStore(row)) return (*m_rows)[size_t(row - storeRows())].text(cell);
    // A cell outside the store's columns gives an empty text; the row index is not checked.
    return cell >= 0 && cell < m_store->cellCount() ? m_store->text(storeIndex(row), cell) : QString();
}

double ReportRowsView::number(int row, int cell) const {
    if (!fromStore(row)) return (*m_rows)[size_t(row - storeRows())].number(cell);
    return cell >= 0 && cell < m_store->cellCount() ? m_store->number(storeIndex(row), cell) : kNoNumber;
}

bool ReportRowsView::bold(int row, int cell) const {
    if (fromStore(row)) return false;
    const ReportRow& r = (*m_rows)[size_t(row - storeRows())];
    // Cell 0 takes the flag of the row, which addSummaryRow sets; the other cells have their own.
    if (cell == 0) return r.bold;
    return cell > 0 && cell < int(r.cells.size()) && r.cells[size_t(cell)].bold;
}

long ReportRowsView::foreColour(int row) const {
    return fromStore(row) ? -1 : (*m_rows)[size_t(row - storeRows())].foreColour;
}

QString ReportRowsView::icon(int row) const {
    return fromStore(row) ? m_store->icon() : (*m_rows)[size_t(row - storeRows())].icon;
}

// A copy of the row in either form. One built from the store keeps the defaults for bold, summary
// and colour.
ReportRow ReportRowsView::row(int row) const {
    if (!fromStore(row)) return (*m_rows)[size_t(row - storeRows())];
    ReportRow whole;
    const size_t i = storeIndex(row);
    whole.key = key(row);
    whole.icon = m_store->icon();
    const int cells = m_store->cellCount();
    whole.cells.resize(size_t(cells));
    for (int c = 0; c < cells; ++c) {
        whole.cells[size_t(c)].text = m_store->text(i, c);
        whole.cells[size_t(c)].number = m_store->number(i, c);
    }
    return whole;
}

// Asks for the text of every row, so it costs a pass over the whole column; sortDataRows then
// compares ranks instead of texts.
std::vector<quint32> ReportRowStore::textRanks(int cell) const {
    return sortorder::FoldedTexts(size(), [&](size_t i) { return text(i, cell); }).ranks();
}

// Returns all the texts in row order and ignores the count: the longest are among them but not
// picked out.
std::vector<QString> ReportRowStore::longestTexts(int cell, size_t) const {
    std::vector<QString> texts;
    texts.reserve(size());
    for (size_t i = 0; i < size(); ++i) texts.push_back(text(i, cell));
    return texts;
}

void ReportTable::clear() {
    // Rows a list still shows stay with it; a long listing no longer shown
    // is let go of on a worker thread.
    std::shared_ptr<std::vector<ReportRow>>& rows = m_view.m_rows;
    if (rows.use_count() > 1 || rows->size() >= kRowsReleasedInBackground) {
        // A new vector takes the place of the old one in the same step, so m_rows is never null;
        // other methods use it unchecked.
        releaseInBackground(std::exchange(rows, std::make_shared<std::vector<ReportRow>>()));
    } else {
        // Short rows that nobody shares are emptied in place, which keeps the vector's memory for
        // the next run.
        rows->clear();
    }
    if (m_view.m_store) releaseInBackground(std::exchange(m_view.m_store, nullptr));
    if (m_view.m_order) releaseInBackground(std::exchange(m_view.m_order, nullptr));
    m_view.m_firstCounter = 1;
    m_columns.clear();
    m_titleList.clear();
    m_typeList.clear();
    // Counters start again, so the first row added gets 1 in its key.
    m_counter = 0;
    *m_totalRows = 0;
    m_endDateCap = QDate();
}

void ReportTable::setColumns(const QString& titleList, const QString& typeList) {
    m_titleList = titleList;
    m_typeList = typeList;
    m_columns.clear();
    // Splitting an empty text gives one empty name, which would become a column without a title.
    if (titleList.isEmpty()) return;
    const QStringList names = titleList.split(QLatin1Char(','));
    // Types are matched to titles by position. A title without a type gets an empty one and sorts
    // as text; surplus types are ignored.
    const QStringList types = typeList.split(QLatin1Char(','));
    for (int i = 0; i < names.size(); ++i)
        m_columns.push_back(ReportColumn{names[i], i < types.size() ? types[i] : QString()});
}

ReportRow& ReportTable::addDataRow(const QString& id, const QString& text) {
    ++m_counter;
    return pushDataRow(QString::number(m_counter) + QLatin1Char('*') + id, text);
}

// The caller must have advanced m_counter and put it into the key. The returned row is valid only
// until the next one is added, as the vector may move.
ReportRow& ReportTable::pushDataRow(QString key, QString text) {
    ReportRow row;
    row.key = std::move(key);
    row.icon = QStringLiteral("PLUS");
    // Room for all columns at once, so that setting the cells one after another does not
    // reallocate. Cell 0 exists even without columns.
    row.cells.reserve(std::max<size_t>(1, m_columns.size()));
    row.cells.push_back(ReportCell{std::move(text)});
    std::vector<ReportRow>& rows = ownRows();
    rows.push_back(std::move(row));
    return rows.back();
}

namespace {
// Writes the decimal digits of a number at out; the count written.
int writeNumber(char16_t* out, qint64 value) {
    char16_t digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart and negating it
    // directly would overflow.
    quint64 v = negative ? quint64(0) - quint64(value) : quint64(value);
    do {
        digits[n++] = char16_t('0' + v % 10);
        v /= 10;
    } while (v > 0);
    int k = 0;
    if (negative) out[k++] = u'-';
    while (n > 0) out[k++] = digits[--n];
    return k;
}

// A data row's key, "counter*id", made in one go.
QString dataRowKey(long counter, qint64 id) {
    // Two numbers of at most 20 characters and the "*" come to 41.
    char16_t key[48];
    int n = writeNumber(key, counter);
    key[n++] = u'*';
    n += writeNumber(key + n, id);
    return QString(reinterpret_cast<const QChar*>(key), n);
}
} // namespace

ReportRow& ReportTable::addDataRow(qint64 id, QString text) {
    ++m_counter;
    return pushDataRow(dataRowKey(m_counter, id), std::move(text));
}

// Adds one row per id, with fill setting the cells, on several threads for long lists. fill must
// write only to its own row and to state kept per worker, and must not add rows to the table. Keys
// follow the position in ids, so they do not depend on which thread gets there first.
void ReportTable::addDataRows(const std::vector<qint64>& ids,
                              const std::function<void(int worker, size_t i, ReportRow& row)>& fill) {
    if (ids.empty()) return;
    // The formats are worked out here, once, and only read by the threads.
    (void)regionalFormats();
    std::vector<ReportRow>& rows = ownRows();
    const size_t first = rows.size();
    const long firstCounter = m_counter + 1;
    m_counter += long(ids.size());
    // All rows exist before a thread starts: the vector does not move while they are filled, and
    // each worker writes to its own range.
    rows.resize(first + ids.size());
    const size_t cells = std::max<size_t>(1, m_columns.size());
    auto make = [&](int worker, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            ReportRow& row = rows[first + i];
            row.key = dataRowKey(firstCounter + long(i), ids[i]);
            row.icon = QStringLiteral("PLUS");
            row.cells.reserve(cells);
            row.cells.emplace_back();
            fill(worker, i, row);
        }
    };
    // A thread is worth its start from some thousands of rows on.
    constexpr size_t kRowsPerWorker = 10000;
    // The cores this program may use (its affinity), not all the machine has.
    const unsigned cores = unsigned(std::max(1, QThread::idealThreadCount()));
    // 25000 rows give two workers at most; fewer than 10000 give 0, raised to 1, and the calling
    // thread does it all.
    const int workers = int(std::clamp<size_t>(ids.size() / kRowsPerWorker, 1, std::min<size_t>(kMaxFillWorkers, cores)));
    // Rounded up so that the chunks reach the end: 25001 rows for two workers make 12501 and
    // 12500.
    const size_t chunk = (ids.size() + size_t(workers) - 1) / size_t(workers);
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> errors{size_t(workers)};
    // An exception leaving a thread would end the program, so each worker keeps its own for after
    // the join.
    auto guarded = [&](int worker) {
        try {
            make(worker, size_t(worker) * chunk, std::min(ids.size(), size_t(worker + 1) * chunk));
        } catch (...) {
            errors[size_t(worker)] = std::current_exception();
        }
    };
    threads.reserve(size_t(workers - 1));
    // The calling thread is worker 0, so one thread fewer than workers is started.
    for (int w = 1; w < workers; ++w) threads.emplace_back(guarded, w);
    guarded(0);
    for (std::thread& t : threads) t.join();
    // Looked at only after every thread is joined. The error of the lowest worker is thrown on and
    // the others are dropped.
    for (const std::exception_ptr& e : errors)
        if (e) {
            // No half-made rows are left behind.
            rows.resize(first);
            // The counter goes back too, so the next row continues the numbering without a gap.
            m_counter = firstCounter - 1;
            std::rethrow_exception(e);
        }
}

ReportRow& ReportTable::addSummaryRow(const QString& text) {
    ++m_counter;
    ++*m_totalRows;
    ReportRow row;
    // A counter with an empty id after it: the key stays unique in the table and id() returns an
    // empty text.
    row.key = QString::number(m_counter) + QLatin1Char('*');
    row.summary = true;
    row.bold = true;
    row.cells.reserve(std::max<size_t>(1, m_columns.size()));
    row.cells.push_back(ReportCell{text});
    std::vector<ReportRow>& rows = rowsAfterStore(); // the summary rows follow a store's rows
    rows.push_back(std::move(row));
    return rows.back();
}

// Changes the text alone. The cell's number stays as it was, and number and date columns sort by
// that.
void ReportTable::setText(ReportRow& row, int cell, const QString& text) { cellOf(row, cell).text = text; }
void ReportTable::setText(ReportRow& row, int cell, QString&& text) { cellOf(row, cell).text = std::move(text); }

void ReportTable::setAmount(ReportRow& row, int cell, double value, bool bold, int decimals) {
    ReportCell& c = cellOf(row, cell);
    c.text = reportAmountText(value, decimals);
    // The unrounded value is kept, so amounts that read the same still sort by their full value.
    c.number = value;
    c.bold = bold;
}

void ReportTable::setCount(ReportRow& row, int cell, long long value, bool bold) {
    ReportCell& c = cellOf(row, cell);
    // Written without group separators, whatever the locale.
    c.text = QString::number(value);
    c.number = double(value);
    c.bold = bold;
}

QString reportDateText(const QDate& date) {
    const RegionalFormats& f = regionalFormats();
    return date.isValid() ? f.locale.toString(date, f.dateFormat) : QString();
}

void ReportTable::setDate(ReportRow& row, int cell, const QDate& date) {
    ReportCell& c = cellOf(row, cell);
    c.text = reportDateText(date);
    // An invalid date leaves the text empty and sorts like a cell without a number.
    c.number = date.isValid() ? double(date.toJulianDay()) : kNoNumber;
}

void ReportTable::sortDataRows(int cell, bool descending) {
    // The data rows are taken to be the first ones, so summary rows must be added last. The bounds
    // guard against a summary counter that the caller holds and may have changed.
    const int dataRows = std::max(0, std::min(dataRowCount(), rowCount()));
    if (dataRows < 2 || cell < 0) return;
    const QString type = cell < int(m_columns.size()) ? m_columns[size_t(cell)].type : QString();
    const bool numeric = type == QLatin1String("N");
    const bool date = type == QLatin1String("D");
    const ReportRowsView& view = m_view;
    // A store's rows are all the data rows (the rows kept whole are its
    // summary rows); they are put in order by their values, the rows
    // themselves stay where they are.
    const bool inStore = view.storeRows() > 0 && view.storeRows() == dataRows;
    // Data rows partly in the store and partly whole cannot be sorted as they are, so all become
    // whole. view refers to m_view and sees the change.
    if (view.storeRows() > 0 && !inStore) makeWhole();

    // Holds positions as shown now: order[k] is the row that will stand at place k.
    std::vector<int> order(static_cast<size_t>(dataRows));
    std::iota(order.begin(), order.end(), 0);
    if (numeric || date) {
        // The values the cells keep (a day as its Julian day), never their texts read back.
        std::vector<double> keys(static_cast<size_t>(dataRows));
        for (int i = 0; i < dataRows; ++i) keys[size_t(i)] = view.number(i, cell);
        // No number sorts before every number (after them, descending).
        auto less = [&](int a, int b) { return sortorder::numberBefore(keys[size_t(a)], keys[size_t(b)]); };
        // Descending swaps the arguments instead of reversing the result, so equal rows keep their
        // order: 5, 7, 5 gives rows 1, 0, 2.
        if (descending) std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
        else std::stable_sort(order.begin(), order.end(), less);
    } else if (inStore) {
        // Ranks of the case-folded texts, per store row.
        const std::vector<quint32> ranks = view.store()->textRanks(cell);
        // Ranks count by place in the store while order holds shown positions, hence the
        // translation.
        auto rankOf = [&](int shown) { return ranks[view.storeIndex(shown)]; };
        if (descending) std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rankOf(b) < rankOf(a); });
        else std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rankOf(a) < rankOf(b); });
    } else {
        order = sortorder::FoldedTexts(size_t(dataRows), [&](size_t i) { return view.text(int(i), cell); }).order(descending);
    }

    if (inStore) {
        // A new order of the store's rows (a list showing the old one keeps it).
        auto sorted = std::make_shared<std::vector<quint32>>(order.size());
        // The table may be sorted already, so each position goes through the present order: if
        // that is 2, 0, 1 and shown row 1 comes first, store row 0 is written.
        for (size_t k = 0; k < order.size(); ++k) (*sorted)[k] = quint32(view.storeIndex(order[k]));
        m_view.m_order = std::move(sorted);
        return;
    }

    // Rows a list still shows are copied into the new order, not moved.
    const bool shared = m_view.m_rows.use_count() > 1;
    std::vector<ReportRow>& rows = *m_view.m_rows;
    auto sorted = std::make_shared<std::vector<ReportRow>>();
    sorted->reserve(rows.size());
    auto take = [&](size_t i) {
        if (shared) sorted->push_back(rows[i]);
        else sorted->push_back(std::move(rows[i]));
    };
    for (int i : order) take(size_t(i));
    // The summary rows follow in the order they had.
    for (size_t i = size_t(dataRows); i < rows.size(); ++i) take(i);
    m_view.m_rows = std::move(sorted);
}

// One line per row with the cells joined by "|". The bold mark tells of the row's flag, not of
// single cells.
QString ReportTable::dump(bool withKeys) const {
    QString out;
    for (int i = 0; i < rowCount(); ++i) {
        const ReportRow r = m_view.row(i);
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
    // Index 0 is there even for an empty list, as the currencies count from 1.
    if (m_codes.empty()) {
        m_codes.resize(1);
        m_slots.resize(1, std::vector<double>(size_t(std::max(0, amountColumns)), 0.0));
    }
}

// Amounts are converted before they are summed, so the slots hold converted values. A currency not
// in the list adds nothing, and amounts beyond the column count are ignored.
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

// Adds across currencies, which makes sense only when all amounts were converted into one;
// writeSummaryRows uses it only in that case.
double CurrencyTotals::grandTotal(int column) const {
    double sum = 0;
    for (int i = 1; i < int(m_slots.size()); ++i) sum += total(i, column);
    return sum;
}

void CurrencyTotals::writeSummaryRows(ReportTable& table, bool mShowCurrency, const QString& reportCurrencyCode,
                                      const std::vector<int>& amountCells, bool plainTotalWhenSingle,
                                      int decimals) const {
    // The context's no-currency state of two empty codes still gives one row here: "Total" if
    // plainTotalWhenSingle is set, otherwise "Total ()". Column c of the sums goes to cell
    // amountCells[c].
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
