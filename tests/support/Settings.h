#pragma once
// The program's own settings as a test reads and writes them.
#include <QString>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"

namespace cvtest {

// The settings value, or "<missing>" when there is none.
inline QString setting(const QString& name) {
    QString v = QStringLiteral("<missing>");
    cv::QueryRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), name, v);
    return v;
}

inline void putSetting(const QString& name, const QString& value) {
    cv::SetRegString(cv::HKEY_CURRENT_USER, cv::settingsKey(), name, value);
}

} // namespace cvtest
