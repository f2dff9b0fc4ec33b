// A stored window size and place brought onto the screen the window opens
// on: the whole window, frame included, inside the screen's free area.
#include <QtTest>

#include <cmath>
#include <limits>

#include "platform/ui/ScreenFit.h"

using cv::centredWindowPlace;
using cv::fitWindowPlace;
using cv::storedWindowSize;
using cv::WindowPlace;

using Place = std::optional<QPoint>;
Q_DECLARE_METATYPE(Place)

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void fitted_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("frameTopLeft");
        QTest::addColumn<QSize>("fittedSize");
        const QRect small(0, 0, 1024, 768);
        // Stored at 1600x1000, opened at 1024x768: as large as the screen
        // leaves room for, the title bar and the status bar both on it.
        QTest::newRow("too large for the screen") << QSize(1200, 800) << Place(QPoint(200, 100)) << small
                                                  << QPoint(0, 0) << QSize(1016, 728);
        QTest::newRow("fits where it was") << QSize(700, 500) << Place(QPoint(100, 50)) << small << QPoint(100, 50)
                                           << QSize(700, 500);
        QTest::newRow("past the right and bottom edges")
            << QSize(700, 500) << Place(QPoint(1400, 900)) << small << QPoint(1024 - 708, 768 - 540)
            << QSize(700, 500);
        QTest::newRow("past the left and top edges") << QSize(700, 500) << Place(QPoint(-500, -300)) << small
                                                     << QPoint(0, 0) << QSize(700, 500);
        QTest::newRow("no place: centred across, at the top")
            << QSize(700, 500) << Place() << small << QPoint((1024 - 708) / 2, 0) << QSize(700, 500);
        // A panel along the top edge: the title bar stays below it.
        QTest::newRow("a panel at the top") << QSize(1200, 800) << Place(QPoint(0, 0)) << QRect(0, 30, 1024, 738)
                                            << QPoint(0, 30) << QSize(1016, 698);
        // A second screen to the right of the first keeps its window.
        QTest::newRow("on a second screen") << QSize(700, 500) << Place(QPoint(1700, 100))
                                            << QRect(1600, 0, 1024, 768) << QPoint(1700, 100) << QSize(700, 500);
    }
    void fitted() {
        QFETCH(QSize, size);
        QFETCH(Place, place);
        QFETCH(QRect, available);
        QFETCH(QPoint, frameTopLeft);
        QFETCH(QSize, fittedSize);
        const QMargins frame(4, 32, 4, 8);
        const WindowPlace p = fitWindowPlace(size, place, frame, available);
        QCOMPARE(p.frameTopLeft, frameTopLeft);
        QCOMPARE(p.size, fittedSize);
        const QRect outer(p.frameTopLeft, p.size.grownBy(frame));
        QVERIFY2(available.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(outer.x()).arg(outer.y())
                                                           .arg(outer.width()).arg(outer.height())));
    }

    // A kept size in twips as the pixels a window opens at, or none when no
    // window could have had it; the caller then opens its default size.
    void storedSize_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QSize>("opened");  // empty: none
        QTest::newRow("a usual size") << 10500.0 << 6000.0 << QSize(700, 400);
        QTest::newRow("kept on a larger screen") << 24000.0 << 15000.0 << QSize(1600, 1000);
        QTest::newRow("the smallest") << 4005.0 << 4005.0 << QSize(267, 267);
        QTest::newRow("the largest a window system gives") << 491505.0 << 6000.0 << QSize(32767, 400);
        QTest::newRow("a pixel more than that") << 491520.0 << 6000.0 << QSize();
        QTest::newRow("overflowing") << 1e23 << 6000.0 << QSize();
        QTest::newRow("negative") << -2147483649.0 << 6000.0 << QSize();
        QTest::newRow("tiny") << 10500.0 << 15.0 << QSize();
        QTest::newRow("just below the smallest") << 10500.0 << 3990.0 << QSize();
        QTest::newRow("not a number") << 10500.0 << std::nan("") << QSize();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 6000.0 << QSize();
    }
    void storedSize() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSize, opened);
        const std::optional<QSize> size = storedWindowSize(width, height, QSize(267, 267));
        QCOMPARE(size.value_or(QSize()), opened);
    }

    // A window centred over another (the print preview over the main
    // window): its whole frame, title bar included, on the screen's free
    // area, on a 1024x768 and a 1600x1000 screen, wherever the window it
    // belongs to stands.
    void centredOverItsWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("frameTopLeft");
        const QRect small(0, 0, 1024, 768), large(0, 0, 1600, 1000);
        // As high as the screen leaves room for: the title bar on it.
        QTest::newRow("1600x1000, over the whole screen")
            << QSize(1000, 950) << QRect(0, 0, 1600, 1000) << large << QPoint(295, 4);
        QTest::newRow("1600x1000, over a window at the top")
            << QSize(900, 900) << QRect(200, 0, 1200, 800) << large << QPoint(345, 0);
        QTest::newRow("1024x768, over the whole screen")
            << QSize(700, 720) << QRect(0, 0, 1024, 768) << small << QPoint(157, 3);
        QTest::newRow("1024x768, over a window off the bottom right")
            << QSize(700, 600) << QRect(600, 500, 800, 600) << small << QPoint(1024 - 708, 768 - 640);
        QTest::newRow("no window: the screen's centre")
            << QSize(600, 400) << QRect() << QRect(0, 30, 1024, 738) << QPoint(207, 178);
    }
    void centredOverItsWindow() {
        QFETCH(QSize, size);
        QFETCH(QRect, over);
        QFETCH(QRect, available);
        QFETCH(QPoint, frameTopLeft);
        const QMargins frame(4, 32, 4, 8);
        const QPoint at = centredWindowPlace(size, frame, over, available);
        QCOMPARE(at, frameTopLeft);
        const QRect outer(at, size.grownBy(frame));
        QVERIFY2(available.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(outer.x()).arg(outer.y())
                                                           .arg(outer.width()).arg(outer.height())));
    }
};

QTEST_MAIN(TestScreenFit)
#include "test_screenfit.moc"
