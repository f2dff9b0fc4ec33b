#pragma once
// A desktop that launches nothing and records what it was asked to open.
#include <QStringList>

#include "platform/Desktop.h"

namespace cvtest {

struct RecordingDesktop : cv::IDesktop {
    QStringList opened;
    // What openUrl answers: false plays a desktop without a browser.
    bool handedOver = true;
    cv::IDesktop* previous = nullptr;
    RecordingDesktop() { previous = cv::setDesktop(this); }
    ~RecordingDesktop() override { cv::setDesktop(previous); }
    bool openUrl(const QUrl& url) override {
        opened << url.toString();
        return handedOver;
    }
    bool startProgram(const QString& program, const QStringList&, const QString&) override {
        opened << "program " + program;
        return true;
    }
};

} // namespace cvtest
