// Catalog (create a data file, list tables and columns), the table rebuild
// behind ALTER COLUMN and DROP COLUMN, and the compaction into a new file.
#include "platform/db/EngineImpl.h"

#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace cv::db {

using namespace detail;

namespace {

// Quotes a name as an SQL identifier. A quote inside it is doubled, so a"b becomes "a""b" and
// cannot end the identifier early.
QString dq(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// Runs one statement with text parameters and returns the first column of each row.
QStringList queryColumn(sqlite3* db, const QString& sql, const QStringList& params = {}) {
    // Every path below finalizes the statement before throwing, because nothing else owns it.
    // After a failed prepare the pointer is null, which sqlite3_finalize accepts.
    sqlite3_stmt* s = nullptr;
    const QByteArray u = sql.toUtf8();
    QStringList out;
    int rc = sqlite3_prepare_v2(db, u.constData(), u.size(), &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        throw AdoError(adErrUnspecified, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it take its own copy,
    // since the byte array dies at the end of each pass.
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray b = params[i].toUtf8();
        sqlite3_bind_text(s, i + 1, b.constData(), b.size(), SQLITE_TRANSIENT);
    }
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        // An SQL NULL is kept as a null string, so the list still has one entry per row. Callers
        // that use value(0) get a null string for no row as well.
        out << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString());
    }
    // The message is copied before the finalize, while it still belongs to the last step.
    const QString err = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) throw AdoError(adErrUnspecified, err);
    return out;
}

// Runs SQL that needs no result; rows it yields are dropped, which is why a SELECT called for its
// effect can go through here too. SQLite allocates the error text, so it is copied and then freed
// with sqlite3_free before the throw.
void exec(sqlite3* db, const QString& sql) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        const QString text = msg ? QString::fromUtf8(msg) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(msg);
        throw AdoError(adErrUnspecified, text);
    }
}

// Maps a declared type to an ADO type by its text; the order of the tests decides when several
// would match. The length is stored only for the final text case: VARCHAR(50) gives adVarWChar
// with size 50, while INTEGER(4) gives adInteger with size 0. An empty or unknown type counts as
// text of size 0.
int columnType(const QString& declType, int* size) {
    const QString t = declType.toUpper();
    *size = 0;
    static const QRegularExpression sz(QStringLiteral("\\((\\d+)\\)"));
    const auto m = sz.match(t);
    if (t.startsWith(QLatin1String("DATETIME"))) return adDate;
    if (t.startsWith(QLatin1String("BOOLEAN"))) return adBoolean;
    if (t.contains(QLatin1String("INT"))) return adInteger;
    if (t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))) return adDouble;
    if (t.startsWith(QLatin1String("MEMO"))) return adLongVarWChar;
    if (m.hasMatch()) *size = m.captured(1).toInt();
    return adVarWChar;
}

} // namespace

// ---------------------------------------------------------------- rebuild

void Connection::Impl::rebuildTable(const DdlPlan& plan) {
    // The rebuild edits the text of the stored CREATE TABLE, makes a second table from it, copies
    // the rows, drops the old table and gives the new one its name. Everything that can be refused
    // is checked before the savepoint opens, so a refusal leaves the database untouched.
    const QStringList found = queryColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"), {plan.table});
    if (found.isEmpty())
        throw AdoError(adErrUnspecified, QStringLiteral("Cannot find the input table '%1'.").arg(plan.table));
    // From here on the stored spelling is used: the later look-ups compare names with a plain =,
    // which is case-sensitive, unlike the lower() match above.
    const QString table = found.first();
    const QString createSql = queryColumn(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).value(0);
    const int open = createSql.indexOf(QLatin1Char('('));
    // The last closing parenthesis is taken, not the first, because a type such as VARCHAR(50) has
    // its own pair inside the list.
    const int close = createSql.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) throw AdoError(adErrUnspecified, QStringLiteral("The table '%1' cannot be changed.").arg(table));
    QStringList defs = splitTopLevel(createSql.mid(open + 1, close - open - 1));
    const QString column = unquoteName(plan.column);

    // Takes the column name from the front of a definition. For "[Unit Price] DOUBLE" the closing
    // bracket is at 11, so mid(1, 10) gives "Unit Price". An unquoted name ends at the first white
    // space.
    auto defName = [](const QString& def) {
        const QString d = def.trimmed();
        if (d.startsWith(QLatin1Char('[')) || d.startsWith(QLatin1Char('"')) || d.startsWith(QLatin1Char('`'))) {
            const QChar closeCh = d.startsWith(QLatin1Char('[')) ? QLatin1Char(']') : d.at(0);
            return d.mid(1, d.indexOf(closeCh, 1) - 1);
        }
        return d.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    };
    // Tells table constraints from columns by their first word. The \b keeps a column named
    // CheckDate from passing for a CHECK, and a bracketed [Check] does not match because it starts
    // with the bracket.
    auto isConstraint = [](const QString& def) {
        static const QRegularExpression re(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\\b"), QRegularExpression::CaseInsensitiveOption);
        return re.match(def.trimmed()).hasMatch();
    };

    // Index into defs, where constraints are counted too, so it is not a position in keptColumns.
    // It stays -1 when no definition bears the name.
    int at = -1;
    QStringList keptColumns; // columns copied across
    for (int i = 0; i < defs.size(); ++i) {
        if (isConstraint(defs[i])) continue;
        const QString n = defName(defs[i]);
        if (n.compare(column, Qt::CaseInsensitive) == 0) at = i;
        else keptColumns << n;
    }
    if (at < 0)
        throw AdoError(adErrUnspecified, QStringLiteral("The field '%1' does not exist in table '%2'.").arg(column, table));
    const QString realColumn = defName(defs[at]);
    // Read now because dropping the old table drops its indexes with it. Those SQLite makes itself
    // for UNIQUE or PRIMARY KEY have no SQL text and are left out; the new CREATE TABLE brings
    // them back.
    QStringList indexSql = queryColumn(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY name"), {table});
    // Must keep the same filter and ORDER BY as the query above: the drop branch pairs the two
    // lists by position.
    const QStringList indexNames = queryColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL ORDER BY name"), {table});

    if (plan.kind == DdlPlan::DropColumn) {
        if (defs[at].contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive))
            throw AdoError(adErrUnspecified, QStringLiteral("Cannot delete the field '%1': it is the table's key.").arg(realColumn));
        // An index using the column is either left out of this list, and so vanishes with the old
        // table, or stops the whole change.
        QStringList keptIndexes;
        for (int i = 0; i < indexSql.size(); ++i) {
            const QString& ix = indexSql[i];
            // Only the text from the last opening parenthesis on is searched, so a column name
            // that also occurs in the index or table name does not count.
            const QString cols = ix.mid(ix.lastIndexOf(QLatin1Char('(')));
            // The name must stand whole, either in brackets or between separators. For Date, the
            // list "([Id], [Date])" matches by the first test and "(Id, Date)" by the second,
            // while "(DateEnd)" matches neither.
            const bool uses = cols.contains(QLatin1Char('[') + realColumn + QLatin1Char(']'), Qt::CaseInsensitive) ||
                              cols.contains(QRegularExpression(QStringLiteral("[(,\\s\"]%1[),\\s\"]").arg(QRegularExpression::escape(realColumn)), QRegularExpression::CaseInsensitiveOption));
            if (!uses) keptIndexes << ix;
            // The engine's own look-up indexes go with the column; the program's refuse it.
            else if (!indexNames.value(i).startsWith(QLatin1String("cv_")))
                throw AdoError(adErrUnspecified, QStringLiteral("Cannot delete the field '%1': it is part of an index.").arg(realColumn));
        }
        indexSql = keptIndexes;
        // A table constraint that still named the dropped column would make the CREATE TABLE below
        // fail, so this is refused here with a clearer message.
        for (const QString& d : defs)
            if (isConstraint(d) && d.contains(realColumn, Qt::CaseInsensitive))
                throw AdoError(adErrUnspecified, QStringLiteral("Cannot delete the field '%1': it is part of a key.").arg(realColumn));
        // The column is already absent from keptColumns, since the loop above did not add it, so
        // its values are not copied either.
        defs.removeAt(at);
    } else {
        if (defs[at].contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive))
            throw AdoError(adErrUnspecified, QStringLiteral("Cannot change the field '%1': it is the table's key.").arg(realColumn));
        // The new definition keeps the column's own spelling.
        QString def = plan.columnDef;
        const QString newName = defName(def);
        // Puts the stored name in front of whatever follows the name in the new definition. With
        // "[qty] DOUBLE" and a stored Qty, the name is found at 1, its length is 3 and the bracket
        // adds 1, so mid(5) leaves " DOUBLE" and the result is "[Qty] DOUBLE".
        def = QLatin1Char('[') + realColumn + QLatin1Char(']') + def.mid(def.indexOf(newName) + newName.size() + (def.startsWith(QLatin1Char('[')) ? 1 : 0));
        defs[at] = def;
        // The changed column comes last in this list whatever its place in the table. That does no
        // harm, because the copy names its columns on both sides.
        keptColumns << realColumn;
    }

    QStringList quoted;
    for (const QString& c : keptColumns) quoted << dq(c);
    const QString cols = quoted.join(QStringLiteral(", "));
    const QString temp = QStringLiteral("cv_rebuild_") + table;

    QString seq;
    // SQLite creates sqlite_sequence only when the first AUTOINCREMENT table is made. Without this
    // test, a query on it would throw in a database that has none.
    bool hasSequence = !queryColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'sqlite_sequence'")).isEmpty();
    // Saved before the drop, which deletes the table's counter row. It stays empty for a table
    // without a counter, and the restore below is then skipped.
    if (hasSequence) seq = queryColumn(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table}).value(0);

    // Comes before the rebuild because SQLite refuses to drop a table while a statement on the
    // same connection is still reading.
    finalizeAll();
    // A savepoint also works inside a transaction the program already has open, where BEGIN would
    // fail. With none open, the RELEASE commits the rebuild.
    exec(db, QStringLiteral("SAVEPOINT cv_rebuild"));
    try {
        exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(dq(temp), defs.join(QStringLiteral(", "))));
        exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(dq(temp), cols, dq(table)));
        exec(db, QStringLiteral("DROP TABLE %1").arg(dq(table)));
        // The rename has to follow the drop, as the old name is taken until then.
        exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(dq(temp), dq(table)));
        // The saved index SQL names the table by its final name and reuses the old index names, so
        // it can run only after both the drop and the rename.
        for (const QString& ix : indexSql) exec(db, ix);
        if (!seq.isEmpty()) {
            bool ok = false;
            const long long n = seq.toLongLong(&ok);
            if (ok) {
                exec(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(QString(table).replace(QLatin1Char('\''), QStringLiteral("''"))));
                // Copying the rows sets the counter only to the highest id still present. If it
                // stood at 57 and the highest row left is 40, max(57, 40) keeps 57 and the next
                // row gets 58, so ids of deleted rows are not given out again.
                exec(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%1', max(%2, (SELECT ifnull(max(_rowid_), 0) FROM %3)))")
                             .arg(QString(table).replace(QLatin1Char('\''), QStringLiteral("''")))
                             .arg(n)
                             .arg(dq(table)));
            }
        }
        exec(db, QStringLiteral("RELEASE cv_rebuild"));
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE is needed as
        // well. Both call sqlite3_exec directly: exec could throw here and replace the error being
        // passed on.
        sqlite3_exec(db, "ROLLBACK TO cv_rebuild", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE cv_rebuild", nullptr, nullptr, nullptr);
        throw;
    }
}

// ---------------------------------------------------------------- Catalog

const CatalogColumn* CatalogTable::Columns(const QString& name) const {
    // The pointer leads into this table's own list and is valid only as long as that list is
    // unchanged. A name not found gives null, so callers must test it.
    for (const CatalogColumn& c : columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

namespace {

// Writes a new database's first page into the empty file at `path`,
// encrypted from the start; the file is removed when it cannot be.
void writeFirstPage(const QString& path, const ConnParts& parts) {
    // Callers must first make sure that the file at the path is new or empty, since a failure here
    // deletes it.
    sqlite3* db = nullptr;
    const QByteArray native = QFile::encodeName(path);
    installEngineMemory();
    int rc = sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (ok && !parts.password.isEmpty())
        ok = sqlite3_exec(db, (QStringLiteral("PRAGMA key = ") + quoteText(parts.password)).toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Writing the header makes the file (encrypted from its first page).
    if (ok) ok = sqlite3_exec(db, "PRAGMA application_id = 1129730644", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Read before the close, which ends the handle's life. A failed open can still hand back a
    // handle, so the close runs in either case.
    const QString err = ok ? QString() : QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    if (!ok) {
        QFile::remove(path);
        throw AdoError(adErrUnspecified, QStringLiteral("The data file '%1' could not be created (%2).").arg(QDir::toNativeSeparators(parts.path), err));
    }
}

// Whether `path` is an empty plain file (a link to one is not).
bool isEmptyPlainFile(const QString& path) {
    // lstat looks at the path itself, where stat would follow a link and describe its target. A
    // missing file makes the call fail and so gives false.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// Makes the checks both ways of creating a file share and fills in info for them. Whether the file
// itself may exist is left to the callers, which need opposite answers.
ConnParts newFileParts(const QString& connectionString, QFileInfo* info) {
    ConnParts parts = parseConnectionString(connectionString);
    if (parts.path.isEmpty()) throw AdoError(adErrUnspecified, QStringLiteral("No data file was named in the connection string."));
    *info = QFileInfo(parts.path);
    // SQLite creates a missing file but not a missing folder.
    if (!info->absoluteDir().exists())
        throw AdoError(adErrPathNotFound, QStringLiteral("'%1' is not a valid path. Make sure that the path name is spelled correctly.")
                                              .arg(QDir::toNativeSeparators(info->absolutePath())));
    return parts;
}

} // namespace

void Catalog::Create(const QString& connectionString) {
    QFileInfo fi;
    const ConnParts parts = newFileParts(connectionString, &fi);
    // This test also protects an existing database from the clean-up in writeFirstPage, which
    // removes the file on failure.
    if (fi.exists()) throw AdoError(adErrUnspecified, QStringLiteral("Database '%1' already exists.").arg(QDir::toNativeSeparators(parts.path)));
    // The engine would create the file under the umask (often readable by
    // every user); created empty and owner-only first, it keeps that mode.
    QString createError;
    if (!createOwnerOnlyFile(fi.absoluteFilePath(), &createError))
        throw AdoError(adErrUnspecified, QStringLiteral("The data file '%1' could not be created (%2).").arg(QDir::toNativeSeparators(parts.path), createError));
    writeFirstPage(fi.absoluteFilePath(), parts);
}

// Serves callers that have already made the file themselves. If writing the first page fails,
// their file is removed too.
void Catalog::CreateInEmptyFile(const QString& connectionString) {
    QFileInfo fi;
    const ConnParts parts = newFileParts(connectionString, &fi);
    // Only the empty plain file the caller made: never a file with content
    // or one reached through a link.
    if (!isEmptyPlainFile(fi.absoluteFilePath()))
        throw AdoError(adErrUnspecified, QStringLiteral("The data file '%1' could not be created: it is not an empty file made for it.")
                                             .arg(QDir::toNativeSeparators(parts.path)));
    writeFirstPage(fi.absoluteFilePath(), parts);
}

void Catalog::setActiveConnection(Connection& connection) {
    // The tables are a snapshot: later changes to the schema show only after another call.
    // Clearing first means that a closed connection leaves an empty list, not the previous one,
    // and ends the life of pointers handed out by Tables.
    m_tables.clear();
    sqlite3* db = connection.handle();
    if (!db) throw AdoError(adErrOperationNotAllowed, QStringLiteral("Operation is not allowed when the object is closed."));
    // The prefix is compared literally with substr; in a LIKE pattern the underscore would match
    // any character.
    const QStringList names = queryColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
    for (const QString& name : names) {
        CatalogTable t;
        t.Name = name;
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = (QStringLiteral("PRAGMA table_info(") + dq(name) + QLatin1Char(')')).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                CatalogColumn c;
                c.Name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
                const unsigned char* type = sqlite3_column_text(s, 2);
                c.Type = columnType(type ? QString::fromUtf8(reinterpret_cast<const char*>(type)) : QString(), &c.DefinedSize);
                t.columns.push_back(c);
            }
        }
        sqlite3_finalize(s);
        m_tables.push_back(std::move(t));
    }
}

const CatalogTable* Catalog::Tables(const QString& name) const {
    // The result points into m_tables and is valid until the next setActiveConnection; null means
    // no such table.
    for (const CatalogTable& t : m_tables)
        if (t.Name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// ---------------------------------------------------------------- JetEngine

namespace {
// Called by CompactDatabase between counting and copying, while the read lock is held. Empty
// unless a test sets it.
std::function<void()> g_compactionCounted;
} // namespace

void setCompactionCountedHookForTesting(std::function<void()> hook) { g_compactionCounted = std::move(hook); }

void JetEngine::CheckDatabase(const QString& connection) {
    const ConnParts parts = parseConnectionString(connection);
    // There is no result to return: an exception out of openDataFile is the only sign that the
    // file cannot be used.
    sqlite3_close_v2(openDataFile(parts.path, parts.password, false /*checkWritable*/));
}

void JetEngine::CompactDatabase(const QString& sourceConnection, const QString& destConnection, bool intoEmptyFile) {
    // Works in three stages: check the destination, copy through an attached database, then reopen
    // the copy and compare it with the counts. A failure after the destination has been accepted
    // and created removes it, so a normal return is the one sign of a complete copy.
    const ConnParts src = parseConnectionString(sourceConnection);
    const ConnParts dst = parseConnectionString(destConnection);
    const QFileInfo dfi(dst.path);
    if (dst.path.isEmpty()) throw AdoError(adErrUnspecified, QStringLiteral("No destination was named for the compaction."));
    if (!dfi.absoluteDir().exists())
        throw AdoError(adErrPathNotFound, QStringLiteral("'%1' is not a valid path. Make sure that the path name is spelled correctly.")
                                              .arg(QDir::toNativeSeparators(dfi.absolutePath())));
    if (!intoEmptyFile && dfi.exists())
        throw AdoError(adErrUnspecified, QStringLiteral("Database '%1' already exists.").arg(QDir::toNativeSeparators(dst.path)));
    if (intoEmptyFile && !isEmptyPlainFile(dfi.absoluteFilePath()))
        throw AdoError(adErrUnspecified, QStringLiteral("The data file could not be compacted: %1 is not an empty file made for the copy.")
                                             .arg(QDir::toNativeSeparators(dst.path)));
    // Both paths are made absolute so that a relative and a full spelling of the same file compare
    // equal.
    if (QFileInfo(src.path).absoluteFilePath() == dfi.absoluteFilePath())
        throw AdoError(adErrUnspecified, QStringLiteral("The compacted copy cannot replace its source."));

    // Opened before the destination is created, so a source that cannot be opened leaves no new
    // file behind.
    sqlite3* db = openDataFile(src.path, src.password, false /*checkWritable*/);
    const QString target = dfi.absoluteFilePath();
    // The copy is the user's alone from its first byte (see Catalog::Create).
    QString createError;
    if (!intoEmptyFile && !createOwnerOnlyFile(target, &createError)) {
        // The handle is a plain pointer and has to be closed by hand on each way out. This error
        // does not go through failed, which would remove whatever is at the target path.
        sqlite3_close_v2(db);
        throw AdoError(adErrUnspecified, QStringLiteral("The data file could not be compacted: %1").arg(createError));
    }
    // Removes the target and returns the error for the caller to throw. The checks above make this
    // deletion acceptable: the path was either free or held an empty file.
    auto failed = [&](const QString& why) {
        QFile::remove(target);
        return AdoError(adErrUnspecified, QStringLiteral("The data file could not be compacted: %1").arg(why));
    };
    // Table name to row count, kept as the text SQLite returned and compared as text at the end.
    QHash<QString, QString> counts;
    try {
        // The key goes in as a bound value, never as SQL text.
        sqlite3_stmt* s = nullptr;
        const char* attach = "ATTACH DATABASE ? AS cv_compact KEY ?";
        int rc = sqlite3_prepare_v2(db, attach, -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray p = QFile::encodeName(target);
            // The key comes from the destination string, not the source, so the copy may have a
            // different password.
            const QByteArray k = dst.password.toUtf8();
            sqlite3_bind_text(s, 1, p.constData(), p.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, k.constData(), k.size(), SQLITE_TRANSIENT);
            rc = sqlite3_step(s);
        }
        sqlite3_finalize(s);
        // If the prepare failed, rc still holds that error, because the step was skipped.
        if (rc != SQLITE_DONE && rc != SQLITE_OK) throw failed(QStringLiteral("the new file could not be made."));
        try {
            // The rows counted and the rows copied are one committed state
            // of the file, table for table: the read lock is held from the
            // first count to the end of the copy, and another program's
            // commit waits for it (a write it holds is waited for first).
            exec(db, QStringLiteral("BEGIN"));
            // A plain BEGIN takes no lock; this first read does, and the transaction then holds it
            // until the COMMIT.
            const QStringList tables = queryColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'"));
            for (const QString& t : tables) counts.insert(t, queryColumn(db, QStringLiteral("SELECT count(*) FROM ") + dq(t)).value(0));
            // sqlcipher_export does not carry user_version over, so it is read here and set on the
            // copy afterwards.
            const QString userVersion = queryColumn(db, QStringLiteral("PRAGMA user_version")).value(0);
            if (g_compactionCounted) g_compactionCounted();
            // Writes schema and rows afresh into the attached file, so free pages of the source
            // are not carried along.
            exec(db, QStringLiteral("SELECT sqlcipher_export('cv_compact')"));
            exec(db, QStringLiteral("PRAGMA cv_compact.user_version = %1").arg(userVersion.toLongLong()));
            exec(db, QStringLiteral("COMMIT"));
        } catch (const AdoError& e) {
            // Saved before the ROLLBACK, since each further call on the handle overwrites the
            // error code.
            const int code = sqlite3_errcode(db);
            // Only rolls back the copy's half-written rows: the source was read, never written.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "DETACH DATABASE cv_compact", nullptr, nullptr, nullptr);
            throw failed(code == SQLITE_BUSY || code == SQLITE_LOCKED
                             ? QStringLiteral("the data file is being written by another program, which did not let "
                                              "go of it in time. Try again in a moment.")
                             : e.description());
        }
        // DETACH is refused inside a transaction, so it has to wait for the COMMIT, just as it
        // follows the ROLLBACK in the handler above.
        exec(db, QStringLiteral("DETACH DATABASE cv_compact"));
    } catch (const AdoError& e) {
        sqlite3_close_v2(db);
        // An error already made by failed is recognised by how its text begins and passed on as it
        // is; others, such as one from the DETACH, are wrapped here. The wording in failed and
        // this prefix must change together.
        if (e.description().startsWith(QLatin1String("The data file could not be compacted"))) throw;
        throw failed(e.description());
    }
    sqlite3_close_v2(db);

    // The copy counts only once it opens with its key and holds every row.
    sqlite3* check = nullptr;
    try {
        // A fresh connection proves that the file opens from its path and password alone. If it
        // throws, check stays null and the handler has nothing to close.
        check = openDataFile(target, dst.password, false);
        // quick_check returns a single row "ok" for a sound file, and otherwise rows describing
        // the problems.
        const QStringList ok = queryColumn(check, QStringLiteral("PRAGMA quick_check"));
        if (ok.value(0) != QLatin1String("ok")) throw AdoError(adErrUnspecified, QStringLiteral("the copy does not pass its check."));
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            // A table missing from the copy makes the query itself throw, so it ends in the same
            // handler as a wrong count.
            if (queryColumn(check, QStringLiteral("SELECT count(*) FROM ") + dq(it.key())).value(0) != it.value())
                throw AdoError(adErrUnspecified, QStringLiteral("the copy of table '%1' is incomplete.").arg(it.key()));
        }
    } catch (const AdoError& e) {
        if (check) sqlite3_close_v2(check);
        throw failed(e.description());
    }
    sqlite3_close_v2(check);
}

} // namespace cv::db
