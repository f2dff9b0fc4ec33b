#pragma once
// The print preview window: a fixed-size window whose client area is a
// drawing surface that keeps what the list printer drew on it, with Print
// and Close buttons. It opens centred on the window it previews, as large
// as most of the screen allows; Escape closes it. One shared instance, created hidden when first asked
// for and released by either button.
#include <QImage>
#include <QWidget>

#include <functional>

class QPushButton;

namespace cv {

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

    // The drawing surface: the client area, kept between repaints.
    QImage& canvas() { return m_canvas; }
    void clearCanvas();
    // The client width in points (the scale unit of the surface).
    double scaleWidth() const;
    static constexpr double PixelsPerPoint = 96.0 / 72.0;

    QPushButton* cmdPrint() const { return m_print; }
    QPushButton* cmdClose() const { return m_close; }

    // Closes the window and releases the shared instance.
    void unload();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape closes the preview, as Close does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit FrmPreview(QWidget* parent = nullptr);
    void printClicked();

    QImage m_canvas;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    bool m_placed = false;
};

} // namespace cv
