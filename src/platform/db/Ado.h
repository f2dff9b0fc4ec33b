#pragma once
// The data file engine: SQLCipher (SQLite 3.15) behind the vocabulary of
// ADO, ADOX and JRO that the rest of the program is written in.
//
//   db::Connection   Open / Execute / State / Close / ConnectionString,
//                    plus BeginTrans / CommitTrans / RollbackTrans
//   db::Recordset    Open(sql or table, conn, cursor, lock), Eof, fields by
//                    name in any case, MoveNext, AddNew / Update (the new
//                    counter can be read back), Requery, Find, Filter,
//                    RecordCount, State, Close
//   db::Variant      Null apart from Empty and the empty text, with Jet's
//                    conversions
//   db::Catalog      Create, tables and columns by name (text type 202)
//   db::JetEngine    CompactDatabase (copy with a new password)
//
// SQL is written in the Jet dialect and translated when a statement is
// prepared. Every failure is thrown as db::AdoError with the ADO number.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace cv::db {

// ADO numbers the callers tell apart.
constexpr long adErrUnspecified = static_cast<long>(0x80004005); // E_FAIL (also of a compaction)
constexpr long adErrPasswordRefused = static_cast<long>(0x80040E4D); // DB_SEC_E_AUTH_FAILED
constexpr long adErrItemNotFound = 3265;    // field name not in the collection
constexpr long adErrNoCurrentRecord = 3021; // BOF or EOF is true
constexpr long adErrPathNotFound = 76;      // missing folder
constexpr long adErrNotUpdatable = 3251;    // the recordset does not support updating
constexpr long adErrOperationNotAllowed = 3219; // not allowed in this context

class AdoError : public std::runtime_error {
public:
    AdoError(long number, const QString& description);
    long number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    long m_number;
    QString m_description;
};

// Cursor, lock and state constants of ADO.
enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3 };
enum CursorLocation { adUseServer = 2, adUseClient = 3 };
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };
// Column types as ADOX reports them.
enum DataType { adInteger = 3, adDouble = 5, adDate = 7, adBoolean = 11, adVarWChar = 202, adLongVarWChar = 203 };

// A value as Jet hands it out: Empty, Null, a 32-bit or 64-bit integer, a
// double, a text, a date (with or without a time) or a boolean (-1/0).
class Variant {
public:
    enum Kind { Empty, Null, Long, Double, Text, Date, Bool };

    Variant() = default;                 // Empty
    static Variant null();
    Variant(int v);
    Variant(unsigned v);
    Variant(long v);
    Variant(long long v);
    Variant(double v);
    Variant(bool v);
    Variant(const QString& v);
    Variant(const char* v);
    Variant(const QDate& v);
    Variant(const QDateTime& v);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Null; }
    bool isEmpty() const { return m_kind == Empty; }
    bool isNumeric() const; // numbers, and texts that read as numbers (IsNumeric)

    // Jet's conversions. Null and Empty give 0, the empty text or an
    // invalid date; texts are read in the "C" number form first and then
    // in the regional form. toInt rounds half to even like CLng.
    QString toString() const;
    double toDouble() const;
    int toInt() const;
    long long toLongLong() const;
    bool toBool() const;     // non-zero numbers and "True"/"-1" are true
    QDate toDate() const;
    QDateTime toDateTime() const;
    // The date and time of day the value stands for, without building a
    // local QDateTime (no time-zone look-up); false when it is no date.
    bool dateParts(QDate* date, QTime* time) const;

    QVariant toQVariant() const;
    static Variant fromQVariant(const QVariant& v);

    bool operator==(const Variant& other) const;

private:
    Kind m_kind = Empty;
    QVariant m_value;
};

// The value as text, a Null value as a null text.
inline QString nullableText(const Variant& v) { return v.isNull() ? QString() : v.toString(); }

class Connection;
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int CursorLocation = adUseServer;

    // "Provider=...;Data Source=<path>;Jet OLEDB:Database Password=<digits>;"
    // A missing file is an error (Open never creates a data file).
    void Open(const QString& connectionString, const QString& user = QString(),
              const QString& password = QString(), int options = -1);
    // Runs a statement; *recordsAffected receives the changed row count.
    // Several statements separated by ";" run one after the other.
    void Execute(const QString& sql, long* recordsAffected = nullptr, int options = -1);
    // The same with "?" parameter markers bound to the values in order: the safe
    // road for text from outside the program (typed, imported, downloaded).
    // Dates bind as ISO text, booleans as -1/0, Empty and Null as Null.
    void Execute(const QString& sql, const std::vector<Variant>& params, long* recordsAffected = nullptr);
    int State() const;
    void Close();
    QString ConnectionString() const;

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;
    // The engine's look-up indexes of a table dropped, and made again, by
    // the caller inside its transaction: a large import then writes its rows
    // without placing each in indexes at scattered keys, and the indexes are
    // built once, in key order, before it commits. Engine errors are thrown.
    void DropLookupIndexes(const QString& table);
    void AddLookupIndexes(const QString& table);

    // The path of the open data file (empty when closed).
    QString filePath() const;
    // For the engine's own classes.
    sqlite3* handle() const;
    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

class Recordset;

// One field of the current row: reads as a Variant, assignment writes the
// row buffer (Update stores it).
class FieldRef {
public:
    FieldRef(Recordset* rs, int index) : m_rs(rs), m_index(index) {}
    Variant Value() const;
    operator Variant() const { return Value(); }
    FieldRef& operator=(const Variant& v);
    // Assigning one field to another copies the value, not the reference.
    FieldRef& operator=(const FieldRef& other) { return *this = other.Value(); }
    FieldRef(const FieldRef&) = default;
    QString Name() const;
    int Type() const;

private:
    Recordset* m_rs;
    int m_index;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Source: an SQL text or a bare table name. Reads every row at once
    // (a client-side cursor), so RecordCount is known before reading.
    void Open(const QString& source, Connection& connection,
              int cursorType = adOpenForwardOnly, int lockType = adLockReadOnly, int options = -1);
    static RecordsetPtr open(const QString& source, Connection& connection,
                             int cursorType = adOpenStatic, int lockType = adLockReadOnly);
    // With "?" parameter markers bound to the values in order (see Execute).
    void Open(const QString& source, Connection& connection, const std::vector<Variant>& params,
              int cursorType = adOpenStatic, int lockType = adLockReadOnly);
    static RecordsetPtr open(const QString& source, Connection& connection, const std::vector<Variant>& params,
                             int cursorType = adOpenStatic, int lockType = adLockReadOnly);

    bool Eof() const;
    bool Bof() const;
    int State() const;
    long RecordCount() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    // Zero-based position of the current row (-1 before the first).
    long AbsolutePosition() const;

    int FieldCount() const;
    FieldRef Fields(int index);
    FieldRef Fields(const QString& name); // any case; unknown name: adErrItemNotFound
    Variant operator()(const QString& name) const { return value(name); }
    Variant value(const QString& name) const;
    bool hasField(const QString& name) const;

    // Writing (keyset cursor with optimistic lock on one table).
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();

    void Requery();
    // Jet criteria: "Field = value", "Field LIKE 'a*'", "Field > 3", ...
    // searched from the current row forward; no match leaves the cursor at Eof.
    void Find(const QString& criteria);
    // Empty text or 0 removes the filter.
    void setFilter(const QString& criteria);
    QString Filter() const;

    void Close();

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

// A forward-only walk over the rows of a SELECT straight from the engine,
// for long listings that are read once: no copy of the rows is kept and
// numbers and texts are read without going through a Variant. Values read
// as a Recordset reads them (DATETIME columns, and computed columns holding
// ISO dates, as dates). The connection must stay open while it is read.
class RowReader {
public:
    RowReader(const QString& sql, Connection& connection);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // Steps to the next row (the first on the first call); false after the
    // last. Engine errors are thrown as AdoError.
    bool next();
    // The position of a column by name, in any case; adErrItemNotFound when
    // there is none.
    int column(const QString& name) const;
    int columnCount() const;

    bool isNull(int column) const;
    // Null reads as 0 and "".
    long long integer(int column) const;
    double number(int column) const;
    QString text(int column) const;
    // The same text as UTF-8 bytes, read in place where the engine holds
    // them (valid until the next call): a long listing keeps its texts
    // without making a QString of each.
    QByteArray utf8(int column) const;
    // The day and time of day of a date value; false (and no date) for
    // Null or a value that is no date.
    bool date(int column, QDate* day, QTime* time) const;
    // Any value, as the Recordset gives it.
    Variant value(int column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// ADOX
struct CatalogColumn {
    QString Name;
    int Type = adVarWChar;
    int DefinedSize = 0;
};

struct CatalogTable {
    QString Name;
    std::vector<CatalogColumn> columns;
    // The column of that name in any case, or nullptr.
    const CatalogColumn* Columns(const QString& name) const;
};

class Catalog {
public:
    // Creates a new empty encrypted data file from a connection string.
    // An existing file is an error.
    void Create(const QString& connectionString);
    // The same in an empty file the caller has made for it (a part file that
    // takes the data file's name when complete); anything else under that
    // name (a file with content, a folder, a pipe) is an error.
    void CreateInEmptyFile(const QString& connectionString);
    // Reads the tables of the connection's file.
    void setActiveConnection(Connection& connection);
    // The table of that name in any case, or nullptr.
    const CatalogTable* Tables(const QString& name) const;
    const std::vector<CatalogTable>& tables() const { return m_tables; }

private:
    std::vector<CatalogTable> m_tables;
};

// Where a long copy or wait of the engine stands: the pages copied of the
// file's pages (0 of 0 before the first step) and whether it is waiting for
// another program that holds the file. The engine calls the caller's
// function with it on the caller's thread between its steps, and every few
// tens of milliseconds while it waits: a window that lets its events in
// there keeps drawing. The engine holds no lock on the file during the call.
struct EngineProgress {
    qint64 done = 0;
    qint64 total = 0;
    bool waiting = false;
};
using EngineProgressFn = std::function<void(const EngineProgress&)>;

// JRO
class JetEngine {
public:
    // Copies the data file named in the source string into the destination
    // path with the destination's password. The destination must not exist,
    // unless `intoEmptyFile`: it is then the empty file the caller made for
    // the copy (a part file that takes the data file's name when complete).
    static void CompactDatabase(const QString& sourceConnection, const QString& destConnection,
                                bool intoEmptyFile = false);
    // Opens the data file named in the connection string with its password
    // only to see that it opens, and closes it again: nothing is written,
    // and a read-only file or folder will do. Throws as Connection::Open.
    static void CheckDatabase(const QString& connection);
    // True when the file at `path` is an unencrypted database; `tables`
    // then gets the names of its tables (none when it is damaged). Read
    // without changing the file in any way; false for any other file.
    static bool PlainTables(const QString& path, QStringList* tables);
    // What a copy of the open data file is for, as its failures tell it:
    // a backup ("The backup file ...", "it was not backed up"), or another
    // copy the user asked for (Save As, Archive: "The copy ...", "it was not
    // copied").
    enum class CopyPurpose { Backup, Copy };
    // Copies the data file open on `source` into `target` (an empty file)
    // through that connection, under the engine's read lock: the copy is
    // one state the file had, whatever another program commits meanwhile,
    // and no other descriptor is opened on the data file. The copy has the
    // source's key (none for a plain file); it counts only once it opens
    // from the disk as the data file does and passes the engine's check of
    // its trees (PRAGMA quick_check). A copy that fails the check names the
    // file that is damaged: the data file when it fails the check too (a
    // copy of it would be damaged as well), else the copy.
    // The pages go over a few at a time, the read lock let go between the
    // steps, so that other programs' commits are not held up by a long copy
    // (a commit between two steps has the copy taken again from the start;
    // one that keeps being overtaken is finished in one step once half the
    // time is spent). A file another program is writing is waited for up to
    // `busyWaitMs`, then told as in use; a source that no longer reads as a
    // data file (its bytes replaced) is told as such. Throws AdoError.
    // `progress`, when given, hears between the steps and during the wait.
    static void BackupDatabase(Connection& source, const QString& target, int busyWaitMs = 30000,
                               const EngineProgressFn& progress = {}, CopyPurpose purpose = CopyPurpose::Backup);
    // Reads the data file open on the connection anew, through it, to see
    // that it still reads as a data file; throws AdoError as BackupDatabase
    // does (in use after `busyWaitMs`, or no longer a data file).
    static void CheckOpenDatabase(Connection& connection, int busyWaitMs = 30000,
                                  const EngineProgressFn& progress = {});
};

// Test seam: the pages a backup step copies (0 restores the usual number),
// so that a small file takes several steps.
void setBackupStepPagesForTesting(int pages);
// Test seam: called by a compaction once it has counted the source's rows,
// before it copies them (an empty function removes it), so that another
// program can try to commit in between.
void setCompactionCountedHookForTesting(std::function<void()> hook);

// Every statement the engine prepares from now on, on any connection, is
// handed to the observer as its SQLite text (a statement taken again from
// the engine's cache counts again): tests and benches count what a piece of
// work asks of the data file, whoever sends it. Called on the preparing
// thread, one call at a time. An empty observer removes it; the previous
// one is returned.
using StatementObserver = std::function<void(const QString& sql)>;
StatementObserver setStatementObserver(StatementObserver observer);

// Builds the connection string the program uses for a path and password.
QString connectionString(const QString& path, const QString& password);

// Values from outside the program (typed, imported, downloaded, read from
// settings or a transfer file) reach SQL only in one of these forms:
//   - a bound parameter: Connection::Execute(sql, params) and
//     Recordset::Open / open(sql, conn, params, ...) with "?" parameter markers;
//   - a validated integer (QString::number of an int), or a list of them;
//   - a quoted literal made by quoteText, or a LIKE pattern made with likeEscape.
//
// A literal for SQL text: every "'" doubled, between quotes.
QString quoteText(const QString& text);
// The text for use between the quotes of a LIKE pattern: "\\", "%" and "_"
// escaped with "\\" and every "'" doubled. The caller adds the quotes, its own
// wildcards and ESCAPE '\\':  "... LIKE '%" + likeEscape(t) + "%' ESCAPE '\\'".
QString likeEscape(const QString& text);

// The current row's field as text, a Null value as a null text.
inline QString nullableText(const RecordsetPtr& row, const QString& column) { return nullableText(row->value(column)); }

} // namespace cv::db
