#include "platform/ui/QtDesktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace cv {
namespace {

// A web page (an http or https address, or an HTML file) needs a browser.
bool isWebPage(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return true;
    if (!url.isLocalFile()) return false;
    const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

// Whether the desktop has a browser to hand a page to: the desktop's own
// choice for web addresses, $BROWSER, or one of the browsers xdg-open falls
// back on. Qt hands a page to xdg-open and counts it as opened even when
// xdg-open then finds nothing to show it with.
bool browserAvailable() {
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    for (const char* name : {"x-www-browser", "sensible-browser", "firefox", "firefox-esr", "chromium",
                             "chromium-browser", "google-chrome", "epiphany", "konqueror", "falkon",
                             "www-browser", "links2", "elinks", "links", "lynx", "w3m"})
        if (!QStandardPaths::findExecutable(QLatin1String(name)).isEmpty()) return true;
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty()) return false;
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/https")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool QtDesktop::openUrl(const QUrl& url) {
    if (!url.isValid()) return false;
    if (isWebPage(url) && !browserAvailable()) return false;
    return QDesktopServices::openUrl(url);
}

bool QtDesktop::startProgram(const QString& program, const QStringList& arguments,
                             const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace cv
