#pragma once
// The print preview window: a fixed-size window whose client area is a
// drawing surface that keeps what the list printer drew on it, with Print
// and Close buttons. The list printer gives it the printed page's size and
// draws the printed pages on it one at a time, each laid out as it prints,
// so the preview shows the pages the printer prints: Page Down and Page Up
// (or Next and Previous) turn them. It opens centred on the window it
// previews, as large as most of the screen allows; Escape closes it. One
// shared instance, created hidden when first asked for and released by
// either button.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace cv {

// A text drawn on a preview page, with its box in points from the page's
// top left corner (one point on the preview is one millimetre on paper).
struct PreviewText {
    QString text;
    QRectF box;
};

// The pages a preview shows, drawn on its surface when they are turned to.
class PreviewPages {
public:
    virtual ~PreviewPages() = default;
    // Draws page index (from 0) on the surface, recording its texts; false
    // when there is no such page, or it can no longer be drawn (its list
    // has changed or gone since the preview opened).
    virtual bool drawPage(int index, QImage& canvas, QList<PreviewText>& texts) = 0;
    // True when a page follows page index (which was drawn).
    virtual bool hasPageAfter(int index) const = 0;
};

class FrmPreview : public QWidget {
    Q_OBJECT
public:
    // The shared instance (created hidden at the first call).
    static FrmPreview& instance();
    static bool exists();
    // The main window's DoPrinting(bPreview), which Print calls with false;
    // true when something was printed, and only then the preview closes.
    // Without one (no main window), Print only closes the preview.
    static void setDoPrinting(std::function<bool(bool)> doPrinting);

    // The size of the printed page in points: the window is made to show
    // such a page whole, beside its buttons.
    void setPageSize(const QSizeF& points);
    QSizeF pageSize() const { return m_pagePoints; }

    // The drawing surface: the client area, kept between repaints.
    QImage& canvas() { return m_canvas; }
    void clearCanvas();
    // The client width in points (the scale unit of the surface).
    double scaleWidth() const;
    static constexpr double PixelsPerPoint = 96.0 / 72.0;

    // The pages to show; the first is drawn at once. False when it could
    // not be drawn.
    bool setPages(std::shared_ptr<PreviewPages> pages);
    // Turns to page index (from 0); false when there is no such page (the
    // page on show stays).
    bool showPage(int index);
    int currentPage() const { return m_current; }
    // The texts of the page on show.
    const QList<PreviewText>& pageTexts() const { return m_texts; }

    QPushButton* cmdPrint() const { return m_print; }
    QPushButton* cmdClose() const { return m_close; }
    QPushButton* cmdPrevious() const { return m_previous; }
    QPushButton* cmdNext() const { return m_next; }

    // Closes the window and releases the shared instance.
    void unload();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape closes the preview, as Close does; Page Down and Page Up turn
    // the pages.
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    explicit FrmPreview(QWidget* parent = nullptr);
    void printClicked();
    void layOut(const QSize& client, double zoom);
    void updatePageButtons();
    // Moves the window, frame included, wholly onto its screen.
    void keepOnScreen();

    QImage m_canvas;
    QSizeF m_pagePoints;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_pageLabel = nullptr;
    bool m_placed = false;
    bool m_frameChecked = false;

    std::shared_ptr<PreviewPages> m_pages;
    int m_current = 0;
    QList<PreviewText> m_texts;
};

} // namespace cv
