#pragma once
// How the program ends when the main window unloads: every window is closed
// and the event loop left. Tests install a handler of their own.
#include <functional>

namespace cv::shell {

void EndProgram();
// Replaces the end (nullptr restores the default); returns nothing.
void setProgramEndHandler(std::function<void()> handler);

} // namespace cv::shell
