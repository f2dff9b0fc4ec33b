#pragma once
// Helpers shared by the engine's own files (not part of the public API).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

struct sqlite3;
struct sqlite3_stmt;

namespace cv::db::detail {

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" (the time only when it is not midnight).
QString isoText(const QDate& date, const QTime& time);
// Reads "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss]" or "yyyy-MM-ddTHH:mm:ss";
// false when the text is not of that form or not a real date.
bool parseIso(const QString& text, QDate* date, QTime* time, bool* hasTime = nullptr);
// The same for the engine's bytes of a stored text (no copy for the stored
// forms "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss").
bool parseIsoBytes(const char* text, int size, QDate* date, QTime* time);
// Jet's literal "#m/d/yyyy[ h:nn[:ss] [AM|PM]]#" body (also "yyyy-mm-dd").
bool parseJetDateLiteral(const QString& body, QDate* date, QTime* time);
// Dates as OLE Automation serial numbers (days since 30 Dec 1899).
double toSerial(const QDate& date, const QTime& time);
void fromSerial(double serial, QDate* date, QTime* time);
// A number as CStr writes it: up to 15 significant digits, "." as separator.
QString numberText(double v);
// The regional short date format with a four-digit year.
QString regionalShortDateFormat();
// Reads a text as a number: the "C" form first, then the regional form.
bool parseNumber(const QString& text, double* out);

// Registers the Jet functions, the like operator and the NOCASE collation.
void registerJetFunctions(sqlite3* db);

// Translation of one Jet statement into SQLite.
QString translateJet(const QString& jet);
// Adds "_rowid_ AS <name>" as the first column of a SELECT statement.
QString injectRowid(const QString& jet, const QString& name);

} // namespace cv::db::detail

namespace cv::db::detail {

// A Jet DDL statement as the engine carries it out.
struct DdlPlan {
    enum Kind { NotDdl, Plain, AlterColumn, DropColumn };
    Kind kind = NotDdl;
    QString sql;        // Plain: the SQLite statement
    QString table;      // AlterColumn / DropColumn
    QString column;
    QString columnDef;  // AlterColumn: the translated definition (name and type)
};
// Recognises CREATE TABLE / CREATE INDEX / DROP INDEX / DROP TABLE / ALTER TABLE.
DdlPlan planDdl(const QString& jet);
// Translates one column definition ("[Name] TEXT(50) NOT NULL") into SQLite.
QString translateColumnDef(const QString& def, bool* isCounter = nullptr);
// The SQLite name of a Jet index (Jet names are per table, SQLite's are global).
QString indexName(const QString& table, const QString& index);
// Splits a text at its top-level commas (outside brackets, quotes and parentheses).
QStringList splitTopLevel(const QString& text);
// Removes [ ] or " " around a name.
QString unquoteName(const QString& name);

} // namespace cv::db::detail
