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

// Work that lets events in while it has the data file in hand (a backup
// waiting for another program's write lock and copying in steps, the rows
// of an import going in) holds a DataFileWork for as long as it runs.
// Meanwhile nothing that would open, close or write the data file may start
// from the event loop: a close request, a statement handed over, a closed
// main window or a command goes through afterDataFileWork instead, and is
// held until the outermost DataFileWork has ended and control is back in an
// event loop. Nothing may keep a connection across such a wait otherwise.
class DataFileWork {
public:
    DataFileWork();
    ~DataFileWork();
    DataFileWork(const DataFileWork&) = delete;
    DataFileWork& operator=(const DataFileWork&) = delete;
};

// Whether some work holds the data file (see DataFileWork).
bool dataFileWorkRunning();

// Runs `f` now when no work holds the data file and returns false; else
// holds it and returns true. What was held runs from the event loop once the
// outermost work has ended, in the order it came (it may be held again when
// new work has begun by then).
bool afterDataFileWork(std::function<void()> f);

} // namespace cv
