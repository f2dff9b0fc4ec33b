// Schema changes, compaction and re-keying, transactions, Find and Filter,
// and the machine identity behind the database password.
#include <QtTest>

#include <ctime>

#include "common/ModCorvanta.h"
#include "datafile/DbConnection.h"
#include "platform/MachineIdentity.h"
#include "platform/db/Ado.h"
#include "support/TempEnv.h"

#include <sqlcipher/sqlite3.h>

using namespace cv::db;

namespace {

// Flattens a whole result into one string so that a test can compare it in a single line: cells
// are joined by '|', rows by ';'. Two rows of two columns read as "1|10;2|20". A query without
// rows gives an empty string, which some tests use to show that something is absent. Row order is
// whatever the query returns, so a query with several rows should have an Order by.
QString rowsOf(Connection& c, const QString& sql) {
    Recordset rs;
    rs.Open(sql, c, adOpenStatic, adLockReadOnly);
    QStringList rows;
    while (!rs.Eof()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const Variant v = rs.Fields(i).Value();
            // Null gets its own mark, since an empty text and a null would otherwise look alike in
            // the joined string.
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
        rs.MoveNext();
    }
    return rows.join(QLatin1Char(';'));
}

// Reads the raw bytes past the engine, to see whether a file is encrypted or has changed. A file
// that can't be opened reads as empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

} // namespace

// Qt Test runs the private slots one after another on a single object, so env and serial last for
// the whole run. Nearly every test makes its own data file through newFile, which keeps its schema
// changes and deletions away from the others. The expected ids, counts and sums in the tests come
// from the rows newFile inserts, so a change there has to be followed through all of them.
class TestEngineSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::TempEnv> env;
    // Shared by every test that makes a numbered file. It only counts up, because Catalog::Create
    // refuses a path that already exists.
    int serial = 0;

    // A fresh data file with a transactions table and a schedule table.
    QString newFile(const QString& password) {
        const QString file = env->path(QStringLiteral("f%1.dat").arg(++serial));
        Catalog cat;
        // Create only makes the file; the tables need a connection of their own, opened with the
        // same password. An empty password gives a plain, unencrypted SQLite file, which
        // plainSourceIsCompactedIntoAKeyedFile relies on.
        cat.Create(connectionString(file, password));
        Connection c;
        c.Open(connectionString(file, password));
        // The details matter to later tests: Amount has no default, so it stays null when left
        // out, while BankChk and AllocatedItem fall back to 0. There is no CategoryID, so the
        // engine's own index on this table is the narrow one over AccountID and Date.
        c.Execute(QStringLiteral(
            "CREATE TABLE tblTransactions (TransactionID Counter,AccountID INT NOT NULL,AllocatedItem INT DEFAULT 0,"
            "[Amount] DOUBLE,[Reference] TEXT(50),[Date] DATETIME NOT NULL,BankChk INT DEFAULT 0,"
            "CONSTRAINT PK_Transactions PRIMARY KEY(TransactionID));"));
        c.Execute(QStringLiteral("CREATE INDEX AllocatedItem ON tblTransactions (AllocatedItem)"));
        c.Execute(QStringLiteral(
            "CREATE TABLE tblSchedule (ScheduleID Counter,AllocatedItem INT DEFAULT 0,[Amount] DOUBLE,"
            "CONSTRAINT PK_Schedule PRIMARY KEY(ScheduleID));"));
        // The same index name as on tblTransactions, on purpose. SQLite keeps index names unique
        // across the whole database, so the engine has to store each under its table's name, as in
        // tblSchedule_AllocatedItem.
        c.Execute(QStringLiteral("CREATE INDEX AllocatedItem ON tblSchedule (AllocatedItem)"));
        // Row i gets AccountID i, Amount i * 10, Reference 'r' plus i and the date March i, as Jet
        // literals put the month first. Row 3 is thus 3, 30, 'r3', 3 March 2024. Only row 5 has
        // AllocatedItem 4, and it is deleted below, so the tests start with four rows, amounts
        // adding up to 100, and no row with AllocatedItem 4.
        for (int i = 1; i <= 5; ++i)
            c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,AllocatedItem,[Amount],[Reference],[Date]) "
                                     "VALUES (%1,%2,%3,'r%1',#3/%1/2024#)").arg(i).arg(i == 5 ? 4 : 0).arg(i * 10));
        // The last id is deleted: it must never come back.
        c.Execute(QStringLiteral("Delete From tblTransactions Where TransactionID = 5"));
        // Closed before the path is handed out, so the caller starts with a file that no
        // connection here still holds open.
        c.Close();
        return file;
    }

private slots:
    // Qt Test calls this before any other test, so env is set by the time newFile needs it. The
    // directory lives until the test object is destroyed.
    void initTestCase() { env = std::make_unique<cvtest::TempEnv>(); }

    void catalogListsTablesAndColumns() {
        const QString file = newFile(QStringLiteral("111"));
        Connection c;
        c.Open(connectionString(file, QStringLiteral("111")));
        Catalog cat;
        cat.setActiveConnection(c);
        // The name is given in capitals although the table was created as tblTransactions: catalog
        // look-ups ignore case, for tables and for columns.
        const CatalogTable* t = cat.Tables(QStringLiteral("TBLTRANSACTIONS"));
        QVERIFY(t);
        // SQLite's own bookkeeping table for autoincrement counters exists in the file but must
        // not show up as a user table.
        QVERIFY(!cat.Tables(QStringLiteral("sqlite_sequence")));
        QCOMPARE(t->Columns(QStringLiteral("reference"))->Type, int(adVarWChar));
        // The size comes from the declaration TEXT(50), so the declared type has to survive in the
        // stored schema.
        QCOMPARE(t->Columns(QStringLiteral("reference"))->DefinedSize, 50);
        QCOMPARE(t->Columns(QStringLiteral("Date"))->Type, int(adDate));
        QCOMPARE(t->Columns(QStringLiteral("Amount"))->Type, int(adDouble));
        QCOMPARE(t->Columns(QStringLiteral("AccountID"))->Type, int(adInteger));
        QVERIFY(!t->Columns(QStringLiteral("Nope")));
        // An existing file is not created again.
        try {
            Catalog().Create(connectionString(file, QStringLiteral("111")));
            QFAIL("created");
        } catch (const AdoError& e) {
            QCOMPARE(e.number(), adErrUnspecified);
        }
        // The same index name on another table fails only where it exists.
        try {
            c.Execute(QStringLiteral("CREATE INDEX AllocatedItem ON tblSchedule (AllocatedItem)"));
            QFAIL("created twice");
        } catch (const AdoError&) {
        }
        // DROP INDEX names the table as well, because the index name alone fits two tables here.
        // Creating the index again afterwards shows that the right one went: if the drop had hit
        // tblTransactions, this Create would fail as a duplicate.
        c.Execute(QStringLiteral("DROP INDEX AllocatedItem ON tblSchedule"));
        c.Execute(QStringLiteral("CREATE INDEX AllocatedItem ON tblSchedule (AllocatedItem)"));
    }

    void alterColumnKeepsRowsDefaultsIndexesAndCounter() {
        const QString file = newFile(QStringLiteral("111"));
        Connection c;
        c.Open(connectionString(file, QStringLiteral("111")));
        // AllocatedItem carries an index, so this change also shows that an indexed column can be
        // altered. The second statement gives Amount a default it did not have before.
        c.Execute(QStringLiteral("ALTER TABLE tblTransactions ALTER COLUMN [AllocatedItem] INT DEFAULT 0"));
        c.Execute(QStringLiteral("ALTER TABLE tblTransactions ALTER COLUMN [Amount] DOUBLE DEFAULT 0"));
        // The expected dates go through Variant as well, so the comparison holds whatever text
        // form Variant gives a date.
        QCOMPARE(rowsOf(c, QStringLiteral("Select TransactionID, AccountID, AllocatedItem, Amount, Reference, [Date] from tblTransactions Order by TransactionID")),
                 QStringLiteral("1|1|0|10|r1|%1;2|2|0|20|r2|%2;3|3|0|30|r3|%3;4|4|0|40|r4|%4")
                     .arg(Variant(QDate(2024, 3, 1)).toString(), Variant(QDate(2024, 3, 2)).toString(),
                          Variant(QDate(2024, 3, 3)).toString(), Variant(QDate(2024, 3, 4)).toString()));
        // Defaults: the new one on Amount, the old one on BankChk; the text stays case-blind.
        c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,[Date]) VALUES (9,#4/1/2024#)"));
        // The id is 6, not 5: row 5 was deleted, but its number has been used, and the counter
        // must outlast both column changes. Amount shows the new default 0 instead of null.
        QCOMPARE(rowsOf(c, QStringLiteral("Select TransactionID, Amount, BankChk from tblTransactions Where AccountID = 9")), QStringLiteral("6|0|0"));
        // The stored value is 'r1'. A match on 'R1' shows that the column kept its case-blind
        // comparison through the change.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions Where Reference = 'R1'")), QStringLiteral("1"));
        // The index is still there, under its table's name.
        QCOMPARE(rowsOf(c, QStringLiteral("Select name from sqlite_master Where type = 'index' AND tbl_name = 'tblTransactions' Order by name")),
                 QStringLiteral("cv_tblTransactions_AccountIDDate;tblTransactions_AllocatedItem"));
        Catalog cat;
        cat.setActiveConnection(c);
        // Seven is the number of columns newFile declares; altering a column must neither add nor
        // lose one.
        QCOMPARE(cat.Tables(QStringLiteral("tblTransactions"))->columns.size(), size_t(7));
    }

    void addAndDropColumn() {
        const QString file = newFile(QStringLiteral("111"));
        Connection c;
        c.Open(connectionString(file, QStringLiteral("111")));
        // The upgrade's round trip through a temporary column.
        c.Execute(QStringLiteral("ALTER TABLE tblTransactions ADD COLUMN [TEMPINT] INT DEFAULT 0"));
        // Filling the new column proves it can be written as soon as it has been added, before it
        // is dropped again below.
        c.Execute(QStringLiteral("UPDATE tblTransactions SET [TEMPINT] = AccountID * 2"));
        c.Execute(QStringLiteral("ALTER TABLE tblTransactions DROP COLUMN [Reference]"));
        c.Execute(QStringLiteral("ALTER TABLE tblTransactions DROP COLUMN [TEMPINT]"));
        Catalog cat;
        cat.setActiveConnection(c);
        QVERIFY(!cat.Tables(QStringLiteral("tblTransactions"))->Columns(QStringLiteral("TEMPINT")));
        QVERIFY(!cat.Tables(QStringLiteral("tblTransactions"))->Columns(QStringLiteral("Reference")));
        // 10 + 20 + 30 + 40 = 100: the rows and their amounts are untouched by the added and the
        // dropped columns.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*), Sum(Amount) from tblTransactions")), QStringLiteral("4|100"));
        // A column in an index, and a missing column, are refused and change nothing.
        for (const char* bad : {"ALTER TABLE tblTransactions DROP COLUMN [AllocatedItem]", "ALTER TABLE tblTransactions DROP COLUMN [Nope]",
                                "ALTER TABLE tblTransactions ADD [Amount] DOUBLE"}) {
            try {
                // Three refusals: a column used by an index the user created, a column that does
                // not exist, and a new column whose name is already taken. Each must throw instead
                // of passing silently.
                c.Execute(QString::fromUtf8(bad));
                QFAIL(bad);
            } catch (const AdoError& e) {
                QCOMPARE(e.number(), adErrUnspecified);
            }
        }
        // A NOT NULL column without default is added for the rows already there.
        c.Execute(QStringLiteral("ALTER TABLE tblTransactions ADD PaymentID INT NOT NULL"));
        // The four old rows hold null in the new column despite NOT NULL, since there is no
        // default to fill them with. SQLite by itself refuses such an ADD COLUMN, so the engine
        // has to accept it on its own account.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions Where IsNull(PaymentID)")), QStringLiteral("4"));
        // New rows still get fresh ids.
        c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,[Date]) VALUES (9,#4/1/2024#)"));
        // 6 again, because the used number 5 stays used after the table has been changed several
        // times. The insert also leaves out PaymentID and is still accepted.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Max(TransactionID) from tblTransactions")), QStringLiteral("6"));
        // The engine's own look-up index goes with its column.
        c.Execute(QStringLiteral("ALTER TABLE tblTransactions DROP COLUMN AccountID"));
        // Compare the refusal of AllocatedItem above: an index the user made blocks the drop,
        // while the engine's index over AccountID and Date is removed silently, and the user's
        // index stays.
        QCOMPARE(rowsOf(c, QStringLiteral("Select name from sqlite_master Where type = 'index' AND tbl_name = 'tblTransactions' Order by name")),
                 QStringLiteral("tblTransactions_AllocatedItem"));
        // The four original rows and the one inserted in this test.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("5"));
    }

    void transactions() {
        const QString file = newFile(QStringLiteral("111"));
        Connection c;
        c.Open(connectionString(file, QStringLiteral("111")));
        c.BeginTrans();
        QVERIFY(c.InTransaction());
        c.Execute(QStringLiteral("Delete From tblTransactions"));
        c.RollbackTrans();
        QVERIFY(!c.InTransaction());
        // All four rows are back, so the delete really ran inside the transaction and was not
        // committed on its own.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("4"));
        c.BeginTrans();
        c.Execute(QStringLiteral("Delete From tblTransactions Where TransactionID = 1"));
        // A second BeginTrans inside the first opens a nested level. The RollbackTrans that
        // follows ends only this level and restores row 2; the CommitTrans then ends the outer one
        // and keeps the deletion of row 1.
        c.BeginTrans();
        c.Execute(QStringLiteral("Delete From tblTransactions Where TransactionID = 2"));
        c.RollbackTrans();
        c.CommitTrans();
        // Row 1 is gone and row 2 is back. A rollback that ended the outer transaction too would
        // have brought back row 1 as well.
        QCOMPARE(rowsOf(c, QStringLiteral("Select TransactionID from tblTransactions")), QStringLiteral("2;3;4"));
        // Closing with an open transaction keeps nothing of it.
        c.BeginTrans();
        c.Execute(QStringLiteral("Delete From tblTransactions"));
        c.Close();
        // The same Connection object is opened again after Close, and must not carry over the
        // transaction that was open.
        c.Open(connectionString(file, QStringLiteral("111")));
        // Three, because row 1 was deleted for good by the commit above; the later delete of
        // everything went with the closed connection.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("3"));
    }

    void transactionTheEngineRolledBack() {
        // A statement can make the engine roll back the whole transaction
        // (here a trigger; a full disk does the same). Rolling back then
        // only ends it, and the next transaction is a real one again.
        const QString file = newFile(QStringLiteral("111"));
        Connection c;
        c.Open(connectionString(file, QStringLiteral("111")));
        // The trigger fires only for row 3, so the deletes of rows 1 and 2 in this test pass.
        // RAISE(ROLLBACK) makes SQLite abandon the whole transaction, not just the failing
        // statement.
        c.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tblTransactions WHEN OLD.TransactionID = 3 "
                                 "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END"));
        c.BeginTrans();
        c.Execute(QStringLiteral("Delete From tblTransactions Where TransactionID = 1"));
        QVERIFY_THROWS_EXCEPTION(AdoError, c.Execute(QStringLiteral("Delete From tblTransactions Where TransactionID = 3")));
        // SQLite has no transaction left at this point, and a plain ROLLBACK would fail there. The
        // connection still counts one as open, so this call has to clear that state without an
        // error.
        c.RollbackTrans();
        QVERIFY(!c.InTransaction());
        // Row 1 is back too, although its own delete had succeeded: it belonged to the transaction
        // the trigger ended.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("4"));
        // Proves that the counting is right again. If this BeginTrans were taken for a nested
        // level, or did nothing, the delete of row 2 would stay and the count would be 3.
        c.BeginTrans();
        c.Execute(QStringLiteral("Delete From tblTransactions Where TransactionID = 2"));
        c.RollbackTrans();
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("4"));
    }

    void findFilterRequery() {
        const QString file = newFile(QStringLiteral("111"));
        Connection c;
        c.Open(connectionString(file, QStringLiteral("111")));
        Recordset rs;
        rs.Open(QStringLiteral("Select * from tblTransactions Order by TransactionID"), c, adOpenStatic, adLockReadOnly);
        // Find searches from the current row on and stops at the first match. The value is
        // compared without regard to case: 'R3' finds 'r3'.
        rs.Find(QStringLiteral("Reference='R3'"));
        QVERIFY(!rs.Eof());
        QCOMPARE(rs("TransactionID").toInt(), 3);
        rs.Find(QStringLiteral("Reference = 'r1'")); // forward from here only
        QVERIFY(rs.Eof());
        // The failed search left the recordset at its end, so the next Find needs a row to start
        // from.
        rs.MoveFirst();
        rs.Find(QStringLiteral("[Date] >= #3/2/2024#"));
        // Rows 2, 3 and 4 all meet the condition; Find stops at the first of them.
        QCOMPARE(rs("TransactionID").toInt(), 2);
        // The amounts are 10, 20, 30 and 40, so three rows pass the first part, and all of them
        // match R*, Jet's wildcard, in either case. Setting a filter also moves to the first row
        // that passes, here id 2.
        rs.setFilter(QStringLiteral("Amount > 15 AND (Reference LIKE 'R*' OR Reference = 'x')"));
        QCOMPARE(rs.RecordCount(), 3L);
        QCOMPARE(rs("TransactionID").toInt(), 2);
        // Only the deleted row 5 ever had AllocatedItem 4, so nothing passes and the recordset
        // stands at its end.
        rs.setFilter(QStringLiteral("AllocatedItem = 4"));
        QVERIFY(rs.Eof());
        // An empty filter takes the old one away and shows all four rows again.
        rs.setFilter(QString());
        QCOMPARE(rs.RecordCount(), 4L);
        c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,[Date]) VALUES (9,#4/1/2024#)"));
        // Runs the Select again, which brings in the row just inserted through the connection.
        rs.Requery();
        QCOMPARE(rs.RecordCount(), 5L);
        rs.MoveLast();
        // Amount was left out of the insert and has no default in this file, so it must read as
        // null and not as 0.
        QVERIFY(rs("Amount").isNull());
        QCOMPARE(rs("TransactionID").toInt(), 6);
    }

    // The transactions index holds what a balance reads; a file made with the
    // narrower index gets the wider one when it is opened, rows untouched.
    void balanceIndexOnNewAndOlderFiles() {
        const QString file = env->path(QStringLiteral("idx%1.dat").arg(++serial));
        Catalog().Create(connectionString(file, QStringLiteral("111")));
        const QString indexes = QStringLiteral(
            "Select name from sqlite_master Where type = 'index' AND tbl_name = 'tblTransactions' Order by name");
        // The name spells out the indexed columns in order. This table has a CategoryID, unlike
        // the one from newFile, and so gets the wide index.
        const QString wide = QStringLiteral("cv_tblTransactions_AccountIDDateAllocatedItemCategoryIDAmount");
        {
            Connection c;
            c.Open(connectionString(file, QStringLiteral("111")));
            c.Execute(QStringLiteral("CREATE TABLE tblTransactions (TransactionID Counter,AccountID INT NOT NULL,CategoryID INT,"
                                     "AllocatedItem INT DEFAULT 0,[Amount] DOUBLE,[Date] DATETIME NOT NULL,"
                                     "CONSTRAINT PK_Transactions PRIMARY KEY(TransactionID));"));
            // Nothing asked for this index: the engine makes it along with the table.
            QCOMPARE(rowsOf(c, indexes), wide);
            // i % 2 + 1 puts the odd rows in account 2 and the even ones in account 1. Account 2
            // gets 1.25, 3.75 and 6.25, which add up to the 11.25 expected below.
            for (int i = 1; i <= 6; ++i)
                c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,CategoryID,[Amount],[Date]) VALUES (?,1,?,?)"),
                          {Variant(i % 2 + 1), Variant(i * 1.25), Variant(QDate(2024, 1, i))});
            // As files were made before.
            sqlite3* db = c.handle();
            // Straight through the SQLite handle, so that the statement reaches the file as
            // written, without the engine's own handling of index names in Execute.
            QCOMPARE(sqlite3_exec(db, ("DROP INDEX [" + wide.toUtf8() + "]").constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE INDEX [cv_tblTransactions_AccountIDDate] ON [tblTransactions] (AccountID, [Date])",
                                  nullptr, nullptr, nullptr), SQLITE_OK);
            c.Close();
        }
        Connection c;
        c.Open(connectionString(file, QStringLiteral("111")));
        // The query lists every index on the table, so equality shows two things: the wide index
        // was made on opening, and the narrow one was removed.
        QCOMPARE(rowsOf(c, indexes), wide);
        // The condition and the sum use the columns held in the wide index, so a fault in building
        // it would show up as a wrong count or total.
        QCOMPARE(rowsOf(c, QStringLiteral("Select AccountID, Count(*), Sum(Amount) from tblTransactions Where AllocatedItem = 0 "
                                          "AND AccountID = 2 Group by AccountID")),
                 QStringLiteral("2|3|11.25"));
        c.Close();
        // Opened again, nothing more changes.
        c.Open(connectionString(file, QStringLiteral("111")));
        QCOMPARE(rowsOf(c, indexes), wide);
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("6"));
    }

    // The holdings index (shares by payee and account) is made with the
    // table, and a file made before it existed gets it when it is opened,
    // once; holdings summed through it are the rows' own.
    void holdingsIndexOnNewAndOlderFiles() {
        const QString file = env->path(QStringLiteral("hold%1.dat").arg(++serial));
        Catalog().Create(connectionString(file, QStringLiteral("111")));
        const QString payeeIndex = QStringLiteral("cv_tblTransactions_PayeeIDAccountIDActionSharesBankChkBankRec");
        // Asks for this one index by name, because the table has other indexes of the engine's
        // that don't matter here.
        const QString indexes = QStringLiteral("Select name from sqlite_master Where type = 'index' AND name = '%1'").arg(payeeIndex);
        {
            Connection c;
            c.Open(connectionString(file, QStringLiteral("111")));
            c.Execute(QStringLiteral("CREATE TABLE tblTransactions (TransactionID Counter,AccountID INT NOT NULL,PayeeID INT,"
                                     "CategoryID INT,AllocatedItem INT DEFAULT 0,[Amount] DOUBLE,[Date] DATETIME NOT NULL,"
                                     "BankChk INT DEFAULT 0,BankRec INT DEFAULT 0,[Action] INT DEFAULT 0,Shares DOUBLE,"
                                     "CONSTRAINT PK_Transactions PRIMARY KEY(TransactionID));"));
            QCOMPARE(rowsOf(c, indexes), payeeIndex);
            // Accounts alternate as in the balance test: odd rows go to account 2, even rows to
            // account 1. Row i has i * 1.5 shares, and only row 6 has Action 2, which the query
            // below subtracts.
            for (int i = 1; i <= 6; ++i)
                c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,PayeeID,[Date],[Action],Shares) VALUES (?,?,?,?,?)"),
                          {Variant(i % 2 + 1), Variant(7), Variant(QDate(2024, 1, i)), Variant(i == 6 ? 2 : 1), Variant(i * 1.5)});
            // As files were made before.
            QCOMPARE(sqlite3_exec(c.handle(), ("DROP INDEX [" + payeeIndex.toUtf8() + "]").constData(), nullptr, nullptr, nullptr),
                     SQLITE_OK);
            // Makes sure the index is really gone; otherwise the check after opening would pass
            // without the engine doing anything.
            QCOMPARE(rowsOf(c, indexes), QString());
            c.Close();
        }
        // The first pass has to create the index, the second has to find it in place and open
        // without trying to create it again.
        for (int open = 0; open < 2; ++open) {
            Connection c;
            c.Open(connectionString(file, QStringLiteral("111")));
            QCOMPARE(rowsOf(c, indexes), payeeIndex);
            // Account 1 holds 3 + 6 - 9 = 0 and account 2 holds 1.5 + 4.5 + 7.5 = 13.5. The sum of
            // 0 is still a row, since the account has transactions.
            QCOMPARE(rowsOf(c, QStringLiteral("Select AccountID, Sum(IIf([Action] = 2, -Shares, Shares)) from tblTransactions "
                                              "Where PayeeID = 7 Group by AccountID Order by AccountID")),
                     QStringLiteral("1|0;2|13.5"));
            c.Close();
        }
    }

    // Field names looked up before a Requery are looked up again afterwards:
    // the columns may have changed with the table.
    void fieldNamesFollowTheColumnsAfterRequery() {
        const QString file = newFile(QStringLiteral("111"));
        Connection c;
        c.Open(connectionString(file, QStringLiteral("111")));
        Recordset rs;
        rs.Open(QStringLiteral("Select * from tblTransactions t Order by TransactionID"), c, adOpenStatic, adLockReadOnly);
        // The name with the table alias and the bare name in another case must both lead to the
        // same column.
        QCOMPARE(rs("t.Amount").toInt(), 10);
        QCOMPARE(rs("AMOUNT").toInt(), 10);
        // Asking for a missing name first matters: a remembered "not there" has to be forgotten by
        // Requery just like a remembered position.
        QVERIFY(!rs.hasField(QStringLiteral("Note")));
        // Dropping Reference moves the columns behind it one place forward, and Note is added at
        // the end, so old positions no longer fit the new result.
        c.Execute(QStringLiteral("ALTER TABLE tblTransactions DROP COLUMN [Reference]"));
        c.Execute(QStringLiteral("ALTER TABLE tblTransactions ADD COLUMN [Note] TEXT(20)"));
        c.Execute(QStringLiteral("UPDATE tblTransactions SET [Note] = 'n' & AccountID"));
        rs.Requery();
        QVERIFY(rs.hasField(QStringLiteral("Note")));
        // Requery stands on the first row again, whose AccountID is 1; Jet's & joins it to 'n' as
        // text.
        QCOMPARE(rs("note").toString(), QStringLiteral("n1"));
        QCOMPARE(rs("t.Amount").toInt(), 10);
        rs.MoveNext();
        // Once more after a move, so that a looked-up name is shown to follow the current row and
        // not to keep the first row's value.
        QCOMPARE(rs("t.Amount").toInt(), 20);
        try {
            (void)rs("Reference");
            QFAIL("a dropped column was found");
        } catch (const AdoError& e) {
            QCOMPARE(e.number(), adErrItemNotFound);
        }
        rs.Close();
    }

    // A time of day inside the hour the clocks skip is written and read back
    // as given, through bound parameters, recordset writes and Jet literals.
    void timesInTheSkippedHourKeepTheirValue() {
        // Kept so that the zone can be put back at the end: the environment belongs to the whole
        // process, and the tests after this one run in it too.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take up the changed TZ. On 31 March 2024 Berlin goes from 02:00
        // straight to 03:00, so none of the times below exist there as local time, and any
        // conversion through local time would shift them.
        tzset();
        const QString file = newFile(QStringLiteral("111"));
        Connection c;
        c.Open(connectionString(file, QStringLiteral("111")));
        c.Execute(QStringLiteral("UPDATE tblTransactions SET [Date] = ? WHERE TransactionID = 1"),
                  {Variant(QStringLiteral("2024-03-31 02:30:00"))});
        c.Execute(QStringLiteral("UPDATE tblTransactions SET [Date] = #3/31/2024 2:15:00# WHERE TransactionID = 2"));
        {
            Recordset w;
            w.Open(QStringLiteral("Select * from tblTransactions Where TransactionID = 3"), c, adOpenKeyset, adLockOptimistic);
            // Built in UTC, where 02:45 exists on that day. A local QDateTime could already be
            // moved before it reached the engine.
            w.Fields(QStringLiteral("Date")) = Variant(QDateTime(QDate(2024, 3, 31), QTime(2, 45), Qt::UTC));
            w.Update();
            QDate d;
            QTime t;
            QVERIFY(w("Date").dateParts(&d, &t));
            QCOMPARE(t, QTime(2, 45));
        }
        // The stored texts.
        QCOMPARE(rowsOf(c, QStringLiteral("Select '=' & [Date] from tblTransactions Where TransactionID <= 3 Order by TransactionID")),
                 QStringLiteral("=2024-03-31 02:30:00;=2024-03-31 02:15:00;=2024-03-31 02:45:00"));
        auto rs = Recordset::open(QStringLiteral("Select [Date] from tblTransactions Where TransactionID = 1"), c);
        QDate d;
        QTime t;
        QVERIFY(rs->value(QStringLiteral("Date")).dateParts(&d, &t));
        QCOMPARE(d, QDate(2024, 3, 31));
        QCOMPARE(t, QTime(2, 30));
        // The recordset is let go before the connection it reads from is closed.
        rs.reset();
        c.Close();
        // A null array means TZ was not set at all, which is not the same as being set to an empty
        // text, so it is removed again in that case.
        if (oldTz.isNull()) qunsetenv("TZ");
        else qputenv("TZ", oldTz);
        tzset();
    }

    void compactRekeysAndKeepsEveryRow() {
        const QString file = newFile(QStringLiteral("111"));
        // Taken before compacting, to show byte for byte that the source is only read.
        const QByteArray original = fileBytes(file);
        const QString copy = env->path(QStringLiteral("rekeyed.dat"));
        JetEngine::CompactDatabase(QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=111;").arg(file),
                                   QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=222;").arg(copy));
        QCOMPARE(fileBytes(file), original);
        // A plain SQLite file starts with this text. SQLCipher encrypts the header as well, so its
        // absence shows that the copy has a key.
        QVERIFY(!fileBytes(copy).startsWith("SQLite format 3"));
        Connection c;
        try {
            c.Open(connectionString(copy, QStringLiteral("111")));
            QFAIL("old key accepted");
        } catch (const AdoError& e) {
            QCOMPARE(e.number(), adErrPasswordRefused);
        }
        // The same Connection is used again: a refused password must leave it closed and ready for
        // another Open.
        c.Open(connectionString(copy, QStringLiteral("222")));
        QCOMPARE(rowsOf(c, QStringLiteral("Select TransactionID, AccountID, Amount, Reference from tblTransactions Order by TransactionID")),
                 QStringLiteral("1|1|10|r1;2|2|20|r2;3|3|30|r3;4|4|40|r4"));
        c.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,[Date]) VALUES (9,#4/1/2024#)"));
        // The counter is copied along with the rows. Had the copy started from its highest id, 4,
        // the new row would have got 5.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Max(TransactionID) from tblTransactions")), QStringLiteral("6"));
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from sqlite_master Where type = 'index' AND name = 'tblSchedule_AllocatedItem'")), QStringLiteral("1"));
        c.Close();
        // An existing destination is never overwritten.
        const QByteArray copyBytes = fileBytes(copy);
        try {
            // The target already exists and is not announced as an empty part file, so it must be
            // refused before anything is written to it.
            JetEngine::CompactDatabase(connectionString(file, QStringLiteral("111")), connectionString(copy, QStringLiteral("333")));
            QFAIL("overwrote");
        } catch (const AdoError& e) {
            QCOMPARE(e.number(), adErrUnspecified);
        }
        QCOMPARE(fileBytes(copy), copyBytes);
        // A wrong source key fails and leaves no destination behind.
        const QString none = env->path(QStringLiteral("never.dat"));
        try {
            JetEngine::CompactDatabase(connectionString(file, QStringLiteral("999")), connectionString(none, QStringLiteral("222")));
            QFAIL("compacted");
        } catch (const AdoError& e) {
            // The caller has to be able to tell a wrong password from other failures, and the
            // message must not give away the password that was tried.
            QCOMPARE(e.number(), adErrPasswordRefused);
            QVERIFY(!e.description().contains(QLatin1String("999")));
        }
        QVERIFY(!QFile::exists(none));
    }

    // Another program commits while a compaction is under way, between its
    // count of the rows and their copy: the commit waits for the copy (it
    // is refused at once here, not waiting), which holds every row the
    // count found and passes.
    void compactionReadsOneCommittedState() {
        const QString file = newFile(QStringLiteral("111"));
        const QString copy = env->path(QStringLiteral("compacted.dat"));
        Connection writer;
        writer.Open(connectionString(file, QStringLiteral("111")));
        // With no timeout a locked file is reported immediately. Waiting inside the hook would be
        // pointless, as the compaction goes on only after the hook returns.
        sqlite3_busy_timeout(writer.handle(), 0);
        QStringList refused;
        int landed = 0;
        // The hook refers to local variables of this test, so it has to be taken out again on both
        // ways out, before they go out of scope.
        setCompactionCountedHookForTesting([&] {
            // The error is caught here and kept for the check below; let through, it would break
            // off the compaction that called the hook.
            try {
                writer.Execute(QStringLiteral("INSERT INTO tblTransactions (AccountID,[Date]) VALUES (9,#4/1/2024#)"));
                ++landed;
            } catch (const AdoError& e) {
                refused << e.description();
            }
        });
        try {
            JetEngine::CompactDatabase(connectionString(file, QStringLiteral("111")),
                                       connectionString(copy, QStringLiteral("222")));
        } catch (const AdoError& e) {
            setCompactionCountedHookForTesting({});
            QFAIL(qPrintable(e.description()));
        }
        setCompactionCountedHookForTesting({});
        // Nothing was written, and exactly one refusal also proves that the hook ran. Without
        // that, the test would pass even if the hook were never called.
        QCOMPARE(landed, 0);
        QCOMPARE(refused.size(), 1);
        Connection c;
        c.Open(connectionString(copy, QStringLiteral("222")));
        // The four rows from newFile, without the refused insert.
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("4"));
    }

    // A new file or a compacted copy made in a file the caller made for it
    // (a part file): only an empty plain file is taken; one with content, a
    // folder or a link to an empty file is refused and left as it was.
    void onlyAnEmptyFileMadeForItIsFilled_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");
        QTest::newRow("empty file") << "empty" << true;
        QTest::newRow("file with content") << "content" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("link to an empty file") << "link" << false;
    }
    void onlyAnEmptyFileMadeForItIsFilled() {
        QFETCH(QString, kind);
        QFETCH(bool, taken);
        const QString file = newFile(QStringLiteral("111"));
        // Each kind goes through both ways of filling a file: first a new data file made by the
        // catalog, then a compacted copy. The flag is part of the file names, as 0 or 1, so the
        // second pass does not meet the first one's target.
        for (const bool compact : {false, true}) {
            const QString target = env->path(QStringLiteral("%1-%2.part").arg(kind).arg(compact));
            const QString empty = env->path(QStringLiteral("elsewhere-%1").arg(compact));
            if (kind == QLatin1String("folder")) {
                QVERIFY(QDir().mkpath(target));
            } else if (kind == QLatin1String("link")) {
                // The temporary QFile creates the file and closes it at the end of the statement,
                // leaving an empty file for the link to point to.
                QFile(empty).open(QIODevice::WriteOnly);
                QVERIFY(QFile::link(empty, target));
            } else {
                QFile f(target);
                QVERIFY(f.open(QIODevice::WriteOnly));
                if (kind == QLatin1String("content")) f.write("the user's own words");
            }
            try {
                if (compact)
                    JetEngine::CompactDatabase(connectionString(file, QStringLiteral("111")),
                                               connectionString(target, QStringLiteral("222")), true);
                else
                    Catalog().CreateInEmptyFile(connectionString(target, QStringLiteral("222")));
                // Reached only when no error was thrown, so it fails for a kind that should have
                // been refused.
                QVERIFY2(taken, qPrintable(kind));
                Connection c;
                c.Open(connectionString(target, QStringLiteral("222")));
                // Only the compacted copy has tables; for a new file, opening it with its password
                // is the whole check.
                if (compact) QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("4"));
            } catch (const AdoError& e) {
                // An error for the empty file is a failure and is shown with its text. For the
                // other kinds the checks below make sure that the refusal left the content, the
                // linked file or the folder alone.
                QVERIFY2(!taken, qPrintable(e.description()));
                QCOMPARE(e.number(), adErrUnspecified);
                if (kind == QLatin1String("content")) QCOMPARE(fileBytes(target), QByteArray("the user's own words"));
                if (kind == QLatin1String("link")) QCOMPARE(fileBytes(empty), QByteArray());
                if (kind == QLatin1String("folder")) QVERIFY(QFileInfo(target).isDir());
            }
        }
    }

    void plainSourceIsCompactedIntoAKeyedFile() {
        const QString plain = newFile(QString());
        // Checks the starting point: without a password the file really is unencrypted, so the
        // compaction has something to encrypt.
        QVERIFY(fileBytes(plain).startsWith("SQLite format 3"));
        const QString keyed = env->path(QStringLiteral("keyed.dat"));
        JetEngine::CompactDatabase(connectionString(plain, QString()), connectionString(keyed, QStringLiteral("4242")));
        QVERIFY(!fileBytes(keyed).startsWith("SQLite format 3"));
        Connection c;
        c.Open(connectionString(keyed, QStringLiteral("4242")));
        QCOMPARE(rowsOf(c, QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("4"));
    }

    void volumeSerial_data() {
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QByteArray("123456789") << "123456789";
        QTest::newRow("zero") << QByteArray("0") << "0";
        QTest::newRow("top bit set") << QByteArray("4294967173") << "123"; // 0xFFFFFF85 reads as -123
        // As a signed 32-bit number this is -2147483648, whose positive counterpart does not fit
        // in the same type. The sign has to be dropped in a wider type for the digits to come out
        // right.
        QTest::newRow("lowest signed") << QByteArray("2147483648") << "2147483648";
        QTest::newRow("all ones") << QByteArray("4294967295") << "1";
        QTest::newRow("not a number") << QByteArray("abc") << "0";
    }
    void volumeSerial() {
        QFETCH(QByteArray, serial);
        QFETCH(QString, password);
        // Sets the serial that GetVolumeSerial reads. The password is that number taken as signed
        // 32 bits and written without its sign, so 4294967295, or -1, becomes "1".
        env->setVolumeSerial(serial);
        QCOMPARE(cv::GetVolumeSerial(), password);
        // Puts back one fixed serial after each row, so that later tests don't run with the last
        // odd value.
        env->setVolumeSerial("123456789");
    }

    void machineIdWithoutOverride() {
        const QByteArray saved = qgetenv("CORVANTA_VOLUME_SERIAL");
        // With the override gone, the function has to fall back on the machine's own id.
        qunsetenv("CORVANTA_VOLUME_SERIAL");
        QFile f(QStringLiteral("/etc/machine-id"));
        quint32 expected = 0;
        // The first eight hex digits make up exactly 32 bits: an id beginning with 0000007b gives
        // 123. If the file can't be read, 0 is expected.
        if (f.open(QIODevice::ReadOnly)) expected = f.read(8).toUInt(nullptr, 16);
        QCOMPARE(cv::machineVolumeSerial(), expected);
        qputenv("CORVANTA_VOLUME_SERIAL", saved);
    }

    void openConnectionOpensTheSharedConnection() {
        const QString file = newFile(QStringLiteral("555"));
        cv::OpenConnection(file, QStringLiteral("555"));
        QCOMPARE(cv::DataConnection().State(), int(adStateOpen));
        QCOMPARE(cv::DataConnection().CursorLocation, int(adUseClient));
        // Compared as a whole, including the order of the parts and the final semicolon.
        QCOMPARE(cv::DataConnection().ConnectionString(),
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file + QStringLiteral(";Jet OLEDB:Database Password=555;"));
        QCOMPARE(rowsOf(cv::DataConnection(), QStringLiteral("Select Count(*) from tblTransactions")), QStringLiteral("4"));
        // The shared connection outlives any one test, so it is released here before the second
        // attempt starts afresh.
        cv::ReleaseDataConnection();
        try {
            cv::OpenConnection(file, QStringLiteral("556"));
            QFAIL("opened");
        } catch (const AdoError& e) {
            QCOMPARE(e.number(), adErrPasswordRefused);
        }
        // After a refused password the shared connection must report itself closed, not half open.
        QCOMPARE(cv::DataConnection().State(), int(adStateClosed));
        cv::ReleaseDataConnection();
    }
};

// Needs no display, as it sets up a QCoreApplication only. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEngineSchema)
#include "test_engine_schema.moc"
