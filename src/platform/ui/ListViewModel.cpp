/*
 * Setters on column headers and list items store their value first and then tell the view, which
 * makes them usable before the object belongs to a list. Item changes funnel through changed()
 * into the model's rowChanged(), while headers emit the model's signals themselves. Rows are
 * announced to the view in batches, so anything touching selection or scrolling flushes the model
 * first.
 */
#include "platform/ui/ListViewModel.h"

#include <limits>

namespace cv {

// ---------------------------------------------------------------- column header

int ColumnHeader::index() const {
    if (!m_list) return 0;
    // The position is searched for by pointer and counted from 1, so 0 means the header is not in
    // a list; callers subtract 1 to get the model's section.
    for (size_t i = 0; i < m_list->m_columns.size(); ++i)
        if (m_list->m_columns[i].get() == this) return int(i) + 1;
    return 0;
}

void ColumnHeader::setText(const QString& text) {
    m_text = text;
    if (m_list) {
        const int i = index() - 1;
        emit m_list->m_model->headerDataChanged(Qt::Horizontal, i, i);
    }
}

void ColumnHeader::setWidth(double twips) {
    m_width = std::max(0.0, twips);
    m_dragged = false;
    if (m_list) m_list->applyColumnWidth(index() - 1);
}

void ColumnHeader::setLeastWidth(double twips) {
    m_leastWidth = std::max(0.0, twips);
    if (m_list) m_list->applyColumnWidth(index() - 1);
}

void ColumnHeader::setAlignment(int alignment) {
    m_alignment = alignment;
    if (m_list) {
        const int i = index() - 1;
        emit m_list->m_model->headerDataChanged(Qt::Horizontal, i, i);
        // With no rows the bottom index would be row -1, which is not a valid index.
        if (m_list->m_model->rowCount() > 0)
            emit m_list->m_model->dataChanged(m_list->m_model->index(0, i),
                                              m_list->m_model->index(m_list->m_model->rowCount() - 1, i));
    }
}

// ---------------------------------------------------------------- list item

ListView* ListItem::listView() const {
    // Qualified because the model classes declare their own parent(index), which hides QObject's;
    // the model is constructed with its ListView as parent.
    return m_model ? static_cast<ListView*>(m_model->QObject::parent()) : nullptr;
}

void ListItem::setCell(int column, const QString& text) {
    while (m_cells.size() <= column) m_cells.append(QString());
    m_cells[column] = text;
    changed(column, column);
}

void ListItem::setSubItem(int k, const QString& text) {
    if (k < 1) return;
    setCell(k, text);
}

// k indexes the vector directly, so k = 3 on a fresh item makes four entries and pads the cells to
// four. The reference holds only until a later call grows the vector.
ListItem::SubExtra& ListItem::extra(int k) {
    if (!m_extras) {
        m_extras = std::make_unique<std::vector<SubExtra>>();
        // Room for every sub-item at once: they are usually set one after another.
        m_extras->reserve(size_t(std::max<qsizetype>(k + 1, m_cells.size())));
    }
    if (int(m_extras->size()) <= k) m_extras->resize(size_t(k) + 1);
    while (m_cells.size() <= k) m_cells.append(QString());
    return (*m_extras)[size_t(k)];
}

QString ListItem::subItemTag(int k) const {
    return m_extras && k >= 1 && k < int(m_extras->size()) ? (*m_extras)[size_t(k)].tag : QString();
}
void ListItem::setSubItemTag(int k, const QString& tag) {
    if (k >= 1) extra(k).tag = tag;
}
QColor ListItem::subItemForeColor(int k) const {
    if (k < 1) return QColor();
    if (m_extras && k < int(m_extras->size()) && (*m_extras)[size_t(k)].foreSet) return (*m_extras)[size_t(k)].fore;
    // Without a colour of its own, a sub-item takes the item's colour only if that was set for the
    // whole row.
    return m_rowFore ? m_fore : QColor();
}
void ListItem::setSubItemForeColor(int k, const QColor& colour) {
    if (k < 1) return;
    SubExtra& e = extra(k);
    e.fore = colour;
    e.foreSet = true;
    changed(k, k);
}
void ListItem::setRowForeColor(const QColor& colour) {
    m_fore = colour;
    m_rowFore = true;
    if (m_extras)
        for (SubExtra& e : *m_extras) e.foreSet = false;
    // rowChanged() cuts the huge last column down to the last real one.
    changed(0, std::numeric_limits<int>::max());
}
bool ListItem::subItemBold(int k) const {
    return m_extras && k >= 1 && k < int(m_extras->size()) && (*m_extras)[size_t(k)].bold;
}
void ListItem::setSubItemBold(int k, bool bold) {
    if (k < 1) return;
    extra(k).bold = bold;
    changed(k, k);
}

// Code changing the box only repaints it; itemCheck is emitted from the model's setData().
void ListItem::setChecked(bool checked) {
    if (m_checked == checked) return;
    m_checked = checked;
    changed(0, 0);
}
void ListItem::setBold(bool bold) {
    m_bold = bold;
    changed(0, 0);
}
void ListItem::setForeColor(const QColor& colour) {
    m_fore = colour;
    changed(0, 0);
}
void ListItem::setSmallIcon(const QString& imageKey) {
    m_icon = imageKey;
    changed(0, 0);
}

void ListItem::changed(int firstColumn, int lastColumn) {
    if (m_model) m_model->rowChanged(m_row, firstColumn, lastColumn);
}

bool ListItem::selected() const {
    ListView* lv = listView();
    if (!lv) return false;
    // A row still waiting to be announced has no valid index, so the selection could not find it.
    m_model->flush();
    return lv->selectionModel()->isRowSelected(m_row, QModelIndex());
}

void ListItem::setSelected(bool selected) {
    ListView* lv = listView();
    if (!lv) return;
    m_model->flush();
    const QModelIndex idx = m_model->index(m_row, 0);
    QItemSelectionModel* sm = lv->selectionModel();
    if (!selected) {
        sm->select(idx, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    } else if (lv->multiSelect()) {
        sm->select(idx, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } else {
        // Moves the current row along and drops the previous selection, whereas the multi-select
        // branch leaves both alone.
        sm->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void ListItem::ensureVisible() {
    ListView* lv = listView();
    if (!lv) return;
    m_model->flush();
    lv->scrollTo(m_model->index(m_row, 0));
}

} // namespace cv
