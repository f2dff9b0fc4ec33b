/*
 * Passes the loaders' item calls on to Qt widgets, with each number kept beside its text under
 * Qt::UserRole. The adapters hold a plain pointer, so the widget must outlive them.
 */
#include "store/ui/ItemListAdapters.h"

namespace cv {

void ComboItemList::clear() { m_combo->clear(); }

void ComboItemList::addItem(const QString& text, int itemData) {
    m_combo->addItem(text, QVariant(itemData));
}

int ComboItemList::count() const { return m_combo->count(); }

QString ComboItemList::itemText(int index) const { return m_combo->itemText(index); }

// A bad index gives an invalid variant, which toInt turns into 0.
int ComboItemList::itemData(int index) const { return m_combo->itemData(index, Qt::UserRole).toInt(); }

void ListWidgetItemList::clear() { m_list->clear(); }

void ListWidgetItemList::addItem(const QString& text, int itemData) {
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, QVariant(itemData));
    m_list->addItem(item); // a sorted list puts it in its place
}

int ListWidgetItemList::count() const { return m_list->count(); }

QString ListWidgetItemList::itemText(int index) const {
    // Null for an index out of range, which then reads as an empty text.
    const QListWidgetItem* item = m_list->item(index);
    return item ? item->text() : QString();
}

int ListWidgetItemList::itemData(int index) const {
    const QListWidgetItem* item = m_list->item(index);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

} // namespace cv
