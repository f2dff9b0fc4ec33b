#pragma once
// Small helpers shared by the writers of the data-access class: how values
// enter SQL text, how date texts become date values, and the three ways a
// member touches the data file (read, row write, statement).
#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/db/Ado.h"

namespace cv::ledger {

// Ids and other integers as decimal text.
inline QString num(long long v) { return QString::number(v); }
// Amounts: the shortest text that reads back as the same double, always
// with "." whatever the locale.
QString amount(double v);
// A name inside quotes: every "'" doubled (no quotes added).
inline QString dq(const QString& text) {
    QString s = text;
    return s.replace(QLatin1Char('\''), QLatin1String("''"));
}
// A date for SQL between "#" marks (month/day/year, with the time when it
// has one); the empty text for a value that is not a date.
QString sqlDate(const db::Variant& value);
QString sqlDate(const QString& text);
// A date text as the callers give it (regional short form, with or
// without a time, or ISO) read as a date value; Null when it is no date.
db::Variant dateValue(const QString& text);
// A date value as text in the regional short form (with the time when it
// has one); the empty text for Null.
QString dateText(const db::Variant& value);

// A read-only static recordset on the shared connection.
db::RecordsetPtr read(const QString& source);
// A keyset recordset with optimistic locking, for a row write.
db::RecordsetPtr openForWrite(const QString& source);
// A statement without result.
void exec(const QString& sql);

// Find or create by name: opens selHead + the lower-cased name (quotes
// doubled, trimmed) + selTail; when it has no row runs insHead + the name
// + insTail and opens the select again. Returns idColumn of the first row.
int findOrCreate(const QString& name, const QString& selHead, const QString& selTail,
                 const QString& insHead, const QString& insTail, const QString& idColumn);

// True when `text` is a comma list of integers (blanks allowed).
bool isIdList(const QString& text);

// Runs several statements as one unit: begins a transaction when none is
// open yet, commits in commit(), rolls back when left without commit.
class WriteUnit {
public:
    WriteUnit();
    ~WriteUnit();
    WriteUnit(const WriteUnit&) = delete;
    WriteUnit& operator=(const WriteUnit&) = delete;
    void commit();

private:
    bool m_own = false;
};

} // namespace cv::ledger
