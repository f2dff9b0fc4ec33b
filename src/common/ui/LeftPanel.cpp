#include "common/ui/LeftPanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DateBox.h"
#include "platform/ui/Twips.h"

namespace cv::panel {

QPushButton* button(QWidget* parent, QVBoxLayout* layout, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(26);
    layout->addWidget(b);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QDateEdit* datePicker(QWidget* parent, const QString& name) {
    auto* d = new DateBox(parent);
    d->setObjectName(name);
    return d;
}

QFrame* leftPanel(QWidget* parent, const QString& name, QVBoxLayout** layout) {
    auto* f = new QFrame(parent);
    makeLeftPanel(f, name, layout);
    return f;
}

void makeLeftPanel(QFrame* f, const QString& name, QVBoxLayout** layout) {
    f->setObjectName(name);
    f->setFixedWidth(twipsToPixels(2895));
    f->setProperty("cvLeftPanel", true);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(10, 10, 10, 10);
    l->setSpacing(5);
    *layout = l;
    f->hide();
}

QLabel* heading(QWidget* parent, QVBoxLayout* layout, const QString& text) {
    auto* h = new QLabel(text, parent);
    h->setProperty("cvHeading", true);
    layout->addWidget(h);
    return h;
}

} // namespace cv::panel
