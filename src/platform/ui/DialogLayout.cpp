/*
 * Builds the common parts of a record dialog from Qt layouts and widgets. A FieldGrid fills a grid
 * row by row, commandColumn stacks the buttons, and frameWithCommands sets both side by side as
 * the dialog's layout, which then owns them. The remaining functions adjust single controls: a
 * text box of limited length, a default button that steps aside while a box has the focus, a combo
 * box that may shrink, and list columns scaled to the list's width.
 */
#include "platform/ui/DialogLayout.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"

namespace cv {

namespace {

constexpr int kMargin = 12;
constexpr int kContentToCommands = 14;
constexpr int kLabelToField = 10;
constexpr int kCommandGap = 12;

// Takes the default from a button while the watched box has the focus.
class DefaultButtonRelease : public QObject {
public:
    // The box is the parent, so the filter is deleted together with the box it watches.
    DefaultButtonRelease(QObject* box, QPushButton* button) : QObject(box), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_button) {
            if (event->type() == QEvent::FocusIn) m_button->setDefault(false);
            else if (event->type() == QEvent::FocusOut) m_button->setDefault(true);
        }
        // The focus events are only observed: QObject's own filter returns false, so the box still
        // handles them.
        return QObject::eventFilter(watched, event);
    }

private:
    // Becomes null when the button is destroyed first, as can happen while a dialog deletes its
    // children.
    QPointer<QPushButton> m_button;
};

} // namespace

// The grid has no parent yet; it belongs to the dialog once layout() is added to the dialog's
// layout.
FieldGrid::FieldGrid(QWidget* owner) : m_owner(owner), m_grid(new QGridLayout) {
    m_grid->setHorizontalSpacing(kLabelToField);
    m_grid->setColumnStretch(1, 1);
}

QLabel* FieldGrid::addRow(const char* label, QWidget* field, QWidget* extra) {
    auto* l = new QLabel(QString::fromLatin1(label), m_owner);
    m_grid->addWidget(l, m_row, 0);
    m_grid->addWidget(field, m_row, 1);
    if (extra) m_grid->addWidget(extra, m_row, 2);
    ++m_row;
    return l;
}

QLabel* FieldGrid::addWideRow(const char* label, QWidget* field) {
    auto* l = new QLabel(QString::fromLatin1(label), m_owner);
    m_grid->addWidget(l, m_row, 0, Qt::AlignTop);
    m_grid->addWidget(field, m_row, 1, 1, 2);
    ++m_row;
    return l;
}

void FieldGrid::addWideRow(QLayout* row) {
    m_grid->addLayout(row, m_row, 1, 1, 2);
    ++m_row;
}

QPushButton* commandButton(QWidget* parent, const QString& caption, const QString& tip) {
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    // In a QDialog a push button is auto-default unless told otherwise, and would take Enter when
    // focused.
    b->setAutoDefault(false);
    return b;
}

// Only `buttons` may hold a null entry; those in `foot` go to the layout unchecked, so each must
// be a real button.
QVBoxLayout* commandColumn(std::initializer_list<QPushButton*> buttons, std::initializer_list<QPushButton*> foot) {
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons) {
        if (b) column->addWidget(b);
        else column->addSpacing(kCommandGap);
    }
    column->addStretch(1);
    for (QPushButton* b : foot) column->addWidget(b);
    return column;
}

QHBoxLayout* frameWithCommands(QWidget* dialog, QLayout* content, QLayout* commands) {
    // Made with the dialog as its parent, the layout installs itself, so the dialog must not have
    // one yet.
    auto* top = new QHBoxLayout(dialog);
    top->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    top->setSpacing(kContentToCommands);
    top->addLayout(content, 1);
    top->addLayout(commands);
    return top;
}

QPlainTextEdit* descriptionBox(QWidget* parent, int maxLength, int height) {
    auto* box = new QPlainTextEdit(parent);
    box->setTabChangesFocus(true);
    box->setFixedHeight(height);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString t = box->toPlainText();
        if (t.size() > maxLength) {
            // Without the blocker setPlainText would emit textChanged again and run this handler
            // inside itself.
            const QSignalBlocker quiet(box);
            box->setPlainText(t.left(maxLength));
            box->moveCursor(QTextCursor::End);
        }
    });
    return box;
}

void releaseDefaultWhileFocused(QWidget* box, QPushButton* defaultButton) {
    box->installEventFilter(new DefaultButtonRelease(box, defaultButton));
}

void fitNameBox(QComboBox* combo) {
    // A box's smallest width follows its entries unless it has a least
    // number of characters; its wanted width still follows them.
    constexpr int kLeastCharacters = 10;
    combo->setMinimumContentsLength(kLeastCharacters);
}

void fitColumnsToWidth(ListView& lv) {
    const int n = lv.columnCount();
    double total = 0;
    for (int i = 1; i <= n; ++i) total += lv.column(i)->width();
    if (n == 0 || !(total > 0)) return;
    // The scroll bar's room is kept whether it shows now or not: the rows
    // come after the columns, and a longer list shows it.
    const int bar = lv.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : lv.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lv.verticalScrollBar());
    const int available = lv.width() - 2 * lv.frameWidth() - bar;
    if (available <= 0) return;
    // Whole pixels, each column ending where its share of the running total
    // ends, so that rounding never adds up past the width.
    double before = 0;
    int usedPixels = 0;
    for (int i = 1; i <= n; ++i) {
        ColumnHeader* col = lv.column(i);
        const double w = col->width();
        if (w <= 0) continue;
        before += w;
        // Three columns of equal width in 200 available pixels end at 66, 133 and 200, so they get
        // 66, 67 and 67.
        const int end = int(std::floor(before * available / total));
        col->setWidth(pixelsToTwips(end - usedPixels));
        usedPixels = end;
    }
}

} // namespace cv
