#include "reports/ReportTransactionRows.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "platform/SortOrder.h"
#include "reports/ReportListingParts.h"

namespace cv {

namespace {

constexpr double kNoCellValue = std::numeric_limits<double>::quiet_NaN();

// A text's length in UTF-16 units from its UTF-8 bytes (a four-byte
// character is two units), as a list measures it.
size_t utf16Length(const char* p, quint32 n) {
    size_t units = 0;
    for (quint32 i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool isAscii(const char* p, quint32 n) {
    for (quint32 i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

// Ranks of rows that name one of a few records: the records' texts are
// folded and ordered once, and each row takes its record's rank.
template <typename KeyOf, typename TextOf>
std::vector<quint32> ranksByRecord(size_t rows, KeyOf keyOf, TextOf textOf) {
    std::unordered_map<qint64, quint32> recordSlotOf;
    std::vector<qint64> keys;
    std::vector<quint32> recordSlots(rows);
    for (size_t i = 0; i < rows; ++i) {
        const qint64 key = keyOf(i);
        auto it = recordSlotOf.find(key);
        if (it == recordSlotOf.end()) {
            it = recordSlotOf.emplace(key, quint32(keys.size())).first;
            keys.push_back(key);
        }
        recordSlots[i] = it->second;
    }
    const std::vector<quint32> rankOfSlot =
        sortorder::FoldedTexts(keys.size(), [&](size_t k) { return textOf(keys[k]); }).ranks();
    for (quint32& s : recordSlots) s = rankOfSlot[s];
    return recordSlots;
}

} // namespace

// ---- packed texts

PackedTexts::PackedTexts() {
    // Block 0 starts with one unused byte: no text has the reference 0.
    m_blocks.emplace_back();
    m_blocks.back().reserve(kBlockBytes);
    m_blocks.back().push_back('\0');
}

quint32 PackedTexts::add(const QByteArray& utf8) {
    if (utf8.isEmpty()) return 0;
    // The length in 7-bit groups, low first; the high bit says more follow.
    char length[5];
    int lengthBytes = 0;
    for (quint32 n = quint32(utf8.size());; n >>= 7) {
        length[lengthBytes++] = char((n & 0x7F) | (n >= 0x80 ? 0x80 : 0));
        if (n < 0x80) break;
    }
    const size_t need = size_t(lengthBytes) + size_t(utf8.size());
    if (m_blocks.back().size() + need > kBlockBytes) {
        // A text longer than a block has a block of its own.
        if ((m_blocks.size() + 1) >> (32 - kOffsetBits))
            throw std::length_error("The report's texts do not fit in memory.");
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(need, kBlockBytes));
    }
    std::vector<char>& block = m_blocks.back();
    const quint32 ref = (quint32(m_blocks.size() - 1) << kOffsetBits) | quint32(block.size());
    block.insert(block.end(), length, length + lengthBytes);
    block.insert(block.end(), utf8.constData(), utf8.constData() + utf8.size());
    return ref;
}

void PackedTexts::shrink() { m_blocks.back().shrink_to_fit(); }

const char* PackedTexts::bytes(quint32 ref, quint32* length) const {
    const size_t blockIndex = ref >> kOffsetBits;
    const size_t offset = ref & (kBlockBytes - 1);
    if (ref == 0 || blockIndex >= m_blocks.size() || offset >= m_blocks[blockIndex].size()) {
        *length = 0;
        return m_blocks.front().data();
    }
    const std::vector<char>& block = m_blocks[blockIndex];
    quint32 n = 0;
    int shift = 0;
    size_t i = offset;
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(block[i++]);
        n |= quint32(c & 0x7F) << shift;
        if (!(c & 0x80)) break;
        shift += 7;
    }
    *length = n;
    return block.data() + i;
}

QString PackedTexts::text(quint32 ref) const {
    quint32 n = 0;
    const char* p = bytes(ref, &n);
    return n ? QString::fromUtf8(p, qsizetype(n)) : QString();
}

// ---- names

void ListingNames::addAccount(int id, const QString& name, const QString& currency, double exchange) {
    m_accounts.emplace(id, name);
    m_currencies.emplace(id, currency);
    m_exchange.emplace(id, exchange);
}

// ---- the rows

TransactionRowStore::TransactionRowStore(ListingNames names, bool currencyColumn)
    : m_names(std::move(names)), m_currencyColumn(currencyColumn) {}

qint32 TransactionRowStore::addInvestmentText(const QString& text) {
    m_investTexts.push_back(text);
    return qint32(m_investTexts.size() - 1);
}

void TransactionRowStore::finish() {
    // The rows were given room for every transaction: a listing of nearly
    // all of them keeps it rather than copy itself (twice its size for a
    // moment), a narrower one gives back what it does not use.
    if (m_rows.capacity() - m_rows.size() > m_rows.capacity() / 8) m_rows.shrink_to_fit();
    m_texts.shrink();
    // Each day's text is made once. The rows are read where they stand
    // (their order on show does not matter here), the days noted as a span.
    qint32 lowDay = std::numeric_limits<qint32>::max(), highDay = std::numeric_limits<qint32>::min();
    reportparts::IdSet accounts;
    qint32 lastAccount = 0;
    m_accountKeys.clear();
    m_cleared = m_reconciled = false;
    for (int k = 0; k < 3; ++k) m_anyValue[k] = false;
    auto extreme = [this](int k, double v) {
        if (!m_anyValue[k]) {
            m_low[k] = m_high[k] = v;
            m_anyValue[k] = true;
        } else {
            m_low[k] = std::min(m_low[k], v);
            m_high[k] = std::max(m_high[k], v);
        }
    };
    for (const Row& r : m_rows) {
        if (r.day != kNoDay) {
            lowDay = std::min(lowDay, r.day);
            highDay = std::max(highDay, r.day);
        }
        if ((m_accountKeys.empty() || r.account != lastAccount) && !accounts.contains(r.account)) {
            accounts.insert(r.account);
            m_accountKeys.push_back(r.account);
        }
        lastAccount = r.account;
        m_cleared = m_cleared || r.status == 1;
        m_reconciled = m_reconciled || r.status == 2;
        extreme(0, r.income());
        extreme(1, r.expense());
        if (r.flags & HasBalance) extreme(2, r.balance);
    }
    std::vector<qint32> days;
    if (highDay >= lowDay && qint64(highDay) - lowDay < qint64(4 * m_rows.size() + 4096)) {
        std::vector<bool> used(size_t(qint64(highDay) - lowDay + 1), false);
        for (const Row& r : m_rows)
            if (r.day != kNoDay) used[size_t(qint64(r.day) - lowDay)] = true;
        for (size_t d = 0; d < used.size(); ++d)
            if (used[d]) days.push_back(qint32(qint64(lowDay) + qint64(d)));
    } else {
        // Days centuries apart: as few as the rows, sorted.
        for (const Row& r : m_rows)
            if (r.day != kNoDay && (days.empty() || days.back() != r.day)) days.push_back(r.day);
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
    }
    m_dayTexts.reserve(days.size());
    for (qint32 day : days) m_dayTexts.emplace_back(day, reportDateText(QDate::fromJulianDay(day)));
}

QString TransactionRowStore::dayText(qint32 day) const {
    if (day == kNoDay) return QString();
    const auto it = std::lower_bound(m_dayTexts.begin(), m_dayTexts.end(), day,
                                     [](const std::pair<qint32, QString>& e, qint32 d) { return e.first < d; });
    if (it != m_dayTexts.end() && it->first == day) return it->second;
    return reportDateText(QDate::fromJulianDay(day));
}

qint64 TransactionRowStore::recordKey(bool other, qint32 id) {
    return (other ? qint64(1) << 32 : 0) + qint64(quint32(id));
}

QString TransactionRowStore::partyText(qint64 key) const {
    const int id = int(qint32(quint32(key & 0xFFFFFFFF)));
    return key >> 32 ? m_names.account(id) : m_names.payee(id);
}

QString TransactionRowStore::categoryText(qint64 key) const {
    const int id = int(qint32(quint32(key & 0xFFFFFFFF)));
    return key >> 32 ? m_investTexts[size_t(id)] : m_names.category(id);
}

QString TransactionRowStore::text(size_t row, int cell) const {
    const Row& r = at(row);
    switch (cell) {
    case 0: return m_names.account(r.account);
    case 1: return dayText(r.day);
    case 2: return partyText(recordKey(r.flags & Transfer, r.party));
    case 3: return categoryText(recordKey(r.flags & Investment, r.category));
    case 4: return m_texts.text(r.reference);
    case 5: return m_texts.text(r.description);
    case 6: return r.status == 1 ? QStringLiteral("C") : r.status == 2 ? QStringLiteral("R") : QString();
    case 7: return reportAmountText(r.income());
    case 8: return reportAmountText(r.expense());
    case 9: return r.flags & HasBalance ? reportAmountText(r.balance) : QString();
    case 10: return m_currencyColumn ? m_names.currencyOf(r.account) : QString();
    default: return QString();
    }
}

double TransactionRowStore::number(size_t row, int cell) const {
    const Row& r = at(row);
    switch (cell) {
    case 1: return r.day == kNoDay ? kNoCellValue : double(r.day);
    case 7: return r.income();
    case 8: return r.expense();
    case 9: return r.flags & HasBalance ? r.balance : kNoCellValue;
    default: return kNoCellValue;
    }
}

std::vector<quint32> TransactionRowStore::textRanks(int cell) const {
    const size_t n = m_rows.size();
    switch (cell) {
    case 0:
        return ranksByRecord(n, [&](size_t i) { return qint64(at(i).account); },
                             [&](qint64 id) { return m_names.account(int(id)); });
    case 2:
        // A transfer names an account, any other row a payee.
        return ranksByRecord(
            n, [&](size_t i) { return recordKey(at(i).flags & Transfer, at(i).party); },
            [&](qint64 key) { return partyText(key); });
    case 3:
        return ranksByRecord(
            n, [&](size_t i) { return recordKey(at(i).flags & Investment, at(i).category); },
            [&](qint64 key) { return categoryText(key); });
    case 6: return ranksByRecord(n, [&](size_t i) { return qint64(at(i).status); }, [](qint64 s) {
            return s == 1 ? QStringLiteral("C") : s == 2 ? QStringLiteral("R") : QString();
        });
    case 10:
        return ranksByRecord(n, [&](size_t i) { return qint64(at(i).account); },
                             [&](qint64 id) { return m_currencyColumn ? m_names.currencyOf(int(id)) : QString(); });
    case 4:
    case 5: {
        // Plain ASCII texts (nearly every reference and description) are
        // ordered on their bytes, read in place; any other text makes the
        // whole column go the general way.
        auto refOf = [&](size_t i) { return cell == 4 ? at(i).reference : at(i).description; };
        for (size_t i = 0; i < n; ++i) {
            quint32 length = 0;
            const char* p = m_texts.bytes(refOf(i), &length);
            if (!isAscii(p, length)) return ReportRowStore::textRanks(cell);
        }
        return sortorder::ranks(n, [&](quint32 a, quint32 b) {
            quint32 na = 0, nb = 0;
            const char* pa = m_texts.bytes(refOf(a), &na);
            const char* pb = m_texts.bytes(refOf(b), &nb);
            return sortorder::compareTextUtf8(pa, na, pb, nb);
        });
    }
    default: return ReportRowStore::textRanks(cell);
    }
}

std::vector<qint64> TransactionRowStore::usedKeys(int cell) const {
    // Keys of the distinct records cell 2 or 3 names: a transfer's account
    // (or an investment text) is told apart from a payee (or a category) by
    // the bit above the id. The ids seen are kept as bits, a set per kind.
    reportparts::IdSet seen[2];
    qint64 last = std::numeric_limits<qint64>::min();
    std::vector<qint64> out;
    for (const Row& r : m_rows) {
        const bool other = cell == 2 ? (r.flags & Transfer) : (r.flags & Investment);
        const qint32 id = cell == 2 ? r.party : r.category;
        const qint64 key = recordKey(other, id);
        if (key == last) continue;
        last = key;
        reportparts::IdSet& kind = seen[other ? 1 : 0];
        if (kind.contains(id)) continue;
        kind.insert(id);
        out.push_back(key);
    }
    return out;
}

std::vector<QString> TransactionRowStore::longestTexts(int cell, size_t count) const {
    std::vector<QString> out;
    switch (cell) {
    case 0:
    case 10:
        for (qint64 id : m_accountKeys)
            out.push_back(cell == 0 ? m_names.account(int(id)) : (m_currencyColumn ? m_names.currencyOf(int(id)) : QString()));
        return out;
    case 1:
        for (const auto& day : m_dayTexts) out.push_back(day.second);
        return out;
    case 2:
        for (qint64 key : usedKeys(2)) out.push_back(partyText(key));
        return out;
    case 3:
        for (qint64 key : usedKeys(3)) out.push_back(categoryText(key));
        return out;
    case 4:
    case 5: {
        // The longest by their UTF-16 length, read from the bytes.
        std::vector<std::pair<size_t, quint32>> longest; // (length, text), longest first
        for (const Row& r : m_rows) {
            const quint32 ref = cell == 4 ? r.reference : r.description;
            quint32 n = 0;
            const char* p = m_texts.bytes(ref, &n);
            if (n == 0 || (longest.size() == count && n <= longest.back().first)) continue; // bytes >= units
            const size_t units = utf16Length(p, n);
            if (longest.size() == count && units <= longest.back().first) continue;
            const auto at = std::upper_bound(longest.begin(), longest.end(), units,
                                             [](size_t u, const std::pair<size_t, quint32>& e) { return u > e.first; });
            longest.insert(at, {units, ref});
            if (longest.size() > count) longest.pop_back();
        }
        for (const auto& e : longest) out.push_back(m_texts.text(e.second));
        return out;
    }
    case 6:
        if (m_cleared) out.push_back(QStringLiteral("C"));
        if (m_reconciled) out.push_back(QStringLiteral("R"));
        return out;
    case 7:
    case 8:
    case 9:
        // An amount's text grows with its size (and a sign): the largest
        // and the smallest value have the longest.
        if (m_anyValue[cell - 7]) {
            out.push_back(reportAmountText(m_low[cell - 7]));
            out.push_back(reportAmountText(m_high[cell - 7]));
        }
        return out;
    default: return out;
    }
}

} // namespace cv
