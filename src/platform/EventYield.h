#pragma once
// The one place where work lets events in: long work yields here so that the
// windows paint, and waits here (for a download, for another process, for a
// while) instead of running an event loop of its own. What must not run
// inside such work, because it would open, close or write the data file
// under it (a close request, a statement handed over, a closed main window,
// a menu command, a timer's job), is held here and runs from the event loop
// once the work has returned.
#include <QEventLoop>

#include <functional>
#include <memory>

namespace cv {

// Processes pending events, as QCoreApplication::processEvents does (for at
// most `maxMs` milliseconds when it is not negative). Work meanwhile.
void yieldToEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents, int maxMs = -1);

// A wait in an event loop: the signals that end it connect to context() and
// call finish(). The window keeps painting meanwhile; with
// ExcludeUserInputEvents the user's input waits for the wait's end. Work
// meanwhile.
class EventWait {
public:
    EventWait();
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;
    // Lives as long as the wait: connections made to it go with it.
    QObject* context() const;
    // Ends wait(); before it, makes wait() return at once.
    void finish();
    void wait(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

private:
    std::unique_ptr<QEventLoop> m_loop;
    bool m_finished = false;
};

// Lets events in for `ms` milliseconds (a wait with nothing else to end it).
void pauseForEvents(int ms, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Work that has the data file in hand (a backup waiting for another
// program's write lock and copying in steps, an open write transaction, the
// rows of an import going in) holds a DataFileWork for as long as it runs,
// also where it does not let events in itself (a message box in the middle
// of it does).
class DataFileWork {
public:
    DataFileWork();
    ~DataFileWork();
    DataFileWork(const DataFileWork&) = delete;
    DataFileWork& operator=(const DataFileWork&) = delete;
};

// Whether some work is on the stack: a yield, a wait or a DataFileWork.
bool workRunning();

// The one rule. Runs `f` now when no work is on the stack and returns false.
// Else holds it and returns true: what was held runs from the event loop
// once the outermost work has returned, never on that work's stack (nor in
// a modal box its caller shows after it: from the loop the work returned
// to, or the application's own), in the order it came; what finds new work
// begun by then is held again for that work's end.
bool afterWork(std::function<void()> f);

// The program's own event loop (QCoreApplication::exec), the top where what
// was held runs: also what the start road's work held before it began.
int runApplicationLoop();

} // namespace cv
