/*
 * Turns one list of tables into the SQL that creates, repairs, checks and upgrades the data file,
 * and runs that SQL on DataConnection(), which has to be open first. createTableStatements only
 * builds text. CreateTables runs that text and swallows errors, while CreateAllTables lets the
 * first error out. VerifyDatabaseSchema walks a second, separate list of names, compares it with
 * the catalog of the open file and calls CreateTables for what is missing. UpgradeDatabase decides
 * from the column type whether the item links are still text, converts them, then alters the money
 * columns and refreshes the quote sources.
 */
#include "datafile/Schema.h"

#include <QCoreApplication>

#include "common/ModCorvanta.h"
#include "datafile/SeedData.h"
#include "platform/EventYield.h"
#include "platform/db/Ado.h"
#include "store/StoreSupport.h"

namespace cv {

// Built once, at the first call, and shared afterwards. The type text goes into the SQL as it
// stands, so a default or NOT NULL has to be part of it. A column added here must also be added to
// checkedTables(): new files would get it either way, but VerifyDatabaseSchema looks only for the
// names in that list.
const QList<SchemaTable>& schemaTables() {
    static const QList<SchemaTable> tables = {
        {"tblAccounts", "Accounts", "AccountID", {
            {"AccountID", "Counter", false},
            {"Account", "TEXT(255)", false},
            {"AccountNo", "TEXT(50)", false},
            {"AccountTypeID", "INT NOT NULL", false},
            {"BankID", "INT", false},
            {"OpeningBalance", "DOUBLE", false},
            {"CurrencyId", "INT NOT NULL", false},
            {"Description", "TEXT(255)", false},
            {"CloseAccount", "INT DEFAULT 0", false},
        }},
        {"tblAccountType", "AccountType", "AccountTypeID", {
            {"AccountTypeID", "Counter", false},
            {"AccountType", "TEXT(255)", false},
            {"Description", "TEXT(255)", false},
        }},
        {"tblBank", "Bank", "BankID", {
            {"BankID", "Counter", false},
            {"Bank", "TEXT(255)", false},
            {"Address", "TEXT(255)", false},
            {"Postcode", "TEXT(50)", false},
            {"Telephone", "TEXT(50)", false},
            {"Account", "TEXT(50)", true},
            {"Sortcode", "TEXT(50)", false},
            {"Web", "TEXT(255)", false},
            {"Description", "TEXT(255)", false},
        }},
        {"tblCategory", "Category", "CategoryID", {
            {"CategoryID", "Counter", false},
            {"Category", "TEXT(255)", false},
            {"SubCategory", "TEXT(255)", false},
            {"Budget", "DOUBLE DEFAULT 0.00", false},
            {"PeriodID", "INT", false},
            {"Type", "INT NOT NULL", true},
            {"Description", "TEXT(255)", false},
        }},
        {"tblCurrency", "Currency", "CurrencyID", {
            {"CurrencyID", "Counter", false},
            {"Currency", "TEXT(50)", true},
            {"Description", "TEXT(255)", false},
        }},
        {"tblHistory", "History", "HistoryID", {
            {"HistoryID", "Counter", false},
            {"PayeeID", "INT", false},
            {"Date", "DATETIME", true},
            {"Price", "DOUBLE", false},
        }},
        {"tblPayees", "Payee", "PayeeID", {
            {"PayeeID", "Counter", false},
            {"Payee", "TEXT(255)", false},
            {"Description", "TEXT(255)", false},
            {"Symbol", "TEXT(50)", true},
            {"CurrencyID", "INT DEFAULT 0", false},
            {"InvestCurrencyID", "INT DEFAULT 0", false},
            {"DataID", "INT DEFAULT 0", false},
            {"Conversion", "DOUBLE DEFAULT 1", true},
            {"Investment", "INT DEFAULT 0", false},
        }},
        {"tblPayments", "Payment", "PaymentID", {
            {"PaymentID", "Counter", false},
            {"Payment", "TEXT(255)", true},
            {"Description", "TEXT(255)", false},
        }},
        {"tblPeriods", "Periods", "PeriodID", {
            {"PeriodID", "Counter", false},
            {"Period", "TEXT(50)", true},
            {"Description", "TEXT(255)", false},
        }},
        {"tblKeywords", "Keywords", "KeywordID", {
            {"KeywordID", "Counter", false},
            {"Keyword", "TEXT(255)", true},
        }},
        {"tblKeywordLink", "KeywordLink", "LinkID", {
            {"LinkID", "Counter", false},
            {"KeywordID", "INT", false},
            {"TransactionID", "INT", false},
        }},
        {"tblAttachments", "Attachment", "AttachmentID", {
            {"AttachmentID", "Counter", false},
            {"TransactionID", "INT", false},
            {"AttachmentFile", "Text(255)", false},
            {"AttachmentPath", "Text(255)", false},
            {"AttachmentStore", "Text(255)", false},
        }},
        {"tblSchedule", "Schedule", "ScheduleID", {
            {"ScheduleID", "Counter", false},
            {"AccountID", "INT NOT NULL", false},
            {"CategoryID", "INT NOT NULL", false},
            {"PaymentID", "INT NOT NULL", false},
            {"PayeeID", "INT NOT NULL", false},
            {"AllocatedItem", "INT DEFAULT 0", false},
            {"PeriodID", "INT NOT NULL", false},
            {"TfrAccountID", "INT", false},
            {"Amount", "DOUBLE", true},
            {"Reference", "TEXT(50)", true},
            {"Description", "TEXT(255)", false},
            {"DateFrom", "DATETIME NOT NULL", true},
            {"NoTimes", "INT DEFAULT 0", false},
            {"AddToAccount", "INT DEFAULT 0", false},
        }},
        {"tblStockData", "StockData", "DataID", {
            {"DataID", "Counter", false},
            {"Name", "TEXT(50)", true},
            {"URL", "TEXT(255)", false},
            {"Key", "TEXT(100)", true},
            {"Occur", "INT DEFAULT 0", true},
            {"Start", "TEXT(100)", true},
            {"Type", "TEXT(50)", true},
            {"LookUpURL", "TEXT(255)", false},
        }},
        {"tblTransactions", "Transactions", "TransactionID", {
            {"TransactionID", "Counter", false},
            {"AccountID", "INT NOT NULL", false},
            {"TransferID", "INT DEFAULT 0", false},
            {"CategoryID", "INT NOT NULL", false},
            {"PaymentID", "INT NOT NULL", false},
            {"PayeeID", "INT NOT NULL", false},
            {"AllocatedItem", "INT DEFAULT 0", false},
            {"Amount", "DOUBLE", true},
            {"Reference", "TEXT(50)", true},
            {"Description", "TEXT(255)", false},
            {"Date", "DATETIME NOT NULL", true},
            {"BankChk", "INT DEFAULT 0", false},
            {"BankRec", "INT DEFAULT 0", false},
            {"BankSch", "INT DEFAULT 0", false},
            {"ScheduleDate", "DATETIME", true},
            {"Action", "INT DEFAULT 0", true},
            {"Dividend", "DOUBLE", false},
            {"Shares", "DOUBLE", false},
            {"Price", "DOUBLE", true},
            {"Commission", "DOUBLE", false},
        }},
        {"tblVerification", nullptr, nullptr, {
            {"Password", "TEXT(50)", true},
            {"UpdateSchedule", "DATETIME", false},
            {"UpdateRun", "DATETIME", false},
        }},
    };
    return tables;
}

namespace {

// The brackets go round the name only: {"Type", "INT NOT NULL", true} becomes "[Type] INT NOT
// NULL". Both the creating and the repairing statements use this, so a column is written the same
// way in either.
QString columnDefinition(const SchemaColumn& c) {
    const QString name = QString::fromLatin1(c.name);
    return (c.bracketed ? QLatin1Char('[') + name + QLatin1Char(']') : name) + QLatin1Char(' ')
           + QString::fromLatin1(c.type);
}

// For tblKeywords this gives "CREATE TABLE tblKeywords(KeywordID Counter,[Keyword]
// TEXT(255),CONSTRAINT PK_Keywords PRIMARY KEY(KeywordID));".
QString createStatement(const SchemaTable& t) {
    QString sql = QStringLiteral("CREATE TABLE ") + QString::fromLatin1(t.name) + QLatin1Char('(');
    for (int i = 0; i < t.columns.size(); ++i) {
        sql += columnDefinition(t.columns[i]);
        // With a key, the last column needs a comma too, because the constraint clause follows it.
        // Without one, as in tblVerification, the last column must end bare or the statement would
        // not parse.
        if (t.key || i + 1 < t.columns.size()) sql += QLatin1Char(',');
    }
    if (t.key)
        sql += QStringLiteral("CONSTRAINT PK_") + QString::fromLatin1(t.constraint)
               + QStringLiteral(" PRIMARY KEY(") + QString::fromLatin1(t.key) + QLatin1Char(')');
    sql += QStringLiteral(");");
    return sql;
}

// The index has the same name as its column, and both tables that carry it use that name.
QString indexStatement(const QString& table) {
    return QStringLiteral("CREATE INDEX AllocatedItem ON ") + table + QStringLiteral(" (AllocatedItem)");
}

// Asked in create mode only. The repair branch of createTableStatements names the same two tables
// itself, so a third indexed table has to be added in both places.
bool hasAllocatedIndex(const QString& table) {
    return table == QLatin1String("tblSchedule") || table == QLatin1String("tblTransactions");
}

} // namespace

// An empty name means every table in create mode, but gives no statements in repair mode, since no
// table has an empty name. The order of the result matters: a table comes before its index, and
// added columns come before the key and the updates that use them.
QStringList createTableStatements(const QString& tableName, bool repair) {
    QStringList out;
    for (const SchemaTable& t : schemaTables()) {
        const QString name = QString::fromLatin1(t.name);
        if (repair) {
            if (tableName != name) continue;
            // One statement is written per column, including those the table already has, because
            // this function does not look at the file. The statements for existing columns are
            // expected to fail, so repair statements can only be run by a caller that carries on
            // after an error, as CreateTables does.
            for (const SchemaColumn& c : t.columns)
                out << QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ADD ") + columnDefinition(c);
            // The key follows the columns because its own column may be one of those just added.
            if (t.key)
                out << QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" ADD CONSTRAINT PK_")
                           + QString::fromLatin1(t.constraint) + QStringLiteral(" PRIMARY KEY(")
                           + QString::fromLatin1(t.key) + QLatin1Char(')');
            // Rows that were there before a column was added can hold Null in it, so CloseAccount
            // and Occur are set to 0 where they are Null. Values already set are left alone, which
            // makes it harmless to run the repair again.
            if (name == QLatin1String("tblAccounts"))
                out << QStringLiteral("UPDATE tblAccounts SET CloseAccount = 0 WHERE IsNull(CloseAccount)");
            else if (name == QLatin1String("tblSchedule"))
                out << QStringLiteral("UPDATE tblSchedule SET [BankChk] =0 WHERE  IsNull([BankChk])")
                    << indexStatement(name);
            else if (name == QLatin1String("tblStockData"))
                out << QStringLiteral("UPDATE tblStockData SET [Occur] = 0 WHERE  IsNull([Occur])");
            else if (name == QLatin1String("tblTransactions"))
                out << indexStatement(name);
        } else {
            // With a name given, the tables that do not match are skipped; with an empty name this
            // test never skips.
            if (!tableName.isEmpty() && tableName != name) continue;
            out << createStatement(t);
            if (hasAllocatedIndex(name)) out << indexStatement(name);
        }
    }
    return out;
}

// The caller gets no sign of whether anything worked. Whoever needs to know must look in the
// catalog afterwards, as VerifyDatabaseSchema does for a table it has just created.
void CreateTables(const QString& tableName, bool repair) {
    const QStringList statements = createTableStatements(tableName, repair);
    for (const QString& sql : statements) {
        // The try stands inside the loop so that a failure costs one statement only. Around the
        // whole loop, the first column that already exists would end the repair before the missing
        // one was reached.
        try {
            DataConnection().Execute(sql);
        } catch (...) {
            // A table, column, key or index that already exists, or a
            // follow-up on a column that is not there: go on.
        }
    }
}

// The statements run without a transaction of their own, so after a throw the file can hold some
// of the tables and lack the rest.
void CreateAllTables() {
    const QStringList statements = createTableStatements(QString(), false);
    for (const QString& sql : statements) DataConnection().Execute(sql);
}

namespace {

// Only names are kept here, not types: the check finds a missing column, but does not notice one
// of the wrong type.
struct CheckedTable {
    const char* name;
    QStringList columns;
};

// Must agree with schemaTables(). A table named only here would make VerifyDatabaseSchema throw,
// since CreateTables has no statement to create it. A column named only here would start a repair
// that cannot add it.
const QList<CheckedTable>& checkedTables() {
    static const QList<CheckedTable> list = {
        {"tblAccounts", {"Account", "AccountID", "AccountNo", "AccountTypeID", "BankID", "CloseAccount",
                         "CurrencyId", "Description", "OpeningBalance"}},
        {"tblAccountType", {"AccountType", "AccountTypeID", "Description"}},
        {"tblAttachments", {"AttachmentFile", "AttachmentID", "AttachmentPath", "AttachmentStore",
                            "TransactionID"}},
        {"tblBank", {"Account", "Address", "Bank", "BankID", "Description", "Postcode", "Sortcode",
                     "Telephone", "Web"}},
        {"tblCategory", {"Budget", "Category", "CategoryID", "Description", "PeriodID", "SubCategory", "Type"}},
        {"tblCurrency", {"Currency", "CurrencyID", "Description"}},
        {"tblHistory", {"Date", "HistoryID", "PayeeID", "Price"}},
        {"tblKeywordLink", {"KeywordID", "LinkID", "TransactionID"}},
        {"tblKeywords", {"Keyword", "KeywordID"}},
        {"tblPayees", {"Conversion", "CurrencyID", "InvestCurrencyID", "DataID", "Description", "Investment",
                       "Payee", "PayeeID", "Symbol"}},
        {"tblPayments", {"Description", "Payment", "PaymentID"}},
        {"tblPeriods", {"Description", "Period", "PeriodID"}},
        {"tblSchedule", {"AccountID", "AddToAccount", "AllocatedItem", "Amount", "CategoryID", "DateFrom",
                         "Description", "NoTimes", "PayeeID", "PaymentID", "PeriodID", "Reference",
                         "ScheduleID", "TfrAccountID"}},
        {"tblStockData", {"DataID", "Key", "LookUpURL", "Name", "Occur", "Start", "Type", "URL"}},
        {"tblTransactions", {"AccountID", "Action", "AllocatedItem", "Amount", "BankChk", "BankRec", "BankSch",
                             "CategoryID", "Commission", "Date", "Description", "Dividend", "PayeeID",
                             "PaymentID", "Price", "Reference", "ScheduleDate", "Shares", "TransactionID",
                             "TransferID"}},
        {"tblVerification", {"Password", "UpdateSchedule", "UpdateRun"}},
    };
    return list;
}

} // namespace

// Works table by table: a missing table is created whole, then the columns are looked up. On a
// complete file it only reads the catalog.
void VerifyDatabaseSchema() {
    db::Catalog catalog;
    catalog.setActiveConnection(DataConnection());
    for (const CheckedTable& checked : checkedTables()) {
        const QString name = QString::fromLatin1(checked.name);
        const db::CatalogTable* table = catalog.Tables(name);
        if (!table) {
            CreateTables(name, false);
            yieldToEvents();
            // The first lookup was made before the table existed, so the catalog is given the
            // connection again and asked a second time. The pointer must be replaced as well,
            // because the column check below uses it.
            catalog.setActiveConnection(DataConnection());
            table = catalog.Tables(name);
            // CreateTables hides its errors, so a failed creation shows up only here, as a table
            // that is still not found.
            if (!table)
                throw db::AdoError(db::adErrItemNotFound,
                                   QStringLiteral("Item cannot be found in the collection corresponding "
                                                  "to the requested name or ordinal."));
        }
        for (const QString& column : checked.columns) {
            // One missing column starts the repair of the whole table, which tries to add any
            // others it lacks too. If a later column of the same table starts it again, the
            // additions already made fail inside CreateTables and are ignored. A column that still
            // cannot be added raises no error here.
            if (!table->Columns(column)) CreateTables(name, true);
        }
    }
}

namespace {

// A flag of an old row as a number for a statement; Null counts as 0.
QString flagText(const db::Variant& v) {
    // The result is put into the SQL without quotes, so it must be a number in every case. Null
    // and empty are therefore caught before toInt is asked.
    return QString::number(v.isNull() || v.isEmpty() ? 0 : v.toInt());
}

// Converts the text links of one table (transactions or schedules) into
// parent ids on the items. The whole conversion runs inside one database
// transaction, so a failure leaves the old layout whole and the next
// compaction can try again.
void convertTextLinks(bool transactions) {
    db::Connection& conn = DataConnection();
    // The old layout keeps on the parent a text list of its items; the new one keeps on each item
    // the id of its parent. If transaction 5 holds "3,7", rows 3 and 7 end with AllocatedItem 5
    // and row 5 ends with 0. The items also take over the parent's BankChk and, for transactions,
    // its BankRec.
    const QString table = transactions ? QStringLiteral("tblTransactions") : QStringLiteral("tblSchedule");
    const QString key = transactions ? QStringLiteral("TransactionID") : QStringLiteral("ScheduleID");
    {
        // Only the old text links ("3,7,12") go into a statement, rebuilt
        // from their numbers.
        store::TransactionGuard guard;
        // The parent ids are collected in a column of their own, because AllocatedItem still holds
        // the text lists while the loop is reading them.
        conn.Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN [TEMPINT] INT DEFAULT 0"));
        db::Recordset rs;
        // The loop updates the table it is reading. A static ADO cursor is a snapshot, so those
        // updates do not change the lists and flags still to be read.
        rs.Open(transactions
                    ? QStringLiteral("Select TransactionID, AllocatedItem, BankChk, BankRec From tblTransactions "
                                     "Where AllocatedItem Is Not Null")
                    : QStringLiteral("Select ScheduleID, AllocatedItem, BankChk From tblSchedule "
                                     "Where AllocatedItem Is Not Null"),
                conn, db::adOpenStatic, db::adLockReadOnly);
        while (rs.State() != db::adStateClosed && !rs.Eof()) {
            const QString id = QString::number(rs.value(key).toLongLong());
            const QString items = rs.value(QStringLiteral("AllocatedItem")).toString().trimmed();
            QString ids;
            // An empty list or one that validIdList refuses links nothing, yet its row is still
            // reset below.
            if (!items.isEmpty() && store::validIdList(items, ids)) {
                QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET [TEMPINT] = ") + id
                              + QStringLiteral(", BankChk = ") + flagText(rs.value(QStringLiteral("BankChk")));
                // The schedule query does not fetch BankRec, so it may be read only for
                // transactions.
                if (transactions)
                    sql += QStringLiteral(", BankRec = ") + flagText(rs.value(QStringLiteral("BankRec")));
                sql += QStringLiteral(" Where ") + key + QStringLiteral(" IN (") + ids + QLatin1Char(')');
                conn.Execute(sql);
            }
            // Clears the text once it has been used. A list such as "3,7" has no integer value and
            // would stand in the way when the column is changed to INT below.
            conn.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET AllocatedItem = 0 Where ")
                         + (transactions ? key : QStringLiteral("ScheduleId")) + QStringLiteral(" = ") + id);
            rs.MoveNext();
        }
        // The recordset reads the table whose column is altered next, so it is closed first.
        rs.Close();
        conn.Execute(QStringLiteral("ALTER TABLE ") + table
                     + QStringLiteral(" ALTER COLUMN [AllocatedItem] INT DEFAULT 0"));
        // Runs over the whole table, so a row that no list named gets the TEMPINT default. It has
        // to come after the type change and before TEMPINT is dropped.
        conn.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET [AllocatedItem] = [TEMPINT]"));
        conn.Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN [TEMPINT]"));
        // A row that was there before TEMPINT was added may hold Null in it rather than the
        // default, and the copy would carry that over. Unlinked rows must read 0.
        conn.Execute(QStringLiteral("UPDATE ") + table
                     + QStringLiteral(" SET [AllocatedItem] = 0 WHERE [AllocatedItem] Is Null"));
        // An exception in any statement above leaves the block without reaching this line, and so
        // without a commit.
        guard.commit();
    }
    // The converted column may have lost its index with the rebuild; an
    // index that is still there makes this fail harmlessly.
    try {
        // Runs after the commit and outside the guarded block, so that a failure here cannot undo
        // the conversion.
        conn.Execute(QStringLiteral("CREATE INDEX AllocatedItem ON ") + table + QStringLiteral(" (AllocatedItem)"));
    } catch (...) {
        // Fails when the index is still there. The index only speeds up
        // look-ups; the rows are converted either way.
    }
}

} // namespace

// Can be run again on a file already upgraded: the conversion is then skipped, and the column and
// quote-source statements set the same values once more.
void UpgradeDatabase() {
    db::Connection& conn = DataConnection();
    db::Catalog catalog;
    catalog.setActiveConnection(conn);

    for (bool transactions : {true, false}) {
        const db::CatalogTable* table =
            catalog.Tables(transactions ? QStringLiteral("tblTransactions") : QStringLiteral("tblSchedule"));
        const db::CatalogColumn* column = table ? table->Columns(QStringLiteral("AllocatedItem")) : nullptr;
        if (!column)
            throw db::AdoError(db::adErrItemNotFound,
                               QStringLiteral("Item cannot be found in the collection corresponding "
                                              "to the requested name or ordinal."));
        // Text type marks the older layout. After the conversion the column is INT, so this test
        // is what keeps a second run from treating parent ids as lists.
        if (column->Type == db::adVarWChar) convertTextLinks(transactions);
    }

    static const char* const doubles[] = {
        "ALTER TABLE tblAccounts ALTER COLUMN [OpeningBalance] DOUBLE DEFAULT 0",
        "ALTER TABLE tblTransactions ALTER COLUMN [Amount] DOUBLE DEFAULT 0",
        "ALTER TABLE tblTransactions ALTER COLUMN [Dividend] DOUBLE DEFAULT 0",
        "ALTER TABLE tblTransactions ALTER COLUMN [Price] DOUBLE DEFAULT 0",
        "ALTER TABLE tblTransactions ALTER COLUMN [Commission] DOUBLE DEFAULT 0",
        "ALTER TABLE tblSchedule ALTER COLUMN [Amount] DOUBLE DEFAULT 0",
        "ALTER TABLE tblHistory ALTER COLUMN [Price] DOUBLE DEFAULT 0",
        "ALTER TABLE tblPayees ALTER COLUMN [Conversion] DOUBLE DEFAULT 0",
        "ALTER TABLE tblCategory ALTER COLUMN [Budget] DOUBLE DEFAULT 0",
    };
    // There is no transaction round these, so a failure leaves the columns before it altered and
    // keeps the quote-source step from running.
    for (const char* sql : doubles) conn.Execute(QString::fromLatin1(sql));

    // The inserts come first. DataID is the table's key, so an insert for a source already present
    // is refused, and the updates then set the chosen fields whether the row is old or new.
    const QStringList quoteSources = quoteSourceStatements() + quoteSourceUpdateStatements();
    for (const QString& sql : quoteSources) {
        try {
            conn.Execute(sql);
        } catch (...) {
            // Best effort, statement by statement: a quote source that is
            // already there or was changed by the user stays as it is.
        }
    }
}

} // namespace cv
