#include "registers/ListSorting.h"

#include <QHeaderView>

#include "common/ui/ModListView.h"
#include "platform/ui/ListView.h"

namespace cv {

namespace {
const char* kMarkProperty = "cvSortMark";
const char* kMarkColumnProperty = "cvSortMarkColumn";
} // namespace

void MarkSortHeader(ListView& lv, int column, bool descending) {
    QHeaderView* h = lv.header();
    h->setSortIndicatorShown(true);
    // Qt draws an up arrow for ascending; the program's marks are "UP" for
    // descending and "DOWN" for ascending, drawn the same way here.
    h->setSortIndicator(column, descending ? Qt::AscendingOrder : Qt::DescendingOrder);
    lv.setProperty(kMarkProperty, descending ? QStringLiteral("UP") : QStringLiteral("DOWN"));
    lv.setProperty(kMarkColumnProperty, column);
}

QString SortHeaderMark(const ListView& lv, int column) {
    const QVariant col = lv.property(kMarkColumnProperty);
    if (!col.isValid() || col.toInt() != column) return QString();
    return lv.property(kMarkProperty).toString();
}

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
