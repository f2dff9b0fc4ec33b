#pragma once
// Long work lets the windows paint (and answer) by processing pending events
// in the middle of it. What must wait until that work has returned to the
// event loop, such as deleting the main window it runs in, is held back here.
#include <QEventLoop>

#include <functional>

namespace cv {

// Processes pending events, as QCoreApplication::processEvents does (for at
// most `maxMs` milliseconds when it is not negative).
void yieldToEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents, int maxMs = -1);

// Whether some work is in the middle of yieldToEvents.
bool yielding();

// Runs `f` now when no work is yielding; else as soon as the outermost yield
// is over, before the work that yielded goes on.
void afterYields(std::function<void()> f);

} // namespace cv
