#include "shell/MainWidgets.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QSignalBlocker>

namespace cv::shell {


int ListColumnCount(const MainList* list) { return list->columnCount(); }
void SetListColumnWidth(MainList* list, int column1Based, double twips) {
    if (ColumnHeader* c = list->column(column1Based)) c->setWidth(twips);
}
double ListColumnWidth(const MainList* list, int column1Based) {
    const ColumnHeader* c = list->column(column1Based);
    return c ? c->width() : 0;
}

TabStrip::TabStrip(QWidget* parent) : QFrame(parent), m_bar(new QTabBar(this)) {
    setFrameShape(QFrame::StyledPanel);
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int) { emit Click(); });
}

void TabStrip::selectTab(int index1) {
    {
        const QSignalBlocker block(m_bar);
        m_bar->setCurrentIndex(index1 - 1);
    }
    emit Click();
}

void TabStrip::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    m_bar->setGeometry(4, 2, width() - 8, m_bar->sizeHint().height());
}

} // namespace cv::shell
