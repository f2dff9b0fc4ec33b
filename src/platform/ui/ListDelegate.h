#pragma once
// How a list view draws a cell: the selection across the row or on the
// item alone, the current row framed whole rather than the cell, grid lines
// when asked, and the row height the list fixes.
#include <QStyledItemDelegate>

namespace cv {

class ListView;

class ListDelegate final : public QStyledItemDelegate {
public:
    explicit ListDelegate(ListView* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool drawPlainText(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style) const;

    ListView* m_list;
};

} // namespace cv
