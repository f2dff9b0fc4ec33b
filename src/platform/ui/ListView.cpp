#include "platform/ui/ListView.h"

#include "platform/BackgroundRelease.h"
#include "platform/SortOrder.h"
#include "platform/ui/Twips.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace cv {

int compareListText(const QString& a, const QString& b) { return sortorder::compareText(a, b); }

// ---------------------------------------------------------------- model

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

    // Reorders the rows by `less` on their present positions (stable);
    // persistent indexes (the selection, the current row) follow their rows.
    template <typename Less>
    void sortBy(Less less) {
        flush();
        materializeAll();
        std::vector<int> order(m_rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), less);
        reorder(order);
    }
    // By texts: the folded keys are made once (after every row is an item)
    // and compared in the sort.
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

// ---------------------------------------------------------------- delegate

namespace {

class ListDelegate final : public QStyledItemDelegate {
public:
    explicit ListDelegate(ListView* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        if (!m_list->fullRowSelect() && index.column() > 0) opt.state &= ~QStyle::State_Selected;
        // The list frames its current row whole, not the current cell.
        opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
        if (m_list->gridLines()) {
            painter->save();
            painter->setPen(QColor(0xC0, 0xC0, 0xC0));
            const QRect r = option.rect;
            painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (m_list->rowHeightPixels() > 0) s.setHeight(m_list->rowHeightPixels());
        return s;
    }

private:
    ListView* m_list;
};

} // namespace

// ---------------------------------------------------------------- column header

int ColumnHeader::index() const {
    if (!m_list) return 0;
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
        if (m_list->m_model->rowCount() > 0)
            emit m_list->m_model->dataChanged(m_list->m_model->index(0, i),
                                              m_list->m_model->index(m_list->m_model->rowCount() - 1, i));
    }
}

// ---------------------------------------------------------------- list item

ListView* ListItem::listView() const {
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
        sm->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void ListItem::ensureVisible() {
    ListView* lv = listView();
    if (!lv) return;
    m_model->flush();
    lv->scrollTo(m_model->index(m_row, 0));
}

// ---------------------------------------------------------------- list view

ListView::ListView(QWidget* parent) : QTableView(parent) {
    m_model = new ListViewModel(this);
    setModel(m_model);
    setItemDelegate(new ListDelegate(this));
    setShowGrid(false); // the delegate draws grid lines when asked
    setWordWrap(false);
    setTabKeyNavigation(false); // Tab leaves the list, as from any control
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    header()->setHighlightSections(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    applySelectionMode();
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (ColumnHeader* c = column(section + 1)) emit columnClick(c);
    });
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        if (m_settingWidth) return;
        if (ColumnHeader* c = column(section + 1)) c->m_width = pixelsToTwips(newSize);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& idx) {
        if (ListItem* it = item(idx.row() + 1)) emit itemDblClick(it);
    });
    updateRowHeight();
}

ListView::~ListView() = default;

// ---- columns

ColumnHeader* ListView::addColumn(const QString& text, double widthTwips, int alignment,
                                  const QString& key) {
    auto col = std::make_unique<ColumnHeader>();
    col->m_list = this;
    col->m_text = text;
    col->m_width = std::max(0.0, widthTwips);
    col->m_alignment = alignment;
    col->m_key = key;
    ColumnHeader* raw = col.get();
    const int at = int(m_columns.size());
    m_model->insertColumnsAt(at, at, true);
    m_columns.push_back(std::move(col));
    m_model->insertColumnsAt(at, at, false);
    applyColumnWidth(at);
    return raw;
}

int ListView::columnCount() const { return int(m_columns.size()); }

ColumnHeader* ListView::column(int index) const {
    return index >= 1 && index <= int(m_columns.size()) ? m_columns[size_t(index - 1)].get() : nullptr;
}

ColumnHeader* ListView::columnByKey(const QString& key) const {
    for (const auto& c : m_columns)
        if (c->m_key.compare(key, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

void ListView::clearColumns() {
    if (m_columns.empty()) return;
    const int last = int(m_columns.size()) - 1;
    m_model->removeColumnsAt(0, last, true);
    m_columns.clear();
    m_model->removeColumnsAt(0, last, false);
}

void ListView::removeColumn(int index) {
    if (index < 1 || index > int(m_columns.size())) return;
    m_model->removeColumnsAt(index - 1, index - 1, true);
    m_columns.erase(m_columns.begin() + (index - 1));
    m_model->removeColumnsAt(index - 1, index - 1, false);
    for (int i = index - 1; i < int(m_columns.size()); ++i) applyColumnWidth(i);
}

void ListView::applyColumnWidth(int column) {
    if (column < 0 || column >= int(m_columns.size())) return;
    const int wanted = twipsToPixels(m_columns[size_t(column)]->m_width);
    m_settingWidth = true;
    header()->resizeSection(column, wanted > 0 ? std::max(wanted, minimumColumnPixels(column)) : 0);
    m_settingWidth = false;
    // The scroll range follows at once (the table would wait for a timer).
    updateGeometries();
}

int ListView::minimumColumnPixels(int column) const {
    // A column the code sizes is never narrower than its heading (with the
    // header's margins, as the report lists fit theirs): a narrow list
    // scrolls sideways rather than cutting every title. The user may still
    // drag a column narrower.
    const ColumnHeader& c = *m_columns[size_t(column)];
    const int least = twipsToPixels(c.m_leastWidth);
    if (c.m_text.isEmpty()) return least;
    const int pad = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) + 4;
    return std::max(least, std::min(header()->fontMetrics().horizontalAdvance(c.m_text) + pad, 200));
}

// ---- items

ListItem* ListView::addItem(const QString& key, const QString& text, const QString& smallIcon) {
    return m_model->append(key, text, smallIcon);
}

QString ListView::cellText(int index, int cell) const {
    if (index < 1 || index > count() || cell < 0) return QString();
    return m_model->cellText(index - 1, cell);
}

QString ListView::keyOf(int index) const {
    if (index < 1 || index > count()) return QString();
    return m_model->keyOf(index - 1);
}

int ListView::cellCount(int index) const {
    if (index < 1 || index > count()) return 0;
    return m_model->cellCount(index - 1);
}

ListItem* ListView::addRow(const QString& key, QStringList cells, const QString& smallIcon) {
    return m_model->append(key, std::move(cells), smallIcon);
}

ListItem* ListView::insertItem(int index, const QString& key, const QString& text,
                               const QString& smallIcon) {
    return m_model->insertAt(index - 1, key, text, smallIcon);
}

int ListView::count() const { return m_model->total(); }

ListItem* ListView::item(int index) const {
    return index >= 1 && index <= count() ? m_model->at(index - 1) : nullptr;
}

ListItem* ListView::findKey(const QString& key) const { return m_model->find(key); }

void ListView::removeItem(int index) { m_model->removeAt(index - 1); }

void ListView::clear() { m_model->clearRows(); }

void ListView::setRowSource(std::shared_ptr<const ListRowSource> source) { m_model->setSource(std::move(source)); }

// ---- selection

ListItem* ListView::selectedItem() const {
    m_model->flush();
    const QModelIndex cur = selectionModel()->currentIndex();
    return cur.isValid() ? item(cur.row() + 1) : nullptr;
}

void ListView::setSelectedItem(ListItem* it) {
    m_model->flush();
    if (!it) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex idx = m_model->index(it->m_row, 0);
    selectionModel()->setCurrentIndex(idx, (m_multiSelect ? QItemSelectionModel::Select
                                                           : QItemSelectionModel::ClearAndSelect)
                                               | QItemSelectionModel::Rows);
}

int ListView::selectedCount() const { return int(selectedRows().size()); }

QList<int> ListView::selectedRows() const {
    m_model->flush();
    QList<int> rows;
    const QItemSelection sel = selectionModel()->selection();
    for (const QItemSelectionRange& r : sel)
        for (int row = r.top(); row <= r.bottom(); ++row) rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QList<ListItem*> ListView::selectedItems() const {
    QList<ListItem*> items;
    for (int row : selectedRows()) items.append(item(row + 1));
    return items;
}

void ListView::selectAllItems() {
    m_model->flush();
    if (count() == 0) return;
    if (!m_multiSelect) {
        // A single-selection list keeps one selected row: the last one wins.
        item(count())->setSelected(true);
        return;
    }
    const QItemSelection all(m_model->index(0, 0), m_model->index(count() - 1, 0));
    selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ListView::clearSelection() {
    m_model->flush();
    selectionModel()->clearSelection();
}

QPoint ListView::pixelPoint(double xTwips, double yTwips) const {
    return QPoint(int(std::lround(xTwips / TwipsPerPixel)), int(std::lround(yTwips / TwipsPerPixel)));
}

ListItem* ListView::hitTest(double xTwips, double yTwips) const {
    return itemAtPixel(pixelPoint(xTwips, yTwips));
}

ListItem* ListView::itemAtPixel(const QPoint& listPoint) const {
    m_model->flush();
    const QPoint vp = viewport()->mapFrom(this, listPoint);
    if (!viewport()->rect().contains(vp)) return nullptr;
    const QModelIndex idx = indexAt(vp);
    return idx.isValid() ? item(idx.row() + 1) : nullptr;
}

void ListView::twipsOf(const QPoint& viewportPoint, double& x, double& y) const {
    const QPoint p = viewport()->mapTo(this, viewportPoint);
    x = pixelsToTwips(p.x());
    y = pixelsToTwips(p.y());
}

// ---- look

void ListView::setMultiSelect(bool on) {
    m_multiSelect = on;
    applySelectionMode();
}

void ListView::applySelectionMode() {
    setSelectionMode(m_multiSelect ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

void ListView::setFullRowSelect(bool on) {
    m_fullRowSelect = on;
    viewport()->update();
}

void ListView::setGridLines(bool on) {
    m_gridLines = on;
    viewport()->update();
}

void ListView::setCheckboxes(bool on) {
    m_checkboxes = on;
    updateRowHeight();
    if (count() > 0) emit m_model->dataChanged(m_model->index(0, 0), m_model->index(m_model->rowCount() - 1, 0));
    viewport()->update();
}

void ListView::setHideSelection(bool on) { m_hideSelection = on; }

void ListView::addSmallImage(const QString& key, const QIcon& icon) {
    m_images.insert(key, icon);
    updateRowHeight();
}

double ListView::widthTwips() const { return pixelsToTwips(width()); }
double ListView::heightTwips() const { return pixelsToTwips(height()); }

void ListView::setPicture(const QPixmap& picture) {
    m_picture = picture;
    viewport()->update();
}

void ListView::setRowHeightPixels(int pixels) {
    m_rowHeight = std::max(0, pixels);
    updateRowHeight();
    viewport()->update();
}

void ListView::updateRowHeight() {
    int height = m_rowHeight;
    if (height <= 0) {
        // What the delegate asks for a row of one line of text, with an
        // icon when the list has images and a box when it has check boxes.
        QStyleOptionViewItem opt;
        initViewItemOption(&opt);
        opt.features = QStyleOptionViewItem::HasDisplay;
        opt.text = QStringLiteral("Xg");
        if (!m_images.isEmpty()) {
            opt.features |= QStyleOptionViewItem::HasDecoration;
            opt.decorationSize = iconSize();
        }
        if (m_checkboxes) opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).height();
    }
    if (verticalHeader()->defaultSectionSize() != height) verticalHeader()->setDefaultSectionSize(height);
}

void ListView::updateRow(int row) {
    if (row >= 0) viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (previous.isValid()) updateRow(previous.row());
    if (current.isValid()) updateRow(current.row());
}

void ListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    updateRow(currentIndex().row());
}

void ListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    updateRow(currentIndex().row());
}

void ListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateRowHeight();
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    switch (action) {
    case MoveHome:
    case MoveEnd: {
        const int rows = m_model->rowCount();
        if (rows == 0) return current;
        return m_model->index(action == MoveHome ? 0 : rows - 1, current.isValid() ? current.column() : 0);
    }
    case MoveLeft:
    case MoveRight: {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + (action == MoveLeft ? -1 : 1) * bar->singleStep());
        return current;
    }
    default: return QTableView::moveCursor(action, modifiers);
    }
}

// ---- sort

void ListView::setSorted(bool on) {
    m_sorted = on;
    if (!on) return;
    const int col = m_sortKey;
    const bool descending = m_sortOrder != lvwAscending;
    m_model->sortBy([this, col](size_t rows) {
        const auto& items = m_model->m_rows;
        return sortorder::FoldedTexts(rows, [&items, col](size_t r) -> const QString& {
            static const QString empty;
            const QStringList& cells = items[r]->m_cells;
            return col < cells.size() ? cells[col] : empty;
        });
    }, descending);
}

void ListView::sortByKeys(const std::vector<QString>& keys, int order) {
    m_sorted = true;
    m_sortOrder = order;
    if (keys.size() != size_t(count())) return;
    m_model->sortBy([&keys](size_t rows) { return sortorder::FoldedTexts(rows, [&keys](size_t r) -> const QString& { return keys[r]; }); },
                    order != lvwAscending);
}

void ListView::sortByNumbers(const std::vector<double>& keys, int order) {
    m_sorted = true;
    m_sortOrder = order;
    if (keys.size() != size_t(count())) return;
    const bool descending = order != lvwAscending;
    auto less = [&keys](int a, int b) { return sortorder::numberBefore(keys[size_t(a)], keys[size_t(b)]); };
    m_model->sortBy([&](int a, int b) { return descending ? less(b, a) : less(a, b); });
}

void ListView::beginUpdate() {
    if (m_updateDepth++ == 0) setUpdatesEnabled(false);
}

void ListView::endUpdate() {
    if (m_updateDepth == 0) return;
    if (--m_updateDepth == 0) {
        m_model->flush();
        setUpdatesEnabled(true);
    }
}

QString ListView::dump(bool withKeys) const {
    QStringList lines;
    lines.reserve(count());
    const int cols = std::max(1, columnCount());
    for (int r = 0; r < count(); ++r) {
        QStringList cells;
        if (withKeys) cells << item(r + 1)->key();
        for (int c = 0; c < cols; ++c) cells << m_model->cellText(r, c);
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

// ---- events

int ListView::vbKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;        // same codes
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    default: return 0;
    }
}

int ListView::vbShift(Qt::KeyboardModifiers modifiers) {
    int s = 0;
    if (modifiers & Qt::ShiftModifier) s |= 1;
    if (modifiers & Qt::ControlModifier) s |= 2;
    if (modifiers & Qt::AltModifier) s |= 4;
    return s;
}

int ListView::vbButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

void ListView::keyPressEvent(QKeyEvent* event) {
    emit keyDown(vbKeyCode(event->key()), vbShift(event->modifiers()));
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    if (!event->text().isEmpty() && event->text().at(0).unicode() < 256)
        emit keyPress(event->text().at(0).unicode());
    const QModelIndex after = currentIndex();
    if (after.isValid() && after.row() != before.row())
        if (ListItem* it = item(after.row() + 1)) emit itemSelect(it);
}

void ListView::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    double x = 0, y = 0;
    twipsOf(event->position().toPoint(), x, y);
    emit mouseDown(vbButton(event->button()), vbShift(event->modifiers()), x, y);
    if (event->button() == Qt::LeftButton) {
        const QModelIndex idx = indexAt(event->position().toPoint());
        if (idx.isValid())
            if (ListItem* it = item(idx.row() + 1)) emit itemClick(it);
    }
}

void ListView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    double x = 0, y = 0;
    twipsOf(event->position().toPoint(), x, y);
    emit mouseUp(vbButton(event->button()), vbShift(event->modifiers()), x, y);
    if (event->button() == Qt::RightButton) {
        const QModelIndex idx = indexAt(event->position().toPoint());
        emit rightClick(idx.isValid() ? item(idx.row() + 1) : nullptr, x, y);
    }
}

void ListView::paintEvent(QPaintEvent* event) {
    if (!m_picture.isNull()) {
        QPainter p(viewport());
        p.setBrushOrigin(-horizontalOffset(), -verticalOffset());
        p.fillRect(viewport()->rect(), QBrush(m_picture));
    }
    QTableView::paintEvent(event);
    // The current row's focus frame goes across every column, as a list
    // shows it (the table would frame the one cell).
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !hasFocus() || m_columns.empty()) return;
    const int last = int(m_columns.size()) - 1;
    const QRect cell = visualRect(m_model->index(current.row(), 0));
    const int left = columnViewportPosition(0);
    const int right = columnViewportPosition(last) + columnWidth(last);
    if (cell.isEmpty() || right <= left) return;
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = QRect(left, cell.top(), right - left, cell.height());
    frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    const bool selected = selectionModel()->isRowSelected(current.row(), QModelIndex());
    frame.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

} // namespace cv
