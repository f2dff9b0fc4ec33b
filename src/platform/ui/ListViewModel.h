#pragma once
// The rows behind a list view: its items, and the rows of a source that are
// made items only when code asks for one (a million rows hold no item
// each). The view's own header; nothing outside platform/ui includes it.
#include <QAbstractTableModel>
#include <QFont>
#include <QHash>

#include <algorithm>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "platform/BackgroundRelease.h"
#include "platform/ui/ListView.h"

namespace cv {

class ListViewModel final : public QAbstractTableModel {
public:
    static constexpr size_t kRowsReleasedInBackground = 5000;

    explicit ListViewModel(ListView* list) : QAbstractTableModel(list), m_list(list) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_announced;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_list->m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= total()) return {};
        const int r = index.row();
        const int c = index.column();
        const ListItem* it = made(r);   // null: a row of the source not made an item
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return cellText(r, c);
        case Qt::TextAlignmentRole: {
            const ColumnHeader* col = m_list->column(c + 1);
            const int a = col ? col->alignment() : lvwColumnLeft;
            Qt::Alignment h = a == lvwColumnRight ? Qt::AlignRight
                              : a == lvwColumnCenter ? Qt::AlignHCenter : Qt::AlignLeft;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        case Qt::ForegroundRole: {
            QColor colour = it ? (c == 0 ? it->m_fore : it->subItemForeColor(c))
                               : (c == 0 || m_source->foreColorWholeRow() ? m_source->foreColor(r) : QColor());
            if (colour.isValid()) return colour;
            return {};
        }
        case Qt::FontRole: {
            const bool bold = it ? (c == 0 ? it->m_bold : it->subItemBold(c)) : m_source->bold(r, c);
            if (!bold) return {};
            QFont f = m_list->font();
            f.setBold(true);
            return f;
        }
        case Qt::DecorationRole: {
            if (c != 0) return {};
            const QString icon = it ? it->m_icon : m_source->smallIcon(r);
            if (!icon.isEmpty()) return m_list->m_images.value(icon);
            return {};
        }
        case Qt::CheckStateRole:
            if (c == 0 && m_list->m_checkboxes) return it && it->m_checked ? Qt::Checked : Qt::Unchecked;
            return {};
        default:
            return {};
        }
    }

    // The text of cell c of row r (0-based), from its item or its source row.
    QString cellText(int r, int c) const {
        if (const ListItem* it = made(r)) return c < it->m_cells.size() ? it->m_cells[c] : QString();
        return c < m_source->cellCount(r) ? m_source->text(r, c) : QString();
    }

    bool cellBold(int r, int c) const {
        if (const ListItem* it = made(r)) return c == 0 ? it->m_bold : it->subItemBold(c);
        return m_source->bold(r, c);
    }

    int cellCount(int r) const {
        if (const ListItem* it = made(r)) return int(it->m_cells.size());
        return m_source->cellCount(r);
    }
    QString keyOf(int r) const {
        if (const ListItem* it = made(r)) return it->m_key;
        return m_source->key(r);
    }

    // The item of row r (0-based), made from the source's row when it has
    // none yet.
    ListItem* at(int r) {
        std::unique_ptr<ListItem>& slot = slotOf(r);
        if (!slot) {
            auto it = std::make_unique<ListItem>();
            it->m_model = this;
            it->m_row = r;
            it->m_key = m_source->key(r);
            const int cells = std::max(1, m_source->cellCount(r));
            it->m_cells.reserve(cells);
            for (int c = 0; c < cells; ++c) it->m_cells.append(m_source->text(r, c));
            it->m_icon = m_source->smallIcon(r);
            it->m_fore = m_source->foreColor(r);
            it->m_rowFore = m_source->foreColorWholeRow();
            it->m_bold = m_source->bold(r, 0);
            for (int c = 1; c < cells; ++c)
                if (m_source->bold(r, c)) it->extra(c).bold = true;
            slot = std::move(it);
        }
        return slot.get();
    }

    // Every row of the source made an item and the source let go: rows can
    // then move (insert, remove, sort).
    void materializeAll() {
        if (!m_source) return;
        std::vector<std::unique_ptr<ListItem>> rows;
        rows.reserve(size_t(total()));
        for (int r = 0; r < m_sourceRows; ++r) {
            ListItem* it = at(r);
            if (!it->m_key.isEmpty()) m_keys.insert(it->m_key.toLower(), it);
            rows.push_back(std::move(slotOf(r)));
        }
        for (auto& after : m_rows) rows.push_back(std::move(after));
        m_rows = std::move(rows);
        m_sourceItems.clear();
        m_source.reset();
        m_sourceRows = 0;
        m_sourceKeys.clear();
        m_sourceKeysBuilt = false;
    }

    void setSource(std::shared_ptr<const ListRowSource> source) {
        beginResetModel();
        m_rows.clear();
        m_sourceItems.clear();
        m_keys.clear();
        m_sourceKeys.clear();
        m_sourceKeysBuilt = false;
        m_source = std::move(source);
        m_sourceRows = m_source ? std::max(0, m_source->rowCount()) : 0;
        if (m_sourceRows == 0) m_source.reset();
        m_announced = m_sourceRows;
        m_flushQueued = false;
        endResetModel();
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0) return false;
        ListItem* it = at(index.row());
        const bool on = value.toInt() == Qt::Checked;
        if (it->m_checked == on) return true;
        it->m_checked = on;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit m_list->itemCheck(it);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (index.column() == 0 && m_list->m_checkboxes) f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal) return {};
        const ColumnHeader* col = m_list->column(section + 1);
        if (!col) return {};
        if (role == Qt::DisplayRole) return col->text();
        if (role == Qt::TextAlignmentRole) {
            Qt::Alignment h = col->alignment() == lvwColumnRight ? Qt::AlignRight
                              : col->alignment() == lvwColumnCenter ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
            return QVariant::fromValue(h | Qt::AlignVCenter);
        }
        return {};
    }

    // Rows added since the last notification are announced in one go.
    void flush() {
        m_flushQueued = false;
        const int n = total();
        if (m_announced >= n) return;
        beginInsertRows(QModelIndex(), m_announced, n - 1);
        m_announced = n;
        endInsertRows();
    }
    void queueFlush() {
        if (m_flushQueued || m_list->m_updateDepth > 0) return;
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
    }

    ListItem* append(const QString& key, const QString& text, const QString& icon) {
        QStringList cells;
        cells.reserve(std::max(1, columnCount()));
        cells.append(text);
        return append(key, std::move(cells), icon);
    }

    ListItem* append(const QString& key, QStringList cells, const QString& icon) {
        // The key folded once, for the check and the look-up table.
        const QString folded = key.isEmpty() ? QString() : key.toLower();
        if (!folded.isEmpty() && (m_keys.contains(folded) || sourceRowOfKey(folded) >= 0)) return nullptr;
        auto it = std::make_unique<ListItem>();
        it->m_model = this;
        it->m_row = total();
        it->m_key = key;
        if (cells.isEmpty()) cells.append(QString());
        it->m_cells = std::move(cells);
        it->m_icon = icon;
        ListItem* raw = it.get();
        m_rows.push_back(std::move(it));
        if (!folded.isEmpty()) m_keys.insert(folded, raw);
        queueFlush();
        return raw;
    }

    ListItem* insertAt(int row, const QString& key, const QString& text, const QString& icon) {
        flush();
        materializeAll();
        if (row >= int(m_rows.size())) return append(key, text, icon);
        if (!registerKey(key)) return nullptr;
        row = std::max(row, 0);
        auto it = std::make_unique<ListItem>();
        it->m_model = this;
        it->m_key = key;
        it->m_cells.append(text);
        it->m_icon = icon;
        ListItem* raw = it.get();
        beginInsertRows(QModelIndex(), row, row);
        m_rows.insert(m_rows.begin() + row, std::move(it));
        renumber(row);
        m_announced = int(m_rows.size());
        if (!key.isEmpty()) m_keys.insert(key.toLower(), raw);
        endInsertRows();
        return raw;
    }

    void removeAt(int row) {
        flush();
        materializeAll();
        if (row < 0 || row >= int(m_rows.size())) return;
        beginRemoveRows(QModelIndex(), row, row);
        if (!m_rows[size_t(row)]->m_key.isEmpty()) m_keys.remove(m_rows[size_t(row)]->m_key.toLower());
        m_rows.erase(m_rows.begin() + row);
        renumber(row);
        m_announced = int(m_rows.size());
        endRemoveRows();
    }

    void clearRows() {
        beginResetModel();
        // A long list's items are let go of on a worker thread: the list is
        // usually filled again at once, and need not wait for it.
        if (m_rows.size() >= kRowsReleasedInBackground)
            releaseInBackground(std::make_shared<std::vector<std::unique_ptr<ListItem>>>(std::move(m_rows)));
        m_rows.clear();
        m_sourceItems.clear();
        m_keys.clear();
        m_source.reset();
        m_sourceRows = 0;
        m_sourceKeys.clear();
        m_sourceKeysBuilt = false;
        m_announced = 0;
        endResetModel();
    }

    void columnsReset() {
        beginResetModel();
        endResetModel();
    }

    ListItem* find(const QString& key) {
        const QString folded = key.toLower();
        if (ListItem* it = m_keys.value(folded, nullptr)) return it;
        const int r = sourceRowOfKey(folded);
        return r >= 0 ? at(r) : nullptr;
    }

    void rowChanged(int row, int first, int last) {
        if (row >= m_announced) return;   // not shown yet
        const int cols = columnCount();
        if (first >= cols) return;
        last = std::min(last, cols - 1);
        emit dataChanged(index(row, first), index(row, std::max(first, last)));
    }

    // Reorders the rows by keys made once (after every row is an item):
    // makeKeys(rows).order(descending) gives the present positions in
    // their new order. Persistent indexes (the selection, the current row)
    // follow their rows.
    template <typename MakeKeys>
    void sortBy(MakeKeys makeKeys, bool descending) {
        flush();
        materializeAll();
        reorder(makeKeys(m_rows.size()).order(descending));
    }
    // Puts the rows in the given order of their present positions.
    void reorder(const std::vector<int>& order) {
        const size_t n = m_rows.size();
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<std::unique_ptr<ListItem>> rows(n);
        std::vector<int> newRowOf(n);
        for (size_t i = 0; i < n; ++i) {
            newRowOf[size_t(order[i])] = int(i);
            rows[i] = std::move(m_rows[size_t(order[i])]);
        }
        m_rows = std::move(rows);
        renumber(0);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& idx : from)
            to.append(index(newRowOf[size_t(idx.row())], idx.column()));
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    void insertColumnsAt(int first, int last, bool begin) {
        if (begin) beginInsertColumns(QModelIndex(), first, last); else endInsertColumns();
    }
    void removeColumnsAt(int first, int last, bool begin) {
        if (begin) beginRemoveColumns(QModelIndex(), first, last); else endRemoveColumns();
    }

    // Every row: those of the source first (see m_sourceItems), then the
    // rows added as items.
    int total() const { return m_sourceRows + int(m_rows.size()); }
    // Rows added as items (all rows once the source is let go of).
    std::vector<std::unique_ptr<ListItem>> m_rows;

private:
    // The item of row r when it has one (nullptr for a source row not made
    // an item), and its slot.
    const ListItem* made(int r) const {
        if (r >= m_sourceRows) return m_rows[size_t(r - m_sourceRows)].get();
        const auto it = m_sourceItems.find(r);
        return it == m_sourceItems.end() ? nullptr : it->second.get();
    }
    std::unique_ptr<ListItem>& slotOf(int r) {
        return r >= m_sourceRows ? m_rows[size_t(r - m_sourceRows)] : m_sourceItems[r];
    }
    bool registerKey(const QString& key) {
        if (key.isEmpty()) return true;
        const QString folded = key.toLower();
        return !m_keys.contains(folded) && sourceRowOfKey(folded) < 0;
    }
    // The source row with that key (already folded), -1 for none; the keys
    // are gathered the first time one is looked for.
    int sourceRowOfKey(const QString& folded) {
        if (!m_source) return -1;
        if (!m_sourceKeysBuilt) {
            m_sourceKeys.reserve(m_sourceRows);
            for (int r = 0; r < m_sourceRows; ++r) {
                const QString k = m_source->key(r);
                if (!k.isEmpty()) m_sourceKeys.insert(k.toLower(), r);
            }
            m_sourceKeysBuilt = true;
        }
        return m_sourceKeys.value(folded, -1);
    }
    void renumber(int from) {
        for (size_t i = size_t(from); i < m_rows.size(); ++i) m_rows[i]->m_row = int(i);
    }

    ListView* m_list;
    QHash<QString, ListItem*> m_keys;   // the items' keys, folded (source rows: m_sourceKeys)
    // Rows 0 .. m_sourceRows - 1 come from the source; the few of them code
    // asks an item of keep it here (a million rows hold no slot each).
    std::shared_ptr<const ListRowSource> m_source;
    int m_sourceRows = 0;
    std::unordered_map<int, std::unique_ptr<ListItem>> m_sourceItems;
    QHash<QString, int> m_sourceKeys;
    bool m_sourceKeysBuilt = false;
    int m_announced = 0;
    bool m_flushQueued = false;
};

} // namespace cv
