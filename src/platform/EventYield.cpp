#include "platform/EventYield.h"

#include <QCoreApplication>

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

void afterYields(std::function<void()> f) {
    if (g_depth > 0) held().push_back(std::move(f));
    else f();
}

} // namespace cv
