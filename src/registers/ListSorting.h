#pragma once
// Sorting of the main window's lists by the column the user last clicked,
// the up/down mark on that column's header, and the column widths of the
// visible lists kept in the settings.
#include <QList>
#include <QString>

namespace cv {

class ListView;

// Marks the header of `column` (from 0) "UP" when descending, "DOWN" when
// not; every other header loses its mark.
void MarkSortHeader(ListView& lv, int column, bool descending);
// The mark of a header ("UP", "DOWN" or the empty text).
QString SortHeaderMark(const ListView& lv, int column);

// Column widths of whichever of the lists is visible.
void SaveVisibleColumns(const QList<ListView*>& lists);
void LoadVisibleColumns(const QList<ListView*>& lists);
void FitVisibleColumns(const QList<ListView*>& lists);

} // namespace cv
