// The data file engine on a real encrypted file: the Jet statements the
// program writes, their rows, and the file's protection.
#include <QtTest>

#include "platform/Clock.h"
#include "platform/db/Ado.h"
#include "platform/db/EngineImpl.h"
#include "support/TempEnv.h"

#include <QProcess>

#include <sqlcipher/sqlite3.h>

#include <QFile>


#include <limits>
#include <new>
#include <utility>
#include <vector>

using namespace cv::db;

// Builds an encrypted data file in a temporary folder, fills it with a small fixed set of
// accounts, categories, payees and transactions, and runs statements against it through one shared
// connection. Results are turned into a compact text and compared with expected text, or a
// recordset and a row reader are walked side by side and must agree. The middle tests create
// tables of their own for value limits, memory reuse and statement observation, and drop them at
// the end. The last ones cover writing, encryption, files that other programs hold or remove, and
// files that must refuse to open.
Q_DECLARE_METATYPE(cv::db::Variant)

namespace {

// Run in order by makeFile(), one Execute each. The index statement has to come after the table it
// names. Counter columns number themselves when an insert leaves them out, and the defaults given
// here (Conversion 1, BankChk 0) are what the AddNew tests read back.
const char* kSchema[] = {
    "CREATE TABLE tblAccounts (AccountID Counter,Account TEXT(255),AccountNo TEXT(50),AccountTypeID INT NOT NULL,"
    "BankID INT,OpeningBalance DOUBLE,CurrencyId INT NOT NULL,Description TEXT(255),CloseAccount INT DEFAULT 0,"
    "CONSTRAINT PK_Accounts PRIMARY KEY(AccountID));",
    "CREATE TABLE tblCategory (CategoryID Counter,Category TEXT(255),SubCategory TEXT(255),Budget DOUBLE DEFAULT 0.00,"
    "PeriodID INT,[Type] INT NOT NULL,Description TEXT(255),CONSTRAINT PK_Category PRIMARY KEY(CategoryID));",
    "CREATE TABLE tblCurrency (CurrencyID Counter,[Currency] TEXT(50),Description TEXT(255),"
    "CONSTRAINT PK_Currency PRIMARY KEY(CurrencyID));",
    "CREATE TABLE tblPayees (PayeeID Counter,Payee TEXT(255),Description TEXT(255),[Symbol] TEXT(50),"
    "CurrencyID INT DEFAULT 0,InvestCurrencyID INT DEFAULT 0,DataID INT DEFAULT 0,[Conversion] DOUBLE DEFAULT 1,"
    "Investment INT DEFAULT 0,CONSTRAINT PK_Payee PRIMARY KEY(PayeeID));",
    "CREATE TABLE tblTransactions (TransactionID Counter,AccountID INT NOT NULL,TransferID INT DEFAULT 0,"
    "CategoryID INT NOT NULL,PaymentID INT NOT NULL,PayeeID INT NOT NULL,AllocatedItem INT DEFAULT 0,[Amount] DOUBLE,"
    "[Reference] TEXT(50),Description TEXT(255),[Date] DATETIME NOT NULL,BankChk INT DEFAULT 0,BankRec INT DEFAULT 0,"
    "BankSch INT DEFAULT 0,[ScheduleDate] DATETIME,[Action] INT DEFAULT 0,Dividend DOUBLE,Shares DOUBLE,[Price] DOUBLE,"
    "Commission DOUBLE,CONSTRAINT PK_Transactions PRIMARY KEY(TransactionID));",
    "CREATE INDEX AllocatedItem ON tblTransactions (AllocatedItem)",
    "CREATE TABLE tblBank (BankID Counter,Bank TEXT(255),CONSTRAINT PK_Bank PRIMARY KEY(BankID));",
    "CREATE TABLE tblPayments (PaymentID Counter,[Payment] TEXT(255),Description TEXT(255),CONSTRAINT PK_Payment PRIMARY KEY(PaymentID));",
    "CREATE TABLE tblVerification ([Password] TEXT(50),UpdateSchedule DATETIME,UpdateRun DATETIME);",
    "CREATE TABLE tblAttachments (AttachmentID Counter,TransactionID INT,AttachmentFile Text(255),"
    "AttachmentPath Text(255),AttachmentStore Text(255),CONSTRAINT PK_Attachment PRIMARY KEY(AttachmentID));",
};

// The expected texts below depend on these rows and on their order, because most ids come from
// counters. Transactions become 1 to 5: account 1 holds 1 to 4, account 2 holds 5, and 4 is a part
// of 3 through AllocatedItem = 3. Categories become 1 to 5 and payees 1 to 3. A row added or moved
// here shifts ids and sums in corpus_data().
const char* kRows[] = {
    "INSERT into tblCurrency ([Currency],[Description]) values ('GBP','Pound (GBP)')",
    "INSERT into tblCurrency ([Currency],[Description]) values ('EUR','Euro (EUR)')",
    "INSERT INTO tblAccounts (AccountID,[Account],AccountNo,AccountTypeID,BankID,OpeningBalance,CurrencyId,Description,CloseAccount) "
    "VALUES (1,'Sample Bank Account','12345678',1,1,500.00,1,'Main',0)",
    "INSERT INTO tblAccounts ([Account],AccountNo,AccountTypeID,BankID,OpeningBalance,CurrencyId,Description,CloseAccount) "
    "VALUES ('Savings','999',1,1,100,2,Null,1)",
    "INSERT INTO tblCategory (CategoryID,Category,SubCategory,Budget,PeriodID,[Type],Description) VALUES (1,'Credit','',0.00,Null,1,'Credit');",
    "INSERT INTO tblCategory (CategoryID,Category,SubCategory,Budget,PeriodID,[Type],Description) VALUES (2,'Debit','',0.00,Null,-1,'Debit');",
    "INSERT INTO tblCategory (Category,SubCategory,Budget,PeriodID,[Type]) VALUES('Home','Rent',100,1,-1)",
    "INSERT INTO tblCategory (Category,SubCategory,Budget,PeriodID,[Type]) VALUES('Home',Null,50,1,-1)",
    "INSERT INTO tblCategory (Category,SubCategory,Budget,PeriodID,[Type]) VALUES('Account:Savings','',0,1,1)",
    "INSERT INTO tblPayees (PayeeID,Payee,Description,[Symbol],CurrencyID,DataID,Investment) VALUES (1,'Gas R US','Sample Payee',Null,0,0,0);",
    "INSERT INTO tblPayees (Payee, Investment) VALUES('o''Neil',0)",
    "INSERT INTO tblPayees (Payee, Investment) VALUES('Transfer',0)",
    "Insert INTO tblTransactions (AccountID,[Action],AllocatedItem,[Amount],BankChk,BankRec,CategoryID,PaymentID,PayeeID,[Date],Description) "
    "VALUES (1,0,0,-25.5,1,0,3,1,1,#1/31/2024#,'Gas bill')",
    "Insert INTO tblTransactions (AccountID,[Action],AllocatedItem,[Amount],BankChk,BankRec,CategoryID,PaymentID,PayeeID,[Date],Description) "
    "VALUES (1,0,0,1000,1,1,1,1,2,#2/1/2024 13:45:10#,'Salary')",
    "Insert INTO tblTransactions (AccountID,[Action],AllocatedItem,[Amount],BankChk,BankRec,CategoryID,PaymentID,PayeeID,[Date],Description) "
    "VALUES (1,0,0,-300,0,0,3,1,2,#2/15/2024#,Null)",
    "Insert INTO tblTransactions (AccountID,[Action],AllocatedItem,[Amount],BankChk,BankRec,CategoryID,PaymentID,PayeeID,[Date],Description) "
    "VALUES (1,0,3,-100,0,0,4,1,2,#2/15/2024#,'split part')",
    "Insert INTO tblTransactions (AccountID,[Action],AllocatedItem,[Amount],BankChk,BankRec,CategoryID,PaymentID,PayeeID,[Date],Description,TransferID) "
    "VALUES (2,0,0,50,0,0,5,1,3,#3/1/2024#,'from main',0)",
    "INSERT INTO tblAttachments (TransactionID,AttachmentFile) VALUES (2,'slip.pdf')",
    "INSERT INTO tblAttachments (TransactionID,AttachmentFile) VALUES (2,'slip2.pdf')",
    "INSERT INTO tblBank (Bank) VALUES ('Santander');",
    "INSERT INTO tblPayments (PaymentID,Payment,Description) VALUES (1,'Import','Imported Transaction');",
    "INSERT INTO tblVerification ([Password],UpdateSchedule,UpdateRun) VALUES ('',Null,Null)",
};

// Resident memory, in MB, of the process's own mappings asked to be backed
// with huge pages (the results' rows live in such; the heap is left out),
// from the system's map of the process; -1 when it says nothing of them.
double hugeAdvisedMb() {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    // Only a map that cannot be opened gives -1. A readable map without a matching mapping gives
    // 0, so callers can tell "cannot measure" from "nothing held".
    if (!smaps.open(QIODevice::ReadOnly)) return -1;
    double kb = 0, rss = 0;
    bool heap = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // The Rss line of a mapping comes before its VmFlags line, so its size is kept here until
        // the flags tell whether it counts. "Rss:   2048 kB" gives 2048.
        if (line.startsWith("Rss:")) rss = line.mid(4).trimmed().split(' ').value(0).toDouble();
        else if (line.startsWith("VmFlags:")) {
            // "hg" is the kernel's flag for a mapping advised to use huge pages. The flags are
            // split into words so that the two letters match only as a whole flag.
            if (!heap && line.mid(8).trimmed().split(' ').contains("hg")) kb += rss;
        } else if (line.contains('-') && line.indexOf(' ') > line.indexOf('-')) {
            // A header line starts with an address range such as "7f10-7f20 rw-p", so its first
            // dash stands before its first space. The heap mark holds until the next header, since
            // the Rss and VmFlags lines of the heap follow it.
            heap = line.endsWith("[heap]"); // a mapping's own line: its range first
        }
    }
    return kb / 1024.0;
}

// Gives each kind of value its own look, so that a comparison of texts also compares kinds: Null
// is <null>, an empty text is '' and a number has no quotes. Quotes inside a text are not doubled,
// so o'Neil shows as 'o'Neil'.
QString show(const Variant& v) {
    switch (v.kind()) {
    case Variant::Null: return QStringLiteral("<null>");
    case Variant::Empty: return QStringLiteral("<empty>");
    case Variant::Date: {
        const QDateTime dt = v.toDateTime();
        // A date at midnight shows without its time: 2024-01-31, but 2024-02-01 13:45:10. A stored
        // midnight and a date with no time therefore look the same here.
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case Variant::Text: return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    default: return v.toString();
    }
}

// Reads the whole result through a static read-only recordset. Cells are joined with | and rows
// with ;, as in "1|0;2|-1". A result without rows gives an empty text, which is how the corpus
// states that nothing may match.
QString rowsOf(Connection& c, const QString& sql) {
    Recordset rs;
    rs.Open(sql, c, adOpenStatic, adLockReadOnly);
    QStringList rows;
    while (!rs.Eof()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i) cells << show(rs.Fields(i).Value());
        rows << cells.join(QLatin1Char('|'));
        rs.MoveNext();
    }
    return rows.join(QLatin1Char(';'));
}

// Runs f and checks that it throws an AdoError of that number.
template <typename F>
void expectAdoError(F f, long number) {
    // Stays 0 when f returns normally, so a missing error fails the comparison as long as the
    // expected number is not 0. Exceptions other than AdoError pass through to the caller.
    long got = 0;
    try {
        f();
    } catch (const AdoError& e) {
        got = e.number();
    }
    // A failed QCOMPARE returns only from this helper. The calling test is marked as failed but
    // runs on to its next line.
    QCOMPARE(got, number);
}

// Values the engine must hand back exactly as they were bound: whole
// numbers at and beyond the 48 bits a recordset keeps in place, both signs
// and the extremes, doubles to the infinities, texts of every length a
// recordset's length prefix takes (empty, one, two and three bytes of
// length, accented), and dates from the first year to the last with and
// without a time of day.
std::vector<std::pair<QString, Variant>> keptValues() {
    std::vector<std::pair<QString, Variant>> out;
    // 48 bits with a sign hold -2^47 to 2^47 - 1. The list below takes the last value inside and
    // the first one outside at both ends, so a limit that is off by one shows up.
    const long long bits47 = 1LL << 47;
    for (long long n : {0LL, 1LL, -1LL, bits47 - 1, -bits47, bits47, -bits47 - 1, 1LL << 52,
                        std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()})
        out.emplace_back(QStringLiteral("whole %1").arg(n), Variant(n));
    // 0.5 and -1234.125 are exact in binary. 1e308 lies near the top of the double range and
    // -4.9e-324 is the smallest step below zero, which is lost if subnormal numbers are flushed to
    // 0.
    for (double d : {0.5, -1234.125, 1e308, -4.9e-324, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
        out.emplace_back(QStringLiteral("double %1").arg(d), Variant(d));
    // 127 and 16383 are the largest numbers that fit in 7 and 14 bits, so 127/128 and 16383/16384
    // stand on both sides of the points where a length prefix grows by a byte.
    for (int n : {0, 1, 127, 128, 16383, 16384, 100000})
        out.emplace_back(QStringLiteral("text of %1").arg(n), Variant(QString(n, QLatin1Char('x'))));
    // Eight characters but eleven bytes in UTF-8, since the e with accent takes two and the euro
    // sign three. A length counted in characters where bytes are meant would cut this text short.
    out.emplace_back(QStringLiteral("accented text"), Variant(QStringLiteral("Caf\u00e9 \u20ac 5")));
    out.emplace_back(QStringLiteral("first day"), Variant(QDateTime(QDate(1, 1, 1), QTime(0, 0))));
    out.emplace_back(QStringLiteral("a day"), Variant(QDateTime(QDate(2024, 2, 29), QTime(0, 0))));
    out.emplace_back(QStringLiteral("a day and time"), Variant(QDateTime(QDate(2024, 2, 1), QTime(13, 45, 10))));
    out.emplace_back(QStringLiteral("last second"), Variant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))));
    return out;
}

// A file that does not exist reads as no bytes, the same as an empty one. refusedOpens() can
// therefore compare the bytes before and after an open for the kinds where there is no file at
// all.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.exists()) return QByteArray();
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and they all share env, path and
// conn. A test that adds rows or tables has to take them away again, because later ones count on
// the data as kRows left it: readGoesOnWhenMemoryAheadFails() and
// addNewReadsBackCounterAndDefaults() both rely on exactly three payees.
class TestEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<cvtest::TempEnv> env;
    // The data file made in initTestCase(). Tests that need a damaged or contested file work on a
    // copy of it, not on the file itself.
    QString path;
    // Stays open across the tests. Those that copy the bytes of the file close it first and open
    // it again straight after.
    Connection conn;

    // The catalog creates the file under the password, then a connection with the same connection
    // string runs the schema and after it the rows. An AdoError in any statement leaves the
    // function, so a half-filled file is not used quietly.
    void makeFile(const QString& file, const QString& password) {
        Catalog cat;
        cat.Create(connectionString(file, password));
        Connection c;
        c.Open(connectionString(file, password));
        for (const char* s : kSchema) c.Execute(QString::fromUtf8(s));
        for (const char* s : kRows) c.Execute(QString::fromUtf8(s));
        c.Close();
    }

private slots:
    void initTestCase() {
        env = std::make_unique<cvtest::TempEnv>();
        path = env->path(QStringLiteral("Corvanta.dat"));
        makeFile(path, QStringLiteral("111"));
        conn.Open(connectionString(path, QStringLiteral("111")));
        // From here on Now() and Date() in statements answer from this moment. The "now and date"
        // row and the last check of boundParameters() expect exactly 2024-03-10 09:30:00.
        cv::setFixedNow(QDateTime(QDate(2024, 3, 10), QTime(9, 30, 0)));
    }
    void cleanupTestCase() {
        // The state is asked first because conn may be closed here: a check that fails between
        // closing it and opening it again leaves its test at once.
        if (conn.State()) conn.Close();
        // A null QDateTime replaces the fixed moment set in initTestCase().
        cv::setFixedNow(QDateTime());
    }

    // Each row is a statement and the text that rowsOf() must make of its result. The row's name
    // is more than a label for "top 1", which corpus() picks out by that name.
    void corpus_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        QTest::newRow("date literal") << "Select TransactionID from tblTransactions where [Date] = #1/31/2024# Order by TransactionID" << "1";
        // Transaction 2 has the time 13:45:10, so it is found only if the upper bound keeps its
        // own time of day. An upper bound cut to midnight would leave the result empty.
        QTest::newRow("date between, time of day") << "Select TransactionID, [Date] from tblTransactions where [Date] Between #2/1/2024# AND #2/1/2024 23:59:59#"
                                                   << "2|2024-02-01 13:45:10";
        // The stored 13:45:10 lies ten seconds after the lower bound, so seconds have to take part
        // in the comparison.
        QTest::newRow("date with time literal") << "Select TransactionID from tblTransactions where [Date] > #2/1/2024 13:45:00# AND [Date] < #2/2/2024#" << "2";
        QTest::newRow("dates read back") << "Select [Date] from tblTransactions Where TransactionID = 1" << "2024-01-31";
        // Max() gives a computed column, not the table's own date column, yet the value still has
        // to come back as a date. The latest of account 1 is 15 February.
        QTest::newRow("computed date") << "Select Max(T.Date) as cDate from tblTransactions T Where AccountID = 1" << "2024-02-15";
        // True reads as -1 and False as 0. Only transaction 4 has an AllocatedItem other than 0.
        QTest::newRow("iif true false") << "Select TransactionID, IIf(T.AllocatedItem <> 0,True,False) AS Allocated from tblTransactions T where AccountID = 1 Order by TransactionID"
                                        << "1|0;2|0;3|0;4|-1";
        // The part with AllocatedItem 3 is left out, or its -100 would be counted on top of its
        // parent: -25.5 - 300 = -325.5 and 1000 + 50 = 1050.
        QTest::newRow("iif sums") << "SELECT Sum(iif(Amount < 0,Amount,0)) as [Expense],  Sum(iif(Amount >= 0,Amount,0)) as [Income] from tblTransactions where AllocatedItem = 0"
                                  << "-325.5|1050";
        // IsNull takes one argument here and serves as a condition by itself. Transaction 3 is the
        // only one stored with a Null description.
        QTest::newRow("isnull") << "Select TransactionID from tblTransactions where IsNull(Description)" << "3";
        // Transaction 2 has two attachments. The DISTINCT in the derived table makes them one, so
        // the join gives that transaction a single row; the others find no partner and get False
        // from IsNull.
        QTest::newRow("isnull in iif") << "SELECT t.TransactionID, IIf(IsNull(aa.TransactionID),False,True) AS bAttachment from tblTransactions t "
                                          "LEFT JOIN (SELECT Distinct TransactionID From tblAttachments) aa ON t.TransactionID = aa.TransactionID Where t.AccountID = 1 Order by t.TransactionID"
                                       << "1|0;2|-1;3|0;4|0";
        // The expected text is left empty because it is not used: corpus() checks this row by its
        // count and id instead of listing all twenty columns.
        QTest::newRow("top 1") << "Select top 1 t.* from tblTransactions t Where t.AccountID = 1 Order by [Date] DESC, TransactionID DESC" << "";
        // The limit and the order belong to the inner select. The smallest amount is -300, which
        // is transaction 3.
        QTest::newRow("top 1 in derived table") << "Select x.TransactionID from (Select TOP 1 TransactionID from tblTransactions Order by Amount) x" << "3";
        // & takes Null as an empty text, so category 4, whose SubCategory is Null, still gives
        // 'Home:'. Joining with the standard SQL operator would make the whole result Null.
        QTest::newRow("& with null") << "Select Category & ':' & SubCategory from tblCategory Where CategoryID IN (3,4) Order by CategoryID" << "'Home:Rent';'Home:'";
        // The amount is a DOUBLE, and a whole one must join as 1000 and not as 1000.0.
        QTest::newRow("& with number") << "Select 'Amount ' & Amount & '!' from tblTransactions Where TransactionID = 2" << "'Amount 1000!'";
        // The exception to the rule that Null counts as empty text: with Null on both sides the
        // result is Null.
        QTest::newRow("& null null") << "Select Description & Reference from tblTransactions Where TransactionID = 3" << "<null>";
        // Category 4 gives 'Home:', which ends in a colon, so the plain 'Home' is taken. Category
        // 3 gives 'Home:Rent' and keeps it. Category 5 has an empty SubCategory, gives
        // 'Account:Savings:' and falls back to 'Account:Savings'.
        QTest::newRow("& inside functions") << "Select DISTINCT C.CategoryID, IIf(Right(Trim(C.Category & ':' &  C.SubCategory),1)=':',C.Category,C.Category & ':' &  C.SubCategory) As [Category] "
                                               "from tblCategory C Where CategoryID >= 3 Order by C.CategoryID"
                                            << "3|'Home:Rent';4|'Home';5|'Account:Savings'";
        // [C.CATEGORY] is one pair of brackets around table and column together, and has to mean
        // column CATEGORY of C. 'Account:' is 8 characters long, so the text from position 9 with
        // length 15 - 8 = 7 is 'Savings'.
        QTest::newRow("bracketed qualified") << "SELECT A.Account, MID([C.CATEGORY],9,len(CATEGORY)-8) as TransferAccount, T.TransactionID "
                                                " FROM tblCategory C INNER JOIN (tblAccounts A INNER JOIN tblTransactions T ON A.AccountID = T.AccountID) "
                                                " ON C.CategoryID = T.CategoryID WHERE InStr([C.CATEGORY],'Account:') <> 0 and T.TransferID = 0 "
                                             << "'Savings'|'Savings'|5";
        // The joins are nested in parentheses and the names given inside them are used outside.
        // Transaction 5 belongs to account 2, whose currency 2 is EUR; transaction 4 drops out as
        // a part of 3.
        QTest::newRow("nested joins") << "Select T.TransactionID, P.Payee, A.Account, CU.Currency from ((tblTransactions T "
                                         "INNER JOIN tblPayees P ON T.PayeeID = P.PayeeID) INNER JOIN tblAccounts A ON A.AccountID = T.AccountID) "
                                         "LEFT JOIN tblCurrency CU ON A.CurrencyId = CU.CurrencyID Where T.AllocatedItem = 0 Order by T.TransactionID"
                                      << "1|'Gas R US'|'Sample Bank Account'|'GBP';2|'o'Neil'|'Sample Bank Account'|'GBP';3|'o'Neil'|'Sample Bank Account'|'GBP';5|'Transfer'|'Savings'|'EUR'";
        // One statement with the joins, derived tables, date range and search together. Of account
        // 1 in February, 2 and 3 remain, newest first: 1000 and -300 both contain a 0. Transaction
        // 3 shows Allocated -1 because 4 points to it, and 2 shows bAttachment -1. T1 and t1 must
        // mean the same table.
        QTest::newRow("register of an account") << QStringLiteral(
            "SELECT t.TransactionID, t.[Date], IIf(IsNull(aa.TransactionID),False,True) AS bAttachment, IIf(T1.AllocatedItem <> 0,True,False) AS Allocated,"
            "c.Category, c.SubCategory, pp.Payment, p.Payee, p.Symbol, b.Bank, a.OpeningBalance, cc.Currency "
            "FROM ((((tblCategory AS c INNER JOIN (((tblAccounts AS a LEFT JOIN tblBank AS b ON a.BankID = b.BankID) "
            "INNER JOIN tblCurrency AS cc ON a.CurrencyId = cc.CurrencyID) "
            "INNER JOIN tblTransactions AS t ON a.AccountID = t.AccountID) ON c.CategoryID = t.CategoryID) "
            "INNER JOIN tblPayees AS p ON t.PayeeID = p.PayeeID) "
            "INNER JOIN tblPayments AS pp ON t.PaymentID = pp.PaymentID) "
            "LEFT JOIN (SELECT Distinct TransactionID From tblAttachments) aa ON t.TransactionID = aa.TransactionID) "
            "LEFT JOIN (SELECT Distinct AllocatedItem from tblTransactions WHERE AllocatedItem <> 0) AS t1 ON t.TransactionID = t1.AllocatedItem "
            "Where (BankChk = 1 OR BankChk = 0) AND [Date] >= #2/1/2024# AND [Date] < #3/1/2024# AND t.AccountID =1 AND T.AllocatedItem = 0 "
            "AND (t.Amount like '%0%' OR p.payee like '%0%') Order by Date DESC, t.TransactionID DESC")
            << "3|2024-02-15|0|-1|'Home'|'Rent'|'Import'|'o'Neil'|<null>|'Santander'|500|'GBP';"
               "2|2024-02-01 13:45:10|-1|0|'Credit'|''|'Import'|'o'Neil'|<null>|'Santander'|500|'GBP'";
        QTest::newRow("like") << "Select Payee from tblPayees Where Payee like '%NEIL%'" << "'o'Neil'";
        // LIKE works on the amount's text, so -25.5 matches '%25.5%'. The description of that row,
        // 'Gas bill', does not match and cannot be the reason it is found.
        QTest::newRow("like on amount") << "Select TransactionID from tblTransactions T Where (T.Amount like '%25.5%' OR T.Description like '%25.5%')" << "1";
        QTest::newRow("case-insensitive =") << "Select AccountID from tblAccounts Where Account = 'SAVINGS'" << "2";
        // Compared by character code, 'o'Neil' would come last, since small letters follow all
        // capitals there.
        QTest::newRow("case-insensitive order") << "Select Payee from tblPayees Order by Payee" << "'Gas R US';'o'Neil';'Transfer'";
        QTest::newRow("lcase ucase") << "Select lcase(Account), UCASE(AccountNo & 'x') from tblAccounts Where lcase(Account) ='savings'" << "'savings'|'999X'";
        // The same expression has to be recognised in the select list, the grouping and the order.
        // The month is padded to two digits, so January is '202401'. February is 1000 - 300 = 700.
        QTest::newRow("group by expression") << "Select cstr(Year([DATE])) & (iif(len(cstr(Month([DATE])))=1,'0' & cstr(Month([Date])),cstr(Month([Date])))) as SYEAR, Sum(Amount) "
                                                "from tblTransactions Where AllocatedItem = 0 "
                                                "GROUP BY cstr(Year([DATE])) & (iif(len(cstr(Month([DATE])))=1,'0' & cstr(Month([Date])),cstr(Month([Date])))) "
                                                "ORDER BY cstr(Year([DATE])) & (iif(len(cstr(Month([DATE])))=1,'0' & cstr(Month([Date])),cstr(Month([Date]))))"
                                             << "'202401'|-25.5;'202402'|700;'202403'|50";
        // Month(DATE) stands outside the sums and is still allowed, because the rows are grouped
        // by it. Each month gives a row of its own: January fills JAN and leaves FEB at 0, and
        // February the other way round.
        QTest::newRow("month columns") << "Select iif(Month(DATE)=1,SUM(Amount),0) as [JAN], iif(Month(DATE)=2,SUM(Amount),0) as [FEB] from tblTransactions "
                                          "Where AllocatedItem = 0 AND AccountID = 1 Group by Month(DATE) Order by Month(DATE)"
                                       << "-25.5|0;0|700";
        QTest::newRow("datediff") << "SELECT DateDiff('d',Min(T.Date), Max(T.Date)) As TotalDays FROM tblTransactions AS T INNER JOIN tblAccounts AS A ON T.AccountID = A.AccountID WHERE A.AccountID IN (1) "
                                  << "15";
        // One month after 31 January has no 31st day, so the result stops at the last day of
        // February, the 29th in 2024. It does not run over into March.
        QTest::newRow("dateadd") << "Select DateAdd('m', 1, #1/31/2024#), DateAdd('d', -1, [Date]) from tblTransactions Where TransactionID = 1" << "2024-02-29|2024-01-30";
        QTest::newRow("now and date") << "Select Now(), Date()" << "2024-03-10 09:30:00|2024-03-10";
        // Val skips the leading space and stops at the first letter. Int goes down and not towards
        // zero, so -2.5 gives -3. The literal #2/3/2024# has the month first and is 3 February,
        // which the format then writes with the day first.
        QTest::newRow("val int format") << "Select Val(' 12.5abc'), Int(-2.5), Format(1234.5,'0.00'), Format(#2/3/2024#,'dd/mm/yyyy')" << "12.5|-3|'1234.50'|'03/02/2024'";
        // All three payees are used by some transaction, so the expected result is empty.
        QTest::newRow("subquery not in") << "Select PayeeID from tblPayees Where PayeeID NOT IN (Select PayeeID from tblTransactions)" << "";
        // The derived table has no name of its own and must be accepted so. Only the value 3
        // occurs, hence one row.
        QTest::newRow("count distinct sub") << "Select Count(*) as cRows from (select distinct AllocatedItem from tblTransactions WHERE AllocatedItem <> 0)" << "1";
        // Category 1 was stored with '' and category 4 with Null, and the two must not be folded
        // into one.
        QTest::newRow("null apart from empty") << "Select SubCategory from tblCategory Where CategoryID IN (1,4) Order by CategoryID" << "'';<null>";
        // A source that is only a table name opens the whole table, as the AddNew tests do further
        // down.
        QTest::newRow("select * from bare name") << "tblCurrency" << "1|'GBP'|'Pound (GBP)';2|'EUR'|'Euro (EUR)'";
        QTest::newRow("true false in where") << "Select Count(*) from tblAccounts Where IIf(CloseAccount = 1, True, False)" << "1";
        // OpeningBalance is grouped without its table name. Account 1 gives -25.5 + 1000 - 300 +
        // 500 = 1174.5 and account 2 gives 50 + 100 = 150.
        QTest::newRow("sum by account") << "Select a.AccountID, (Sum(t.Amount) + a.OpeningBalance) AS Balance from tblAccounts a INNER JOIN tblTransactions t ON a.AccountID = t.AccountID "
                                           "Where t.AllocatedItem = 0 Group by a.AccountID,  OpeningBalance Order by a.AccountID"
                                        << "1|1174.5;2|150";
    }
    void corpus() {
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        // The comparison goes by the row's name, so a renamed "top 1" row would fall through to
        // the text comparison and its empty expected text.
        if (QByteArray(QTest::currentDataTag()) == "top 1") {
            // Only one row, the newest.
            Recordset rs;
            rs.Open(sql, conn, adOpenStatic, adLockReadOnly);
            QCOMPARE(rs.RecordCount(), 1L);
            // Transactions 3 and 4 share the date 15 February, and the second sort key, the id
            // downwards, puts 4 first.
            QCOMPARE(rs("TransactionID").toInt(), 4);
            return;
        }
        QCOMPARE(rowsOf(conn, sql), rows);
    }

    // Text orders and groups without regard to case, for plain ASCII names
    // and for names with accents alike, and in the same order as the
    // program's own case-insensitive comparisons.
    void textOrdersAndGroupsWithoutCase() {
        // The signs _ [ and ` lie between the capitals and the small letters of ASCII. Folding to
        // small letters puts 'ab_' before 'abc', folding to capitals puts it after, so these names
        // show which way the engine folds.
        const QStringList names{QStringLiteral("abc"),   QStringLiteral("ABC"),    QStringLiteral("ab"),
                                QStringLiteral("Ab_"),   QStringLiteral("ab["),    QStringLiteral("AB`"),
                                QStringLiteral("école"), QStringLiteral("ÉCOLE"),  QStringLiteral("ecole"),
                                QStringLiteral("Zoë"),   QStringLiteral("zoe"),    QStringLiteral("zoé b"),
                                QStringLiteral("Z"),     QStringLiteral("straße"), QStringLiteral("STRASSE"),
                                QStringLiteral("a1"),    QStringLiteral("A10"),    QStringLiteral("")};
        // The names go into the shared payees table, so they are written in a transaction that is
        // rolled back below.
        conn.BeginTrans();
        for (int i = 0; i < names.size(); ++i)
            conn.Execute(QStringLiteral("INSERT INTO tblPayees (PayeeID, Payee) VALUES (?, ?)"), {900 + i, names[i]});
        QStringList ordered;
        // PayeeID as second key keeps names that differ only in case in the order they were
        // inserted. The stable sort below does the same for the expected list.
        for (auto rs = Recordset::open(QStringLiteral("Select Payee from tblPayees Where PayeeID >= 900 Order by Payee, PayeeID"), conn);
             !rs->Eof(); rs->MoveNext())
            ordered << rs->value(QStringLiteral("Payee")).toString();
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QStringList groups;
        // Each group is written as the list position of its first member and its size. "0x2" is
        // abc with ABC, and "6x2" the two spellings of école.
        for (auto rs = Recordset::open(QStringLiteral("Select Min(PayeeID) AS P, Count(*) AS N from tblPayees Where PayeeID >= 900 "
                                                      "Group by Payee Order by Min(PayeeID)"), conn);
             !rs->Eof(); rs->MoveNext())
            groups << QStringLiteral("%1x%2").arg(rs->value(QStringLiteral("P")).toInt() - 900).arg(rs->value(QStringLiteral("N")).toInt());
        // Comes before the comparisons: a failed QCOMPARE leaves the function at once, and the
        // transaction would stay open on the shared connection.
        conn.RollbackTrans();
        QCOMPARE(ordered, expected);
        // abc/ABC, école/ÉCOLE one group each; ecole, zoe and straße apart.
        QCOMPARE(groups.join(QLatin1Char(' ')),
                 QStringLiteral("0x2 2x1 3x1 4x1 5x1 6x2 8x1 9x1 10x1 11x1 12x1 13x1 14x1 15x1 16x1 17x1"));
    }

    // The row reader gives every value as the recordset does (numbers,
    // texts, Null, dates with and without a time, computed columns, and
    // every value of keptValues() in a column of its type), and its plain
    // readers agree with the values' conversions.
    void rowReaderReadsAsTheRecordset() {
        conn.Execute(QStringLiteral("CREATE TABLE tblKept (KeptID Counter, Whole LONG, Real DOUBLE, Words MEMO, Day DATETIME, "
                                    "CONSTRAINT PK_Kept PRIMARY KEY(KeptID))"));
        for (const auto& [name, value] : keptValues()) {
            // The kind of the value chooses the one column that gets it, and the others stay Null.
            // Each row thus also checks three Null cells next to its value.
            const char* column = value.kind() == Variant::Long     ? "Whole"
                                 : value.kind() == Variant::Double ? "Real"
                                 : value.kind() == Variant::Date   ? "Day"
                                                                   : "Words";
            conn.Execute(QStringLiteral("INSERT INTO tblKept (%1) VALUES (?)").arg(QLatin1String(column)), {value});
        }
        // Chosen for what their columns give: typed values at their limits, a plain table,
        // computed columns with Nulls over a join, a row made mostly of Nulls, and a result with
        // no rows.
        const QStringList statements{
            QStringLiteral("Select * from tblKept Order by KeptID"),
            QStringLiteral("Select * from tblTransactions Order by TransactionID"),
            QStringLiteral("Select T.TransactionID, T.Amount * 2 AS Twice, P.Payee, T.[Date], DateAdd('d', 1, T.[Date]) AS Next, "
                           "C.SubCategory, IIf(T.Amount > 0, 'in', Null) AS Way from (tblTransactions T INNER JOIN tblPayees P "
                           "ON T.PayeeID = P.PayeeID) INNER JOIN tblCategory C ON T.CategoryID = C.CategoryID Order by T.TransactionID"),
            QStringLiteral("Select * from tblVerification"),
            QStringLiteral("Select Payee from tblPayees Where PayeeID = -1")};
        for (const QString& sql : statements) {
            Recordset rs;
            rs.Open(sql, conn, adOpenStatic, adLockReadOnly);
            // Both read the same statement on the same connection and are moved on together, the
            // recordset serving as the measure for the reader. Both end with each turn of the
            // loop, so none is open when the table is dropped.
            RowReader reader(sql, conn);
            QCOMPARE(reader.columnCount(), rs.FieldCount());
            long rows = 0;
            while (reader.next()) {
                QVERIFY2(!rs.Eof(), qPrintable(sql));
                for (int c = 0; c < rs.FieldCount(); ++c) {
                    const Variant expected = rs.Fields(c).Value();
                    const QString where = sql + QStringLiteral(" / ") + rs.Fields(c).Name();
                    // The name is asked for in small letters, so the lookup has to ignore case and
                    // give the same position as the recordset.
                    QCOMPARE(reader.column(rs.Fields(c).Name().toLower()), c);
                    QCOMPARE(show(reader.value(c)), show(expected));
                    QVERIFY2(reader.isNull(c) == expected.isNull(), qPrintable(where));
                    // For a Null cell the plain readers give 0 and an empty text and do not throw,
                    // so a caller that must tell Null from 0 has to ask isNull(). The other
                    // conversions are not compared for Null.
                    if (expected.isNull()) {
                        QCOMPARE(reader.integer(c), 0LL);
                        QCOMPARE(reader.text(c), QString());
                        continue;
                    }
                    QCOMPARE(reader.text(c), expected.toString());
                    QDate day, expectedDay;
                    QTime time, expectedTime;
                    // Decides from the expected value whether the cell is a date. The reader's
                    // date() has to say the same, which means false for numbers and ordinary
                    // texts.
                    const bool isDate = expected.dateParts(&expectedDay, &expectedTime);
                    QVERIFY2(reader.date(c, &day, &time) == (isDate && expectedDay.isValid()), qPrintable(where));
                    if (isDate) {
                        QCOMPARE(day, expectedDay);
                        // A time that is not valid counts as midnight on both sides, since a date
                        // without a time may come back either way.
                        QCOMPARE(time.isValid() ? time.msecsSinceStartOfDay() : 0,
                                 expectedTime.isValid() ? expectedTime.msecsSinceStartOfDay() : 0);
                    }
                    // number() is checked for whole numbers and doubles alike, but integer() only
                    // for whole numbers, so nothing is laid down here about how it treats a
                    // fraction.
                    if (expected.kind() == Variant::Long || expected.kind() == Variant::Double) {
                        QCOMPARE(reader.number(c), expected.toDouble());
                        if (expected.kind() == Variant::Long) QCOMPARE(reader.integer(c), expected.toLongLong());
                    }
                }
                rs.MoveNext();
                ++rows;
            }
            // The reader has ended, so the recordset must have ended too. Together with the check
            // inside the loop this rules out a row too many on either side.
            QVERIFY2(rs.Eof(), qPrintable(sql));
            QCOMPARE(rows, rs.RecordCount());
            QVERIFY(!reader.next()); // stays at the end
        }
        conn.Execute(QStringLiteral("DROP TABLE tblKept"));
    }

    // A recordset keeps each value in a few bytes: every value of
    // keptValues() reads back exactly as it was bound.
    void recordsetKeepsEveryValueExactly_data() {
        // A Variant can be a column of test data only because it is declared as a metatype at the
        // top of the file.
        QTest::addColumn<Variant>("value");
        for (const auto& [name, value] : keptValues()) QTest::newRow(qPrintable(name)) << value;
    }
    void recordsetKeepsEveryValueExactly() {
        QFETCH(Variant, value);
        Recordset rs;
        // The value is selected directly and belongs to no table, so no declared column type can
        // help to restore its kind. A date has to come back as a date all the same.
        rs.Open(QStringLiteral("Select ? AS V"), conn, {value}, adOpenStatic, adLockReadOnly);
        QVERIFY(!rs.Eof());
        const Variant got = rs.Fields(0).Value();
        // Compared before the value, because a whole number that came back as a double or a text
        // could still convert to an equal value. The casts to int let a failure print the two
        // kinds.
        QCOMPARE(int(got.kind()), int(value.kind()));
        switch (value.kind()) {
        case Variant::Long: QCOMPARE(got.toLongLong(), value.toLongLong()); break;
        case Variant::Double: QCOMPARE(got.toDouble(), value.toDouble()); break;
        case Variant::Date: {
            QDate day, wantDay;
            QTime time, wantTime;
            QVERIFY(got.dateParts(&day, &time));
            QVERIFY(value.dateParts(&wantDay, &wantTime));
            QCOMPARE(day, wantDay);
            QCOMPARE(time.isValid() ? time : QTime(0, 0), wantTime.isValid() ? wantTime : QTime(0, 0));
            break;
        }
        default: QCOMPARE(got.toString(), value.toString());
        }
        // Read again after the cursor went round.
        rs.MoveFirst();
        QCOMPARE(show(rs.Fields(0).Value()), show(got));
    }

    // Results of many rows share the memory of results let go of before
    // them: each still reads exactly what the engine holds, whether it
    // takes memory of results of other widths, is read while another is
    // open, or has texts too long to share a block.
    void resultsReadRightInReusedMemory() {
        conn.Execute(QStringLiteral("CREATE TABLE tblMany (ID INT, Amount DOUBLE, Memo TEXT(255), Day DATETIME, Big INT)"));
        // One transaction around all the inserts saves a commit for each of the 6000 rows.
        conn.BeginTrans();
        // The values vary with i to mix what a row has to hold. Every seventh Amount is Null, and
        // Big starts at 2^50, outside the 48 bits. Memo is repeated 1 to 9 times, but 3000 times
        // at multiples of 500: "memo 500 " is 9 characters and becomes 27000.
        for (int i = 0; i < 6000; ++i)
            conn.Execute(QStringLiteral("INSERT INTO tblMany VALUES (?, ?, ?, ?, ?)"),
                         {Variant(i), i % 7 ? Variant(i / 8.0) : Variant::null(),
                          Variant(QStringLiteral("memo %1 ").arg(i).repeated(i % 500 == 0 ? 3000 : 1 + i % 9)),
                          Variant(QDateTime(QDate(2000, 1, 1).addDays(i), QTime(i % 24, 0, i % 60))),
                          Variant((1LL << 50) + i)});
        conn.CommitTrans();
        // The results have 5, 2, 7 and again 5 columns, so memory let go by one is taken up by
        // rows of another width. The join pairs ID 0 with 5999, 1 with 5998 and so on, which puts
        // two different texts in each row.
        const QStringList queries{
            QStringLiteral("Select * from tblMany Order by ID"),
            QStringLiteral("Select ID, Memo from tblMany Where ID > 2500 Order by ID DESC"),
            QStringLiteral("Select A.ID, A.Memo, B.Amount, B.Day, A.Big, B.Memo AS M2, A.Amount * 2 AS Twice from "
                           "tblMany A INNER JOIN tblMany B ON B.ID = 5999 - A.ID Order by A.ID"),
            QStringLiteral("Select * from tblMany Order by ID")};
        // Walks the recordset from its first row beside a fresh RowReader on the same statement.
        // It may be called again on a recordset that has already been read, which the held one
        // needs.
        auto sameAsTheEngine = [&](Recordset& rs, const QString& sql) {
            RowReader reader(sql, conn);
            long rows = 0;
            for (rs.MoveFirst(); reader.next(); rs.MoveNext(), ++rows) {
                if (rs.Eof()) return false;
                for (int c = 0; c < rs.FieldCount(); ++c)
                    if (show(rs.Fields(c).Value()) != show(reader.value(c))) return false;
            }
            // Both must end on the same row and the count must agree. The test for more than 0
            // rows keeps two empty results from passing as equal.
            return rs.Eof() && rows == rs.RecordCount() && rows > 0;
        };
        std::unique_ptr<Recordset> held;
        for (const QString& sql : queries) {
            Recordset rs;
            rs.Open(sql, conn, adOpenStatic, adLockReadOnly);
            QVERIFY2(sameAsTheEngine(rs, sql), qPrintable(sql));
            // Checked while rs is still open, so rows of rs written over those of the held result
            // would show here. On the first turn nothing is held yet.
            if (held) QVERIFY2(sameAsTheEngine(*held, queries.first()), "a result read while another was open");
            // The assignment destroys the recordset held before, so its memory is free when the
            // new one opens on the next line. rs still holds its own rows at that point.
            held = std::make_unique<Recordset>();
            held->Open(queries.first(), conn, adOpenStatic, adLockReadOnly);
        }
        held.reset();
        conn.Execute(QStringLiteral("DROP TABLE tblMany"));
    }

    // A large result's memory is held while it is open and given back once
    // the next result has read its rows (all but a lasting share), while a
    // small result still open keeps every value; the memory given back
    // serves the large result read again, value for value.
    void largeResultsGiveTheirMemoryBack() {
        // Has to stay equal to the 250000 written inside the statement below, since readsRight()
        // and the row count are checked against it.
        const int rows = 250000;
        // Goes straight to the SQLite handle and makes the rows inside the engine in one
        // statement, which avoids binding them one by one. Each memo is its own id padded with
        // zeros to 150 digits, so the right text can be worked out for any row.
        QCOMPARE(sqlite3_exec(conn.handle(),
                              "CREATE TABLE tblBig (ID INT, Memo TEXT(255));"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250000) "
                              "INSERT INTO tblBig SELECT i, printf('%0150d', i) FROM n;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        const QString all = QStringLiteral("Select * from tblBig Order by ID");
        const QString few = QStringLiteral("Select * from tblBig Where ID <= 3000 Order by ID");
        // Builds the same text as the printf above, 150 digits filled up with zeros. The two
        // widths must be changed together.
        auto memo = [](int id) { return QStringLiteral("%1").arg(id, 150, 10, QLatin1Char('0')); };
        // Checks the count first and then each id and memo in order. The last comparison makes
        // sure that the walk ended after exactly count rows.
        auto readsRight = [&](Recordset& rs, int count) {
            if (rs.RecordCount() != count) return false;
            int id = 1;
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++id)
                if (rs.Fields(0).Value().toLongLong() != id || rs.Fields(1).Value().toString() != memo(id)) return false;
            return id == count + 1;
        };
        Recordset small;
        small.Open(few, conn, adOpenStatic, adLockReadOnly);
        // Taken with the small result already open, so its memory belongs to the baseline and the
        // differences below leave it out.
        const double before = hugeAdvisedMb();
        if (before < 0) QSKIP("no map of the process to read");
        double held = 0;
        {
            Recordset large;
            large.Open(all, conn, adOpenStatic, adLockReadOnly);
            QCOMPARE(large.RecordCount(), long(rows));
            // Measured inside the block, while the large recordset still exists.
            held = hugeAdvisedMb() - before;
        }
        // The large result's memory goes once the next result is read.
        Recordset next;
        next.Open(few, conn, adOpenStatic, adLockReadOnly);
        const double kept = hugeAdvisedMb() - before;
        // The memos alone are 250000 x 150 bytes, about 36 MB, so 30 is a careful lower bound.
        // Without it the next check could pass simply because the large result was never in the
        // memory that is measured.
        QVERIFY2(held > 30, qPrintable(QStringLiteral("held %1 MB").arg(held)));
        QVERIFY2(kept < 20, qPrintable(QStringLiteral("held %1 MB, kept %2 MB").arg(held).arg(kept)));
        // This result was open while the large one came and went. If its rows had shared memory
        // that was given back, they would no longer read right.
        QVERIFY2(readsRight(small, 3000), "the small result open throughout");
        QVERIFY2(readsRight(next, 3000), "the next result");
        Recordset again;
        again.Open(all, conn, adOpenStatic, adLockReadOnly);
        QVERIFY2(readsRight(again, rows), "the large result read again");
        QVERIFY2(readsRight(small, 3000), "the small result, after the large one was read again");
        again.Close();
        conn.Execute(QStringLiteral("DROP TABLE tblBig"));
    }

    // A large read whose memory cannot be mapped ahead (the system has none
    // to give at the moment) goes on with memory mapped as it is needed:
    // every row arrives, and every block the result took goes back when it
    // closes.
    void readGoesOnWhenMemoryAheadFails() {
        // Some 25 MB of rows, made by the query itself.
        const int rows = 120000;
        const QString sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                           "SELECT i AS ID, printf('%0200d', i) AS Memo FROM n").arg(rows);
        // A small result first: the memory earlier results left is trimmed
        // to its lasting share, which the large one outgrows.
        QCOMPARE(rowsOf(conn, QStringLiteral("Select Count(*) from tblPayees")), QStringLiteral("3"));
        // Static so that the lambda below, which captures nothing, can count in it. It keeps its
        // value between calls of the function, hence the reset on the next line.
        static int refused;
        refused = 0;
        // Takes the place of the request for memory ahead of need. It counts each call and fails
        // it the way an exhausted system would, with bad_alloc.
        detail::setRowMemoryAheadForTesting([](size_t) -> void* {
            ++refused;
            throw std::bad_alloc();
        });
        const size_t before = detail::rowBlocksOut();
        // Problems are noted in a text and checked only at the end. A failing check inside the
        // block would leave the function with the refusing replacement still in place for later
        // tests.
        QString failure;
        {
            Recordset rs;
            try {
                rs.Open(sql, conn, adOpenStatic, adLockReadOnly);
                long id = 1;
                for (rs.MoveFirst(); !rs.Eof() && failure.isEmpty(); rs.MoveNext(), ++id) {
                    const QString memo = rs.Fields(1).Value().toString();
                    // The memo is the id padded to 200 digits, and toLong() skips the zeros, so
                    // the text has to agree with the id in its own row.
                    if (rs.Fields(0).Value().toLongLong() != id || memo.size() != 200 || memo.toLong() != id)
                        failure = QStringLiteral("row %1 read wrong").arg(id);
                }
                // id has moved one past the last row, so after 120000 rows it is 120001.
                if (failure.isEmpty() && (id != rows + 1 || rs.RecordCount() != rows))
                    failure = QStringLiteral("%1 rows read").arg(id - 1);
            } catch (const std::bad_alloc&) {
                failure = QStringLiteral("the read stopped");
            }
        }
        // Taken out before any check can leave the function, so that later results ask for memory
        // in the normal way.
        detail::setRowMemoryAheadForTesting(nullptr);
        // Shows that the refusal really happened. Without it the test would also pass if the read
        // had never asked for memory ahead.
        QVERIFY2(refused > 0, "no memory was asked for ahead");
        // The recordset was destroyed at the end of the block above, so the number of blocks in
        // use must be back at what it was before it opened.
        QCOMPARE(detail::rowBlocksOut(), before);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Misuse and engine errors are reported, not read as empty values.
    void rowReaderRefusals() {
        {
            RowReader reader(QStringLiteral("Select Payee from tblPayees Order by PayeeID"), conn);
            expectAdoError([&] { reader.text(0); }, adErrNoCurrentRecord); // before the first row
            QVERIFY(reader.next());
            QCOMPARE(reader.text(reader.column(QStringLiteral("PAYEE"))), QStringLiteral("Gas R US"));
            expectAdoError([&] { reader.column(QStringLiteral("Nothing")); }, adErrItemNotFound);
            // The statement has one column, so 0 is the only valid position and 1 must be refused.
            expectAdoError([&] { reader.text(1); }, adErrItemNotFound);
        }
        // Any AdoError will do here, because the number for an unknown column is not what is being
        // checked. expectAdoError() would ask for a particular one.
        bool threw = false;
        try {
            RowReader reader(QStringLiteral("Select NoSuchColumn from tblPayees"), conn);
        } catch (const AdoError&) {
            threw = true;
        }
        QVERIFY(threw);
        // Never opened. The reader has to refuse it when it is constructed, before any row is
        // asked for.
        Connection closed;
        expectAdoError([&] { RowReader reader(QStringLiteral("Select 1"), closed); }, adErrOperationNotAllowed);
    }

    // Every statement the engine prepares reaches the statement observer,
    // whoever sends it: a recordset's, the same again from the cache, a row
    // reader's and each statement of a batch; none once it is removed.
    void everyPreparedStatementIsObserved() {
        QStringList seen;
        // Setting an observer returns the one before it, and the next line checks that there was
        // none. The lambda holds a reference to seen, so it has to be removed before this function
        // ends.
        const StatementObserver before = setStatementObserver([&seen](const QString& sql) { seen << sql; });
        QVERIFY(!before);
        // Runs the same text twice, and the observer must hear of it both times although the
        // second can be served from the cache. That accounts for the first two entries of the
        // expected list.
        for (int i = 0; i < 2; ++i) Recordset::open(QStringLiteral("Select Payee from tblPayees Where PayeeID = 1"), conn);
        {
            RowReader reader(QStringLiteral("Select Bank from tblBank"), conn);
            QVERIFY(reader.next());
        }
        conn.Execute(QStringLiteral("UPDATE tblBank SET Bank = Bank WHERE BankID = 0; "
                                    "UPDATE tblPayments SET Payment = Payment WHERE PaymentID = 0"));
        // Removing the observer returns the one just set, which is why the result must not be
        // empty. The recordset opened next must leave no entry in seen.
        QVERIFY(setStatementObserver({}));
        Recordset::open(QStringLiteral("Select Bank from tblBank"), conn);
        const QStringList tables{"tblPayees", "tblPayees", "tblBank", "tblBank", "tblPayments"};
        QCOMPARE(seen.size(), tables.size());
        for (int i = 0; i < tables.size(); ++i) QVERIFY2(seen[i].contains(tables[i]), qPrintable(seen[i]));
        // A batch is reported statement by statement: the entry for the first update must not
        // carry the text of the second along.
        QVERIFY(seen[3].startsWith(QLatin1String("UPDATE")) && !seen[3].contains(QLatin1String("tblPayments")));
    }

    void fieldsByNameAnyCase() {
        auto rs = Recordset::open(QStringLiteral("Select * from tblAccounts Where AccountID = 2"), conn);
        QVERIFY(!rs->Eof());
        QCOMPARE(rs->RecordCount(), 1L);
        QCOMPARE(rs->value(QStringLiteral("ACCOUNT")).toString(), QStringLiteral("Savings"));
        QVERIFY(rs->value(QStringLiteral("description")).isNull());
        QCOMPARE(rs->Fields(QStringLiteral("Account")).Type(), int(adVarWChar));
        // The position of QFAIL inside the try matters: it is reached only if the line before it
        // did not throw, and it then returns from the test.
        try {
            rs->value(QStringLiteral("NoSuchField"));
            QFAIL("no error");
        } catch (const AdoError& e) {
            QCOMPARE(e.number(), adErrItemNotFound);
        }
        rs->MoveNext();
        QVERIFY(rs->Eof());
        // The recordset has been moved past its only row. Reading a field there is an error of its
        // own, not a Null and not the last value.
        try {
            rs->value(QStringLiteral("Account"));
            QFAIL("no error");
        } catch (const AdoError& e) {
            QCOMPARE(e.number(), adErrNoCurrentRecord);
        }
        // A result without rows is at its end as soon as it is open, without a call to MoveNext().
        auto none = Recordset::open(QStringLiteral("Select * from tblAccounts Where AccountID = 99"), conn);
        QVERIFY(none->Eof());
        QCOMPARE(none->RecordCount(), 0L);
    }

    void addNewReadsBackCounterAndDefaults() {
        Recordset rs;
        rs.Open(QStringLiteral("tblPayees"), conn, adOpenKeyset, adLockOptimistic);
        rs.AddNew();
        rs.Fields(QStringLiteral("Payee")) = Variant(QStringLiteral("New Shop"));
        rs.Update();
        // Update() leaves the cursor on the new row, so the number given by the counter can be
        // read from the same recordset. kRows used 1 to 3, hence the check for more than 3.
        const int id = rs("PayeeID").toInt();
        QVERIFY(id > 3);
        QCOMPARE(rs("Conversion").toDouble(), 1.0); // default filled in
        // The rows of the table are read only now, and the cursor stays on the new one.
        QCOMPARE(rs.RecordCount(), 4L);
        QCOMPARE(rs("PayeeID").toInt(), id);
        rs.MoveFirst();
        QCOMPARE(rs("Payee").toString(), QStringLiteral("Gas R US"));
        rs.Close();
        // Edit it through a one-row recordset, the way the program writes rows.
        Recordset one;
        // The condition on the id makes this a recordset of one row that is already current, so
        // fields can be set without moving first.
        one.Open(QStringLiteral("Select * from tblPayees Where PayeeID = %1").arg(id), conn, adOpenKeyset, adLockOptimistic);
        one.Fields(QStringLiteral("Description")) = Variant(QStringLiteral("it's new"));
        one.Fields(QStringLiteral("Investment")) = Variant(1);
        one.Update();
        one.Close();
        // Read back with a separate statement, so what is checked is the file and not the values
        // the recordset still holds.
        QCOMPARE(rowsOf(conn, QStringLiteral("Select Description, Investment from tblPayees Where PayeeID = %1").arg(id)), QStringLiteral("'it's new'|1"));
        // A deleted id is never handed out again.
        conn.Execute(QStringLiteral("Delete From tblPayees Where PayeeID = %1").arg(id));
        Recordset again;
        again.Open(QStringLiteral("tblPayees"), conn, adOpenKeyset, adLockOptimistic);
        again.AddNew();
        again.Fields(QStringLiteral("Payee")) = Variant(QStringLiteral("Another"));
        again.Update();
        // The row with the highest id is gone, yet the next one gets id + 1. A counter that took
        // the highest existing id plus one would give out id a second time.
        QCOMPARE(again("PayeeID").toInt(), id + 1);
        // Removes the second row as well, leaving the three payees that other tests expect.
        conn.Execute(QStringLiteral("Delete From tblPayees Where PayeeID = %1").arg(id + 1));
    }

    void writesDatesAndTypes() {
        Recordset rs;
        rs.Open(QStringLiteral("tblTransactions"), conn, adOpenKeyset, adLockOptimistic);
        // The fields set below include all the columns that are NOT NULL without a default:
        // AccountID, CategoryID, PaymentID, PayeeID and Date. Without one of them the insert would
        // be refused.
        rs.AddNew();
        rs.Fields(QStringLiteral("AccountID")) = Variant(1);
        rs.Fields(QStringLiteral("CategoryID")) = Variant(2);
        rs.Fields(QStringLiteral("PaymentID")) = Variant(1);
        rs.Fields(QStringLiteral("PayeeID")) = Variant(1);
        rs.Fields(QStringLiteral("Amount")) = Variant(-7.25);
        // Given as a day only, while ScheduleDate below has a time. They must read back as
        // 2024-04-01 and 2024-04-01 08:00:00.
        rs.Fields(QStringLiteral("Date")) = Variant(QDate(2024, 4, 1));
        rs.Fields(QStringLiteral("ScheduleDate")) = Variant(QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        rs.Update();
        const int id = rs("TransactionID").toInt();
        QCOMPARE(rs("Date").kind(), Variant::Date);
        QCOMPARE(rs("BankChk").toInt(), 0);
        rs.Close();
        QCOMPARE(rowsOf(conn, QStringLiteral("Select [Date], ScheduleDate, Amount from tblTransactions Where TransactionID = %1").arg(id)),
                 QStringLiteral("2024-04-01|2024-04-01 08:00:00|-7.25"));
        // Execute() reports the number of rows it touched. Exactly 1 shows that the delete met the
        // new row and nothing else.
        long n = 0;
        conn.Execute(QStringLiteral("Delete From tblTransactions Where TransactionID = %1").arg(id), &n);
        QCOMPARE(n, 1L);
    }

    void readOnlyRecordsetRefusesWrites() {
        auto rs = Recordset::open(QStringLiteral("Select * from tblAccounts"), conn);
        try {
            // The recordset was opened without a cursor or lock type and is read-only. The refusal
            // comes at the assignment itself, before any call to Update().
            rs->Fields(QStringLiteral("Account")) = Variant(QStringLiteral("x"));
            QFAIL("no error");
        } catch (const AdoError& e) {
            QCOMPARE(e.number(), adErrNotUpdatable);
        }
    }

    void boundParameters() {
        // Pasted into the statement between quotes, this text would close the quote and add a
        // condition that is true for every payee. Bound as a parameter it is only a name that
        // nobody has, so no row may come back.
        const QString evil = QStringLiteral("x' OR '1'='1");
        auto rs = Recordset::open(QStringLiteral("Select * from tblPayees Where Payee = ?"), conn, {Variant(evil)});
        QVERIFY(rs->Eof());
        // The two helpers are for text that does become part of a statement. quoteText() has to
        // let o'Neil through as one literal, and so finds the one payee of that name.
        auto q = Recordset::open(QStringLiteral("Select * from tblPayees Where Payee = ") + quoteText(QStringLiteral("o'Neil")), conn);
        QCOMPARE(q->RecordCount(), 1L);
        // An underscore in LIKE stands for any one character, so an unescaped R_U would match "R
        // U" in 'Gas R US'. Escaped, it must be a real underscore, which no payee has.
        auto l = Recordset::open(QStringLiteral("Select * from tblPayees Where Payee like '%") + likeEscape(QStringLiteral("R_U")) + QStringLiteral("%' ESCAPE '\\'"), conn);
        QCOMPARE(l->RecordCount(), 0L);
        long n = 0;
        // The table has a single row, so an update without a condition changes exactly one.
        conn.Execute(QStringLiteral("UPDATE tblVerification SET UpdateRun = ?"), {Variant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)))}, &n);
        QCOMPARE(n, 1L);
        QCOMPARE(rowsOf(conn, QStringLiteral("Select UpdateRun from tblVerification")), QStringLiteral("2024-05-06 07:08:09"));
        conn.Execute(QStringLiteral("UPDATE tblVerification SET UpdateRun = Now();"));
        QCOMPARE(rowsOf(conn, QStringLiteral("Select UpdateRun from tblVerification")), QStringLiteral("2024-03-10 09:30:00"));
    }

    void fileIsEncryptedAndOpensInTheShell() {
        // An unencrypted SQLite file starts with this text, so its absence shows that even the
        // first bytes are encrypted.
        QVERIFY(!fileBytes(path).startsWith("SQLite format 3"));
        QProcess p;
        // Needs the sqlcipher command line program on the search path. Without it waitForStarted()
        // returns false and the test fails.
        p.start(QStringLiteral("sqlcipher"), {path});
        QVERIFY(p.waitForStarted());
        // The key has to be set before the first read of the file. Nothing but the key is given,
        // so the shell must be able to read the file with its own default cipher settings.
        p.write("PRAGMA key='111';\nSELECT Currency FROM tblCurrency ORDER BY CurrencyID;\n.quit\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("GBP\nEUR"));
    }

    // Writes refused by what another program did are told in words a user
    // can act on, never as the engine's own "database is locked" or
    // "read-only".
    void writesOthersPreventAreToldInWords() {
        const QString copy = env->path(QStringLiteral("others.dat"));
        // QFile::copy() does not overwrite, so a copy already there would make it fail.
        QFile::remove(copy);
        // Closed while the file is copied, so that the copy is taken with this connection out of
        // the way, and opened again at once for the tests that follow.
        conn.Close();
        QVERIFY(QFile::copy(path, copy));
        conn.Open(connectionString(path, QStringLiteral("111")));
        Connection mine;
        mine.Open(connectionString(copy, QStringLiteral("111")));
        const QString insert = QStringLiteral("INSERT INTO tblCurrency (Currency) VALUES ('CHF')");
        {
            // Another program in the middle of its write: waited for, then told.
            Connection other;
            other.Open(connectionString(copy, QStringLiteral("111")));
            // The insert inside the open transaction makes this connection hold the write lock on
            // the copy. A second connection is enough to play the other program, since the lock is
            // between connections.
            other.BeginTrans();
            other.Execute(QStringLiteral("INSERT INTO tblCurrency (Currency) VALUES ('USD')"));
            try {
                mine.Execute(insert);
                QFAIL("written");
            } catch (const AdoError& e) {
                QVERIFY2(e.description().contains(QStringLiteral("in use by another program")), qPrintable(e.description()));
            }
            // Ends the write without keeping the row and releases the lock, so the insert by mine
            // that follows must succeed.
            other.RollbackTrans();
        }
        mine.Execute(insert); // free again: the write goes through
        // The file deleted under the program.
        QVERIFY(QFile::remove(copy));
        try {
            mine.Execute(QStringLiteral("INSERT INTO tblCurrency (Currency) VALUES ('JPY')"));
            QFAIL("written");
        } catch (const AdoError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("deleted, moved or replaced")), qPrintable(e.description()));
        }
        mine.Close();
    }

    // The kind picks the branch in refusedOpens() that prepares the file, and a kind without a
    // branch there would behave like "missing". Only the wrong key and the missing folder have an
    // error number of their own.
    void refusedOpens_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qlonglong>("number");
        QTest::newRow("wrong key") << "wrongkey" << qlonglong(adErrPasswordRefused);
        QTest::newRow("not a data file") << "text" << qlonglong(adErrUnspecified);
        QTest::newRow("database without a password") << "plain" << qlonglong(adErrUnspecified);
        QTest::newRow("empty file") << "empty" << qlonglong(adErrUnspecified);
        QTest::newRow("truncated") << "truncated" << qlonglong(adErrUnspecified);
        QTest::newRow("missing file") << "missing" << qlonglong(adErrUnspecified);
        QTest::newRow("missing folder") << "nofolder" << qlonglong(adErrPathNotFound);
        QTest::newRow("read-only folder") << "rofolder" << qlonglong(adErrUnspecified);
    }
    void refusedOpens() {
        QFETCH(QString, kind);
        QFETCH(qlonglong, number);
        // Each kind gets its own folder, so a file or permission left by one cannot affect
        // another.
        const QString dir = env->path(QStringLiteral("bad_") + kind);
        QDir().mkpath(dir);
        QString file = dir + QStringLiteral("/Corvanta.dat");
        QString key = QStringLiteral("111");
        // A good copy of the data file with a key that differs in the last character only. The
        // fault lies in the key alone, so the error must be the one for a refused password.
        if (kind == QLatin1String("wrongkey")) {
            QFile::copy(path, file);
            key = QStringLiteral("112");
        } else if (kind == QLatin1String("text")) {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write("Date,Amount\n1/1/2024,12.00\n");
        } else if (kind == QLatin1String("plain")) {
            // Another program's database, as that program wrote it: no key.
            sqlite3* db = nullptr;
            // Opened through SQLite itself without setting a key, which makes an ordinary
            // unencrypted database. The table even has a name the program uses, so only the
            // missing encryption sets it apart.
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE tblAccounts (AccountID INTEGER PRIMARY KEY, Account TEXT);"
                                      "INSERT INTO tblAccounts (Account) VALUES ('Notes')",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        } else if (kind == QLatin1String("empty")) {
            // Opening for writing is enough to create the file, with a length of 0.
            QFile f(file);
            f.open(QIODevice::WriteOnly);
        } else if (kind == QLatin1String("truncated")) {
            // The shared connection is closed while the bytes are read and opened again before the
            // first check that could leave the function.
            conn.Close();
            const QByteArray all = fileBytes(path);
            conn.Open(connectionString(path, QStringLiteral("111")));
            QVERIFY(all.size() > 4096);
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            // Cuts 2048 bytes off the end and leaves the beginning intact, so the key still fits
            // and the damage has to be found in another way.
            f.write(all.left(all.size() - 2048));
        } else if (kind == QLatin1String("missing")) {
        } else if (kind == QLatin1String("nofolder")) {
            // Neither the last folder nor those above it are created, which is a different error
            // from a missing file in a folder that exists.
            file = env->path(QStringLiteral("no/such/folder/Corvanta.dat"));
        } else if (kind == QLatin1String("rofolder")) {
            QFile::copy(path, file);
            // The folder can still be listed and entered but not written to, while the file in it
            // is a good copy with the right key. Root is not held back by these permissions, so
            // the case needs an ordinary user.
            QFile(dir).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // Kept to show below that a refused open changes nothing in the file, whatever it
        // contains.
        const QByteArray before = fileBytes(file);
        Connection c;
        try {
            c.Open(connectionString(file, key));
            QFAIL("opened");
        } catch (const AdoError& e) {
            QCOMPARE(qlonglong(e.number()), number);
            QVERIFY(!e.description().isEmpty());
            // The key is part of the connection string, so a message that quoted the string would
            // show the password to the user.
            QVERIFY2(!e.description().contains(key), qPrintable(e.description()));
            if (kind == QLatin1String("plain"))
                QVERIFY2(e.description().contains(QStringLiteral("a database without a password")),
                         qPrintable(e.description()));
        }
        // A failed open must leave the connection closed and not half open, so that the object can
        // be used for another try.
        QCOMPARE(c.State(), int(adStateClosed));
        QCOMPARE(fileBytes(file), before);
        // Gives back the right to write, so that the folder made read-only above can be cleared
        // away with the rest. For the other kinds it changes nothing that matters.
        QFile(dir).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

// Supplies a main() with a core application only, so the tests need no display. The include after
// it brings in the generated code that a Q_OBJECT class defined in a source file requires.
QTEST_GUILESS_MAIN(TestEngine)
#include "test_engine.moc"
