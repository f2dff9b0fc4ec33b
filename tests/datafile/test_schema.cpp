// The schema's statements, the check that restores lost tables and columns,
// and the upgrade of the older layout.
#include <QtTest>

#include "common/ModCorvanta.h"
#include "datafile/Schema.h"
#include "datafile/SeedData.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"

using cvtest::DataFileFixture;

namespace {

// Adds up the columns of every table in the catalog. The tests compare the sum with 105, so a
// column lost or added in a table that no check names still shows up; one lost and one added would
// cancel out.
int columnCount(const cv::db::Catalog& catalog) {
    int n = 0;
    for (const auto& t : catalog.tables()) n += int(t.columns.size());
    return n;
}

} // namespace

// Drives the schema code from three sides: the SQL text it produces, the file it builds, and the
// repair, upgrade and orphan removal it performs on damaged files. Tests that touch data make
// their own DataFileFixture, with true for the sample rows and false for the bare seed rows. They
// then spoil the file through the fixture's connection, call a cv function and read the result
// back through the same fixture. The cv functions are given no connection, so the fixture has to
// exist before they are called and outlive the checks. Expected counts and ids come from the seed
// rows and change with them.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // An empty name asks for the whole schema, a table name for that table alone; the flag is
    // false to create and true to repair. The 18 statements are the sixteen tables of a new file
    // plus the two AllocatedItem indexes checked below.
    void statements() {
        const QStringList all = cv::createTableStatements(QString(), false);
        QCOMPARE(all.size(), 18);
        // The full text is compared, so a change of column order, type or default in the schema
        // has to be made here too.
        QCOMPARE(all.first(), QString("CREATE TABLE tblAccounts(AccountID Counter,Account TEXT(255),AccountNo TEXT(50),"
                                      "AccountTypeID INT NOT NULL,BankID INT,OpeningBalance DOUBLE,CurrencyId INT NOT "
                                      "NULL,Description TEXT(255),CloseAccount INT DEFAULT 0,CONSTRAINT PK_Accounts "
                                      "PRIMARY KEY(AccountID));"));
        QCOMPARE(all.last(), QString("CREATE TABLE tblVerification([Password] TEXT(50),UpdateSchedule DATETIME,"
                                     "UpdateRun DATETIME);"));
        QVERIFY(all.contains("CREATE INDEX AllocatedItem ON tblTransactions (AllocatedItem)"));
        QVERIFY(all.contains("CREATE INDEX AllocatedItem ON tblSchedule (AllocatedItem)"));
        // Requests that match nothing give an empty list, not an error: repair without a table
        // name, and a name that is not in the schema.
        QVERIFY(cv::createTableStatements(QString(), true).isEmpty());
        QVERIFY(cv::createTableStatements("TBLBANK", false).isEmpty());
        QVERIFY(cv::createTableStatements("tblNothing", true).isEmpty());
        const QStringList repair = cv::createTableStatements("tblStockData", true);
        // Position 8 counts from zero, so eight statements run before the primary key is added and
        // one after it. The key names DataID, so that column must exist by then.
        QCOMPARE(repair.size(), 8 + 1 + 1);
        QCOMPARE(repair.at(8), QString("ALTER TABLE tblStockData ADD CONSTRAINT PK_StockData PRIMARY KEY(DataID)"));
    }

    void newFileHasTheWholeSchema() {
        DataFileFixture f(false);
        cv::db::Catalog catalog;
        catalog.setActiveConnection(f.connection());
        QCOMPARE(int(catalog.tables().size()), 16);
        QCOMPARE(columnCount(catalog), 105);
        // The totals above catch anything extra, but not which name is missing. This loop looks up
        // each name and prints it on failure. The table pointer is checked first because a failed
        // QVERIFY2 leaves the test before the pointer is used.
        for (const cv::SchemaTable& t : cv::schemaTables()) {
            const cv::db::CatalogTable* table = catalog.Tables(QString::fromLatin1(t.name));
            QVERIFY2(table, t.name);
            for (const cv::SchemaColumn& c : t.columns) QVERIFY2(table->Columns(QString::fromLatin1(c.name)), c.name);
        }
        // Create mode on an existing table changes nothing.
        cv::CreateTables("tblBank", false);
        // The 22 seeded banks are still there, so the table was not dropped and built again.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblBank")), 22);
        // Text compares without regard to case.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblCurrency WHERE Currency = 'usd'")), 1);
    }

    // Three kinds of loss are made and repaired in one call: a whole table, a plain column, and a
    // column whose old rows need a value afterwards.
    void checkRestoresTablesAndColumns() {
        DataFileFixture f(true);
        cv::db::Connection& c = f.connection();
        // CloseAccount defaults to 0, so a 1 works as a marker: if the repair rebuilt the table
        // without its data, the check below would not find it.
        c.Execute("UPDATE tblAccounts SET CloseAccount = 1 WHERE AccountID = 1");
        c.Execute("DROP TABLE tblKeywords");
        c.Execute("ALTER TABLE tblAccounts DROP COLUMN AccountNo");
        c.Execute("ALTER TABLE tblStockData DROP COLUMN [Occur]");
        cv::VerifyDatabaseSchema();
        cv::db::Catalog catalog;
        catalog.setActiveConnection(c);
        QVERIFY(catalog.Tables("tblKeywords"));
        QVERIFY(catalog.Tables("tblKeywords")->Columns("Keyword"));
        QVERIFY(catalog.Tables("tblAccounts")->Columns("AccountNo"));
        QCOMPARE(columnCount(catalog), 105);
        // The sample file has no keywords to begin with, so a restored table with no rows has lost
        // nothing.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblKeywords")), 0);
        QCOMPARE(int(f.number("SELECT CloseAccount FROM tblAccounts WHERE AccountID = 1")), 1);
        // A column added to a filled table leaves Null in the old rows unless it brings a default
        // or is filled in. No Null may remain here, and the nine rows themselves must survive.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblStockData WHERE Occur IS NULL")), 0);
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblStockData")), 9);
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblTransactions")), 16);
    }

    // Running the upgrade on a file that already has the current layout must mend some built-in
    // stock rows, keep the user's edits in others and leave the transactions alone.
    void upgradeOfCurrentLayout() {
        DataFileFixture f(true);
        cv::db::Connection& c = f.connection();
        // Rows 4 and 5 get the same damage but are mended differently. Both get Occur back as 1;
        // row 4 gets its name back and keeps the URL 'x', while row 5 gets its URL back and keeps
        // the name 'Mine'.
        c.Execute("UPDATE tblStockData SET Occur = 0, LookUpURL = 'x', [Name] = 'Mine' WHERE DataID IN (4, 5)");
        c.Execute("DELETE FROM tblStockData WHERE DataID = 9");
        c.Execute("UPDATE tblStockData SET [Name] = 'Kept' WHERE DataID = 7");
        cv::UpgradeDatabase();
        // Eight rows were left after the delete, so nine means that row 9 came back and that no
        // other row was inserted twice.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblStockData")), 9);
        QCOMPARE(int(f.number("SELECT Occur FROM tblStockData WHERE DataID = 4")), 1);
        QCOMPARE(int(f.number("SELECT Occur FROM tblStockData WHERE DataID = 5")), 1);
        QVERIFY(f.text("SELECT LookUpURL FROM tblStockData WHERE DataID = 5").endsWith("/investing/"));
        QCOMPARE(f.text("SELECT LookUpURL FROM tblStockData WHERE DataID = 4"), QString("x"));
        QCOMPARE(f.text("SELECT [Name] FROM tblStockData WHERE DataID = 4"), QString("Google Finance Stock"));
        QCOMPARE(f.text("SELECT [Name] FROM tblStockData WHERE DataID = 5"), QString("Mine"));
        QCOMPARE(f.text("SELECT [Name] FROM tblStockData WHERE DataID = 7"), QString("Kept"));
        QCOMPARE(f.text("SELECT [Name] FROM tblStockData WHERE DataID = 9"), QString("Financial Times Stock"));
        // Money columns keep their rows; a new row takes the default 0.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblTransactions")), 16);
        // Amount is left out on purpose so that the column default fills it. The highest sample id
        // is 38, so the counter gives this row 39.
        c.Execute("INSERT INTO tblTransactions (AccountID, CategoryID, PaymentID, PayeeID, [Date]) VALUES (1,2,1,1,#01/02/2026#)");
        QCOMPARE(f.number("SELECT Amount FROM tblTransactions WHERE TransactionID = 39"), 0.0);
        // The sum is rounded to whole hundredths, because doubles such as -185.51 cannot be
        // compared exactly. AllocatedItem = 0 leaves out split items, and the row added above
        // contributes 0.
        QCOMPARE(qRound(f.number("SELECT SUM(Amount) FROM tblTransactions WHERE AllocatedItem = 0") * 100), -18551);
    }

    // In the old layout a parent lists its items, as 11 holds '12,13'. The upgrade turns this
    // round: 12 and 13 each hold 11, and the parent holds 0. Items also take over the parent's
    // bank flags.
    void upgradeOfOldLayout() {
        DataFileFixture f(false);
        cv::db::Connection& c = f.connection();
        // The older layout kept a parent's split items as a text list.
        c.Execute("DROP TABLE tblTransactions");
        // AllocatedItem is TEXT here, which marks the old layout. Dropping the table took its
        // index along, so the one found at the end was made by the upgrade.
        c.Execute("CREATE TABLE tblTransactions(TransactionID Counter, AccountID INT NOT NULL, TransferID INT DEFAULT 0,"
                  "CategoryID INT NOT NULL, PaymentID INT NOT NULL, PayeeID INT NOT NULL, AllocatedItem TEXT(255),"
                  "[Amount] DOUBLE, [Reference] TEXT(50), Description TEXT(255), [Date] DATETIME NOT NULL,"
                  "BankChk INT DEFAULT 0, BankRec INT DEFAULT 0, BankSch INT DEFAULT 0, [ScheduleDate] DATETIME,"
                  "[Action] INT DEFAULT 0, Dividend DOUBLE, Shares DOUBLE, [Price] DOUBLE, Commission DOUBLE,"
                  "CONSTRAINT PK_Transactions PRIMARY KEY(TransactionID));");
        c.Execute("DROP TABLE tblSchedule");
        c.Execute("CREATE TABLE tblSchedule(ScheduleID Counter, AccountID INT NOT NULL, CategoryID INT NOT NULL,"
                  "PaymentID INT NOT NULL, PayeeID INT NOT NULL, AllocatedItem TEXT(255), PeriodID INT NOT NULL,"
                  "TfrAccountID INT, [Amount] DOUBLE, [Reference] TEXT(50), Description TEXT(255),"
                  "[DateFrom] DATETIME NOT NULL, NoTimes INT DEFAULT 0, AddToAccount INT DEFAULT 0, BankChk INT,"
                  "CONSTRAINT PK_Schedule PRIMARY KEY(ScheduleID));");
        // The list and the flags are put into the statement as raw SQL, so callers write their own
        // quotes and can pass Null. Placeholders are filled from the lowest number up, so a
        // fragment must not itself contain a percent sign followed by a digit.
        auto tx = [&](int id, const QString& alloc, const QString& chk, const QString& rec, double amount) {
            c.Execute(QString("INSERT INTO tblTransactions (TransactionID, AccountID, CategoryID, PaymentID, PayeeID, "
                              "AllocatedItem, Amount, [Date], BankChk, BankRec) VALUES (%1, 1, 2, 1, 1, %2, %3, "
                              "#03/01/2026#, %4, %5)")
                          .arg(id).arg(alloc).arg(amount).arg(chk, rec));
        };
        tx(11, "'12,13'", "1", "1", -30);
        tx(12, "''", "0", "0", -10);
        // Null and the empty text both mean that a row has no items of its own.
        tx(13, "Null", "0", "0", -20);
        tx(14, "''", "0", "0", 5);
        tx(20, "'21'", "Null", "Null", -7);   // flags never set on an old parent
        // This item starts with BankChk 1 and must end with 0: the parent's Null flag counts as
        // not set and replaces the item's own value.
        tx(21, "''", "1", "0", -7);
        // A list that is not made of numbers has to be handled as plain data. The count of tblBank
        // below shows that the statement inside it was not run.
        tx(22, "'1); DROP TABLE tblBank; --'", "0", "0", 1);
        c.Execute("INSERT INTO tblSchedule (ScheduleID, AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, "
                  "PeriodID, Amount, DateFrom, BankChk) VALUES (1, 1, 2, 1, 1, '2', 6, -9, #03/01/2026#, 1)");
        c.Execute("INSERT INTO tblSchedule (ScheduleID, AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, "
                  "PeriodID, Amount, DateFrom, BankChk) VALUES (2, 1, 2, 1, 1, '', 6, -9, #03/01/2026#, 0)");

        cv::UpgradeDatabase();

        auto alloc = [&](int id) {
            return int(f.number(QString("SELECT AllocatedItem FROM tblTransactions WHERE TransactionID = %1").arg(id)));
        };
        QCOMPARE(alloc(11), 0);
        QCOMPARE(alloc(12), 11);
        QCOMPARE(alloc(13), 11);
        QCOMPARE(alloc(14), 0);
        QCOMPARE(alloc(21), 20);
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblTransactions WHERE TransactionID IN (12,13) AND BankChk = 1 "
                              "AND BankRec = 1")), 2);
        QCOMPARE(int(f.number("SELECT BankChk FROM tblTransactions WHERE TransactionID = 21")), 0);
        // Null would match neither AllocatedItem = 0 nor a parent's id, so such a row would drop
        // out of both kinds of query.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblTransactions WHERE AllocatedItem IS NULL")), 0);
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblBank")), 22);
        QCOMPARE(int(f.number("SELECT AllocatedItem FROM tblSchedule WHERE ScheduleID = 2")), 1);
        QCOMPARE(int(f.number("SELECT BankChk FROM tblSchedule WHERE ScheduleID = 2")), 1);
        cv::db::Catalog catalog;
        catalog.setActiveConnection(c);
        // Reading back numbers does not prove the conversion, since a text column could hold them
        // too. The column type must have changed, and no TEMPINT column may be left behind.
        QCOMPARE(catalog.Tables("tblTransactions")->Columns("AllocatedItem")->Type, int(cv::db::adInteger));
        QVERIFY(!catalog.Tables("tblTransactions")->Columns("TEMPINT"));
        // The program's own index (the engine's look-up indexes, named "cv_...", aside).
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tblTransactions' "
                              "AND sql LIKE '%AllocatedItem%' AND name NOT LIKE 'cv\\_%' ESCAPE '\\'")), 1);
    }

    void orphanCleanUp() {
        DataFileFixture f(true);
        cv::db::Connection& c = f.connection();
        c.Execute("DELETE FROM tblTransactions WHERE TransactionID = 5");   // parent of 37
        c.Execute("UPDATE tblTransactions SET TransferID = 9 WHERE TransactionID = 3"); // 35, 36 under a transfer
        c.Execute("INSERT INTO tblTransactions (TransactionID, AccountID, CategoryID, PaymentID, PayeeID, [Date]) "
                  "VALUES (50, 0, 2, 1, 1, #01/02/2026#)");
        // Schedule 10 names a parent, 99, that does not exist and must go. Schedule 11 names
        // schedule 1 and must stay.
        c.Execute("INSERT INTO tblSchedule (ScheduleID, AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, "
                  "PeriodID, DateFrom) VALUES (10, 1, 2, 1, 1, 99, 6, #01/02/2026#)");
        c.Execute("INSERT INTO tblSchedule (ScheduleID, AccountID, CategoryID, PaymentID, PayeeID, AllocatedItem, "
                  "PeriodID, DateFrom) VALUES (11, 1, 2, 1, 1, 1, 6, #01/02/2026#)");
        cv::DataObject().DeleteOrphanedAllocated();
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblTransactions WHERE TransactionID IN (35,36,37,50)")), 0);
        // 16 sample rows, less the deleted parent, plus row 50, make 16 again; removing 35, 36, 37
        // and 50 leaves 12. Transaction 3 itself stays, although its items go.
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblTransactions")), 12);
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblSchedule WHERE ScheduleID = 10")), 0);
        QCOMPARE(int(f.number("SELECT COUNT(*) FROM tblSchedule WHERE ScheduleID = 11")), 1);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
