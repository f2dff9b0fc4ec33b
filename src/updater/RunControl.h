#pragma once
// The one switch that ends an update run early: closing the status window
// sets it, and every wait of the run (download, installer, closing Corvanta)
// returns as soon as it is set.
namespace cv::updater {

bool runCancelled();
// Sets the switch, wakes the waits and closes the download window.
void cancelRun();
// Clears the switch for a new run.
void resetRun();

} // namespace cv::updater
