#pragma once
// Sorting of the main window's lists by the column the user last clicked
// and the column widths of the visible lists kept in the settings. The
// up/down mark on a header (MarkSortHeader, SortHeaderMark) lives with the
// other list helpers in common/ui/ModListView.h.
#include <QList>
#include <QString>

// MarkSortHeader and SortHeaderMark.
#include "common/ui/ModListView.h"

namespace cv {

class ListView;

// Column widths of whichever of the lists is visible.
void SaveVisibleColumns(const QList<ListView*>& lists);
void LoadVisibleColumns(const QList<ListView*>& lists);
void FitVisibleColumns(const QList<ListView*>& lists);

} // namespace cv
