#pragma once
// Helpers that give every list view of the program the same behaviour:
// column widths kept in the settings, selection and hit test, Select All,
// combo auto-complete, copying rows to the clipboard, typed sorting and
// the grid and ledger look.
#include <QList>
#include <QString>

class QComboBox;

namespace cv {

class ListView;

// ---- column widths
// store true: writes the list's widths ("w1|w2|...", twips) under the
// list's settings value ("chT" for lvBank, ...); false: restores them. The
// list is told by its objectName() and, for lvLoan, its controlIndex().
// Lists without a settings value are left alone.
void SetColumnWidths(ListView& lv, bool store);
// Scales the columns to the list's width less 300 twips.
void FitListViewColumns(ListView& lv);
// The settings value of a list ("chT"), or the empty text when it has none.
QString ColumnWidthsValueName(const ListView& lv);

// ---- selection
inline constexpr int LVNI_SELECTED = 2;
int GetSelectedCount(const ListView& lv);
// The next row (0-based) after `start` (-1: from the first) that has the
// flags; -1 when there is none.
int GetNextSelectedItem(const ListView& lv, int start, int flags);
// Fills `rows` with the 0-based indexes of the selected rows, ascending, and
// returns their number; with none selected returns 0 and leaves `rows` alone.
int GetSelectedItems(const ListView& lv, QList<int>& rows);
// Before a pop-up menu: selects the row under the mouse (twips relative to
// the list, as the mouse events give them) in place of the current one.
void ListViewHitTestSelect(ListView& lv, float x, float y);
void SelectAllItems(ListView& lv);
// Space ticks or unticks the current row of a list with check boxes,
// whichever of its columns was clicked last (the box is in the first).
void SpaceTicksCurrentRow(ListView& lv);
// Key-up handler of an editable combo box: completes the typed text from
// the combo's items (searching from the second item, wrapping to the
// first, any case) and selects the completed rest. Backspace (8) and
// Delete (46) never complete.
void ComboAutoComplete(QComboBox* combo, int keyCode);

// ---- copy, sort, look
// Puts the rows on the clipboard (cells joined by TAB, each row ended by
// CR LF, one more CR LF after the last): the selected rows of a
// multi-selection list, every row of a single-selection one. CopiedKeys
// becomes each row's key number followed by ",".
void CopySelectedItems(ListView& lv);
// Sorts by column `column` (0 = the item text) as dates when the column
// header's Tag is "DATE", as numbers when it is "NUMERIC" (any case), else
// as text; order 0 ascending, 1 or -1 descending. Cells keep their texts.
void SortListView(ListView& lv, int column, int order);
// The sort key of one cell for a header Tag (the cell's own text for text sorts).
QString SortKeyFor(const QString& tagUpper, const QString& text);
// Marks the header of `column` (from 0) "UP" when descending, "DOWN" when
// not; every other header loses its mark.
void MarkSortHeader(ListView& lv, int column, bool descending);
// The mark of a header ("UP", "DOWN" or the empty text).
QString SortHeaderMark(const ListView& lv, int column);
// Grid lines from the option (off when noGrid) and, with ledger colours on,
// the two-coloured row bands; bandCode 0 text rows, 1 rows with 16-pixel
// icons, 2 rows with check boxes (set to 0 for an empty untagged list).
void SetListViewStyle(ListView& lv, int& bandCode, bool noGrid = false);
// Each digit d becomes 9 - d and "-" a blank.
QString InvertDigits(const QString& text);

} // namespace cv
