/*
 * DistinctValues filters a column through a set of lower-cased texts. SortIndexByDate leaves the
 * dates where they are and heap-sorts a list of positions: SiftDownByDate first builds the heap,
 * then repairs it after each swap. Positions include lowerBound, while start, size and the heap's
 * node numbers are offsets from 0.
 */
#include "common/ModArrays.h"

#include "common/DateFormats.h"

#include <QSet>

#include <stdexcept>

namespace cv {

QVariantList DistinctValues(const QList<QVariantList>& table, int column) {
    QVariantList result;
    QSet<QString> seen;
    for (const QVariantList& row : table) {
        // Rows may differ in length: one too short for the column is skipped. A negative column
        // gives an empty result.
        if (column < 0 || column >= row.size()) continue;
        const QVariant& v = row[column];
        // A null value and an empty text share the key "", so only the first of them stays.
        const QString key = v.toString().toLower();
        if (seen.contains(key)) continue;
        seen.insert(key);
        result.append(v);
    }
    return result;
}

namespace {
QDateTime dateAt(const QVariantList& dates, const QList<int>& positions, int offset, int lowerBound) {
    // With lowerBound 1, position 3 reads dates[2].
    const QVariant& v = dates[positions[offset] - lowerBound];
    const QDateTime d = CDate(v);
    if (!d.isValid()) throw std::invalid_argument("Type mismatch: not a date");
    return d;
}
} // namespace

void SwapLong(QList<int>& values, int a, int b) { std::swap(values[a], values[b]); }

void SiftDownByDate(const QVariantList& dates, QList<int>& positions, int start, int size,
                    int lowerBound) {
    int root = start;
    // Offsets from size / 2 on have no children: with 5 entries only 0 and 1 have some.
    const int half = size / 2;
    while (root < half) {
        int child = 2 * root + 1;
        if (2 * root + 2 < size
            && dateAt(dates, positions, child + 1, lowerBound) > dateAt(dates, positions, child, lowerBound))
            child = child + 1;
        if (!(dateAt(dates, positions, child, lowerBound) > dateAt(dates, positions, root, lowerBound))) return;
        SwapLong(positions, root, child);
        root = child;
    }
}

QList<int> SortIndexByDate(const QVariantList& dates, int lowerBound) {
    int n = int(dates.size());
    QList<int> positions;
    positions.reserve(n);
    for (int k = 0; k < n; ++k) positions.append(lowerBound + k);
    for (int i = 0; i < n; ++i)   // every entry must be a date, also a single one
        if (!CDate(dates[i]).isValid()) throw std::invalid_argument("Type mismatch: not a date");
    for (int s = n / 2 - 1; s >= 0; --s) SiftDownByDate(dates, positions, s, n, lowerBound);
    while (n >= 2) {
        // The latest date of the heap is at offset 0. The swap puts it behind the heap, and
        // sifting only n - 1 entries leaves it there, so the sorted part grows from the back.
        SwapLong(positions, 0, n - 1);
        SiftDownByDate(dates, positions, 0, n - 1, lowerBound);
        --n;
    }
    return positions;
}

} // namespace cv
