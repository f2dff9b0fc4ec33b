// Start-up of the real program, measured as a user meets it: the Release
// `corvanta` started on a data file of 100 000 transactions in 50 accounts
// (or as many as the first argument says), on the X display of $DISPLAY
// (run bench/run_bench_startup.sh to get one of its own under Xvfb with a
// window manager), with its splash, from the moment it is started to its
// main window drawn. The program reports that moment itself when
// CORVANTA_START_TIMING is set (a line on standard error with the time on
// the monotonic clock, and the length of the splash wait it ran).
//
// Goal: the splash wait + 300 ms at 100 000 transactions, + 1 s at
// 1 000 000. Printed beside the SQL floor of the same start: opening the
// file with its key and reading every account's balance. One start first
// warms the file cache (and makes what a first open makes); then the
// median of five starts counts. Ends with 1 when the goal is missed, 2
// when the program cannot be started or measured.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <unistd.h>

#include "BenchDataFile.h"
#include "BenchReportLedger.h"
#include "datafile/DbConnection.h"
#include "store/AccountBalances.h"
#include "support/DataFileFixture.h"

namespace {

long long monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Processor time (user + system) of a running process, in ms.
double processCpuMs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name (which may hold blanks) in brackets.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return 1000.0 * ticks / double(::sysconf(_SC_CLK_TCK));
}

struct Start {
    double toDrawn = 0;   // ms from the start to the main window drawn
    double splashWait = 0; // ms the splash was meant to wait
    double cpu = 0;        // ms of processor time until then
    double beyondWait() const { return toDrawn - splashWait; }
};

// Starts the program, waits for its timing line and ends it.
std::optional<Start> timeOneStart(const QString& program) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("CORVANTA_START_TIMING"), QStringLiteral("1"));
    QProcess corvanta;
    corvanta.setProcessEnvironment(env);
    corvanta.setStandardOutputFile(QProcess::nullDevice());
    corvanta.setReadChannel(QProcess::StandardError);
    const long long started = monotonicNs();
    corvanta.start(program, {});
    if (!corvanta.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return std::nullopt;
    }
    QByteArray seen;
    std::optional<Start> result;
    QElapsedTimer patience;
    patience.start();
    while (!result && corvanta.state() == QProcess::Running && patience.elapsed() < 120000) {
        corvanta.waitForReadyRead(200);
        seen += corvanta.readAllStandardError();
        int end;
        while ((end = seen.indexOf('\n')) >= 0) {
            const QByteArray line = seen.left(end);
            seen.remove(0, end + 1);
            double wait = 0;
            long long drawn = 0;
            if (std::sscanf(line.constData(), "corvanta start: splash wait %lf ms, main window drawn at %lld ns", &wait,
                            &drawn) == 2) {
                result = Start{(drawn - started) / 1e6, wait, processCpuMs(corvanta.processId())};
                break;
            }
            std::fprintf(stderr, "corvanta: %s\n", line.constData());
        }
    }
    if (!result) std::fprintf(stderr, "the program gave no timing line (still running: %d)\n",
                              corvanta.state() == QProcess::Running);
    corvanta.kill();
    corvanta.waitForFinished(10000);
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                     : QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                       QStringLiteral("/../apps/corvanta"));
    const double goal = total >= 1000000 ? 1000 : 300;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no X display: run bench/run_bench_startup.sh, or set DISPLAY\n");
        return 2;
    }
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "no program at %s (the second argument names it)\n", qPrintable(program));
        return 2;
    }

    cvtest::DataFileFixture file(false);
    QElapsedTimer fill;
    fill.start();
    cvbench::fillReportLedger(file, {}, total);
    file.close();
    std::printf("filled %d transactions in 50 accounts in %lld ms\n", total, static_cast<long long>(fill.elapsed()));

    constexpr int timedStarts = 5;
    std::vector<double> beyond, toDrawn, cpu;
    for (int run = 0; run <= timedStarts; ++run) {
        const std::optional<Start> s = timeOneStart(program);
        if (!s) return 2;
        std::printf("  start %d%s: main window drawn after %.0f ms (splash wait %.0f ms, %.0f ms beyond it), CPU %.0f ms\n",
                    run, run == 0 ? " (warm-up)" : "", s->toDrawn, s->splashWait, s->beyondWait(), s->cpu);
        if (run == 0) continue;
        beyond.push_back(s->beyondWait());
        toDrawn.push_back(s->toDrawn);
        cpu.push_back(s->cpu);
    }

    // The floor: the data file opened with its key and every account's
    // balance read, as the start does them.
    const cvbench::Best floor = cvbench::bestOf(3, [&](int) {
        cv::OpenConnection(file.path(), file.password());
        (void)cv::store::balancesByAccount(QString(), QStringLiteral("CloseAccount <> 1 AND"));
        (void)cv::store::holdingsByAccount(QString(), QStringLiteral("CloseAccount <> 1 AND"));
        file.close();
    });

    const double figure = median(beyond);
    const bool met = figure <= goal;
    std::printf("start-up to the drawn main window, %d transactions: splash wait + %.0f ms (median of %d; "
                "%.0f ms in all, CPU %.0f ms) (SQL floor, open with key and the balance queries: %.1f ms, CPU %.1f ms; "
                "goal splash wait + %.0f ms: %s)\n",
                total, figure, timedStarts, median(toDrawn), median(cpu), floor.wall, floor.cpu, goal,
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
