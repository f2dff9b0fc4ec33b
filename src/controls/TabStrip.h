#pragma once
// A tab strip as the Windows control: tabs counted from 1, the lists of the
// chosen tab lie on top of it.
#include <QFrame>
#include <QSignalBlocker>
#include <QTabBar>

namespace cv {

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

} // namespace cv
