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
// median of five starts and the first of them count (the best is printed
// beside).
//
// With "--report N --files DIR" it times instead report N's first open
// after each start (the tip of the day closed with Escape, then Alt+R and
// the report's number typed through the X server's XTEST extension; from
// each key taken to the program's processor quiet again, the menu shown
// and the list drawn, the pause between the keys being the user's) on the
// data file a report bench kept in DIR (CV_KEEP=DIR), each
// beside the bare first read of the report's queries on the file opened
// afresh: in this process, whose memory earlier reads have warmed, and in
// a process of its own, whose memory is as fresh as the program's after
// its start; with the page faults each took (a page written for the first
// time costs one). Goal: 1.3 times the bare read in this process, by the
// median and the first start.
//
// It holds itself and the program to two cores ("--cores N": N). Ends with
// 1 when the goal is missed, 2 when the program cannot be started or
// measured.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <dlfcn.h>
#include <unistd.h>

#include "BenchDataFile.h"
#include "BenchReportLedger.h"
#include "BenchReportPage.h"
#include "platform/BackgroundRelease.h"
#include "reports/ReportGenerators.h"
#include "datafile/DbConnection.h"
#include "store/AccountBalances.h"
#include "support/DataFileFixture.h"

namespace {

long long monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Page faults (minor) of a running process so far.
long processFaults(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 7 ? fields[7].toLong() : 0;
}

// Page faults (minor) of this process so far.
long ownFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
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

struct ReportOpen {
    double menu = 0;  // ms from Alt+R taken to the program quiet (its menu shown)
    double list = 0;  // ms from the report's number taken to the program quiet (its list drawn)
    long faults = 0;  // the page faults the program took in both
    double total() const { return menu + list; }
};

struct Start {
    double toDrawn = 0;   // ms from the start to the main window drawn
    double splashWait = 0; // ms the splash was meant to wait
    double cpu = 0;        // ms of processor time until then
    ReportOpen report;     // the report's first open, when one was asked for
    double beyondWait() const { return toDrawn - splashWait; }
};

// Processor time of a running process, in ns, summed over its threads
// from the scheduler's own count (exact, where /proc/PID/stat counts in
// ticks of 10 ms); 0 when the process is gone.
long long processRunNs(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    long long sum = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly)) sum += stat.readLine().split(' ').value(0).toLongLong();
    }
    return sum;
}

// Waits until the program has run no more for `quiet` ms; the moment its
// work ended, on the monotonic clock in ns, or -1 when the program ended
// or never went quiet within two minutes. The processor time is looked at
// every 2 ms: a look that finds it grown by 0.5 ms or more, or grown right
// after such a look, is work (which ended the time it grew after the look
// before); a lone smaller step (a caret's blink, a timer) is not.
long long lastBusy(qint64 pid, int quiet = 300) {
    constexpr long long step = 2000000, blip = 500000;
    long long ran = processRunNs(pid);
    long long busy = monotonicNs(), before = busy;
    bool working = false;
    QElapsedTimer patience;
    patience.start();
    while (patience.elapsed() < 120000) {
        QThread::usleep(step / 1000);
        const long long now = monotonicNs(), runs = processRunNs(pid);
        if (runs <= 0) return -1;
        const long long grown = runs - ran;
        ran = runs;
        if (grown >= blip || (grown > 0 && working)) {
            busy = before + std::min(grown, now - before);
            working = true;
        } else {
            working = false;
            if (now - busy > quiet * 1000000LL) return busy;
        }
        before = now;
    }
    return -1;
}

// Keys typed on the X display of $DISPLAY through its XTEST extension, as
// a keyboard would: the libraries are opened at run time (libX11 and
// libXtst, which Xvfb's clients have), so the bench needs no headers of
// them. Each press is timed when the X server has taken it (XSync), so the
// time of the program's answer holds neither a tool's start nor a pause
// between the keys.
class Keyboard {
public:
    Keyboard() {
        x11_ = ::dlopen("libX11.so.6", RTLD_NOW);
        xtst_ = ::dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11_ || !xtst_) return;
        open_ = reinterpret_cast<OpenFn>(::dlsym(x11_, "XOpenDisplay"));
        close_ = reinterpret_cast<CloseFn>(::dlsym(x11_, "XCloseDisplay"));
        code_ = reinterpret_cast<CodeFn>(::dlsym(x11_, "XKeysymToKeycode"));
        sync_ = reinterpret_cast<SyncFn>(::dlsym(x11_, "XSync"));
        fake_ = reinterpret_cast<FakeFn>(::dlsym(xtst_, "XTestFakeKeyEvent"));
        if (open_ && close_ && code_ && sync_ && fake_) display_ = open_(nullptr);
    }
    ~Keyboard() {
        if (display_) close_(display_);
        if (xtst_) ::dlclose(xtst_);
        if (x11_) ::dlclose(x11_);
    }
    bool ready() const { return display_ != nullptr; }

    // The X keysyms of the keys the bench types.
    static constexpr unsigned long escape = 0xff1b, altLeft = 0xffe9;

    // Types `key` (an X keysym; with `withAlt`, while Alt is held down) and
    // returns when the server has taken it: that moment on the monotonic
    // clock in ns, or -1 when the key cannot be typed.
    long long type(unsigned long key, bool withAlt = false) {
        if (!display_) return -1;
        const unsigned char code = code_(display_, key), alt = code_(display_, altLeft);
        if (code == 0 || (withAlt && alt == 0)) return -1;
        if (withAlt) fake_(display_, alt, 1, 0);
        fake_(display_, code, 1, 0);
        fake_(display_, code, 0, 0);
        if (withAlt) fake_(display_, alt, 0, 0);
        sync_(display_, 0);
        return monotonicNs();
    }

private:
    using OpenFn = void* (*)(const char*);
    using CloseFn = int (*)(void*);
    using CodeFn = unsigned char (*)(void*, unsigned long);
    using SyncFn = int (*)(void*, int);
    using FakeFn = int (*)(void*, unsigned, int, unsigned long);
    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    void* display_ = nullptr;
    OpenFn open_ = nullptr;
    CloseFn close_ = nullptr;
    CodeFn code_ = nullptr;
    SyncFn sync_ = nullptr;
    FakeFn fake_ = nullptr;
};

// After the start: the tip of the day closed with Escape, and with the
// program quiet, report `report` chosen from the Reports menu with the
// keyboard (Alt+R, then its number). Each key is timed from the moment the
// X server took it to the program quiet again; the time a user takes
// between the two keys is the user's, not the program's. CV_SHOT=file.png
// keeps a picture of the screen then.
std::optional<ReportOpen> timeReportOpen(qint64 pid, int report) {
    if (report < 1 || report > 9) {
        std::fprintf(stderr, "report %d has no one-key number in the Reports menu (1 to 9)\n", report);
        return std::nullopt;
    }
    Keyboard keyboard;
    if (!keyboard.ready()) {
        std::fprintf(stderr, "cannot type on the X display (libX11 and libXtst are needed)\n");
        return std::nullopt;
    }
    if (lastBusy(pid) < 0 || keyboard.type(Keyboard::escape) < 0 || lastBusy(pid) < 0) return std::nullopt;
    const long faults0 = processFaults(pid);
    const long long menuKey = keyboard.type('r', true);
    const long long menuShown = menuKey < 0 ? -1 : lastBusy(pid);
    const long long reportKey = menuShown < 0 ? -1 : keyboard.type('0' + report);
    const long long drawn = reportKey < 0 ? -1 : lastBusy(pid);
    if (drawn < 0) return std::nullopt;
    ReportOpen open;
    open.menu = (menuShown - menuKey) / 1e6;
    open.list = (drawn - reportKey) / 1e6;
    open.faults = processFaults(pid) - faults0;
    if (qEnvironmentVariableIsSet("CV_SHOT"))
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), qEnvironmentVariable("CV_SHOT")});
    return open;
}

// Starts the program, waits for its timing line (and with `report`, times
// that report's first open) and ends it.
std::optional<Start> timeOneStart(const QString& program, int report = 0) {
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
    if (result && report > 0) {
        const std::optional<ReportOpen> open = timeReportOpen(corvanta.processId(), report);
        if (!open) {
            std::fprintf(stderr, "the program did not go quiet after the keys\n");
            result.reset();
        } else {
            result->report = *open;
        }
    }
    corvanta.kill();
    corvanta.waitForFinished(10000);
    return result;
}

// "name value" taken out of the arguments; empty when not given.
QString takeOption(int& argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) != 0) continue;
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        return value;
    }
    return QString();
}

// The bare read of the queries (one a line) in `queriesFile` on the data
// file at `path`, opened afresh: its time in ms and the page faults it took.
struct BareRead {
    double ms = 0;
    long faults = 0;
};
BareRead bareReadOnce(const QString& path, const QStringList& queries) {
    cv::OpenConnection(path, cv::GetVolumeSerial());
    const long faults0 = ownFaults();
    QElapsedTimer t;
    t.start();
    for (const QString& sql : queries) cvbench::bareRead(sql);
    BareRead b{cvbench::ms(t), ownFaults() - faults0};
    cv::CloseConnection();
    return b;
}

// The same in a process of its own, started here (this program with
// --bare-read): its memory is as fresh as the program's after its start.
std::optional<BareRead> bareReadInNewProcess(const QString& files, const QString& queriesFile) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--files"), files, QStringLiteral("--bare-read"), queriesFile});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) return std::nullopt;
    BareRead b;
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("bare read ");
    if (at < 0 || std::sscanf(out.constData() + at, "bare read %lf ms, %ld page faults", &b.ms, &b.faults) != 2)
        return std::nullopt;
    return b;
}

// Report `report` opened the first time after each of five starts of the
// program on the kept data file (the data file's folders in `files`), each
// beside the bare first read of the report's queries on the file opened
// afresh, taken in turn with it: in this process (whose memory the reads
// before have warmed) and in a process of its own (whose memory is as
// fresh as the program's).
int timeReport(const QString& program, const QString& files, int report) {
    const QString path = files + QStringLiteral("/data/Corvanta/Corvanta.dat");
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "no data file at %s (keep one with CV_KEEP=folder bench_reports_transactions)\n",
                     qPrintable(path));
        return 2;
    }
    // The report's queries, as the program runs them with its options (read
    // from the kept settings).
    QStringList queries;
    int rows = 0;
    {
        cv::OpenConnection(path, cv::GetVolumeSerial());
        cv::registerReportGenerators();
        const cvbench::ProgramOptions options = cvbench::applyProgramOptions();
        std::printf("options: %s (the program's own, read where it reads them)\n", qPrintable(options.summary));
        cvbench::ReportPageBench page(options);
        page.showReportList();
        page.open(report, &queries);
        rows = page.lvReportSelect->count();
        page.showReportList();
        cv::CloseConnection();
    }
    // The same count the program's first open reads from the file: nothing
    // of this process's reading is held when it starts.
    cv::waitForBackgroundReleases();
    QTemporaryFile queriesFile;
    if (!queriesFile.open()) return 2;
    queriesFile.write(queries.join(QLatin1Char('\n')).toUtf8());
    queriesFile.close();
    constexpr int timedStarts = 5;
    cvbench::Runs open, bare, bareFresh;
    for (int run = 0; run <= timedStarts; ++run) {
        const std::optional<Start> s = timeOneStart(program, report);
        if (!s) return 2;
        const BareRead warm = bareReadOnce(path, queries);
        const std::optional<BareRead> fresh = bareReadInNewProcess(files, queriesFile.fileName());
        if (!fresh) {
            std::fprintf(stderr, "the bare read in a process of its own failed\n");
            return 2;
        }
        std::printf("  start %d%s: main window drawn after %.0f ms; report %d opened in %.0f ms (menu %.0f, list "
                    "%.0f), %ld page faults (bare first read %.0f ms, %ld page faults; in a new process %.0f ms, %ld "
                    "page faults)\n",
                    run, run == 0 ? " (warm-up)" : "", s->toDrawn, report, s->report.total(), s->report.menu,
                    s->report.list, s->report.faults, warm.ms, warm.faults, fresh->ms, fresh->faults);
        if (run == 0) continue;
        open.add(s->report.total());
        bare.add(warm.ms);
        bareFresh.add(fresh->ms);
    }
    const cvbench::Ratio r = cvbench::ratio(open, bare), rFresh = cvbench::ratio(open, bareFresh);
    // A listing of the 100 000-transaction file or smaller has its time
    // goal besides.
    const bool small = rows <= 200000;
    const bool metRatio = cvbench::within(open, bare, 1.3), metTime = !small || cvbench::meets(open, 200);
    const bool met = metRatio && metTime;
    std::printf("report %d (%d rows, %d queries), its first open after the start, from the keys to the program "
                "quiet: %s\n   bare first read of its queries: %s\n   the same in a new process: %s\n   ratio to "
                "bare: median %.2f, first start %.2f (to the new process's: median %.2f, first start %.2f); goal "
                "1.3 x bare: %s%s\n",
                report, rows, int(queries.size()), open.text().c_str(), bare.text().c_str(), bareFresh.text().c_str(),
                r.median, r.first, rFresh.median, rFresh.first, metRatio ? "met" : "MISSED",
                small ? (metTime ? "; goal 200 ms: met" : "; goal 200 ms: MISSED") : "");
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // "--files DIR": the program runs on the data file a report bench kept
    // there (CV_KEEP=DIR), not on one filled here; "--report N": report N's
    // first open after the start is timed (Xvfb with a window manager, and
    // xdotool, for the keys).
    const QString files = takeOption(argc, argv, "--files");
    const int report = takeOption(argc, argv, "--report").toInt();
    // "--bare-read FILE": the bare read of the queries in FILE (one a line)
    // on the kept data file, printed, and nothing else (see bareReadInNewProcess).
    const QString bareQueries = takeOption(argc, argv, "--bare-read");
    QTemporaryDir runtime;
    if (!files.isEmpty()) {
        const QByteArray root = QFileInfo(files).absoluteFilePath().toLocal8Bit();
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_CONFIG_DIRS", root + "/xdg");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        if (qEnvironmentVariableIsEmpty("CORVANTA_VOLUME_SERIAL")) qputenv("CORVANTA_VOLUME_SERIAL", "123456789");
    }
    // Two cores unless told (--cores N), which the program started from
    // here inherits.
    cvbench::BenchApp app(argc, argv);
    if (!bareQueries.isEmpty()) {
        QFile f(bareQueries);
        if (files.isEmpty() || !f.open(QIODevice::ReadOnly)) return 2;
        const QStringList queries = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const BareRead b = bareReadOnce(files + QStringLiteral("/data/Corvanta/Corvanta.dat"), queries);
        std::printf("bare read %.3f ms, %ld page faults\n", b.ms, b.faults);
        return 0;
    }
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
    if (report > 0) {
        if (files.isEmpty()) {
            std::fprintf(stderr, "--report needs --files: the folder a report bench kept its file in\n");
            return 2;
        }
        return timeReport(program, files, report);
    }

    cvtest::DataFileFixture file(false);
    QElapsedTimer fill;
    fill.start();
    cvbench::fillReportLedger(file, {}, total);
    file.close();
    std::printf("filled %d transactions in 50 accounts in %lld ms\n", total, static_cast<long long>(fill.elapsed()));

    constexpr int timedStarts = 5;
    cvbench::Runs beyond, toDrawn, cpu;
    for (int run = 0; run <= timedStarts; ++run) {
        const std::optional<Start> s = timeOneStart(program);
        if (!s) return 2;
        std::printf("  start %d%s: main window drawn after %.0f ms (splash wait %.0f ms, %.0f ms beyond it), CPU %.0f ms\n",
                    run, run == 0 ? " (warm-up)" : "", s->toDrawn, s->splashWait, s->beyondWait(), s->cpu);
        if (run == 0) continue;
        beyond.add(s->beyondWait());
        toDrawn.add(s->toDrawn);
        cpu.add(s->cpu);
    }

    // The floor: the data file opened with its key and every account's
    // balance read, as the start does them.
    const cvbench::Timed floor = cvbench::timeRuns(3, [&](int) {
        cv::OpenConnection(file.path(), file.password());
        (void)cv::store::balancesByAccount(QString(), QStringLiteral("CloseAccount <> 1 AND"));
        (void)cv::store::holdingsByAccount(QString(), QStringLiteral("CloseAccount <> 1 AND"));
        file.close();
    });

    const bool met = cvbench::meets(beyond, goal);
    std::printf("start-up to the drawn main window, %d transactions: splash wait + %s (%.0f ms in all by the median, "
                "CPU %.0f ms)\n   SQL floor, open with key and the balance queries: %s, CPU median %.1f ms\n   goal "
                "splash wait + %.0f ms by the median and the first timed start: %s\n",
                total, beyond.text().c_str(), toDrawn.median(), cpu.median(), floor.wall.text().c_str(),
                floor.cpu.median(), goal, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
