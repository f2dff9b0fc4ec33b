#include "platform/db/EngineImpl.h"

#include <algorithm>

#include "platform/HeapMemory.h"
#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace cv::db {

using namespace detail;

namespace {
constexpr int kCacheSize = 96;
} // namespace

// ---------------------------------------------------------------- memory

namespace {
// The engine's own allocation routines, which it keeps using: the wrapper
// only has the room the heap grew into for its pages, and the large blocks
// it takes for a sort or a long result, backed by huge pages and readied
// on another core as the engine fills them.
sqlite3_mem_methods g_engineMemory;

void* engineMalloc(int bytes) {
    void* p = g_engineMemory.xMalloc(bytes);
    adviseHeapGrowth();
    prepareLargeBlock(p, size_t(std::max(bytes, 0)));
    return p;
}

void* engineRealloc(void* p, int bytes) {
    void* q = g_engineMemory.xRealloc(p, bytes);
    adviseHeapGrowth();
    prepareLargeBlock(q, size_t(std::max(bytes, 0)));
    return q;
}
} // namespace

bool detail::installEngineMemory() {
    // Only before the engine's first use (it refuses the change later).
    static const bool installed = [] {
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_engineMemory) != SQLITE_OK || !g_engineMemory.xMalloc ||
            !g_engineMemory.xRealloc)
            return false;
        sqlite3_mem_methods wrapped = g_engineMemory;
        wrapped.xMalloc = engineMalloc;
        wrapped.xRealloc = engineRealloc;
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &wrapped) == SQLITE_OK;
    }();
    return installed;
}

// ---------------------------------------------------------------- helpers

namespace {
// The engine reads a statement only up to a NUL character: a text that
// holds one would cut the statement (and a pattern in it) short, so it is
// refused whole.
void refuseNul(const QString& sql) {
    if (sql.contains(QChar(0)))
        throw AdoError(adErrUnspecified,
                       QStringLiteral("The text contains a NUL character (code 0), which cannot be stored or searched for."));
}
} // namespace

QString quoteText(const QString& text) {
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString likeEscape(const QString& text) {
    QString e;
    e.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) e += QLatin1Char('\\');
        e += c;
    }
    e.replace(QLatin1Char('\''), QStringLiteral("''"));
    return e;
}

namespace {
// The statement observer; the flag spares the engine the lock while none is set.
std::atomic<bool> g_observed{false};
std::recursive_mutex g_observerLock;
StatementObserver g_observer;

void noteStatement(const QString& sql) {
    if (!g_observed.load(std::memory_order_acquire)) return;
    const std::lock_guard<std::recursive_mutex> hold(g_observerLock);
    if (g_observer) g_observer(sql);
}
} // namespace

StatementObserver setStatementObserver(StatementObserver observer) {
    const std::lock_guard<std::recursive_mutex> hold(g_observerLock);
    StatementObserver previous = std::exchange(g_observer, std::move(observer));
    g_observed.store(bool(g_observer), std::memory_order_release);
    return previous;
}

QString connectionString(const QString& path, const QString& password) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
           QStringLiteral(";Jet OLEDB:Database Password=") + password + QStringLiteral(";");
}

namespace detail {

ConnParts parseConnectionString(const QString& s) {
    ConnParts p;
    // Key=Value pairs separated by ";"; a value may stand in double quotes.
    int i = 0;
    while (i < s.size()) {
        const int eq = s.indexOf(QLatin1Char('='), i);
        if (eq < 0) break;
        const QString key = s.mid(i, eq - i).trimmed();
        int j = eq + 1;
        QString value;
        if (j < s.size() && s.at(j) == QLatin1Char('"')) {
            const int close = s.indexOf(QLatin1Char('"'), j + 1);
            value = s.mid(j + 1, (close < 0 ? s.size() : close) - j - 1);
            j = close < 0 ? s.size() : close + 1;
            const int semi = s.indexOf(QLatin1Char(';'), j);
            j = semi < 0 ? s.size() : semi + 1;
        } else {
            const int semi = s.indexOf(QLatin1Char(';'), j);
            value = s.mid(j, (semi < 0 ? s.size() : semi) - j);
            j = semi < 0 ? s.size() : semi + 1;
        }
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) p.path = value.trimmed();
        else if (key.compare(QLatin1String("Jet OLEDB:Database Password"), Qt::CaseInsensitive) == 0) p.password = value;
        i = j;
    }
    p.path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

static bool writable(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return false;
    // The permission bits count even for a user who may write anyway.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::access(native.constData(), W_OK) == 0;
}

static QString badFormat(const QString& path) {
    return QStringLiteral("Unrecognized database format '%1'. The file is not a data file, or it is damaged or incomplete.")
        .arg(QDir::toNativeSeparators(path));
}

static const QByteArray& plainHeader() {
    static const QByteArray header("SQLite format 3\0", 16);
    return header;
}

sqlite3* openDataFile(const QString& path, const QString& password, bool checkWritable) {
    if (path.isEmpty()) throw AdoError(adErrUnspecified, QStringLiteral("No data file was named in the connection string."));
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists())
        throw AdoError(adErrPathNotFound,
                       QStringLiteral("'%1' is not a valid path. Make sure that the path name is spelled correctly.")
                           .arg(QDir::toNativeSeparators(fi.absolutePath())));
    if (!fi.exists()) throw AdoError(adErrUnspecified, QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(path)));
    if (fi.isDir()) throw AdoError(adErrUnspecified, badFormat(path));
    // Read first, without blocking (a pipe of the name is refused at once):
    // a file that cannot be read is told as such, not as read-only.
    PlainFileHead head;
    QString unreadable;
    if (!readPlainFileHead(path, 16, &head, &unreadable))
        throw AdoError(adErrUnspecified, QStringLiteral("The data file '%1' cannot be read: %2.")
                                             .arg(QDir::toNativeSeparators(path), unreadable));
    if (checkWritable && (!writable(fi.absolutePath()) || !writable(fi.absoluteFilePath())))
        throw AdoError(adErrUnspecified,
                       QStringLiteral("The data file '%1' cannot be opened for changes: the file or its folder is read-only.")
                           .arg(QDir::toNativeSeparators(path)));
    const qint64 size = head.size;
    if (size == 0) throw AdoError(adErrUnspecified, badFormat(path));
    const bool plain = head.bytes == plainHeader();
    // An unencrypted database opens only where no password is given (the
    // source of a compaction that puts one on it): under a password it is
    // no data file, whatever tables it holds.
    if (plain && !password.isEmpty())
        throw AdoError(adErrUnspecified, QStringLiteral("The file '%1' is not a data file: it is a database without a password.")
                                             .arg(QDir::toNativeSeparators(path)));
    if (!plain && (size < 1024 || size % 1024 != 0)) throw AdoError(adErrUnspecified, badFormat(path));
    // An encrypted file begins with its random salt: sixteen zero bytes
    // there (a file of zeros, a file cut to size) are no data file's.
    if (!plain && head.bytes.count('\0') == head.bytes.size()) throw AdoError(adErrUnspecified, badFormat(path));

    sqlite3* db = nullptr;
    // CREATE lets ATTACH make a new file; the data file itself exists (checked above).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    installEngineMemory();
    int rc = sqlite3_open_v2(QFile::encodeName(fi.absoluteFilePath()).constData(), &db, flags, nullptr);
    auto bail = [&](long number, const QString& text) {
        sqlite3_close(db);
        throw AdoError(number, text);
    };
    if (rc != SQLITE_OK) bail(adErrUnspecified, QStringLiteral("The data file '%1' cannot be opened.").arg(QDir::toNativeSeparators(path)));
    sqlite3_extended_result_codes(db, 0);
    // Another program's write holds the file for a moment: wait for it (a
    // few seconds) rather than fail, from the first read on.
    sqlite3_busy_timeout(db, kOwnBusyWaitMs);
    if (!plain && !password.isEmpty()) {
        // Passphrase form, so the sqlcipher shell opens the file with the same text.
        const QByteArray pragma = (QStringLiteral("PRAGMA key = ") + quoteText(password)).toUtf8();
        if (sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            bail(adErrUnspecified, QStringLiteral("The database password could not be applied."));
    }
    // The probe, the page count and the file's size are read as one state,
    // inside one read transaction: another program's commit waits for its
    // lock to go, so a file that grew meanwhile is never taken for a cut one.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Probe read: a refused key shows here.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_NOTADB) {
        if (plain) bail(adErrUnspecified, badFormat(path));
        bail(adErrPasswordRefused, QStringLiteral("Not a valid password."));
    }
    if (rc == SQLITE_CORRUPT) bail(adErrUnspecified, badFormat(path));
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        bail(adErrUnspecified, QStringLiteral("The data file '%1' is in use by another program and cannot be opened now. "
                                              "Try again in a moment.").arg(QDir::toNativeSeparators(path)));
    if (rc != SQLITE_OK) bail(adErrUnspecified, QString::fromUtf8(sqlite3_errmsg(db)));
    // A file shorter than its pages is incomplete.
    long long pages = 0, pageSize = 0;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            pages = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            pageSize = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    struct stat now {};
    const qint64 sizeNow = ::stat(QFile::encodeName(fi.absoluteFilePath()).constData(), &now) == 0 ? qint64(now.st_size) : size;
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (pages * pageSize > sizeNow) bail(adErrUnspecified, badFormat(path));
    // Every page read from the file is decrypted and checked: the cache keeps
    // up to 256 MB of them (taken as pages are read, so a household's file
    // uses what it holds), enough for the whole of a million-transaction
    // file. A smaller cache is read through in a loop by the per-account
    // walks of the balances and registers, which then decrypt the same pages
    // again for every account, and it makes large groupings spill their sort.
    sqlite3_exec(db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    registerJetFunctions(db);
    return db;
}

namespace {
enum class ColKind { Other, Date, Int, Real };
ColKind colKind(const QString& declType) {
    if (declType.isEmpty()) return ColKind::Other;
    const QString dt = declType.toUpper();
    if (dt.startsWith(QLatin1String("DATETIME"))) return ColKind::Date;
    if (dt.contains(QLatin1String("INT"))) return ColKind::Int;
    if (dt.contains(QLatin1String("DOUB")) || dt.contains(QLatin1String("REAL")) || dt.contains(QLatin1String("FLOA")))
        return ColKind::Real;
    return ColKind::Other;
}
} // namespace

void bindVariant(sqlite3_stmt* stmt, int index, const Variant& v, const QString& declType) {
    const ColKind kind = colKind(declType);
    const bool dateCol = kind == ColKind::Date;
    const bool intCol = kind == ColKind::Int;
    const bool realCol = kind == ColKind::Real;
    auto bindText = [&](const QString& s) {
        const QByteArray b = s.toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
    };
    auto bindDate = [&]() {
        QDate d;
        QTime t;
        if (v.dateParts(&d, &t)) bindText(isoText(d, t));
        else bindText(QString());
    };
    switch (v.kind()) {
    case Variant::Empty:
    case Variant::Null:
        sqlite3_bind_null(stmt, index);
        return;
    case Variant::Long:
        if (dateCol) bindDate();
        else if (realCol) sqlite3_bind_double(stmt, index, v.toDouble());
        else sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case Variant::Double:
        if (intCol) sqlite3_bind_int64(stmt, index, v.toLongLong());
        else if (dateCol) bindDate();
        else sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    case Variant::Bool:
        sqlite3_bind_int(stmt, index, v.toBool() ? -1 : 0);
        return;
    case Variant::Date:
        if (intCol || realCol) sqlite3_bind_double(stmt, index, v.toDouble());
        else bindDate();
        return;
    case Variant::Text: {
        const QString s = v.toString();
        if (dateCol) {
            if (s.trimmed().isEmpty()) {
                sqlite3_bind_null(stmt, index);
                return;
            }
            QDate d;
            QTime t;
            if (v.dateParts(&d, &t)) {
                bindText(isoText(d, t));
                return;
            }
            throw AdoError(adErrUnspecified, QStringLiteral("Data type mismatch in criteria expression."));
        }
        if (intCol || realCol) {
            if (s.trimmed().isEmpty()) {
                sqlite3_bind_null(stmt, index);
                return;
            }
            double d = 0;
            if (!parseNumber(s, &d)) throw AdoError(adErrUnspecified, QStringLiteral("Data type mismatch in criteria expression."));
            if (intCol) sqlite3_bind_int64(stmt, index, Variant(d).toLongLong());
            else sqlite3_bind_double(stmt, index, d);
            return;
        }
        bindText(s);
        return;
    }
    }
}

Variant columnVariant(sqlite3_stmt* stmt, int i, const QString& declType) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return Variant::null();
    case SQLITE_INTEGER:
        return Variant(static_cast<long long>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(stmt, i));
    default: {
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
        // DATETIME columns, and computed columns holding ISO dates, read as dates.
        if (declType.isEmpty() || declType.startsWith(QLatin1String("DATETIME"), Qt::CaseInsensitive)) {
            QDate d;
            QTime t;
            if (parseIso(s, &d, &t)) return Variant(QDateTime(d, t, Qt::UTC));
        }
        return Variant(s);
    }
    }
}

} // namespace detail

// ---------------------------------------------------------------- Impl

Connection::Impl::~Impl() { close(); }

void Connection::Impl::finalizeAll() {
    for (sqlite3_stmt* st : std::as_const(cache)) sqlite3_finalize(st);
    cache.clear();
}

void Connection::Impl::close() {
    if (!db) return;
    finalizeAll();
    translations.clear();
    if (transactionLevel > 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionLevel = 0;
    sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
}

QString Connection::Impl::translate(const QString& jet) {
    auto it = translations.constFind(jet);
    if (it != translations.constEnd()) return it.value();
    const QString sql = translateJet(jet);
    if (translations.size() > 512) translations.clear();
    translations.insert(jet, sql);
    return sql;
}

QString Connection::Impl::errorText(int rc) const {
    switch (rc) {
    case SQLITE_FULL:
        return QStringLiteral("The disk is full: the change could not be written to the data file.");
    case SQLITE_READONLY:
        // The engine calls a file deleted or replaced under it read-only.
        if (db && sqlite3_extended_errcode(db) == SQLITE_READONLY_DBMOVED)
            return QStringLiteral("The data file has been deleted, moved or replaced by another program while "
                                  "Corvanta had it open: the change could not be written. Close Corvanta and "
                                  "open the data file again.");
        return QStringLiteral("The data file is read-only: the change could not be written.");
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return QStringLiteral("The data file could not be written (%1).").arg(QString::fromUtf8(sqlite3_errstr(rc)));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("The data file is damaged (%1).").arg(QString::fromUtf8(sqlite3_errstr(rc)));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The data file is in use by another program, which did not let go of it within "
                              "a few seconds: the change could not be written. Try again in a moment.");
    default:
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
}

void Connection::Impl::fail(int rc) const { throw AdoError(adErrUnspecified, errorText(rc)); }

sqlite3_stmt* Connection::Impl::prepare(const QString& sql, bool* cached) {
    if (!db) throw AdoError(adErrUnspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    noteStatement(sql);
    *cached = true;
    const auto it = cache.constFind(sql);
    if (it != cache.constEnd()) {
        // Taken out while in use; release puts it back.
        sqlite3_stmt* st = it.value();
        cache.erase(it);
        busy.insert(st, sql);
        return st;
    }
    sqlite3_stmt* st = nullptr;
    refuseNul(sql);
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), utf8.size(), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(rc);
    }
    if (!st) throw AdoError(adErrUnspecified, QStringLiteral("The statement is empty."));
    busy.insert(st, sql);
    return st;
}

void Connection::Impl::release(sqlite3_stmt* stmt, bool cached) {
    if (!stmt) return;
    const QString key = busy.take(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!cached || !db || key.isEmpty() || cache.contains(key)) {
        sqlite3_finalize(stmt);
        return;
    }
    if (cache.size() >= kCacheSize) finalizeAll();
    cache.insert(key, stmt);
}

long Connection::Impl::run(const QString& sql, const std::vector<Variant>* params) {
    if (!db) throw AdoError(adErrUnspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    auto execute = [&](sqlite3_stmt* st, bool cached, int& paramBase) {
        const int n = sqlite3_bind_parameter_count(st);
        if (n > 0 && (!params || paramBase + n > static_cast<int>(params->size()))) {
            release(st, cached);
            throw AdoError(adErrUnspecified, QStringLiteral("No value given for one or more required parameters."));
        }
        try {
            for (int i = 1; i <= n; ++i) bindVariant(st, i, (*params)[static_cast<size_t>(paramBase + i - 1)]);
        } catch (...) {
            release(st, cached);
            throw;
        }
        paramBase += n;
        int rc;
        do {
            rc = sqlite3_step(st);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            const int code = sqlite3_errcode(db);
            const QString text = errorText(code != SQLITE_OK ? code : rc);
            release(st, cached);
            throw AdoError(adErrUnspecified, text);
        }
        const long changes = sqlite3_changes(db);
        release(st, cached);
        return changes;
    };
    int paramBase = 0;
    // A statement met before runs from the cache.
    if (cache.contains(sql)) {
        bool cached = false;
        sqlite3_stmt* st = prepare(sql, &cached);
        return execute(st, cached, paramBase);
    }
    refuseNul(sql);
    const QByteArray utf8 = sql.toUtf8();
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    long changes = 0;
    while (p < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, p, static_cast<int>(end - p), &st, &tail);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            fail(rc);
        }
        if (!st) {
            p = tail;
            continue;
        }
        if (g_observed.load(std::memory_order_acquire)) noteStatement(QString::fromUtf8(p, int((tail ? tail : end) - p)).trimmed());
        // Only a text that is one statement is kept (the text is the key).
        const bool whole = p == utf8.constData() && (!tail || QByteArray(tail).trimmed().isEmpty());
        busy.insert(st, whole ? sql : QString());
        changes = execute(st, whole, paramBase);
        p = tail;
    }
    return changes;
}

// The engine's own indexes for the look-ups the program makes (account
// registers by date, balances, rows of a payee, category, transaction).
// Made with the table; a column that is not there just gets no index.
// The transactions index also holds the columns the balance sums read, so
// that a balance is summed from the index without visiting the rows; the
// second one does the same for the holdings of investment payees (shares by
// payee and account, with the action that signs them and the status).
namespace {
struct LookupIndex {
    const char* table;      // lower case
    const char* columns;
    // A table without all those columns gets this one instead (or nullptr);
    // it is also the index that files made before had.
    const char* fallback;
};
constexpr LookupIndex kLookupIndexes[] = {
    {"tbltransactions", "AccountID, [Date], AllocatedItem, CategoryID, Amount", "AccountID, [Date]"},
    {"tbltransactions", "PayeeID, AccountID, [Action], Shares, BankChk, BankRec", nullptr},
    {"tblschedule", "AccountID", nullptr},
    {"tblhistory", "PayeeID, [Date]", nullptr},
    {"tblkeywordlink", "TransactionID", nullptr},
    {"tblattachments", "TransactionID", nullptr},
};

QString lookupIndexName(const QString& table, const QString& columns) {
    return QStringLiteral("cv_") + table + QLatin1Char('_') + QString(columns).remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
}
} // namespace

void Connection::Impl::addLookupIndexes(const QString& table) {
    for (const LookupIndex& ix : kLookupIndexes) {
        if (table.compare(QLatin1String(ix.table), Qt::CaseInsensitive) != 0) continue;
        for (const char* columns : {ix.columns, ix.fallback}) {
            if (!columns) break;
            const QString cols = QLatin1String(columns);
            const QByteArray sql = QStringLiteral("CREATE INDEX IF NOT EXISTS [%1] ON [%2] (%3)")
                                       .arg(lookupIndexName(table, cols), table, cols)
                                       .toUtf8();
            if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) break;
        }
    }
}

// Files made before an engine index grew, or before it was added, get the
// current one (in place of the narrower one) when they are opened. All or
// nothing; a file that is busy, or whose table lacks a column, keeps what it
// has: the indexes only make look-ups faster.
void Connection::Impl::updateLookupIndexes() {
    for (const LookupIndex& ix : kLookupIndexes) {
        QString table;
        bool hasCurrent = false;
        {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = ?1", -1, &st,
                                   nullptr) != SQLITE_OK) {
                sqlite3_finalize(st);
                return;
            }
            sqlite3_bind_text(st, 1, ix.table, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW)
                table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        if (table.isEmpty()) continue;
        const QString cols = QLatin1String(ix.columns);
        const QString current = lookupIndexName(table, cols);
        const QString old = ix.fallback ? lookupIndexName(table, QLatin1String(ix.fallback)) : current;
        bool hasOld = false;
        {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT lower(name) FROM sqlite_master WHERE type = 'index' AND lower(name) IN (lower(?1), lower(?2))",
                                   -1, &st, nullptr) != SQLITE_OK) {
                sqlite3_finalize(st);
                return;
            }
            const QByteArray a = current.toUtf8(), b = old.toUtf8();
            sqlite3_bind_text(st, 1, a.constData(), a.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, b.constData(), b.size(), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                if (name == current.toLower()) hasCurrent = true;
                else hasOld = true;
            }
            sqlite3_finalize(st);
        }
        if (hasCurrent && !hasOld) continue;
        const QString drop = ix.fallback ? QStringLiteral(" DROP INDEX IF EXISTS [%1];").arg(old) : QString();
        const QByteArray sql = QStringLiteral("BEGIN; CREATE INDEX IF NOT EXISTS [%1] ON [%2] (%3);%4 COMMIT;")
                                   .arg(current, table, cols, drop)
                                   .toUtf8();
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------- unencrypted files

bool JetEngine::PlainTables(const QString& path, QStringList* tables) {
    tables->clear();
    PlainFileHead head;
    if (!readPlainFileHead(path, 16, &head) || head.bytes != plainHeader()) return false;
    // Opened as an unchanging file: no journal is rolled back, no lock or
    // side file is made, nothing of another program's file is touched.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
    sqlite3* db = nullptr;
    installEngineMemory();
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                *tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return true;
}

// ---------------------------------------------------------------- Connection

Connection::Connection() : d(std::make_unique<Impl>()) {}
Connection::~Connection() = default;

void Connection::Open(const QString& connectionString, const QString&, const QString&, int) {
    if (d->db) throw AdoError(adErrUnspecified, QStringLiteral("Operation is not allowed when the object is open."));
    const ConnParts parts = parseConnectionString(connectionString);
    d->db = openDataFile(parts.path, parts.password, true);
    d->updateLookupIndexes();
    d->connectionString = connectionString;
    d->path = QFileInfo(parts.path).absoluteFilePath();
    d->transactionLevel = 0;
}

void Connection::Execute(const QString& sql, long* recordsAffected, int) {
    if (!d->db) throw AdoError(adErrUnspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    const DdlPlan plan = planDdl(sql);
    long n = 0;
    switch (plan.kind) {
    case DdlPlan::NotDdl:
        n = d->run(d->translate(sql));
        break;
    case DdlPlan::Plain:
        d->finalizeAll();
        d->run(plan.sql);
        if (!plan.table.isEmpty()) d->addLookupIndexes(plan.table);
        break;
    case DdlPlan::AlterColumn:
    case DdlPlan::DropColumn:
        d->finalizeAll();
        d->rebuildTable(plan);
        break;
    }
    if (recordsAffected) *recordsAffected = n;
}

void Connection::Execute(const QString& sql, const std::vector<Variant>& params, long* recordsAffected) {
    if (!d->db) throw AdoError(adErrUnspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    const long n = d->run(d->translate(sql), &params);
    if (recordsAffected) *recordsAffected = n;
}

int Connection::State() const { return d->db ? adStateOpen : adStateClosed; }

void Connection::Close() {
    if (!d->db) throw AdoError(adErrUnspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    d->close();
}

QString Connection::ConnectionString() const { return d->connectionString; }

void Connection::BeginTrans() {
    if (!d->db) throw AdoError(adErrUnspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    if (d->transactionLevel == 0) d->run(QStringLiteral("BEGIN"));
    else d->run(QStringLiteral("SAVEPOINT cv_level_%1").arg(d->transactionLevel));
    ++d->transactionLevel;
}

void Connection::CommitTrans() {
    if (d->transactionLevel == 0) throw AdoError(adErrUnspecified, QStringLiteral("No transaction is active."));
    if (d->transactionLevel == 1) d->run(QStringLiteral("COMMIT"));
    else d->run(QStringLiteral("RELEASE SAVEPOINT cv_level_%1").arg(d->transactionLevel - 1));
    --d->transactionLevel;
}

void Connection::DropLookupIndexes(const QString& table) {
    if (!d->db) throw AdoError(adErrUnspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    for (const LookupIndex& ix : kLookupIndexes) {
        if (table.compare(QLatin1String(ix.table), Qt::CaseInsensitive) != 0) continue;
        d->run(QStringLiteral("DROP INDEX IF EXISTS [%1]").arg(lookupIndexName(table, QLatin1String(ix.columns))));
    }
}

void Connection::AddLookupIndexes(const QString& table) {
    if (!d->db) throw AdoError(adErrUnspecified, QStringLiteral("Operation is not allowed when the object is closed."));
    for (const LookupIndex& ix : kLookupIndexes) {
        if (table.compare(QLatin1String(ix.table), Qt::CaseInsensitive) != 0) continue;
        d->run(QStringLiteral("CREATE INDEX IF NOT EXISTS [%1] ON [%2] (%3)")
                   .arg(lookupIndexName(table, QLatin1String(ix.columns)), table, QLatin1String(ix.columns)));
    }
}

void Connection::RollbackTrans() {
    if (d->transactionLevel == 0) throw AdoError(adErrUnspecified, QStringLiteral("No transaction is active."));
    if (d->db && sqlite3_get_autocommit(d->db)) {
        // The engine has already rolled the whole transaction back (a full
        // disk, an I/O error, a trigger's RAISE(ROLLBACK)): nothing is left
        // to undo, and the next BeginTrans must start a real one again.
        d->transactionLevel = 0;
        return;
    }
    if (d->transactionLevel == 1) {
        // Statements still stepping would keep the rollback from running.
        for (sqlite3_stmt* st : std::as_const(d->cache)) sqlite3_reset(st);
        d->run(QStringLiteral("ROLLBACK"));
    } else {
        const QString sp = QStringLiteral("cv_level_%1").arg(d->transactionLevel - 1);
        d->run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        d->run(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    }
    --d->transactionLevel;
}

bool Connection::InTransaction() const { return d->transactionLevel > 0; }

QString Connection::filePath() const { return d->path; }

sqlite3* Connection::handle() const { return d->db; }

} // namespace cv::db
