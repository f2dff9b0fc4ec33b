#pragma once
// Start-up timing for measuring the program from outside: when the
// environment variable CORVANTA_START_TIMING is set, the program writes one
// line to standard error once the main window has been painted for the
// first time:
//   "corvanta start: splash wait <ms> ms, main window drawn at <ns> ns"
// The drawing time is read on the monotonic clock (CLOCK_MONOTONIC), so a
// supervising process can compare it with the moment it started the
// program. Without the variable nothing is recorded or written.
class QWidget;

namespace cv::shell {

bool startTimingEnabled();
// The length of the splash wait just run.
void recordSplashWait(double ms);
// Watches `mainWindow` (shown) for its first paint and then writes the line
// (once per run).
void watchFirstPaint(QWidget* mainWindow);

} // namespace cv::shell
