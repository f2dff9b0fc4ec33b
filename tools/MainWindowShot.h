#pragma once
// What the main-window tools share: the start on a fresh sample data file
// (Qt's message boxes, the UK locale, a program end that quits the event
// loop) and the end (the window drawn into a picture, when one is named,
// and the window unloaded before the program returns).
#include <QApplication>
#include <QString>
#include <QTimer>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/ui/QtMessageService.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"

namespace cvtools {

// Before the data file fixture is made.
inline void prepareMainWindowTool() {
    cv::installQtServices();
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    cv::shell::setProgramEndHandler([] { QCoreApplication::quit(); });
}

// With a picture name: after delayMs, `before` runs, the window is drawn
// into the picture and the program ends.
inline void grabAndQuitLater(cv::FrmMain& m, const QString& picture, int delayMs,
                             std::function<void()> before = {}) {
    if (picture.isEmpty()) return;
    QTimer::singleShot(delayMs, &m, [&m, picture, before] {
        if (before) before();
        m.grab().save(picture);
        cv::mod::RestartingApplication = true;
        cv::FrmMain::unloadInstance();
        QCoreApplication::quit();
    });
}

// Runs until the window is closed (or the picture taken); the window is
// unloaded before the data file fixture goes.
inline int runMainWindowTool(QApplication& app) {
    const int rc = app.exec();
    if (cv::FrmMain::exists()) {
        cv::mod::RestartingApplication = true;
        cv::FrmMain::unloadInstance();
    }
    return rc;
}

} // namespace cvtools
