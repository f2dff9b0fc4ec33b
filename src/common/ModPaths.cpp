#include "common/ModPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace cv {
namespace {

QString fsPath(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// The path less one trailing separator.
QString lessTrailingSeparator(const QString& path) {
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) return path.left(path.size() - 1);
    return path;
}

bool hasWildcard(const QString& s) {
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

} // namespace

QString absoluteUserPath(const QString& typed) {
    if (typed.isEmpty()) return typed;
    const QString path = fsPath(typed);
    // Not cleaned: ".." after a linked folder leads where the system takes
    // it, which a cleaning by text would not.
    if (!QDir::isRelativePath(path)) return path;
    QString folder = QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + path;
}

bool IsFolderPath(const QString& path) {
    if (path.isEmpty()) return false;
    const QString trimmed = lessTrailingSeparator(path);
    if (trimmed.right(4).toLower() == QLatin1String(".dat")) return false;
    // A search for the path finds the entry itself or nothing; only a
    // wildcard can find another name, and then the path is not a folder.
    const QFileInfo fi(fsPath(trimmed));
    if (hasWildcard(fi.fileName())) {
        const QStringList hits = QDir(fi.path()).entryList({fi.fileName()}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        return hits.isEmpty();
    }
    return true;
}

bool fileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool PathExists(const QString& path, int kind) {
    if (path.isEmpty()) return false;
    if (kind == vbDirectory) {
        const QString trimmed = fsPath(lessTrailingSeparator(path));
        if (trimmed.isEmpty()) return true; // the root folder
        const QFileInfo fi(trimmed);
        return !hasWildcard(fi.fileName()) && (fi.isDir() || fi.isFile());
    }
    const QFileInfo fi(fsPath(path));
    if (fi.fileName().isEmpty() || hasWildcard(fi.fileName())) return false;
    return fi.isFile() && !fi.fileName().startsWith(QLatin1Char('.'));
}

bool DeleteFileIfExists(const QString& path) {
    if (!PathExists(path, 0)) return false;
    const QString p = fsPath(path);
    // A read-only file stays, as it always has.
    if (!(QFile::permissions(p) & QFileDevice::WriteOwner)) return false;
    return QFile::remove(p);
}

QString GetTempFolder() {
    QString dir = QDir::tempPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return TrimNull(dir);
}

QString TrimNull(const QString& text) {
    const qsizetype i = text.indexOf(QChar(0));
    return i < 0 ? text : text.left(i);
}

QString GetAttachmentFileName(int transactionId, const QString& folder, const QString& extension) {
    const QString id = QString::number(transactionId);
    const QString dir = fsPath(lessTrailingSeparator(folder));
    // Counters 0 to 100; when every one of them is taken there is no name
    // to give (handing out a taken one would overwrite another attachment).
    for (int counter = 0;; ++counter) {
        const QString count = QString::number(counter);
        const int zeros = 8 - int(id.size()) - int(count.size());
        if (zeros < 0 || counter > 100)
            throw std::runtime_error(QStringLiteral("No free name for an attachment of transaction %1 in %2")
                                         .arg(id, QDir::toNativeSeparators(dir)).toStdString());
        const QString name = id + QString(zeros, QLatin1Char('0')) + count + extension;
        // Any entry of that name, file or folder, hidden or not, keeps it taken.
        if (!QFileInfo::exists(dir + QLatin1Char('/') + name) && !QFileInfo(dir + QLatin1Char('/') + name).isSymLink())
            return name;
    }
}

} // namespace cv
