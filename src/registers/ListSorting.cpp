#include "registers/ListSorting.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>

#include <vector>

#include "common/ui/ModListView.h"
#include "platform/Locale.h"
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

void ReloadListColH(ListView& lv, const ListSortState& state) {
    SortListView(lv, state.column, state.descending ? 1 : 0);
    MarkSortHeader(lv, state.column, state.descending);
    int band = 0;
    SetListViewStyle(lv, band, false);
}

namespace {
struct ListRowRecord {
    QStringList texts;
    QString iconKey;
    QString rowKey;
    bool filled = false;
};

ListRowRecord GetListItemRecord(const ListView& lv, int index1) {
    ListRowRecord r;
    const ListItem* it = lv.item(index1);
    if (!it) return r;
    const int cols = lv.columnCount();
    r.texts << it->text();
    for (int k = 1; k < cols; ++k) r.texts << it->subItem(k);
    r.texts << QString();
    r.iconKey = it->smallIcon();
    r.rowKey = it->key();
    r.filled = true;
    return r;
}

// -1, 0, 1 as a is less, equal or greater than b under the header's type.
int compareCells(const QString& typeUpper, const QString& a, const QString& b) {
    if (typeUpper == QLatin1String("DATE")) {
        const QDateTime da = parseRegionalDateTime(a), db = parseRegionalDateTime(b);
        // A cell that is no date sorts before every date.
        if (!da.isValid() || !db.isValid()) return int(da.isValid()) - int(db.isValid());
        return da < db ? -1 : (db < da ? 1 : 0);
    }
    if (typeUpper == QLatin1String("NUMBER") || typeUpper == QLatin1String("NUMERIC")) {
        auto num = [](const QString& s) {
            bool ok = false;
            const QString t = s.trimmed();
            double v = regionalLocale().toDouble(t, &ok);
            if (!ok) v = t.toDouble(&ok);
            return ok ? v : 0.0;
        };
        const double x = num(a), y = num(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

void SortListItems(ListView& lv, int column, bool descending, int totalRows) {
    const int n = lv.count();
    if (n > 1000 || n < 2) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int m = n - (totalRows + 1);
    const ColumnHeader* h = lv.column(column + 1);
    const QString type = h ? h->tag().toUpper() : QString();
    const int cols = lv.columnCount();
    auto cell = [&](int index1) {
        const ListItem* it = lv.item(index1);
        return column == 0 ? it->text() : it->subItem(column);
    };
    for (int pass = 0; pass <= m; ++pass) {
        for (int j = 1; j <= m; ++j) {
            const int c = compareCells(type, cell(j + 1), cell(j));
            const bool outOfOrder = descending ? c > 0 : c < 0;
            if (!outOfOrder) continue;
            const ListRowRecord r = GetListItemRecord(lv, j);
            lv.removeItem(j);
            ListItem* moved = lv.insertItem(j + 1, r.rowKey, r.texts.value(0), r.iconKey);
            if (!moved) continue;
            for (int k = 1; k < cols; ++k) moved->setSubItem(k, r.texts.value(k));
        }
    }
    QApplication::restoreOverrideCursor();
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
