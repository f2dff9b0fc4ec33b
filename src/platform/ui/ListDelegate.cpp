#include "platform/ui/ListDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionHeaderV2>
#include <QTextLayout>

#include <cmath>

#include "platform/ui/ColumnFit.h"
#include "platform/ui/ListView.h"

namespace cv {

ListDelegate::ListDelegate(ListView* list) : QStyledItemDelegate(list), m_list(list) {}

void ListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (!m_list->fullRowSelect() && index.column() > 0) opt.state &= ~QStyle::State_Selected;
    // The list frames its current row whole, not the current cell.
    opt.state &= ~QStyle::State_HasFocus;
    // A name too long for its column keeps its start and its end (a
    // total's bold label is made room for instead).
    const ColumnHeader* nameColumn = m_list->column(index.column() + 1);
    if (nameColumn && holdsFigures(*nameColumn)) nameColumn = nullptr;
    if (nameColumn) opt.textElideMode = NameElideMode;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    int cutText = 0;
    if (!drawPlainText(painter, opt, style, cutText, nameColumn && !opt.font.bold()))
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    // A figure or date too wide for its column, or a total's bold label, in
    // a row the list did not read to lay out its columns: the column is made
    // wide enough.
    if (cutText > 0)
        if (const ColumnHeader* column = m_list->column(index.column() + 1)) {
            if (holdsFigures(*column)) m_list->textCut(index.column(), cutText);
            else if (opt.font.bold()) m_list->labelCut(index.column(), cutText);
        }
    if (m_list->gridLines()) {
        // The cell's right and bottom edges, one pixel wide, filled as
        // rectangles (the pixels a one-pixel pen draws, without the pen's
        // stroking for every cell).
        const QColor grid(0xC0, 0xC0, 0xC0);
        const QRect r = option.rect;
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), grid);
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), grid);
    }
}

// Nearly every cell of a list is one line of text that fits its column,
// some with a small icon before it. The style would lay that text out four
// times over to place and draw it (sizes for the check box, the icon and
// the text, then the drawing); a screen of a report's cells is some 450 of
// them. Here it is laid out once and drawn where the style draws it: the
// cell's background and selection by the style, the icon in its margins at
// the left, the text in the style's margins, centred on the line's height,
// in the text or highlighted-text colour of the cell's palette. Anything
// else (a check box, an icon elsewhere, wrapped, edited or right-to-left
// text, several lines, a text cut short with an ellipsis) is left to the
// style whole. False when it was left; cutText is then the width a single
// line of text too long for the cell needs.
bool ListDelegate::drawPlainText(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style,
                                 int& cutText, bool shortenName) const {
    constexpr auto other = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    const bool icon = (opt.features & QStyleOptionViewItem::HasDecoration) && opt.decorationSize.isValid();
    if ((opt.features & other) || (opt.state & QStyle::State_Editing) || opt.direction != Qt::LeftToRight ||
        opt.decorationPosition != QStyleOptionViewItem::Left || !opt.showDecorationSelected ||
        ((opt.features & QStyleOptionViewItem::HasDecoration) && !icon))
        return false;
    for (const QChar ch : opt.text)
        if (ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator || ch == QLatin1Char('\n')) return false;
    const QWidget* widget = opt.widget;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // The icon's place, its margins on both sides; the text's after it.
    QRect iconPlace, display = opt.rect;
    if (icon) {
        iconPlace = QRect(opt.rect.x(), opt.rect.y(), opt.decorationSize.width() + 2 * margin, opt.rect.height());
        display.setLeft(iconPlace.right() + 1);
    }
    const QRect textRect = display.adjusted(margin, 0, -margin, 0);
    const QString text = shortenName ? shortenedName(opt.text, QFontMetricsF(opt.font), textRect.width()) : opt.text;
    QTextLayout layout(text, opt.font);
    // Its glyphs are kept for the drawing: without this the layout lets
    // them go when it ends and the drawing shapes the text again.
    layout.setCacheEnabled(true);
    if (!text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(textRect.width());
            line.setPosition(QPointF(0, 0));
        }
        const bool more = layout.createLine().isValid();
        layout.endLayout();
        if (line.isValid() && !more && line.naturalTextWidth() > textRect.width())
            cutText = int(std::ceil(line.naturalTextWidth()));
        if (!line.isValid() || more || line.naturalTextWidth() > textRect.width()) return false;
    }
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (icon) {
        QIcon::Mode mode = QIcon::Normal;
        if (!(opt.state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (opt.state & QStyle::State_Selected)
            mode = QIcon::Selected;
        const QRect iconRect = QStyle::alignedRect(opt.direction, opt.decorationAlignment, opt.decorationSize, iconPlace);
        opt.icon.paint(painter, iconRect, opt.decorationAlignment, mode,
                       opt.state & QStyle::State_Open ? QIcon::On : QIcon::Off);
    }
    if (!text.isEmpty()) {
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
        painter->setPen(
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect placed = QStyle::alignedRect(opt.direction, opt.displayAlignment,
                                                 layout.boundingRect().size().toSize(), textRect);
        layout.lineAt(0).draw(painter, placed.topLeft());
    }
    painter->restore();
    return true;
}

QSize ListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    if (m_list->rowHeightPixels() > 0) s.setHeight(m_list->rowHeightPixels());
    return s;
}

// ---------------------------------------------------------------- headings

ListHeader::ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // The titles are fitted here, not by the view or the style.
    setTextElideMode(Qt::ElideNone);
}

QString ListHeader::fittedTitle(const QString& title, const QFontMetrics& metrics, int room) {
    return metrics.elidedText(title, Qt::ElideRight, std::max(room, 0));
}

QRect ListHeader::labelRect(const QStyleOptionHeader& opt, QRect* arrow) const {
    const QStyle* st = style();
    QRect label = st->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    *arrow = QRect();
    if (opt.sortIndicator == QStyleOptionHeader::None) return label;
    *arrow = st->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
    const int margin = st->pixelMetric(QStyle::PM_HeaderMargin, &opt, this);
    if (arrow->intersects(label)) {
        if (arrow->center().x() >= label.center().x()) label.setRight(arrow->left() - margin);
        else label.setLeft(arrow->right() + 1 + margin);
    }
    return label;
}

int ListHeader::markPixels(int logicalIndex) const {
    if (!isSortIndicatorShown() || sortIndicatorSection() != logicalIndex) return 0;
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = QRect(0, 0, 1000, std::max(height(), sizeHint().height()));
    QRect arrow;
    const int marked = labelRect(opt, &arrow).width();
    opt.sortIndicator = QStyleOptionHeader::None;
    return std::max(0, labelRect(opt, &arrow).width() - marked);
}

// Drawn as the style draws a heading (its section, its label, its sort
// mark), with the label's room and text worked out here: the style places
// an aligned text that is too long so that one end or the other is cut off
// without a mark, and may draw it under the sort mark.
void ListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    opt.textElideMode = Qt::ElideNone;
    opt.text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    const QStyle* st = style();
    QRect arrow;
    const QRect label = labelRect(opt, &arrow);
    int room = label.width();
    if (!opt.icon.isNull()) room -= st->pixelMetric(QStyle::PM_SmallIconSize, &opt, this) + 2;
    QStyleOptionHeaderV2 sub = opt;
    sub.rect = label;
    sub.text = fittedTitle(opt.text, opt.fontMetrics, room);

    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    const QPointF origin = painter->brushOrigin();
    painter->setBrushOrigin(rect.topLeft());
    st->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    if (label.width() > 0) st->drawControl(QStyle::CE_HeaderLabel, &sub, painter, this);
    if (arrow.isValid()) {
        sub.rect = arrow;
        st->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &sub, painter, this);
    }
    painter->setBrushOrigin(origin);
    painter->restore();
}

} // namespace cv
