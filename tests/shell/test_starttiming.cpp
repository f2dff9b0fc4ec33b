/*
 * Starts the built program as a child process and judges its timing line from outside. Each data
 * row prepares a data file and the child's environment, waits on a socket until the child reports
 * itself up, kills it and reads what it wrote to standard error. The clock is read just before the
 * launch and just after the report, which gives the limits for the time printed by the child.
 */
#include <QtTest>

#include <QProcess>

#include <chrono>

#include "platform/ModRegAPI.h"
#include "support/DataFileFixture.h"
#include "support/ReadyListener.h"

namespace {

const QString SettingsKey = QStringLiteral("Software\\Corvanta 2.0\\Settings");

// On Linux the steady clock counts from one origin for all processes, so the child's nanoseconds
// can be compared with the test's own.
long long monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The start-up timing line the start-up benchmark reads, from the real
// program: with CORVANTA_START_TIMING set, one line once the main window is
// drawn (before the program reports itself up), holding the splash wait
// and a time on the monotonic clock between the start and that report;
// without it, nothing.
class TestStartTiming : public QObject {
    Q_OBJECT
private slots:
    void timingLine_data() {
        QTest::addColumn<bool>("asked");
        QTest::newRow("asked") << true;
        QTest::newRow("not asked") << false;
    }
    void timingLine() {
        QFETCH(bool, asked);
        cvtest::DataFileFixture data(true);
        data.close();
        // With ShowTips missing, the start opens the tip of the day, and nobody could close that
        // dialog in an offscreen child.
        cv::SetRegString(cv::HKEY_CURRENT_USER, SettingsKey, QStringLiteral("ShowTips"), QStringLiteral("0"));
        cvtest::ReadyListener ready(data.env().path(QStringLiteral("ready.sock")));
        QVERIFY(ready.bound());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("NOTIFY_SOCKET"), ready.path());
        // Removed first, since a value inherited from the shell running the tests would spoil the
        // "not asked" row.
        env.remove(QStringLiteral("CORVANTA_START_TIMING"));
        if (asked) env.insert(QStringLiteral("CORVANTA_START_TIMING"), QString());
        QProcess corvanta;
        corvanta.setProcessEnvironment(env);
        corvanta.setStandardOutputFile(QProcess::nullDevice());
        const long long started = monotonicNs();
        corvanta.start(QStringLiteral(CV_BINARY_DIR "/apps/corvanta"), {});
        QVERIFY(corvanta.waitForStarted(10000));
        // A child that exits early also ends the wait, so the count check below fails at once
        // instead of after ten minutes.
        QTRY_VERIFY_WITH_TIMEOUT(ready.readyCount() == 1 || corvanta.state() != QProcess::Running, 600000);
        const long long up = monotonicNs();
        QCOMPARE(ready.readyCount(), 1);
        corvanta.kill();
        corvanta.waitForFinished(10000);

        const QList<QByteArray> lines = corvanta.readAllStandardError().split('\n');
        QList<QByteArray> timing;
        for (const QByteArray& line : lines)
            if (line.startsWith("corvanta start:")) timing << line;
        if (!asked) {
            QVERIFY(timing.isEmpty());
            return;
        }
        QCOMPARE(timing.size(), 1);
        double wait = 0;
        long long drawn = 0;
        // sscanf returns how many values it converted, so 2 means both numbers were found.
        QCOMPARE(std::sscanf(timing.first().constData(), "corvanta start: splash wait %lf ms, main window drawn at %lld ns",
                             &wait, &drawn),
                 2);
        QVERIFY2(wait >= 499 && wait <= 1501, timing.first().constData());
        QVERIFY2(drawn > started && drawn < up, timing.first().constData());
    }
};

QTEST_MAIN(TestStartTiming)
#include "test_starttiming.moc"
