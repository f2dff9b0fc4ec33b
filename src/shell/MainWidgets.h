#pragma once
// The control types of the main window's design: the list view, the ribbon
// and the month calendar, and the few list operations the frame itself
// needs.
#include <QFrame>
#include <QSignalBlocker>
#include <QTabBar>

#include "platform/ui/ListView.h"

#include "controls/ucRibbon.h"
#include "controls/ImageList.h"

#include "controls/ucCalendar.h"

namespace cv::shell {

using MainList = cv::ListView;

using MainRibbon = cv::ucRibbon;

using MainCalendar = cv::ucCalendar;

// Column count and widths (twips) of a main-window list.
int ListColumnCount(const MainList* list);
void SetListColumnWidth(MainList* list, int column1Based, double twips);
double ListColumnWidth(const MainList* list, int column1Based);

// A tab strip as the Windows control: tabs counted from 1, the lists of the
// chosen tab lie on top of it.
class TabStrip : public QFrame {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);
    QTabBar* bar() const { return m_bar; }
    int tabCount() const { return m_bar->count(); }
    // Adding and removing tabs raises no Click, also when the selection moves.
    void addTab(const QString& caption) {
        const QSignalBlocker block(m_bar);
        m_bar->addTab(caption);
    }
    void removeTab(int index1) {
        const QSignalBlocker block(m_bar);
        m_bar->removeTab(index1 - 1);
    }
    QString tabCaption(int index1) const { return m_bar->tabText(index1 - 1); }
    void setTabCaption(int index1, const QString& text) { m_bar->setTabText(index1 - 1, text); }
    // 1-based; setting it from code raises Click, as the Windows control did.
    int selectedIndex() const { return m_bar->currentIndex() + 1; }
    void selectTab(int index1);
signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QTabBar* m_bar;
};

} // namespace cv::shell
