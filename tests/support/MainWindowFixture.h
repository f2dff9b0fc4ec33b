#pragma once
// Ends a test's main window the way a restart does: unloaded without ending
// the program, writing the transfer file or taking a backup.
#include <QCoreApplication>
#include <QEvent>

#include "common/ModCorvanta.h"
#include "shell/FrmMain.h"

namespace cvtest {

// Unloads the main window, if there is one, as a restart does. The window
// itself goes at the next turn of the event loop.
inline void unloadMainWindow() {
    cv::mod::RestartingApplication = true;
    cv::FrmMain::unloadInstance();
    cv::mod::RestartingApplication = false;
}

// At the end of a test: unloads the main window and deletes it now, so that
// nothing of it outlives the test's data file.
inline void tearDownMainWindow() {
    unloadMainWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace cvtest
