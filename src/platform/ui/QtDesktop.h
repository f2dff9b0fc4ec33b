#pragma once
// The desktop through Qt: documents and web addresses go to QDesktopServices,
// programs start detached by their path with an argument list.
#include "platform/Desktop.h"

namespace cv {

class QtDesktop final : public IDesktop {
public:
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;
};

} // namespace cv
