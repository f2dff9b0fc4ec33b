// The forward-only row reader: a prepared statement stepped row by row, its
// columns read in place.
#include <QDate>
#include <QTime>

#include <cstring>
#include <vector>

#include "platform/db/EngineImpl.h"

namespace cv::db {

struct RowReader::Impl {
    Connection::Impl* conn = nullptr;
    std::unique_ptr<StmtHolder> stmt;
    sqlite3_stmt* s = nullptr;
    std::vector<QString> names;
    std::vector<QString> declTypes;
    // Texts of these columns are read as dates when they hold one.
    std::vector<char> dateText;
    // The last date text read from each column and its parts: rows in date
    // order repeat a day many times over, and are not parsed again.
    struct LastDate {
        char bytes[32];
        int length = -1;
        QDate day;
        QTime time;
    };
    std::vector<LastDate> lastDates;
    bool onRow = false;
    bool done = false;

    // The value of a column on the current row. One fetch per read: the
    // type and the value are then read off it without going back to the
    // statement (the connection is used from one thread only).
    sqlite3_value* at(int column) const {
        require(column);
        return sqlite3_column_value(s, column);
    }
    // A current row and a column of it, or the error that says which is missing.
    void require(int column) const {
        if (!onRow || column < 0 || column >= int(names.size())) [[unlikely]]
            noValue();
    }
    [[noreturn]] [[gnu::cold]] [[gnu::noinline]] void noValue() const {
        if (!onRow)
            throw AdoError(adErrNoCurrentRecord,
                           QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                          "Requested operation requires a current record."));
        throw AdoError(adErrItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to "
                                                         "the requested name or ordinal."));
    }
};

RowReader::RowReader(const QString& sql, Connection& connection) : d(std::make_unique<Impl>()) {
    if (connection.State() != adStateOpen)
        throw AdoError(adErrOperationNotAllowed, QStringLiteral("Operation is not allowed when the object is closed."));
    d->conn = connection.impl();
    d->stmt = std::make_unique<StmtHolder>(d->conn, d->conn->translate(sql.trimmed()));
    d->s = d->stmt->get();
    const int n = sqlite3_column_count(d->s);
    for (int i = 0; i < n; ++i) {
        d->names.push_back(QString::fromUtf8(sqlite3_column_name(d->s, i)));
        const char* decl = sqlite3_column_decltype(d->s, i);
        d->declTypes.push_back(decl ? QString::fromUtf8(decl) : QString());
        const QString& t = d->declTypes.back();
        d->dateText.push_back(t.isEmpty() || t.startsWith(QLatin1String("DATETIME"), Qt::CaseInsensitive));
    }
    d->lastDates.resize(size_t(n));
}

RowReader::~RowReader() = default;

bool RowReader::next() {
    if (d->done) return false;
    const int rc = sqlite3_step(d->s);
    if (rc == SQLITE_ROW) {
        d->onRow = true;
        return true;
    }
    d->onRow = false;
    d->done = true;
    if (rc != SQLITE_DONE) d->conn->fail(rc);
    return false;
}

int RowReader::column(const QString& name) const {
    for (size_t i = 0; i < d->names.size(); ++i)
        if (d->names[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    throw AdoError(adErrItemNotFound,
                   QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

int RowReader::columnCount() const { return int(d->names.size()); }

bool RowReader::isNull(int column) const { return sqlite3_value_type(d->at(column)) == SQLITE_NULL; }

Variant RowReader::value(int column) const {
    d->require(column);
    return detail::columnVariant(d->s, column, d->declTypes[size_t(column)]);
}

long long RowReader::integer(int column) const {
    sqlite3_value* v = d->at(column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER: return sqlite3_value_int64(v);
    default: return value(column).toLongLong();
    }
}

double RowReader::number(int column) const {
    sqlite3_value* v = d->at(column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: return value(column).toDouble();
    }
}

QString RowReader::text(int column) const {
    sqlite3_value* v = d->at(column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QString();
    case SQLITE_TEXT:
        // A date text reads as the Recordset writes the date.
        if (!d->dateText[size_t(column)]) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return QString::fromUtf8(p, sqlite3_value_bytes(v));
        }
        [[fallthrough]];
    default: return value(column).toString();
    }
}

QByteArray RowReader::utf8(int column) const {
    sqlite3_value* v = d->at(column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QByteArray();
    case SQLITE_TEXT:
        if (!d->dateText[size_t(column)]) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return QByteArray::fromRawData(p, sqlite3_value_bytes(v));
        }
        [[fallthrough]];
    default: return text(column).toUtf8();
    }
}

bool RowReader::date(int column, QDate* day, QTime* time) const {
    sqlite3_value* v = d->at(column);
    *day = QDate();
    *time = QTime();
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return false;
    if (type == SQLITE_TEXT && d->dateText[size_t(column)]) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int length = sqlite3_value_bytes(v);
        Impl::LastDate& last = d->lastDates[size_t(column)];
        if (length == last.length && std::memcmp(p, last.bytes, size_t(length)) == 0) {
            *day = last.day;
            *time = last.time;
            return true;
        }
        QDate dd;
        QTime tt;
        if (detail::parseIsoBytes(p, length, &dd, &tt)) {
            *day = dd;
            *time = tt;
            if (length <= int(sizeof last.bytes)) {
                std::memcpy(last.bytes, p, size_t(length));
                last.length = length;
                last.day = dd;
                last.time = tt;
            }
            return true;
        }
    }
    QDate dd;
    QTime tt;
    if (!value(column).dateParts(&dd, &tt) || !dd.isValid()) return false;
    *day = dd;
    *time = tt;
    return true;
}

} // namespace cv::db
