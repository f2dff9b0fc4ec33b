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
    // Each row's number travels with it, so that the sort compares within
    // the array being sorted; equal numbers keep their rows' order (as a
    // stable sort leaves them), both ways.
    struct ByNumber {
        const std::vector<double>& keys;
        std::vector<int> order(bool descending) const {
            struct Entry {
                double key;
                int row;
            };
            std::vector<Entry> entries(keys.size());
            for (size_t r = 0; r < keys.size(); ++r) entries[r] = Entry{keys[r], int(r)};
            std::sort(entries.begin(), entries.end(), [descending](const Entry& a, const Entry& b) {
                const bool ab = sortorder::numberBefore(a.key, b.key), ba = sortorder::numberBefore(b.key, a.key);
                if (ab != ba) return descending ? ba : ab;
                return a.row < b.row;
            });
            std::vector<int> rows(entries.size());
            for (size_t i = 0; i < entries.size(); ++i) rows[i] = entries[i].row;
            return rows;
        }
    };
    m_model->sortBy([&keys](size_t) { return ByNumber{keys}; }, order != lvwAscending);
}

} // namespace cv
