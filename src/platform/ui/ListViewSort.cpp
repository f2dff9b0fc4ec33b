// The list view's own sorts: by the texts of a column, by one text or one
// number a row. The rows move in the model; the order is the program's one
// (platform/SortOrder.h).
#include "platform/SortOrder.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ListViewModel.h"

namespace cv {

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

} // namespace cv
