/*
 * Exercises the progress display of a status bar, which borrows a panel while work runs and gives
 * it back afterwards. Free functions in cv act on the bar registered as progress host and do
 * nothing without one; the last test calls the bar's own methods instead. Panel count, panel order
 * and the gauge's place and value are followed through one show, update and hide cycle, so the
 * steps of the middle test depend on their order.
 */
#include <QtTest>

#include <QProgressBar>

#include "platform/ui/StatusBar.h"

using cv::StatusBar;

class TestStatusBar : public QObject {
    Q_OBJECT
private slots:
    void withoutHostNothingHappens() {
        StatusBar::setProgressHost(nullptr);
        cv::ShowProgress(5);
        cv::UpdateProgress(2);
        cv::HideProgress();
        cv::SetStatusPanelText(1, "x");
        QCOMPARE(cv::StatusPanelText(1), QString());
    }

    void progressPanelsThreeFourThree() {
        QWidget window;
        window.resize(600, 200);
        StatusBar bar(&window);
        bar.setGeometry(0, 170, 600, 30);
        window.show();
        StatusBar::setProgressHost(&bar);
        QCOMPARE(bar.panelCount(), 3);
        bar.panel(2)->setText("second");
        cv::SetStatusPanelText(1, "Ready");

        cv::ShowProgress(5);
        QCOMPARE(bar.panelCount(), 4);
        QCOMPARE(bar.panel(3)->text(), QStringLiteral("second"));   // the new one is at 2
        QCOMPARE(bar.panel(2)->autoSize(), int(cv::sbrSpring));
        QCOMPARE(bar.panel(2)->bevel(), int(cv::sbrInset));
        // "Ready" was put here before ShowProgress; the panel under the gauge reads empty while
        // progress is shown.
        QCOMPARE(cv::StatusPanelText(1), QString());
        QProgressBar* pg = bar.progressBar();
        QVERIFY(pg->isVisible());
        QCOMPARE(pg->value(), 5);                                   // full until the first update
        // Over panel 1, 60 twips (4 pixels) inside on every side.
        const QRect r1(qRound(bar.panel(1)->left() / 15), 0, qRound(bar.panel(1)->width() / 15), 30);
        QCOMPARE(pg->geometry(), QRect(r1.left() + 4, 4, r1.width() - 8, 30 - 8));
        cv::UpdateProgress(0);
        QCOMPARE(pg->value(), 0);
        cv::UpdateProgress(2.6);
        // 2.6 is rounded to 3; cutting off the fraction would give 2.
        QCOMPARE(pg->value(), 3);
        cv::UpdateProgress(9);                                      // above the maximum: kept
        QCOMPARE(pg->value(), 3);

        // A second ShowProgress starts over: still four panels.
        cv::ShowProgress(0);                                        // keeps range and value
        QCOMPARE(bar.panelCount(), 4);
        QCOMPARE(pg->maximum(), 5);
        QCOMPARE(pg->value(), 3);

        cv::HideProgress();
        QCOMPARE(bar.panelCount(), 3);
        QCOMPARE(bar.panel(2)->text(), QStringLiteral("second"));
        QVERIFY(!pg->isVisible());
        cv::HideProgress();                                         // three panels: nothing removed
        QCOMPARE(bar.panelCount(), 3);
        // The host is set through a static call but the bar is local to this test, so it is
        // unregistered before it is destroyed.
        StatusBar::setProgressHost(nullptr);
    }

    void fourPanelsGetNoFifth() {
        StatusBar bar(nullptr, 4);
        bar.resize(500, 24);
        bar.showProgress(3);
        QCOMPARE(bar.panelCount(), 4);
        QCOMPARE(bar.panel(2)->autoSize(), int(cv::sbrSpring));
        bar.hideProgress();
        QCOMPARE(bar.panelCount(), 3);
    }
};

QTEST_MAIN(TestStatusBar)
#include "test_statusbar.moc"
