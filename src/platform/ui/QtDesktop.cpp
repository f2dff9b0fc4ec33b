#include "platform/ui/QtDesktop.h"

#include <QDesktopServices>
#include <QProcess>

namespace cv {

bool QtDesktop::openUrl(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

bool QtDesktop::startProgram(const QString& program, const QStringList& arguments,
                             const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace cv
