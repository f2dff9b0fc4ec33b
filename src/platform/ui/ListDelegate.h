#pragma once
// How a list view draws a cell: the selection across the row or on the
// item alone, the current row framed whole rather than the cell, grid lines
// when asked, and the row height the list fixes; and its column headings.
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace cv {

class ListView;

class ListDelegate final : public QStyledItemDelegate {
public:
    explicit ListDelegate(ListView* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool drawPlainText(QPainter* painter, const QStyleOptionViewItem& opt, const QStyle* style, int& cutText,
                       bool shortenName) const;

    ListView* m_list;
};

// The column headings of a list view. A title too long for its column is
// cut at its end, with "…", whatever its alignment, and leaves the sort
// mark its room beside it.
class ListHeader final : public QHeaderView {
public:
    explicit ListHeader(QWidget* parent);
    // What shows of a title in a room so many pixels wide.
    static QString fittedTitle(const QString& title, const QFontMetrics& metrics, int room);
    // The room the sort mark takes from the title of a section (0 when the
    // section shows none).
    int markPixels(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    // The room of a heading's label, and of its sort mark (empty when none).
    QRect labelRect(const QStyleOptionHeader& opt, QRect* arrow) const;
};

} // namespace cv
