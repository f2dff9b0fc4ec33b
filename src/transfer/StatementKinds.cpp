/*
 * Ties endings to readers: one table serves both the lookup by path and the dialog patterns, while
 * readStatement() passes the bytes on by kind, so a new kind needs a case there as well as a row
 * in the table.
 */
#include "transfer/StatementKinds.h"

namespace cv {

const std::vector<StatementEnding>& statementEndings() {
    static const std::vector<StatementEnding> table = {
        {".ofx", StatementKind::Ofx},
        {".qfx", StatementKind::Ofx},
        {".qif", StatementKind::Qif},
        {".csv", StatementKind::Csv},
    };
    return table;
}

StatementKind statementKindOf(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "a.b/data" has its dot at 1 and its slash
    // at 3. With neither, both are -1 and the answer is None too.
    if (dot <= slash) return StatementKind::None;
    // Trimmed as well, so "x.CSV " still matches ".csv".
    const QString ending = path.mid(dot).trimmed().toLower();
    for (const StatementEnding& e : statementEndings())
        if (ending == QLatin1String(e.ending)) return e.kind;
    return StatementKind::None;
}

QString statementPatterns(StatementKind kind) {
    QStringList out;
    for (const StatementEnding& e : statementEndings())
        if (kind == StatementKind::None || e.kind == kind) out << QLatin1Char('*') + QLatin1String(e.ending);
    return out.join(QLatin1Char(';'));
}

Statement readStatement(StatementKind kind, const QByteArray& bytes, const CsvOptions& csv) {
    switch (kind) {
    case StatementKind::Ofx: return ImportOFXFile(bytes);
    case StatementKind::Qif: return ImportQIFFile(bytes);
    case StatementKind::Csv: return ImportCSVFile(bytes, csv);
    case StatementKind::None: break;
    }
    return Statement();
}

} // namespace cv
