#include "common/ui/LeftPanel.h"

#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/ui/Twips.h"

namespace cv {

namespace {
// The property the main window's style sheet and layout know a left panel by.
const char* const kLeftPanel = "cvLeftPanel";
// The mouse wheel over a date or combo box of a scrolling column scrolls
// the column, as over the rest of it: the box changes its value only once
// the user has given it the focus, never while the column rolls past it.
class WheelScrollsColumn : public QObject {
public:
    explicit WheelScrollsColumn(QWidget* column) : QObject(column) { column->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) {
            QObject* child = static_cast<QChildEvent*>(e)->child();
            if (qobject_cast<QAbstractSpinBox*>(child) || qobject_cast<QComboBox*>(child)) {
                static_cast<QWidget*>(child)->setFocusPolicy(Qt::StrongFocus);
                child->installEventFilter(this);
            }
        } else if (e->type() == QEvent::Wheel && watched != parent() && !static_cast<QWidget*>(watched)->hasFocus()) {
            // Unaccepted, the wheel goes on to the column's scroll area.
            e->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

QFrame* leftPanel(QWidget* parent, const QString& name, QVBoxLayout** layout) {
    auto* f = new QFrame(parent);
    makeLeftPanel(f, name, layout);
    return f;
}

void makeLeftPanel(QFrame* f, const QString& name, QVBoxLayout** layout) {
    f->setObjectName(name);
    f->setFixedWidth(twipsToPixels(LeftPanelWidthTwips));
    f->setProperty(kLeftPanel, true);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(10, 10, 10, 10);
    l->setSpacing(5);
    *layout = l;
    f->hide();
}

void makeScrollingLeftPanel(QFrame* f, const QString& name, QVBoxLayout** layout) {
    QVBoxLayout* outer = nullptr;
    makeLeftPanel(f, name, &outer);
    const QMargins margins = outer->contentsMargins();
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(f);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* column = new QWidget;
    column->setObjectName(name + QStringLiteral("Column"));
    // As wide as the panel leaves it, whatever its widest control would
    // like (squeezed across, as in any left panel); only its height scrolls.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* l = new QVBoxLayout(column);
    l->setSizeConstraint(QLayout::SetNoConstraint);
    l->setContentsMargins(margins);
    l->setSpacing(outer->spacing());
    scroll->setWidget(column);
    // The panel's own background shows through the scrolled column.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"
                                         "QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    new WheelScrollsColumn(column);
    outer->addWidget(scroll);
    *layout = l;
}

QLabel* panelHeading(QWidget* panel, QVBoxLayout* layout, const QString& text) {
    auto* h = new QLabel(text, panel);
    h->setProperty("cvHeading", true);
    layout->addWidget(h);
    return h;
}

QPushButton* panelButton(QWidget* panel, QVBoxLayout* layout, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(name);
    b->setMinimumHeight(26);
    layout->addWidget(b);
    return b;
}

QList<QFrame*> leftPanelsOf(const QWidget* area) {
    QList<QFrame*> panels;
    for (QFrame* f : area->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->property(kLeftPanel).toBool()) panels << f;
    return panels;
}

} // namespace cv
