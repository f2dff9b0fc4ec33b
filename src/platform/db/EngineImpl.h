#pragma once
// The engine's private structures (shared by Connection, Recordset,
// Catalog and JetEngine).
#include "platform/db/Ado.h"
#include "platform/db/JetInternal.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QList>

namespace cv::db {

struct Connection::Impl {
    sqlite3* db = nullptr;
    QString connectionString;
    QString path;
    int transactionLevel = 0;

    // Idle prepared statements by their SQLite text, and the ones in use
    // with their text (empty: not to be kept).
    QHash<QString, sqlite3_stmt*> cache;
    QHash<sqlite3_stmt*, QString> busy;
    // Jet text -> SQLite text.
    QHash<QString, QString> translations;

    ~Impl();
    void close();
    QString translate(const QString& jet);
    // A statement for one SQLite text; cached ones are handed out reset.
    sqlite3_stmt* prepare(const QString& sql, bool* cached);
    void release(sqlite3_stmt* stmt, bool cached);
    void finalizeAll();
    [[noreturn]] void fail(int rc) const;
    QString errorText(int rc) const;
    // Runs SQLite text (one or more statements) without results.
    long run(const QString& sql, const std::vector<Variant>* params = nullptr);
    void rebuildTable(const detail::DdlPlan& plan);
    void addLookupIndexes(const QString& table);
    void updateLookupIndexes();
};

namespace detail {

// Has the engine take its memory through its own routines, with the room
// the heap grows into for the data file's pages backed by huge pages (see
// adviseHeapGrowth). Called before the first file is opened or made; false
// when the engine was in use already and keeps its routines unwrapped.
bool installEngineMemory();

// Test seams of the memory that results keep their rows in: `map` takes
// the place of the system's mapping for the memory taken ahead of a read
// that keeps growing (nullptr restores it), so that a test can make it
// fail; and how many blocks of that memory are out of its hands (held by
// results).
using RowMemoryMap = void* (*)(size_t bytes);
void setRowMemoryAheadForTesting(RowMemoryMap map);
size_t rowBlocksOut();

// Binds a value; dateColumn / numeric hints convert texts as Jet does.
void bindVariant(sqlite3_stmt* stmt, int index, const Variant& v, const QString& declType = QString());
// Reads column i of the current row.
Variant columnVariant(sqlite3_stmt* stmt, int i, const QString& declType);

// Parts of a connection string.
struct ConnParts {
    QString path;
    QString password;
};
ConnParts parseConnectionString(const QString& s);

// How long a statement waits for another program's lock on the data file
// before it gives up (set on every connection when it opens).
inline constexpr int kOwnBusyWaitMs = 5000;

// Opens a data file: checks, key, probe read. checkWritable refuses a file
// that cannot be written (a read-only file or folder).
sqlite3* openDataFile(const QString& path, const QString& password, bool checkWritable);

} // namespace detail

// Statement wrapper that gives the statement back when it goes.
class StmtHolder {
public:
    StmtHolder(Connection::Impl* c, const QString& sql) : m_c(c) { m_stmt = c->prepare(sql, &m_cached); }
    ~StmtHolder() {
        if (m_stmt) m_c->release(m_stmt, m_cached);
    }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    Connection::Impl* m_c;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_cached = false;
};

} // namespace cv::db
