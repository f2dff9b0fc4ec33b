/*
 * Sends launches through one replaceable process-wide desktop, with a built-in one that starts
 * detached processes as the fallback, and finds the program's folder from an override or the
 * running application.
 */
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace cv {
namespace {

class DefaultDesktop final : public IDesktop {
public:
    bool openUrl(const QUrl& url) override {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty() || !url.isValid()) return false;
        // True means only that the opener started, not that it could show the address.
        return QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
    }
    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override {
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

DefaultDesktop g_default;
IDesktop* g_desktop = nullptr;
QString g_programFolder;

} // namespace

IDesktop& desktop() { return g_desktop ? *g_desktop : g_default; }

// The caller must put the previous desktop back before `d` is destroyed, or desktop() returns a
// dangling reference.
IDesktop* setDesktop(IDesktop* d) {
    IDesktop* previous = g_desktop;
    g_desktop = d;
    return previous;
}

QString programFolder() {
    if (!g_programFolder.isEmpty()) return g_programFolder;
    // applicationDirPath() needs the application object, so a call before it exists gets the
    // current folder instead.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString& folder) { g_programFolder = folder; }

} // namespace cv
