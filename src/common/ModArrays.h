#pragma once
// Two array routines of the reports: the distinct values of one column of a
// table, and an index that visits a list of dates in date order.
#include <QList>
#include <QVariant>

namespace cv {

// The different values of one column, in first-seen order; values whose
// texts are equal without regard to case count as one (the first stays).
QVariantList DistinctValues(const QList<QVariantList>& table, int column);

// Positions of the dates (absolute: lowerBound, lowerBound + 1, ...) from
// the earliest date to the latest, by heap sort (not stable). Entries are
// dates or texts that read as dates; one that does not throws
// std::invalid_argument. An empty list gives an empty index.
QList<int> SortIndexByDate(const QVariantList& dates, int lowerBound = 0);
// Restores the max-heap below `start` (offsets from the index's start).
void SiftDownByDate(const QVariantList& dates, QList<int>& positions, int start, int size,
                    int lowerBound = 0);
void SwapLong(QList<int>& values, int a, int b);

} // namespace cv
