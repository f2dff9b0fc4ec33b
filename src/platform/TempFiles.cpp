/*
 * Makes an empty file under a fresh name and leaves it on disk, so removing it falls to the
 * caller.
 */
#include "platform/TempFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace cv {
namespace {

QString beforeNull(const QString& text) {
    const qsizetype i = text.indexOf(QChar(0));
    return i < 0 ? text : text.left(i);
}

} // namespace

QString MakeTempFileName(const QString& folder, const QString& prefix) {
    QString dir = beforeNull(folder);
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return QString();
    QString pre = beforeNull(prefix).left(3);
    // Separators left in the prefix would point into another folder; the cut to three comes first,
    // so "a/bc" gives "ab".
    pre.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    QTemporaryFile file(QDir(dir).filePath(pre + QLatin1String("XXXXXXXX.tmp")));
    file.setAutoRemove(false);
    if (!file.open()) return QString();
    const QString name = QFileInfo(file.fileName()).absoluteFilePath();
    file.close();
    return name;
}

} // namespace cv
