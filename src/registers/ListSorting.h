#pragma once
// Sorting of the main window's lists by the column the user last clicked,
// the up/down mark on that column's header, and the column widths of the
// visible lists kept in the settings.
#include <QList>
#include <QString>

namespace cv {

class ListView;

// The sort state of one list: column from 0 and direction. A header click
// flips the direction whatever column was clicked and records the column.
struct ListSortState {
    int column = 0;
    bool descending = false;
    void headerClicked(int column0) {
        descending = !descending;
        column = column0;
    }
};

// Marks the header of `column` (from 0) "UP" when descending, "DOWN" when
// not; every other header loses its mark.
void MarkSortHeader(ListView& lv, int column, bool descending);
// The mark of a header ("UP", "DOWN" or the empty text).
QString SortHeaderMark(const ListView& lv, int column);

// Sorts the list by the column with the list's typed sort, marks the
// header and applies the grid and ledger look again.
void ReloadListColH(ListView& lv, const ListSortState& state);

// Sorts a report list row by row, leaving the last `totalRows` rows where
// they are. Lists of more than 1000 rows are left as they are. Only the
// key, the texts and the icon travel with a moved row.
void SortListItems(ListView& lv, int column, bool descending, int totalRows);

// Column widths of whichever of the lists is visible.
void SaveVisibleColumns(const QList<ListView*>& lists);
void LoadVisibleColumns(const QList<ListView*>& lists);
void FitVisibleColumns(const QList<ListView*>& lists);

} // namespace cv
