#include "platform/ui/ListDelegate.h"

#include <QPainter>

#include "platform/ui/ListView.h"

namespace cv {

ListDelegate::ListDelegate(ListView* list) : QStyledItemDelegate(list), m_list(list) {}

void ListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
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

QSize ListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (m_list->rowHeightPixels() > 0) s.setHeight(m_list->rowHeightPixels());
    return s;
}

} // namespace cv
