#pragma once
// The one order lists, reports, report groups and the data file's NOCASE
// collation sort by. Texts go without regard to case: each is folded code
// point by code point (Unicode's simple case folding, which keeps a text's
// length; plain ASCII only has A-Z lowered) and folded texts compare by
// their UTF-16 units, the empty text first and a prefix before the longer
// text. Data files keep indexes in this order, so it must not change.
// Cells without a number come before every number.
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <type_traits>
#include <vector>

namespace cv::sortorder {

// The text folded as the order sees it.
QString fold(QStringView text);

// -1, 0 or 1: a before, equal to or after b.
int compareText(QStringView a, QStringView b);
// The same for two texts given as UTF-8 bytes, read in place (the data
// file's collation, and texts a long listing keeps packed): plain ASCII is
// compared without decoding.
int compareTextUtf8(const char* a, qsizetype aLength, const char* b, qsizetype bLength);

// Number cells: NaN stands for no value and comes before every number.
inline bool numberBefore(double a, double b) {
    if (std::isnan(a)) return !std::isnan(b);
    if (std::isnan(b)) return false;
    return a < b;
}

// Ranks of texts put in order: each shares the rank of the one before it
// when compare(previous, it) finds them equal, else takes the next.
template <typename Index, typename Compare>
std::vector<quint32> ranksInOrder(const std::vector<Index>& order, Compare compare) {
    std::vector<quint32> out(order.size());
    quint32 rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && compare(order[k - 1], order[k]) != 0) ++rank;
        out[size_t(order[k])] = rank;
    }
    return out;
}

// Ranks of n texts that a three-way compare(i, j) orders: texts that
// compare equal share a rank, and ranks rise with the order.
template <typename Compare>
std::vector<quint32> ranks(size_t n, Compare compare) {
    std::vector<quint32> byText(n);
    std::iota(byText.begin(), byText.end(), 0u);
    std::stable_sort(byText.begin(), byText.end(), [&](quint32 a, quint32 b) { return compare(a, b) < 0; });
    return ranksInOrder(byText, compare);
}

// Many texts folded once and laid end to end in one buffer, for sorting a
// whole list: a comparison then walks two runs of code units in memory
// instead of folding each character again.
class FoldedTexts {
public:
    // textOf(r) gives row r's text (a QString or a reference to one).
    template <typename TextOf>
    FoldedTexts(size_t rows, TextOf textOf) : m_start(rows + 1) {
        if constexpr (std::is_reference_v<decltype(textOf(size_t(0)))>) {
            // Texts held elsewhere are measured first: one buffer of the right size.
            size_t total = 0;
            for (size_t r = 0; r < rows; ++r) total += size_t(textOf(r).size());
            m_units.reserve(total);
        }
        for (size_t r = 0; r < rows; ++r) {
            m_start[r] = m_units.size();
            append(textOf(r));
        }
        m_start[rows] = m_units.size();
    }

    size_t size() const { return m_start.size() - 1; }
    // Rows a and b compared (-1, 0, 1).
    int compare(size_t a, size_t b) const;
    // The rows in order, equal texts in row order (as a stable sort leaves
    // them), both ways.
    std::vector<int> order(bool descending) const;
    // Each row's rank (see ranks() above).
    std::vector<quint32> ranks() const;

private:
    void append(QStringView text);

    std::vector<char16_t> m_units;
    std::vector<size_t> m_start; // row r's units: m_start[r] .. m_start[r + 1]
};

} // namespace cv::sortorder
