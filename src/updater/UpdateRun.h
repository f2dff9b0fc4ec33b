#pragma once
// The update run: what is installed, what the update server offers, and
// each record of its reply acted on in turn, with the outcome in the status
// window.
#include <QString>

namespace cv::updater {

// The start procedure of Tarnwick: visual styles, then the run. The
// program lives on while the status window is open.
void UpdaterMain();
// The whole run; true when every step it took succeeded.
bool RunUpdate();
// Nothing to set up on this platform: the style comes with the toolkit.
bool InitVisualStyles();

// The final texts of the status window.
inline constexpr const char* AllCompleted = "All Updates Completed Successfully.";
inline constexpr const char* NotCompleted = "Some Updates Could Not Be Completed.";

} // namespace cv::updater
