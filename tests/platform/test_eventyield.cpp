// The one rule of letting events in: while work is on the stack (a yield, a
// wait, a DataFileWork), what asks to run through afterWork is held, and runs
// from the event loop once the work has returned, never on its stack, in the
// order it came; what meets new work by then is held for that work's end.
// Each road that waits is held the same way: a download from a server on
// 127.0.0.1 that answers late, and a wait for another process.
#include <QtTest/QtTest>

#include <QProcess>

#include "common/LocalQuoteServer.h"
#include "platform/EventYield.h"
#include "platform/ProcessWait.h"
#include "platform/UrlDownload.h"

using namespace cv;

namespace {

enum class Road { Yield, Wait, Pause, DataFileWork };

// Runs `inside` from the event loop in the middle of the road's work.
void runInside(Road road, const std::function<void()>& inside) {
    switch (road) {
    case Road::Yield:
        QTimer::singleShot(0, inside);
        yieldToEvents();
        break;
    case Road::Wait: {
        EventWait wait;
        QTimer::singleShot(0, wait.context(), [&] {
            inside();
            wait.finish();
        });
        wait.wait();
        break;
    }
    case Road::Pause:
        QTimer::singleShot(0, inside);
        pauseForEvents(30);
        break;
    case Road::DataFileWork: {
        const DataFileWork work;
        inside();
        break;
    }
    }
}

// Lets the test's own event loop turn until nothing is pending.
void turnTheLoop() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

} // namespace

class TestEventYield : public QObject {
    Q_OBJECT
private slots:
    void runsAtOnceWithoutWork() {
        QStringList log;
        QVERIFY(!workRunning());
        QVERIFY(!afterWork([&] { log << "ran"; }));
        QCOMPARE(log, QStringList{"ran"});
    }

    void heldUntilTheWorkHasReturned_data() {
        QTest::addColumn<Road>("road");
        QTest::newRow("a yield") << Road::Yield;
        QTest::newRow("a wait") << Road::Wait;
        QTest::newRow("a pause") << Road::Pause;
        QTest::newRow("data file work") << Road::DataFileWork;
    }
    void heldUntilTheWorkHasReturned() {
        QFETCH(Road, road);
        QStringList log;
        bool heldFirst = false, heldSecond = false, workSeen = false;
        runInside(road, [&] {
            workSeen = workRunning();
            heldFirst = afterWork([&] {
                log << QStringLiteral("first");
                QVERIFY(!workRunning());
            });
            heldSecond = afterWork([&] { log << QStringLiteral("second"); });
            log << QStringLiteral("asked");
        });
        log << QStringLiteral("work over");
        QVERIFY(workSeen);
        QVERIFY(heldFirst && heldSecond);
        QVERIFY(!workRunning());
        // Not on the work's stack, nor at its end: from the event loop.
        QCOMPARE(log, (QStringList{"asked", "work over"}));
        turnTheLoop();
        QCOMPARE(log, (QStringList{"asked", "work over", "first", "second"}));
    }

    // Work inside work: held until the outermost has returned.
    void heldForTheOutermostWork() {
        QStringList log;
        {
            const DataFileWork outer;
            runInside(Road::Yield, [&] { afterWork([&] { log << QStringLiteral("held"); }); });
            // The inner yield is over, the outer work goes on, and it may
            // yield again: nothing held runs inside it.
            yieldToEvents();
            turnTheLoop();
            log << QStringLiteral("outer over");
        }
        QCOMPARE(log, QStringList{"outer over"});
        turnTheLoop();
        QCOMPARE(log, (QStringList{"outer over", "held"}));
    }

    // What runs from the loop finds the work of one that ran before it
    // returned; what arrives in the work of a held one comes after those
    // held before it; and what is due while new work has begun waits for
    // that work's end.
    void orderKeptAndHeldAgainForNewWork() {
        QStringList log;
        runInside(Road::DataFileWork, [&] {
            afterWork([&] {
                log << QStringLiteral("first");
                // It yields itself: what comes now is held behind "second".
                runInside(Road::Yield, [&] { afterWork([&] { log << QStringLiteral("third"); }); });
                log << QStringLiteral("first over");
            });
            afterWork([&] { log << QStringLiteral("second"); });
        });
        {
            // New work before the loop turns: the held ones wait for it,
            // also when it lets events in.
            const DataFileWork again;
            yieldToEvents();
            QVERIFY(log.isEmpty());
        }
        turnTheLoop();
        QCOMPARE(log, (QStringList{"first", "first over", "second", "third"}));
    }

    // A modal box the caller shows once its work is over (an event loop one
    // deeper than the one the work returned to) is still the caller's
    // stack: what was held runs once the box has closed and the caller has
    // returned.
    void notInAModalBoxAfterTheWork() {
        QStringList log;
        runInside(Road::DataFileWork, [&] { afterWork([&] { log << QStringLiteral("held"); }); });
        QEventLoop box; // the box's own loop
        QTimer::singleShot(300, &box, [&] {
            log << QStringLiteral("box closed");
            box.quit();
        });
        box.exec();
        log << QStringLiteral("caller returns");
        QTRY_COMPARE(log, (QStringList{"box closed", "caller returns", "held"}));
    }

    // A download waits in the one place: a request that comes during it is
    // held until it has returned, and the reply is read whole.
    void aDownloadWaitHoldsWhatComes() {
        cvtest::LocalQuoteServer server;
        QVERIFY(server.listening());
        server.set(QStringLiteral("/late"), "the late reply", 200, 400);
        QStringList log;
        bool held = false;
        QTimer::singleShot(100, [&] {
            held = afterWork([&] { log << QStringLiteral("held"); });
            log << QStringLiteral("asked");
        });
        bool ok = false;
        const QString text = DownloadUrlToString(server.base() + QStringLiteral("/late"), ok);
        log << QStringLiteral("downloaded");
        QVERIFY(ok);
        QCOMPARE(text, QStringLiteral("the late reply"));
        QVERIFY(held);
        QCOMPARE(log, (QStringList{"asked", "downloaded"}));
        turnTheLoop();
        QCOMPARE(log, (QStringList{"asked", "downloaded", "held"}));
    }

    // The same for the wait for another process to end.
    void aProcessWaitHoldsWhatComes() {
        QProcess sleeper;
        sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.4")});
        QVERIFY(sleeper.waitForStarted());
        QStringList log;
        bool held = false;
        QTimer::singleShot(100, [&] {
            held = afterWork([&] { log << QStringLiteral("held"); });
            log << QStringLiteral("asked");
        });
        QCOMPARE(waitForProcessEnd(sleeper.processId(), 10000), ProcessWaitResult::Ended);
        log << QStringLiteral("ended");
        QVERIFY(held);
        QCOMPARE(log, (QStringList{"asked", "ended"}));
        turnTheLoop();
        QCOMPARE(log, (QStringList{"asked", "ended", "held"}));
        sleeper.waitForFinished();
    }
};

QTEST_MAIN(TestEventYield)
#include "test_eventyield.moc"
