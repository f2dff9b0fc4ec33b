#pragma once
// The data file's sixteen tables: their creating statements, the repair of
// a table that lacks columns, the check run at every start and the upgrade
// run after a compaction.
#include <QString>
#include <QStringList>

namespace cv {

// One column as the creating statement writes it.
struct SchemaColumn {
    const char* name;
    const char* type;     // the type clause after the name
    bool bracketed;       // written as [name]
};

struct SchemaTable {
    const char* name;
    const char* constraint; // name part after "PK_" (nullptr: no key)
    const char* key;        // key column (nullptr: no key)
    QList<SchemaColumn> columns;
};

// The tables in the order they are created.
const QList<SchemaTable>& schemaTables();

// The statements CreateTables runs for a table name and mode (for tests and
// for CreateTables itself). Unknown names (compared exactly) give none.
QStringList createTableStatements(const QString& tableName, bool repair);

// Creates every table (empty name) or one table (create mode), or adds the
// columns and key of one table and runs its follow-up statements (repair
// mode). Every statement's error is ignored.
void CreateTables(const QString& tableName, bool repair);

// Creates every table of a new, empty data file. Unlike CreateTables, the
// first statement that fails is thrown: a new file lacks nothing yet, so
// any failure means the file is not usable.
void CreateAllTables();

// Looks up every table and column of the schema and creates or repairs what
// is missing. Needs DataConnection open. Throws only when a table that was
// just created still cannot be found.
void VerifyDatabaseSchema();

// Converts a file of the older layout and brings the money columns and the
// quote sources up to date. Needs DataConnection open. The conversion and
// column steps throw on their first failure; the quote-source step ignores
// errors.
void UpgradeDatabase();

} // namespace cv
