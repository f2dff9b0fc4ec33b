#pragma once
// The control types of the main window's design: the list view, the ribbon
// and the month calendar, with stand-ins while a control is not in the
// build yet, and the few list operations the frame itself needs.
#include <QFrame>
#include <QSignalBlocker>
#include <QTabBar>

#if __has_include("platform/ui/ListView.h")
#include "platform/ui/ListView.h"
#define CV_SHELL_LISTVIEW 1
#else
#include <QTreeWidget>
#endif

#if __has_include("controls/ucRibbon.h")
#include "controls/ucRibbon.h"
#include "controls/ImageList.h"
#define CV_SHELL_RIBBON 1
#endif

#if __has_include("controls/ucCalendar.h")
#include "controls/ucCalendar.h"
#define CV_SHELL_CALENDAR 1
#endif

namespace cv::shell {

#ifdef CV_SHELL_LISTVIEW
using MainList = cv::ListView;
#else
using MainList = QTreeWidget; // stand-in until the list view is in the build
#endif

#ifdef CV_SHELL_RIBBON
using MainRibbon = cv::ucRibbon;
#else
// Stand-in until the ribbon is in the build: an empty dark bar of the ribbon's height.
class MainRibbon : public QFrame {
public:
    explicit MainRibbon(QWidget* parent = nullptr);
    void Resize();
};
#endif

#ifdef CV_SHELL_CALENDAR
using MainCalendar = cv::ucCalendar;
#else
// Stand-in until the month calendar is in the build.
class MainCalendar : public QFrame {
public:
    explicit MainCalendar(QWidget* parent = nullptr) : QFrame(parent) { setFrameShape(QFrame::StyledPanel); }
};
#endif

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
