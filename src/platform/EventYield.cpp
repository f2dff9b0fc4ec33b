#include "platform/EventYield.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <vector>

namespace cv {

namespace {
int g_depth = 0;
std::vector<std::function<void()>>& held() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void yieldToEvents(QEventLoop::ProcessEventsFlags flags, int maxMs) {
    struct Depth {
        Depth() { ++g_depth; }
        ~Depth() { --g_depth; }
    };
    {
        const Depth depth;
        if (maxMs < 0) QCoreApplication::processEvents(flags);
        else QCoreApplication::processEvents(flags, maxMs);
    }
    if (g_depth > 0) return;
    // What was held back runs in the order it came; it may hold back more.
    while (!held().empty()) {
        std::vector<std::function<void()>> now;
        now.swap(held());
        for (auto& f : now) f();
    }
}

bool yielding() { return g_depth > 0; }

namespace {
int g_workDepth = 0;
std::vector<std::function<void()>>& heldForWork() {
    static std::vector<std::function<void()>> list;
    return list;
}

// Runs what waited for the data file, from the event loop; work that began
// meanwhile keeps it for its own end.
void runHeldForWork() {
    if (g_workDepth > 0) return;
    std::vector<std::function<void()>> now;
    now.swap(heldForWork());
    for (auto& f : now) f();
}
} // namespace

DataFileWork::DataFileWork() { ++g_workDepth; }

DataFileWork::~DataFileWork() {
    if (--g_workDepth > 0 || heldForWork().empty()) return;
    // Not here: the work that ends is still on the stack, and what was held
    // (the unload of the main window, say) must not run inside it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { runHeldForWork(); }, Qt::QueuedConnection);
}

bool dataFileWorkRunning() { return g_workDepth > 0; }

bool afterDataFileWork(std::function<void()> f) {
    if (g_workDepth == 0) {
        f();
        return false;
    }
    heldForWork().push_back(std::move(f));
    return true;
}

void afterYields(std::function<void()> f) {
    if (g_depth > 0) held().push_back(std::move(f));
    else f();
}

} // namespace cv
