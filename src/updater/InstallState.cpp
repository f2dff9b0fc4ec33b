/*
 * Finds the program's folder, files and dates on disk, with three process-wide texts as its state.
 * GetInstallFolder comes first: both date functions build their paths from InstallFolder(), which
 * is empty until then. ProgramFolder and UpdateServer work without that call, since an empty
 * override selects the real value.
 */
#include "updater/InstallState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cv::updater {
namespace {

QString g_programFolder;
QString g_server;

// The address of the update server. Only https is ever asked.
constexpr const char* DefaultUpdateServer = "https://www.corvanta.com";

// The size test keeps the root folder: "/opt/app//" becomes "/opt/app", but "/" stays "/".
QString lessTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

QDate modifiedDate(const QFileInfo& info) {
    return info.exists() && info.isFile() ? info.lastModified().date() : QDate();
}

} // namespace

QString& InstallFolder() {
    static QString folder;
    return folder;
}

QString ProgramFolder() {
    if (!g_programFolder.isEmpty()) return g_programFolder;
    return lessTrailingSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolderForTest(const QString& folder) { g_programFolder = lessTrailingSlash(folder); }

QString UpdateServer() { return g_server.isEmpty() ? QString::fromLatin1(DefaultUpdateServer) : g_server; }

void setUpdateServerForTest(const QString& address) { g_server = address; }

bool GetInstallFolder(bool& installed) {
    // Copied once per call, so a folder set for a test later reaches InstallFolder only at the
    // next call.
    InstallFolder() = ProgramFolder();
    const QFileInfo program(InstallFolder() + QLatin1Char('/') + QLatin1String(MainProgramFile));
    // A file without execute permission counts as not installed.
    installed = program.isFile() && program.isExecutable();
    return installed;
}

QDate GetProgramFileDate() {
    return modifiedDate(QFileInfo(InstallFolder() + QLatin1Char('/') + QLatin1String(MainProgramFile)));
}

QDate GetHelpFileDate() {
    QDate newest;
    const QDir help(InstallFolder() + QLatin1Char('/') + QLatin1String(HelpFolder));
    const QFileInfoList pages = help.entryInfoList({QStringLiteral("*.html")}, QDir::Files);
    for (const QFileInfo& page : pages) {
        const QDate d = modifiedDate(page);
        if (d.isValid() && (!newest.isValid() || d > newest)) newest = d;
    }
    return newest;
}

QString GetFileVersion(const QString& path) {
    if (!QFileInfo(path).isFile()) return QString();
    QFile file(path + QLatin1String(VersionFileSuffix));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // Takes the first line, at most 64 bytes of it, without its line end: "2.0.0\n" gives "2.0.0".
    return QString::fromUtf8(file.readLine(64)).trimmed();
}

} // namespace cv::updater
