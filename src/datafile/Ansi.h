#pragma once
// Windows-1252 ("ANSI") bytes for the data file's own text files and
// scramblers: one byte a character.
#include <QByteArray>
#include <QString>

namespace cv {

QByteArray ansiBytes(const QString& text);
QString ansiText(const QByteArray& bytes);

} // namespace cv
