#include "platform/EventYield.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace cv {

namespace {
// Yields, waits and DataFileWorks on the stack.
int g_work = 0;
bool g_runPosted = false;
// The event loop level the held ones run at: the one the outermost work
// returned to. A modal box its caller shows after it (a loop one deeper)
// is still the caller's stack.
int g_runLevel = std::numeric_limits<int>::max();
// How often a run due below a modal box's loop looks again.
constexpr int RetryMs = 50;
// Whether the application's own loop runs (runApplicationLoop).
bool g_applicationLoop = false;

int loopLevel() {
    QThread* thread = QThread::currentThread();
    return thread ? thread->loopLevel() : 0;
}

std::vector<std::function<void()>>& held() {
    static std::vector<std::function<void()>> list;
    return list;
}

void postRun();

// Runs what was held, from the event loop. Work that has begun meanwhile
// keeps it for its own end.
void runHeld() {
    g_runPosted = false;
    if (g_work > 0 || held().empty()) return; // the work's end posts it again
    // The application's own loop is always the top: the start road's work
    // returned before that loop began.
    if (loopLevel() > std::max(g_runLevel, g_applicationLoop ? 1 : 0)) {
        g_runPosted = true;
        QTimer::singleShot(RetryMs, QCoreApplication::instance(), [] { runHeld(); });
        return;
    }
    g_runLevel = std::numeric_limits<int>::max();
    std::vector<std::function<void()>> now;
    now.swap(held());
    std::size_t next = 0;
    // What a failing one leaves unrun goes back in front of what came later.
    struct Unrun {
        std::vector<std::function<void()>>& now;
        std::size_t& next;
        ~Unrun() {
            if (next >= now.size()) return;
            held().insert(held().begin(), std::make_move_iterator(now.begin() + std::ptrdiff_t(next)),
                          std::make_move_iterator(now.end()));
            postRun();
        }
    } unrun{now, next};
    while (next < now.size()) {
        // Each runs with no work on the stack: what an earlier one began
        // has returned.
        std::function<void()> f = std::move(now[next++]);
        f();
    }
}

void postRun() {
    if (g_runPosted || held().empty()) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    g_runPosted = true;
    QMetaObject::invokeMethod(app, [] { runHeld(); }, Qt::QueuedConnection);
}

void beginWork() { ++g_work; }

void endWork() {
    // Not here: the work that ends is still on the stack, and what was held
    // (the unload of the main window, say) must not run inside it.
    if (--g_work > 0) return;
    if (!held().empty()) g_runLevel = std::min(g_runLevel, loopLevel());
    postRun();
}

struct Work {
    Work() { beginWork(); }
    ~Work() { endWork(); }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
};
} // namespace

void yieldToEvents(QEventLoop::ProcessEventsFlags flags, int maxMs) {
    const Work work;
    if (maxMs < 0) QCoreApplication::processEvents(flags);
    else QCoreApplication::processEvents(flags, maxMs);
}

EventWait::EventWait() : m_loop(std::make_unique<QEventLoop>()) {}

EventWait::~EventWait() = default;

QObject* EventWait::context() const { return m_loop.get(); }

void EventWait::finish() {
    m_finished = true;
    m_loop->quit();
}

void EventWait::wait(QEventLoop::ProcessEventsFlags flags) {
    if (m_finished || !QCoreApplication::instance()) return;
    const Work work;
    m_loop->exec(flags);
}

void pauseForEvents(int ms, QEventLoop::ProcessEventsFlags flags) {
    EventWait wait;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, wait.context(), [&wait] { wait.finish(); });
    timer.start(std::max(0, ms));
    wait.wait(flags);
}

DataFileWork::DataFileWork() { beginWork(); }

DataFileWork::~DataFileWork() { endWork(); }

bool workRunning() { return g_work > 0; }

int runApplicationLoop() {
    g_applicationLoop = true;
    const int code = QCoreApplication::exec();
    g_applicationLoop = false;
    return code;
}

bool afterWork(std::function<void()> f) {
    if (g_work == 0) {
        f();
        return false;
    }
    held().push_back(std::move(f));
    return true;
}

} // namespace cv
