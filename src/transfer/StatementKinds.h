#pragma once
// Which reader reads a statement file, decided once from its ending: the
// command line, the hand-off to a running program, the import window's file
// types and the tests all ask this table, so an ending is either read by one
// reader everywhere or refused everywhere.
#include <QString>
#include <QStringList>
#include <vector>

#include "transfer/Statement.h"

namespace cv {

enum class StatementKind { None, Ofx, Qif, Csv };

struct StatementEnding {
    const char* ending; // lower case, with its dot: ".qfx"
    StatementKind kind;
};

// Every ending a statement reader takes, in the order the file types list them.
const std::vector<StatementEnding>& statementEndings();

// The reader for a path by its last ending, compared without regard to case;
// None for any other ending (nothing is imported).
StatementKind statementKindOf(const QString& path);

// The open-file dialog's patterns, "*.ofx;*.qfx" style, for one kind, or for
// every kind when given None.
QString statementPatterns(StatementKind kind);

// The file's bytes read by the reader of its kind (csv: the CSV page's
// choices); None reads nothing and gives an empty statement.
Statement readStatement(StatementKind kind, const QByteArray& bytes, const CsvOptions& csv = CsvOptions());

} // namespace cv
