#include <QtTest>

#include "platform/ui/FormCaption.h"
#include "platform/ui/ProgramIcon.h"

using namespace cv;

namespace {

QList<int> sizesOf(const QIcon& icon) {
    QList<int> sizes;
    for (const QSize& s : icon.availableSizes()) sizes << s.width();
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Counts the icon-change notices a widget inside a window receives.
class IconChanges : public QObject {
public:
    explicit IconChanges(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowIconChange) ++count;
        return false;
    }
};

} // namespace

// One program per case: the icon's stage lasts for the whole process.
class TestProgramIcon : public QObject {
    Q_OBJECT
private slots:
    // A start that defers the large sizes shows its first windows with the
    // small ones; adding them later reaches every window that has the icon,
    // and the windows made afterwards get the whole icon at once.
    void largeSizesFollowWhenAsked() {
        deferLargeIconSizes();
        QWidget first;
        SetFormCaption(&first, QStringLiteral("Start"));
        first.show();
        QCOMPARE(sizesOf(first.windowIcon()), QList<int>({16, 24, 32, 48}));
        QCOMPARE(first.windowIcon().pixmap(48).size(), QSize(48, 48));
        QWidget own;
        QPixmap red(16, 16);
        red.fill(Qt::red);
        const QIcon ownIcon(red);
        own.setWindowIcon(ownIcon);

        addLargeIconSizes();
        QCOMPARE(sizesOf(first.windowIcon()), QList<int>({16, 24, 32, 48, 64, 128, 256}));
        QCOMPARE(first.windowIcon().pixmap(256).size(), QSize(256, 256));
        QCOMPARE(own.windowIcon().cacheKey(), ownIcon.cacheKey());
        QWidget later;
        SetFormCaption(&later);
        QCOMPARE(sizesOf(later.windowIcon()), QList<int>({16, 24, 32, 48, 64, 128, 256}));
        // Asking again once the icon is whole changes nothing.
        deferLargeIconSizes();
        QWidget last;
        SetFormCaption(&last);
        QCOMPARE(sizesOf(last.windowIcon()), QList<int>({16, 24, 32, 48, 64, 128, 256}));
    }

    // A caption set again leaves the icon alone: the widgets inside the
    // window hear of an icon change only when the window first gets it.
    void aCaptionSetAgainKeepsTheIcon() {
        QWidget window;
        QWidget* inside = new QWidget(&window);
        IconChanges changes(inside);
        SetFormCaption(&window, QStringLiteral("One"));
        const int first = changes.count;
        QVERIFY(first > 0);
        SetFormCaption(&window, QStringLiteral("Two"));
        SetWindowIcon(&window, QStringLiteral("ICON"), true);
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvanta Personal Finance - Two"));
        QCOMPARE(changes.count, first);
        QVERIFY(!window.windowIcon().isNull());
    }
};

QTEST_MAIN(TestProgramIcon)
#include "test_programicon.moc"
