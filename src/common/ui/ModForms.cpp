/*
 * Selects list rows by key, finds combo and list entries by their item data, rescales fonts to the
 * pixel size a 96 dpi layout expects, and shows the save warning box. The functions stand alone
 * except for the font scaling, which takes its density from GetScreenDPI and so follows a value
 * set through setTestScreenDPI. That override is the one piece of state kept here.
 */
#include "common/ui/ModForms.h"

#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "store/clsCorvanta.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace cv {
namespace {
// Only a value above zero overrides the screen's density.
int g_testDpi = 0;
} // namespace

void SelectListItemByKey(ListView* list, const QString& key) {
    if (!list) return;
    const int n = list->count();
    // ListView items count from 1. The walk goes on past a match, since later rows must be
    // deselected too; a key that no row has leaves nothing selected.
    for (int i = 1; i <= n; ++i) {
        ListItem* item = list->item(i);
        if (item->key() == key) {
            item->setSelected(true);
            list->setSelectedItem(item);
            item->ensureVisible();
        } else {
            item->setSelected(false);
        }
    }
}

void SelectListItemByKey(QAbstractItemView* list, const QString& key, int keyRole) {
    if (!list || !list->model() || !list->selectionModel()) return;
    QAbstractItemModel* model = list->model();
    QItemSelectionModel* sel = list->selectionModel();
    const int n = model->rowCount(list->rootIndex());
    for (int row = 0; row < n; ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        if (index.data(keyRole).toString() == key) {
            // Select adds to the selection without clearing it, so the branch below has to
            // deselect the other rows one by one.
            sel->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            list->scrollTo(index, QAbstractItemView::EnsureVisible);
        } else {
            sel->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
}

// An entry without item data reads as 0, so a search for 0 can find it.
int GetComboIndexByItemData(const QComboBox* combo, int value) {
    if (!combo) return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, Qt::UserRole).toInt() == value) return i;
    return -1;
}

int GetComboIndexByItemData(const QListWidget* list, int value) {
    if (!list) return -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == value) return i;
    return -1;
}

int GetComboIndexByItemData(const IItemList& list, int value) {
    for (int i = 0; i < list.count(); ++i)
        if (list.itemData(i) == value) return i;
    return -1;
}

int GetScreenDPI() {
    if (g_testDpi > 0) return g_testDpi;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(qRound(screen->logicalDotsPerInchX())) : 0;
}

void setTestScreenDPI(int dpi) { g_testDpi = dpi; }

void ScaleFormForDPI(QWidget* window) {
    if (!window) return;
    const int dpi = GetScreenDPI();
    // Zero means there is no primary screen, and the division below needs a real density.
    if (dpi == 0) return;
    // At 120 dpi the factor is 0.8: a 10 point font becomes 8 points, which is 13.3 pixels there,
    // as 10 points are at 96 dpi.
    const double factor = 96.0 / dpi;
    if (factor == 1.0) return;
    // Every size is taken before any is changed: a control that inherits
    // its font from its window must not be scaled twice.
    std::vector<std::pair<QWidget*, double>> sizes;
    sizes.emplace_back(window, window->font().pointSizeF());
    for (QWidget* w : window->findChildren<QWidget*>()) sizes.emplace_back(w, w->font().pointSizeF());
    for (auto& [w, size] : sizes) {
        if (size <= 0) continue; // a font given in pixels keeps its size
        QFont f = w->font();
        f.setPointSizeF(size * factor);
        w->setFont(f);
    }
}

void SaveWarning(const QString& message, QWidget* focus) {
    MsgBox(message, vbInformation, QStringLiteral("Save Warning"));
    if (focus) focus->setFocus();
}

} // namespace cv
