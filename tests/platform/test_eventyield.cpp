// Work held back while other work yields to the event loop runs once the
// outermost yield is over, in the order it came, and at once otherwise.
#include <QtTest/QtTest>

#include "platform/EventYield.h"

using namespace cv;

class TestEventYield : public QObject {
    Q_OBJECT
private slots:
    void runsAtOnceWhenNothingYields() {
        QStringList log;
        afterYields([&] { log << "held"; });
        QCOMPARE(log, QStringList{"held"});
        QVERIFY(!yielding());
    }

    void waitsForTheOutermostYield() {
        QStringList log;
        QTimer::singleShot(0, [&] {
            // A yield inside a yield (a pane load inside a dialog's loop).
            QTimer::singleShot(0, [&] {
                afterYields([&] { log << "first"; });
                afterYields([&] {
                    log << "second";
                    afterYields([&] { log << "third"; }); // nothing yields now: at once
                });
                log << "asked";
            });
            yieldToEvents();
            log << "inner yield over";
        });
        yieldToEvents();
        log << "outer yield over";
        QCOMPARE(log, (QStringList{"asked", "inner yield over", "first", "second", "third", "outer yield over"}));
        QVERIFY(!yielding());
    }
};

QTEST_MAIN(TestEventYield)
#include "test_eventyield.moc"
