#pragma once
// The one set of helpers of the data-access code: the three ways a member
// touches the data file (read, row write, statement), how numbers, ids,
// names and dates enter SQL text, date texts in the user's regional form,
// and the transaction guard for writes of several rows that belong
// together. Windows that need a transaction use the same guard.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/EventYield.h"
#include "platform/db/Ado.h"

namespace cv::store {

// A read: static cursor, read-only lock, on DataConnection().
db::RecordsetPtr read(const QString& source);
// A row write: keyset cursor, optimistic lock.
db::RecordsetPtr rowWrite(const QString& source);
// A row write for a new row of a table: the same as opening the bare table,
// without reading its rows first.
db::RecordsetPtr newRowWrite(const QString& table);
// A statement; returns the number of rows it changed.
long execute(const QString& sql);

// Find or create by name: opens selHead + the lower-cased name (quotes
// doubled, trimmed) + selTail; when it has no row runs insHead + the name
// + insTail and opens the select again. Returns idColumn of the first row.
int findOrCreate(const QString& name, const QString& selHead, const QString& selTail,
                 const QString& insHead, const QString& insTail, const QString& idColumn);

// An integer as SQL text.
inline QString sqlId(long long id) { return QString::number(id); }
// A number as SQL text: fifteen significant digits, or up to seventeen
// where fifteen do not read back as the same double; always "." for
// decimals whatever the locale; "0" for zero (never "-0") and for values
// that have no SQL form (NaN, infinities).
QString sqlNumber(double value);
// A text for use between the quotes of a SQL literal: every "'" doubled
// (no quotes added).
inline QString escapeQuotes(const QString& text) {
    QString s = text;
    return s.replace(QLatin1Char('\''), QLatin1String("''"));
}
// A comma list of 32-bit integers ("3, 7,12", blanks allowed): true and the list rebuilt from the numbers ("3,7,12") when every
// item is one; false otherwise (also for "" and empty items).
bool validIdList(const QString& text, QString& normalised);
bool validIdList(const QString& text);
// The same, throwing the engine's failure for a list that is not one.
QString requireIdList(const QString& text);

// A date as the data-access class hands it out: the regional short date,
// followed by " HH:mm:ss" when it has a time of day.
QString dateText(const QDateTime& value);
QString dateText(const QDate& value);
// A date text from a caller (regional short date with or without a time,
// or ISO form); an invalid value when the text is not a date.
QDateTime parseDateText(const QString& text);
// A date text (or date) in SQL form, without the "#" marks; empty when it
// is not a date.
QString sqlDate(const QString& text);
QString sqlDate(const QDateTime& value);
// The value to assign to a DATETIME field for a date text (Null when the
// text is not a date).
db::Variant dateValue(const QString& text);
// A date read from the data file (Null/Empty: invalid).
QDateTime variantDate(const db::Variant& value);

// A period code ("2ww", "m") as its count (the leading whole number, 1 when
// there is none or it is below 1) and its unit (the rest, as written).
struct PeriodCode {
    int count = 1;
    QString unit;
};
PeriodCode parsePeriodCode(const QString& code);
// Calendar arithmetic of the interval units "d", "ww", "m", "q", "yyyy"
// (and "y", "w" as day and week). Throws on an unknown unit.
QDateTime addInterval(const QString& unit, long long number, const QDateTime& date);
// Interval boundaries between two dates, as the schedule code counts them.
long long intervalsBetween(const QString& unit, const QDateTime& from, const QDateTime& to);

// Runs a group of writes in one database transaction, unless one is open
// already (then the outer one decides). Rolls back when not committed; a
// commit that fails leaves the guard owning its transaction, so that it is
// rolled back when the guard goes. The open transaction is work on the data
// file (see DataFileWork): nothing that would open, close or write the file
// starts from the events its writer lets in until the guard has gone.
class TransactionGuard {
public:
    TransactionGuard();
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void commit();

private:
    std::optional<DataFileWork> m_work;
    bool m_owner = false;
    bool m_done = false;
};

// What ends the program when the data file is found damaged (the default
// exits the process at once). Tests install their own.
void setProgramEndHandler(std::function<void()> handler);
void endProgram();

} // namespace cv::store
