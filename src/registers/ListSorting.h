#pragma once
// Sorting of the main window's lists by the column the user last clicked,
// the up/down mark on that column's header, and the column widths of the
// visible lists kept in the settings.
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
