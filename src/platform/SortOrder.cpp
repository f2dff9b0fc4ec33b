#include "platform/SortOrder.h"

namespace cv::sortorder {

namespace {

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

bool isAscii(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() >= 128) return false;
    return true;
}

} // namespace

QString fold(QStringView text) {
    if (!isAscii(text)) return text.toString().toCaseFolded();
    QString out(text.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i) o[i] = lowerAscii(text[i].unicode());
    return out;
}

int compareText(QStringView a, QStringView b) {
    // ASCII folded in place; from the first other unit on, Qt's case-blind
    // comparison (the same folding, unit by unit) takes the rest.
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = pa[i], y = pb[i];
        if (x == y) continue;
        if (x < 128 && y < 128) {
            if (lowerAscii(x) != lowerAscii(y)) return lowerAscii(x) < lowerAscii(y) ? -1 : 1;
            continue;
        }
        // A character of two units is folded whole: start at its first.
        if (i > 0 && QChar::isLowSurrogate(x) && QChar::isHighSurrogate(pa[i - 1])) --i;
        return sign(a.mid(i).compare(b.mid(i), Qt::CaseInsensitive));
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareTextUtf8(const char* a, qsizetype aLength, const char* b, qsizetype bLength) {
    // Grouping and sorting in the engine call this for every pair of rows:
    // plain ASCII (codes, names, most categories) must not allocate.
    const auto* a8 = reinterpret_cast<const unsigned char*>(a);
    const auto* b8 = reinterpret_cast<const unsigned char*>(b);
    const qsizetype n = std::min(aLength, bLength);
    qsizetype i = 0;
    for (; i < n; ++i) {
        const unsigned char x = a8[i], y = b8[i];
        if ((x | y) & 0x80) break;
        const char16_t fx = lowerAscii(x), fy = lowerAscii(y);
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    // Equal up to the shorter length: the longer text comes after (no
    // character folds to nothing).
    if (i == n) return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
    // The ASCII before i is equal folded, one unit a byte on both sides:
    // the rest decides.
    const QString x = QString::fromUtf8(a + i, aLength - i);
    const QString y = QString::fromUtf8(b + i, bLength - i);
    return compareText(x, y);
}

void FoldedTexts::append(QStringView text) {
    if (isAscii(text)) {
        for (const QChar c : text) m_units.push_back(lowerAscii(c.unicode()));
        return;
    }
    const QString folded = text.toString().toCaseFolded();
    const char16_t* f = reinterpret_cast<const char16_t*>(folded.constData());
    m_units.insert(m_units.end(), f, f + folded.size());
}

int FoldedTexts::compare(size_t a, size_t b) const {
    const char16_t* pa = m_units.data() + m_start[a];
    const char16_t* pb = m_units.data() + m_start[b];
    const size_t na = m_start[a + 1] - m_start[a];
    const size_t nb = m_start[b + 1] - m_start[b];
    const size_t n = std::min(na, nb);
    for (size_t i = 0; i < n; ++i)
        if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

std::vector<int> FoldedTexts::order(bool descending) const {
    // Each row travels with eight of its units as two numbers and how many
    // units it has from there (nine for more), so that the sort compares
    // within the array being sorted and never reads the texts' buffer.
    // Rows that agree on all of that and go on are sorted again on their
    // next eight units, run by run, until every run is decided.
    struct Entry {
        quint64 head0, head1;
        quint32 row;
        quint32 rest;
    };
    auto fill = [this](Entry& e, size_t from) {
        const size_t row = e.row;
        const size_t length = m_start[row + 1] - m_start[row];
        const char16_t* p = m_units.data() + m_start[row] + from;
        const size_t n = length > from ? std::min<size_t>(length - from, 8) : 0;
        quint64 head[2] = {0, 0};
        for (size_t i = 0; i < n; ++i) head[i / 4] |= quint64(p[i]) << (48 - 16 * (i % 4));
        e.head0 = head[0];
        e.head1 = head[1];
        e.rest = quint32(length > from ? std::min<size_t>(length - from, 9) : 0);
    };
    // A missing unit reads as 0, below or equal to any, and a shorter rest
    // comes first: the order of the whole texts from this unit on. Equal
    // texts keep their rows' order, both ways.
    auto before = [descending](const Entry& a, const Entry& b) {
        if (a.head0 != b.head0) return (a.head0 < b.head0) != descending;
        if (a.head1 != b.head1) return (a.head1 < b.head1) != descending;
        if (a.rest != b.rest) return (a.rest < b.rest) != descending;
        return a.row < b.row;
    };
    const size_t rows = size();
    std::vector<Entry> entries(rows);
    for (size_t r = 0; r < rows; ++r) {
        entries[r].row = quint32(r);
        fill(entries[r], 0);
    }
    std::sort(entries.begin(), entries.end(), before);
    struct Run {
        size_t begin, end, from;
    };
    std::vector<Run> runs;
    auto findRuns = [&](size_t begin, size_t end, size_t from) {
        for (size_t i = begin; i < end;) {
            size_t j = i + 1;
            while (j < end && entries[j].head0 == entries[i].head0 && entries[j].head1 == entries[i].head1 &&
                   entries[j].rest == entries[i].rest)
                ++j;
            if (j - i > 1 && entries[i].rest > 8) runs.push_back({i, j, from + 8});
            i = j;
        }
    };
    findRuns(0, rows, 0);
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        for (size_t i = run.begin; i < run.end; ++i) fill(entries[i], run.from);
        std::sort(entries.begin() + qsizetype(run.begin), entries.begin() + qsizetype(run.end), before);
        findRuns(run.begin, run.end, run.from);
    }
    std::vector<int> result(rows);
    for (size_t i = 0; i < rows; ++i) result[i] = int(entries[i].row);
    return result;
}

std::vector<quint32> FoldedTexts::ranks() const {
    return ranksInOrder(order(false), [this](int a, int b) { return compare(size_t(a), size_t(b)); });
}

} // namespace cv::sortorder
