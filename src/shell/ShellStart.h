#pragma once
// The interactive start: splash, login, the main window, the tip of the
// day and the posting of due schedules (the full road), or, after New,
// Archive and Save As, only the main window's caption and pane (the
// switching road).
#include <functional>

namespace cv::shell {

// Runs the start; true when the main window is open afterwards.
bool RunStartApplication();

// Before a command-line task that shows windows (the statement import):
// when a password is stored, asks for it (whatever the Login setting). True
// when the task may run.
bool LoginBeforeCommandLineTask();

// The splash wait (about a second); tests may shorten it.
void setSplashWait(std::function<void()> wait);
void SplashWait();

} // namespace cv::shell
