/*
 * Turns numbers and dates into text for SQL or display, opens recordsets on the shared connection
 * and groups writes into a transaction. Regional date text is parsed by dateValue before sqlDate
 * formats it. The recordset and exec helpers start no transaction themselves, so a caller whose
 * writes must stand or fall together keeps a WriteUnit alive around them and calls commit before
 * it goes out of scope.
 */
#include "store/LedgerWriteHelpers.h"

#include <QLocale>
#include <QRegularExpression>

#include "common/DateFormats.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"

namespace cv::ledger {

QString amount(double v) {
    if (v == 0) return QStringLiteral("0"); // no "-0"
    // The fewest digits that read back as the same double, with a dot as decimal mark whatever the
    // regional settings.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

db::Variant dateValue(const QString& text) {
    bool hasTime = false;
    const QDateTime dt = parseRegionalDateTime(text.trimmed(), &hasTime);
    if (!dt.isValid()) return db::Variant::null();
    if (hasTime && dt.time() != QTime(0, 0)) return db::Variant(dt);
    return db::Variant(dt.date());
}

QString sqlDate(const db::Variant& value) {
    if (value.isNull() || value.isEmpty()) return {};
    if (value.kind() == db::Variant::Text) return FormatSQLDate(QVariant(value.toString()));
    return FormatSQLDate(QVariant(value.toDateTime()));
}

QString sqlDate(const QString& text) { return sqlDate(dateValue(text)); }

QString dateText(const db::Variant& value) {
    if (value.isNull() || value.isEmpty()) return {};
    const QDateTime dt =
        value.kind() == db::Variant::Text ? parseRegionalDateTime(value.toString()) : value.toDateTime();
    if (!dt.isValid()) return value.toString();
    const QString d = formatShortDate(dt.date());
    if (dt.time() == QTime(0, 0)) return d;
    return d + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

db::RecordsetPtr read(const QString& source) {
    return db::Recordset::open(source, DataConnection(), db::adOpenStatic, db::adLockReadOnly);
}

db::RecordsetPtr openForWrite(const QString& source) {
    return db::Recordset::open(source, DataConnection(), db::adOpenKeyset, db::adLockOptimistic);
}

void exec(const QString& sql) { DataConnection().Execute(sql); }

int findOrCreate(const QString& name, const QString& selHead, const QString& selTail,
                 const QString& insHead, const QString& insTail, const QString& idColumn) {
    const QString n = dq(name).trimmed();
    // Only the search is lower-cased: "Food" is looked up as "food" but inserted as "Food". The
    // caller's select must match regardless of case, or the second read misses the new row and the
    // result is 0.
    const QString select = selHead + n.toLower() + selTail;
    db::RecordsetPtr rs = openForWrite(select);
    if (rs->Eof()) {
        rs.reset();
        exec(insHead + n + insTail);
        rs = openForWrite(select);
    }
    if (rs->Eof()) return 0;
    return rs->value(idColumn).toInt();
}

bool isIdList(const QString& text) {
    // Takes "1, -2,3" but not an empty text, "1,,2" or a trailing comma.
    static const QRegularExpression re(QStringLiteral("^\\s*-?\\d+\\s*(,\\s*-?\\d+\\s*)*$"));
    return re.match(text).hasMatch();
}

WriteUnit::WriteUnit() {
    db::Connection& c = DataConnection();
    // A unit made inside a running transaction joins it: its commit does nothing and its
    // destructor rolls nothing back, so the outcome rests with whoever began the transaction.
    if (!c.InTransaction()) {
        c.BeginTrans();
        m_own = true;
    }
}

WriteUnit::~WriteUnit() {
    if (m_own) {
        try {
            DataConnection().RollbackTrans();
        } catch (...) {
            // A destructor must not throw; a rollback that fails has nothing
            // left to undo, and an error that ended the unit reaches the
            // caller, who shows it.
        }
    }
}

void WriteUnit::commit() {
    if (m_own) {
        // A commit that fails leaves the unit owning its transaction, so
        // that the destructor rolls it back.
        DataConnection().CommitTrans();
        m_own = false;
    }
}

} // namespace cv::ledger
