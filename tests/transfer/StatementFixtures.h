#pragma once
// The statement files of tests/transfer/fixtures, and the reader each
// ending names, for the tests that read them (readers alone, or applied to
// a data file).
#include <QByteArray>
#include <QFile>
#include <QString>

#include "transfer/Statement.h"
#include "transfer/StatementKinds.h"

namespace cvtest {

inline QByteArray statementFixture(const QString& name) {
    QFile f(QStringLiteral(CV_SOURCE_DIR "/tests/transfer/fixtures/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The reader the file's ending names, .csv with the given options.
inline cv::Statement readStatementFile(const QString& name, const QByteArray& bytes, const cv::CsvOptions& csv) {
    return cv::readStatement(cv::statementKindOf(name), bytes, csv);
}

} // namespace cvtest
