/*
 * Saves, loads or fits column widths for the lists handed in. Null and hidden lists are skipped,
 * so a save never stores widths of a list out of view.
 */
#include "registers/ListSorting.h"

#include "common/ui/ModListView.h"
#include "platform/ui/ListView.h"

namespace cv {

void SaveVisibleColumns(const QList<ListView*>& lists) {
    for (ListView* lv : lists)
        if (lv && lv->isVisible()) SetColumnWidths(*lv, true);
}

void LoadVisibleColumns(const QList<ListView*>& lists) {
    for (ListView* lv : lists)
        if (lv && lv->isVisible()) SetColumnWidths(*lv, false);
}

void FitVisibleColumns(const QList<ListView*>& lists) {
    for (ListView* lv : lists)
        if (lv && lv->isVisible()) FitListViewColumns(*lv);
}

} // namespace cv
