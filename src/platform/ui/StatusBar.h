#pragma once
// The status bar of the main window: a row of panels (text, width in twips,
// automatic size, bevel) and the progress bar that long operations lay over
// panel 1 while a message panel beside it tells what is going on.
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QProgressBar;

namespace cv {

class StatusBar;

enum StatusPanelAutoSize { sbrNoAutoSize = 0, sbrSpring = 1, sbrContents = 2 };
enum StatusPanelBevel { sbrNoBevel = 0, sbrInset = 1, sbrRaised = 2 };

class StatusPanel {
public:
    int index() const;                         // 1-based
    QString text() const { return m_text; }
    void setText(const QString& text);
    double width() const;                      // twips, as laid out
    void setWidth(double twips);
    double minWidth() const { return m_minWidth; }
    void setMinWidth(double twips);
    double left() const;                       // twips from the bar's left edge
    int autoSize() const { return m_autoSize; }
    void setAutoSize(int mode);
    int bevel() const { return m_bevel; }
    void setBevel(int bevel);

private:
    friend class StatusBar;
    StatusBar* m_bar = nullptr;
    QString m_text;
    double m_width = 1440;
    double m_minWidth = 150;
    int m_autoSize = sbrNoAutoSize;
    int m_bevel = sbrInset;
    QRect m_rect;                              // pixels, from the last layout
};

class StatusBar : public QWidget {
    Q_OBJECT
public:
    // A bar of `panels` panels (the main window's has three: a spring panel
    // for the status texts and two fixed ones).
    explicit StatusBar(QWidget* parent = nullptr, int panels = 3);
    ~StatusBar() override;

    int panelCount() const { return int(m_panels.size()); }
    StatusPanel* panel(int index) const;       // 1-based; nullptr when out of range
    // Inserts a panel at the 1-based position (0 or past the end: appends).
    StatusPanel* addPanel(int index = 0, const QString& text = QString());
    void removePanel(int index);

    QProgressBar* progressBar() const { return m_bar; }
    double heightTwips() const;

    // Lays the progress bar over a panel, inset by the margin (twips) on every side.
    void placeProgressBar(int panel, double marginTwips);
    void showProgress(int maximum);
    void updateProgress(double value);
    void hideProgress();
    bool progressPlaced() const { return m_placed; }

    // The bar that ShowProgress and its companions drive (the main window's);
    // nullptr when there is none.
    static StatusBar* progressHost();
    static void setProgressHost(StatusBar* bar);
    // Clears the registration while it is still `bar`'s.
    static void clearProgressHost(const StatusBar* bar);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class StatusPanel;
    void relayout();

    std::vector<std::unique_ptr<StatusPanel>> m_panels;
    QProgressBar* m_bar = nullptr;
    bool m_placed = false;
    int m_barPanel = 0;
    double m_barMargin = 0;
};

// Progress of a long operation in the main window's status bar. With no
// status bar installed (command-line modes, tests) they do nothing.
//   ShowProgress(n): the bar over panel 1 (full until the first update), a
//   message panel inserted at position 2, panel 1's text emptied.
//   UpdateProgress(v): the bar's value.  HideProgress(): everything back.
void ShowProgress(int maximum);
void UpdateProgress(double value);
void HideProgress();
// Texts of the main window's status-bar panels (1-based); empty / nothing
// when there is no status bar or no such panel.
QString StatusPanelText(int panel);
void SetStatusPanelText(int panel, const QString& text);

} // namespace cv
