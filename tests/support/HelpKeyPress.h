#pragma once
// F1 pressed for real in a window: the program's F1 handler picks the page
// and hands it to a desktop that records it instead of starting a browser.
// The shipped help pages of the source tree stand in for the installed ones.
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include "common/ui/HelpKey.h"
#include "platform/Desktop.h"
#include "shell/RecordingDesktop.h"

namespace cvtest {

// The help pages ("200.html") that F1 opens with `widget` in focus.
inline QStringList pagesOpenedByF1(QWidget* widget) {
    RecordingDesktop desk;
    cv::setProgramFolder(QStringLiteral(CV_SOURCE_DIR));
    cv::installHelpKey();
    widget->activateWindow();
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_F1);
    cv::setProgramFolder(QString());
    QStringList pages;
    for (const QString& url : desk.opened) pages << QUrl(url).fileName();
    return pages;
}

} // namespace cvtest
