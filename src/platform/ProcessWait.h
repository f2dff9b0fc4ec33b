#pragma once
// Waiting for another process to end without spinning: the wait sleeps in
// the event loop (a process descriptor wakes it when the process ends), so
// windows stay live and the processor stays idle.
#include <QtGlobal>

#include <functional>

namespace cv {

enum class ProcessWaitResult { Ended, TimedOut, Stopped };

// Waits until the process `pid` has ended (a zombie counts as ended), for at
// most timeoutMs (negative: no limit). `stop`, when given, is asked every
// time the wait wakes; true ends the wait at once with Stopped. The wait is
// woken by stopWaits() as well. A pid that names no process has ended.
ProcessWaitResult waitForProcessEnd(qint64 pid, int timeoutMs, const std::function<bool()>& stop = {});
// Wakes every running waitForProcessEnd so that it asks its stop function.
void stopWaits();
// True while the process exists and has not ended.
bool processRunning(qint64 pid);

} // namespace cv
