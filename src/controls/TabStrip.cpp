/*
 * Wraps a QTabBar with tabs counted from 1 and passes its selection changes on as Click.
 */
#include "controls/TabStrip.h"

#include <QResizeEvent>

namespace cv {

TabStrip::TabStrip(QWidget* parent) : QFrame(parent), m_bar(new QTabBar(this)) {
    setFrameShape(QFrame::StyledPanel);
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int) { emit Click(); });
}

void TabStrip::selectTab(int index1) {
    {
        // Blocked so that the emit below raises Click exactly once, also when the tab was already
        // current.
        const QSignalBlocker block(m_bar);
        m_bar->setCurrentIndex(index1 - 1);
    }
    emit Click();
}

void TabStrip::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    m_bar->setGeometry(4, 2, width() - 8, m_bar->sizeHint().height());
}

} // namespace cv
