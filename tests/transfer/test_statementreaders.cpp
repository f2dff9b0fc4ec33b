/*
 * Runs the OFX, QIF and CSV statement readers over fixture files and small inline files, and
 * compares the text dump of the Statement each returns with an expected dump. The rows come from
 * the slots ending in _data; the slot of the same base name fetches one row at a time and hands it
 * to compareDump or compareWholeAndInPieces. The OFX and QIF tables are read whole and again in
 * pieces of a few bytes, the CSV tables once. A regional setting is put in place before each row
 * and taken away after it, since some amounts can be read two ways without it. Tables of valid
 * forms stand beside tables of damaged files, so a rule made stricter for one shows up as a
 * failure in the other.
 */
#include <QtTest>

#include "platform/Locale.h"
#include "StatementFixtures.h"
#include "transfer/Statement.h"
#include "transfer/StatementKinds.h"

using namespace cv;

// Declared before the tests use it as a data column.
Q_DECLARE_METATYPE(cv::CsvOptions)

namespace {

// Serves both the statement files and the .dump files with their expected text, so a new row of
// realFiles needs the two of them side by side.
QByteArray fixture(const QString& name) { return cvtest::statementFixture(name); }

// Reads by file name, where compareWholeAndInPieces calls a reader directly. realFiles takes both
// roads for OFX and QIF and holds them to one dump, so the two may not drift apart.
Statement readAny(const QString& name, const QByteArray& bytes, const CsvOptions& csv) {
    // The CSV options are handed over for each kind of file; rows for OFX and QIF files pass
    // default ones.
    return cvtest::readStatementFile(name, bytes, csv);
}

// A statement dump with the expected one: on a difference, both in full.
void compareDump(const Statement& st, const QString& expected) {
    // The comparison is letter for letter over the whole text, so a changed line number, a changed
    // order of rows or a changed wording of a message fails a row just as a wrong amount does.
    // QFAIL leaves this function and not its caller: compareWholeAndInPieces goes on to the next
    // piece size, and one broken row may be told several times.
    const QString got = st.dump();
    if (got != expected)
        QFAIL(qPrintable(QStringLiteral("\n--- got:\n%1\n--- expected:\n%2").arg(got, expected)));
}

// A reader that decodes its file a piece at a time gives the dump whole and
// in pieces of any size (however they fall on a line break or a character),
// and the same line count.
void compareWholeAndInPieces(Statement (*read)(const QByteArray&, qsizetype), const QByteArray& bytes,
                             const QString& expected) {
    // A piece of 1 << 20 bytes is 1,048,576, far more than the inline files of this class hold, so
    // they come to the reader in one go. This first result is also the reference for the line
    // count below.
    const Statement whole = read(bytes, 1 << 20);
    compareDump(whole, expected);
    // Size 1 parts each CR from its LF and each letter of several bytes in the middle. Sizes 2, 3
    // and 5 move the borders along the file: the euro sign has three bytes, so a size of 2 cuts it
    // after its first or second byte, depending on where it begins. A reader that keeps state
    // between pieces has to carry half a character, half a line break and half a tag over the
    // border.
    for (qsizetype piece : {1, 2, 3, 5}) {
        const Statement inPieces = read(bytes, piece);
        compareDump(inPieces, expected);
        // The dump gives the lines where things were found but no total, so the total is compared
        // apart. A CR LF counted twice when a border falls inside it would show here even in a
        // file whose rows all come before it.
        QCOMPARE(inPieces.lineCount, whole.lineCount);
    }
}

// Builds the options of a CSV row in one expression. The map is a text of NAME:column pairs with
// columns counted from 1. A 0 stands for a column that is not there: CATEGORY:0 gives rows with an
// empty category. Income and expense with the same number, as in INCOME:3,EXPENSE:3, mean one
// column whose sign decides, so -5 there becomes amt=-5.
CsvOptions csv(const QString& separator, int skip, const QString& map) {
    // Starts from the defaults, so an option that gets added to CsvOptions later keeps its default
    // value in these tests.
    CsvOptions o;
    o.separator = separator;
    o.skipLines = skip;
    o.columnMap = map;
    return o;
}

} // namespace

// How to read the expected dumps: "@" is a line of the file, counted from 1, and 0 where no line
// is to blame. For an OFX row it is the line where its transaction begins, for a QIF row the line
// of its "^", for a CSV row the first line of its record. "acct" is the index of an account line
// above, or -1 for none. The figure after the date's slash is 3 in the OFX rows and 0 in the QIF
// and CSV rows. "cat" gives category and sub-category around a bar.
class TestStatementReaders : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each data row. The setting matters where no amount of a file shows
    // its decimal mark: with en_US "1.500" is one and a half and "2,000" is two thousand. Without
    // a fixed setting those rows would depend on the machine that runs them.
    void init() { setTestLocale(QLocale(QStringLiteral("en_US"))); }
    // Runs after a failed row too, so no setting stays behind for code that runs after this class.
    void cleanup() { clearTestLocale(); }

    // Files as banks and programs write them, each against its dump
    // (fixtures/<file>.dump).
    void realFiles_data() {
        // The file name does three jobs: it finds the fixture, with ".dump" added it finds the
        // expected text, and its ending picks the reader. The options column counts for CSV alone;
        // the other rows fill it because QtTest wants a value for each column.
        QTest::addColumn<QString>("file");
        QTest::addColumn<CsvOptions>("options");
        QTest::newRow("ofx 1.x sgml") << "bank-sgml.ofx" << CsvOptions();
        QTest::newRow("ofx 2.x xml") << "card-xml.ofx" << CsvOptions();
        // The .qfx ending belongs to the OFX kind, so this file runs through ImportOFXFile whole
        // and in pieces like the two rows above it. A file without line breaks leaves the reader
        // no line end to stop at between pieces.
        QTest::newRow("qfx one line, two accounts") << "two-accounts.qfx" << CsvOptions();
        QTest::newRow("qif bank") << "checking.qif" << CsvOptions();
        QTest::newRow("qif autoswitch") << "multi-account.qif" << CsvOptions();
        // Two lines are skipped before the first row, and the income column stands to the right of
        // the expense column. The map alone tells the two apart, so swapping the numbers 5 and 4
        // would turn the sign of each amount around.
        QTest::newRow("csv debit credit")
            << "bank-debit-credit.csv" << csv(",", 2, "DATE:1,PAYEE:2,CATEGORY:3,INCOME:5,EXPENSE:4");
        QTest::newRow("csv semicolon cr")
            << "semicolon-cr.csv" << csv(";", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        QTest::newRow("csv quoted cells, currency signs")
            << "quoted-bank.csv" << csv(",", 2, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:5,EXPENSE:4");
        QTest::newRow("csv header only") << "header-only.csv" << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        // A header and some lines ending with empty fields, a branch code
        // after whole amounts, a quoted payee with a comma, a blank line and
        // a last line without its line end.
        QTest::newRow("csv empty fields at the ends of lines")
            << "trailing-fields.csv" << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        // The skip count is 0 because the first line is already a transaction. A 1 here would drop
        // that row without a word, as a header is dropped.
        QTest::newRow("csv without a header, some lines ending with a comma")
            << "no-header-commas.csv" << csv(",", 0, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        // A payee's comma without quotes: refused by its line.
        QTest::newRow("csv payee with a comma that lost its quotes")
            << "payee-comma.csv" << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        // This row and the two below have no options of their own: what they hold is decided by
        // the files' own headers and tags.
        QTest::newRow("qif account list after rows, empty records") << "account-list-after-rows.qif" << CsvOptions();
        QTest::newRow("ofx investment statement") << "broker-invest.ofx" << CsvOptions();
        QTest::newRow("ofx sign-on and profile only") << "signon-profile.ofx" << CsvOptions();
        // Rows in other currencies than their statement's (<CURRENCY>: the
        // figure times the rate; <ORIGCURRENCY>: converted already; the
        // statement's own currency: as it is), and values in CDATA sections,
        // alone and beside plain text: OFX 2 ...
        QTest::newRow("ofx 2 xml: foreign currencies, cdata") << "bank-foreign-xml.ofx" << CsvOptions();
        // ... and OFX 1, a card statement and an investment statement's
        // cash line, a rate with a decimal comma.
        QTest::newRow("ofx 1 sgml: foreign currencies, cdata, a cash line")
            << "card-broker-foreign-sgml.ofx" << CsvOptions();
        // Shares transferred in from another broker: the <INVACCTFROM> of
        // the <TRANSFER> is the record's, and every cash line stays the
        // statement's.
        QTest::newRow("ofx investment statement with a transfer of shares") << "broker-transfer.ofx" << CsvOptions();
        // An account list without the autoswitch option: its entries'
        // description lines are the list's, not records.
        QTest::newRow("qif account list with descriptions, two accounts' sections")
            << "account-list-described.qif" << CsvOptions();
        QTest::newRow("qif investment section") << "brokerage.qif" << CsvOptions();
        // Each split item with its own date, as some programs write it.
        QTest::newRow("qif split items with their own dates") << "split-dates.qif" << CsvOptions();
        QTest::newRow("qif bank, investment and bank sections in one file") << "bank-and-invest.qif" << CsvOptions();
        // Category, security and memorized lists right before sections, an
        // investment section right before a bank section, and a card
        // section after the account list.
        QTest::newRow("qif lists and sections one after another") << "lists-and-sections.qif" << CsvOptions();
        // An option header before the first section, a bank's words in the
        // N lines of bank sections beside an investment section, dates with
        // a month's name after a category list, a record whose amount is in
        // its split items with dates, and a section right after the account
        // list's !Clear:AutoSwitch.
        QTest::newRow("qif options, cheque words, dated split items") << "options-and-cheque-words.qif" << CsvOptions();
        // A credit union's accounts: !Option:AllXfr right after each
        // section's header, its words in the N lines (DIV for the share
        // dividend), split items with dates rounded a cent off the record's
        // amount, buys that give their amount by price and quantity or by T
        // alone, and a security list whose last entry has no "^".
        QTest::newRow("qif credit union: options in sections, share dividends, rounded split items")
            << "credit-union.qif" << CsvOptions();
        // Classes after categories, transfers and split items ("/" and the
        // class), a class list, Quicken's padded dates with the apostrophe
        // of a year from 2000 on, and a category whose own name holds a "/".
        QTest::newRow("qif classes and apostrophe years") << "classes-and-apostrophe-years.qif" << CsvOptions();
    }
    // Proves the readers on whole files as they come from outside. The inline tables below take
    // single rules apart; when one of these rows fails, the rule behind it is often easier to find
    // there.
    void realFiles() {
        QFETCH(QString, file);
        QFETCH(CsvOptions, options);
        // The expected text is trimmed because compareDump takes no account of a line break at the
        // end of the .dump file, and an editor may add one.
        const QString dump = QString::fromUtf8(fixture(file + ".dump")).trimmed();
        // The kind is asked from the same function the program uses, so a .qfx file takes the OFX
        // branch without a special case here.
        const StatementKind kind = statementKindOf(file);
        // CSV has no branch in this chain: ImportCSVFile is called in this class with bytes and
        // options and no piece size, so a CSV fixture is checked by the line after the chain.
        if (kind == StatementKind::Ofx) compareWholeAndInPieces(ImportOFXFile, fixture(file), dump);
        else if (kind == StatementKind::Qif) compareWholeAndInPieces(ImportQIFFile, fixture(file), dump);
        // Runs for each kind, also after the piecewise checks. For OFX and QIF it proves that
        // reading by name ends in the same result as the direct call.
        compareDump(readAny(file, fixture(file), options), dump);
    }

    // Small files that show one rule each: the bytes, then the whole dump.
    // The benchmark files: each reader finds the script's count and sum, and
    // the same rows in the same order.
    void benchmarkFilesReadBack() {
        // The directory and the files the script puts in it are deleted when this object goes out
        // of scope, also when a check in between fails and returns early.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess script;
        // The path of the script is built at compile time from CV_SOURCE_DIR, so the test binary
        // finds it from any working directory. The machine needs a python3 on its search path. The
        // arguments are the directory to write to and the number 2000.
        script.start(QStringLiteral("python3"), {QStringLiteral(CV_SOURCE_DIR "/scripts/make_statement_files.py"),
                                                 dir.path(), QStringLiteral("2000")});
        // Returns false when the script cannot be started as well as when it is not done after
        // 60,000 milliseconds, so a missing python3 fails here and not in the exit code below.
        QVERIFY(script.waitForFinished(60000));
        // Asked after the wait, since the exit code means something only once the process has
        // ended. A script that stops on an error of its own has finished too, and is caught by
        // this line.
        QCOMPARE(script.exitCode(), 0);
        // The manifest tells what the script wrote: a line for each file with its name, its number
        // of rows and the sum of its amounts. The expected figures thus come from the writer of
        // the files and not from a reader under test.
        QFile manifest(dir.filePath(QStringLiteral("statements.txt")));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        int files = 0;
        QList<double> amounts;
        // Splitting at the line break leaves an empty last piece when the manifest ends with a
        // break. It has one part and not three, so the test below skips it like a remark.
        for (const QByteArray& raw : manifest.readAll().split('\n')) {
            const QList<QByteArray> parts = raw.split(' ');
            // Lines that begin with "#" and lines that do not have exactly three parts are passed
            // over in silence. The count of files after the loop is what keeps a manifest of
            // another shape from passing unread.
            if (raw.startsWith('#') || parts.size() != 3) continue;
            const QString name = QString::fromLatin1(parts[0]);
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // One set of options serves all files of the loop, as only a CSV file looks at it.
            // Income and expense share column 4, so the sign in the file is the sign of the
            // amount, as the sums of the manifest need it.
            const Statement st = readAny(name, f.readAll(), csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:3,INCOME:4,EXPENSE:4"));
            // The text for a failure may be put together even when the check holds. The inner
            // question keeps first() away from an empty error list in that case, where it would
            // stop the program.
            QVERIFY2(st.ok(), qPrintable(name + ": " + (st.ok() ? QString() : st.errors.first().describe())));
            QCOMPARE(st.transactions.size(), parts[1].toInt());
            double sum = 0;
            QList<double> these;
            for (const StatementTransaction& t : st.transactions) {
                // The sum is built from the amounts as read, in file order, while the list keeps
                // them one by one. The sum alone would miss two errors that cancel out, or two
                // rows that changed places.
                sum += t.amount;
                these << t.amount;
                // A field moved by a column or a tag would still give a number of rows that fits.
                // The fixed beginning of each payee shows that text and amount came from their own
                // places.
                QVERIFY2(t.payee.startsWith(QLatin1String("Payee ")), qPrintable(name + ": " + t.payee));
            }
            // The amounts are binary fractions, so a long sum drifts a little from the decimal one
            // in the manifest. Half a cent is far more than that drift and still less than the
            // smallest real difference, one cent.
            QVERIFY2(qAbs(sum - parts[2].toDouble()) < 0.005, qPrintable(name + QStringLiteral(" sum %1").arg(sum)));
            // The first file of the manifest sets the reference, and each later one is held to it.
            // Files of different kinds must therefore give equal amounts in equal order, which the
            // manifest's sum could not show.
            if (amounts.isEmpty()) amounts = these;
            else QCOMPARE(these, amounts);
            ++files;
        }
        // Skipped lines raise no error in the loop, so an empty manifest would get through it
        // without one check. The fixed number 4 closes that gap; it has to change when the script
        // writes another file.
        QCOMPARE(files, 4);
    }

    // The bytes are fed to ImportOFXFile whole and in pieces. A row whose file is refused has the
    // error as the last line of its dump, after whatever was read before it.
    void ofxCases_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        const QByteArray head = "<OFX><STMTRS><BANKACCTFROM><ACCTID>77</BANKACCTFROM><BANKTRANLIST>\n";
        // Left out in the rows that end in an error: the read stops at the error, or the file is
        // meant to be cut short. A row that expects transactions needs it, as open aggregates at
        // the end are an error of their own.
        const QByteArray tail = "\n</BANKTRANLIST></STMTRS></OFX>";
        // The account stays in the dump when a later transaction is refused, because it was
        // complete before the error. The same goes for rows before the error in the tables below.
        const QString acct = "account 0 @1 numbered 77|77\n";
        QTest::newRow("amount that does not read")
            << head + "<STMTTRN>\n<DTPOSTED>20240105\n<TRNAMT>12.3x\n<NAME>A\n</STMTTRN>"
            << acct + "error @4 \"12.3x\" is not an amount.";
        // An amount that is there and empty is an amount that does not read, not an amount of 0.
        // The empty value is quoted like any other. A transaction without the tag at all has a
        // message of its own, in ofxStatements_data.
        QTest::newRow("empty amount")
            << head + "<STMTTRN><DTPOSTED>20240105</DTPOSTED>\n<TRNAMT></TRNAMT><NAME>A</NAME></STMTTRN>"
            << acct + "error @3 \"\" is not an amount.";
        // OFX dates are digits in the order year, month, day. Day and month with slashes could be
        // read two ways, so the form is refused and not guessed.
        QTest::newRow("date in another form")
            << head + "<STMTTRN><DTPOSTED>05/01/2024<TRNAMT>1</STMTTRN>"
            << acct + "error @2 \"05/01/2024\" is not a date.";
        // The eight digits have the right form, but month 02 has no day 31. The value is refused
        // as a date and not moved on into March.
        QTest::newRow("date that does not exist")
            << head + "<STMTTRN><DTPOSTED>20240231<TRNAMT>1</STMTTRN>"
            << acct + "error @2 \"20240231\" is not a date.";
        QTest::newRow("no date") << head + "\n<STMTTRN><TRNAMT>1<NAME>A</STMTTRN>"
                                 << acct + "error @3 The transaction has no date.";
        QTest::newRow("file cut inside a transaction")
            << head + "<STMTTRN><DTPOSTED>20240105<TRNAMT>-1.00\n<NAME>A"
            << acct + "error @2 The file ends inside the transaction that begins here.";
        // An opening bracket without its closing one at the end of the file counts as a cut tag.
        // The message differs from the row above, though a transaction is open here too: the tag
        // is met first.
        QTest::newRow("file cut inside a tag") << head + "<STMTTRN><DTPOSTED>20240105<TRN"
                                               << acct + "error @2 A tag is not closed: the file is cut short.";
        // One step that meets two faults (a list closed inside a transaction
        // that has no date, then a transaction begun outside any list) tells the
        // first: the read ends there.
        QTest::newRow("two faults in one step")
            << QByteArray("<STMTRS><STMTTRN><INVTRANLIST></INVTRANLIST><STMTTRN>")
            << "error @1 The transaction has no date.";
        // An empty element is empty: the next tag keeps its own value.
        QTest::newRow("empty elements take nothing")
            << head + "<STMTTRN><DTPOSTED>20240105<TRNAMT>-2\n<MEMO></MEMO>\n<FITID>123\n<NAME>\n<MEMO/>SHOP</STMTTRN>" + tail
            << acct + "trn @2 acct=0 date=20240105/3 amt=-2 payee=Transfer cat=| xfer= memo= ref=123";
        // A value may begin on the line after its tag and end before a later break. Breaks and
        // blanks around it fall away, so "\r\n  SHOP  \r\n" is SHOP. The reader has to keep a
        // value open over line ends until the next tag comes.
        QTest::newRow("value on the next line")
            << head + "<STMTTRN>\n<DTPOSTED>\n20240105\n<TRNAMT>\n-2\n<NAME>\r\n  SHOP  \r\n</STMTTRN>" + tail
            << acct + "trn @2 acct=0 date=20240105/3 amt=-2 payee=SHOP cat=| xfer= memo= ref=";
        // Fields outside a transaction belong to none.
        QTest::newRow("fields outside transactions")
            << QByteArray("<OFX><SONRS><NAME>Harbour Bank<MEMO>welcome</SONRS>\n<STMTTRN><DTPOSTED>20240105<TRNAMT>-2\n</STMTTRN>"
                          "<NAME>after<FITID>9\n<STMTTRN><DTPOSTED>20240106<TRNAMT>-3</STMTTRN></OFX>")
            << "trn @2 acct=-1 date=20240105/3 amt=-2 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @4 acct=-1 date=20240106/3 amt=-3 payee=Transfer cat=| xfer= memo= ref=";
        // Names of tags match in any case and an end tag need not be written like its start tag.
        // The entities in the payee are decoded after the tags are found; the other order would
        // make "<One>" a tag and lose it from the name.
        QTest::newRow("tags in any case, closed or not")
            << head + "<StmtTrn><dtPosted>20240105</DTPOSTED><trnamt>-2<name>Shop &lt;One&gt;</Name></stmttrn>" + tail
            << acct + "trn @2 acct=0 date=20240105/3 amt=-2 payee=Shop <One> cat=| xfer= memo= ref=";
        // Fifty letters a and ten letters b make 60 characters, and the reference keeps the first
        // 50. Two references that differ only after that length come out the same.
        QTest::newRow("long fitid")
            << head + "<STMTTRN><DTPOSTED>20240105<TRNAMT>1<FITID>" + QByteArray(50, 'a') + "bbbbbbbbbb</STMTTRN>" + tail
            << acct + "trn @2 acct=0 date=20240105/3 amt=1 payee=Transfer cat=| xfer= memo= ref=" + QString(50, 'a');
        // The first transaction has no end tag. The next STMTTRN closes it, and it is kept since
        // it has a date and an amount; its line stays 2, where it began.
        QTest::newRow("an unclosed transaction ends at the next")
            << head + "<STMTTRN><DTPOSTED>20240105<TRNAMT>1\n<STMTTRN><DTPOSTED>20240106<TRNAMT>2</STMTTRN>" + tail
            << acct + "trn @2 acct=0 date=20240105/3 amt=1 payee=Transfer cat=| xfer= memo= ref=\n"
                      "trn @3 acct=0 date=20240106/3 amt=2 payee=Transfer cat=| xfer= memo= ref=";
        // An account aggregate with an empty number is refused, unlike an account aggregate
        // without any number tag, which leaves the rows at acct=-1 (see the row "a statement
        // without an account" in ofxStatements_data).
        QTest::newRow("no account number") << QByteArray("<STMTRS><BANKACCTFROM><ACCTID></ACCTID></BANKACCTFROM>")
                                           << "error @1 The statement's account has no number.";
        QTest::newRow("endless nesting") << QByteArray("<OFX>\n").append(QByteArray("<BANKTRANLIST>").repeated(1000))
                                         << "error @2 The elements of the file are nested too deeply.";
        // Elements without value nest nothing, however many.
        QTest::newRow("empty elements are leaves")
            << QByteArray("<OFX>\n").append(QByteArray("<A>").repeated(1000)).append("</OFX>")
            << "none: this OFX file holds no bank or card statement";
        QTest::newRow("nothing of ofx") << QByteArray("\r\n hello\r\nworld\r\n")
                                        << "none: line 2 could not be read: \"hello\"";
        // An empty file gets its own wording, so that the user is not told about a line that
        // cannot be read.
        QTest::newRow("empty") << QByteArray() << "none: the file is empty";
        QTest::newRow("cut after its header")
            << QByteArray("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\n\r\n")
            << "error @0 The file ends after its header, before its statement starts: it is cut short.";
        // The XML form of the same cut. Both processing instructions are read as header, so the
        // answer is the same as for the SGML header above.
        QTest::newRow("cut after its xml header")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"220\"?>\n")
            << "error @0 The file ends after its header, before its statement starts: it is cut short.";
        // Here the cut falls after the XML declaration, before the line that names OFX. A bare
        // declaration with nothing after it still counts as a cut statement; the next row shows
        // that text after it changes the verdict.
        QTest::newRow("cut after its xml declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n")
            << "error @0 The file ends after its header, before its statement starts: it is cut short.";
        QTest::newRow("an xml declaration, then no ofx")
            << QByteArray("<?xml version=\"1.0\"?>\r\nhello\r\n") << "none: line 2 could not be read: \"hello\"";
        // Letters of two and three bytes, a comment that holds a tag, lines
        // ended by CR LF and by CR alone, a byte-order mark: read in pieces
        // of any size, each counts where the whole text does.
        QTest::newRow("utf-8 names, comment, line breaks")
            << QByteArray("\xEF\xBB\xBF<OFX>\r\n<!-- <STMTTRN> not this -->\r<STMTRS><BANKACCTFROM><ACCTID>5\r\n"
                          "</BANKACCTFROM><STMTTRN>\r\n<DTPOSTED>20240105\r\n<TRNAMT>-7.90\r<NAME>\xC5\x81\xC3\xB3" "d\xC5\xBA "
                          "\xE2\x82\xAC Market\r\n</STMTTRN>\r\n\r\n</OFX>")
            << "account 0 @3 numbered 5|5\n"
               "trn @4 acct=0 date=20240105/3 amt=-7.9 payee=\u0141\u00f3d\u017a \u20ac Market cat=| xfer= memo= ref=";
        // A transfer between the bank's own accounts carries no statement
        // line: it is passed over, and said so.
        QTest::newRow("intrabank transfer")
            << QByteArray("<OFX><BANKMSGSRSV1>\n<INTRATRNRS><TRNUID>5<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n"
                          "<INTRARS><SRVRTID>88<XFERINFO><BANKACCTFROM><BANKID>1<ACCTID>11<ACCTTYPE>CHECKING"
                          "</BANKACCTFROM><BANKACCTTO><BANKID>1<ACCTID>22<ACCTTYPE>SAVINGS</BANKACCTTO>"
                          "<TRNAMT>200.00</XFERINFO>\n<XFERPRCSTS><XFERPRCCODE>POSTEDON<DTXFERPRC>20240105"
                          "</XFERPRCSTS></INTRARS></INTRATRNRS></BANKMSGSRSV1></OFX>")
            << "passed @3 transfers between accounts\n"
               "none: this OFX file holds no bank or card statement";
    }
    // Text after a statement aggregate's opening tag is passed over: the
    // aggregate keeps its elements. End tags are read as SGML reads omitted
    // ones: one of an aggregate further out closes those inside it, one
    // that closes nothing open is passed over.
    void ofxAggregates_data() {
        // These rows pin what happens to text and end tags in places where the format has none.
        // The rule is to keep the elements inside and go on, since a refusal would cost the user a
        // file whose rows are in no doubt.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        const QByteArray head = "<OFX><STMTRS><BANKACCTFROM><ACCTID>77</BANKACCTFROM>\n";
        const QString acct = "account 0 @1 numbered 77|77\n";
        // "pending" follows the start tag as a value would. If the tag were taken as a leaf with
        // that value, the transaction would never open and its date and amount would stand loose
        // in the list.
        QTest::newRow("text after <STMTTRN>")
            << head + "<BANKTRANLIST>\n<STMTTRN>pending\n<DTPOSTED>20240105\n<TRNAMT>-2\n<NAME>Shop\n</STMTTRN>\n"
                      "</BANKTRANLIST></STMTRS></OFX>"
            << acct + "trn @3 acct=0 date=20240105/3 amt=-2 payee=Shop cat=| xfer= memo= ref=";
        // The same for the tags around the transaction: "note" after the statement, "*snipped*"
        // after the list and "x" after the transaction. The account still belongs to the
        // statement, which acct=0 shows.
        QTest::newRow("text after <BANKTRANLIST> and <STMTRS>")
            << QByteArray("<OFX><STMTRS>note<BANKACCTFROM><ACCTID>77</BANKACCTFROM>\n<BANKTRANLIST>*snipped*\n"
                          "<STMTTRN>x<DTPOSTED>20240105<TRNAMT>-2</STMTTRN></BANKTRANLIST></STMTRS></OFX>")
            << acct + "trn @3 acct=0 date=20240105/3 amt=-2 payee=Transfer cat=| xfer= memo= ref=";
        QTest::newRow("investment record with text after its tag")
            << QByteArray("<OFX><INVSTMTRS><INVTRANLIST>\n<BUYSTOCK>x\n<INVBUY><TOTAL>-10</INVBUY></BUYSTOCK>\n"
                          "</INVTRANLIST></INVSTMTRS></OFX>")
            << "passed @2 investment purchases\n"
               "none: its statement holds no bank or card transactions";
        // CCACCTINFO is open and CCACCTFROM is not, so this end tag closes nothing and is passed
        // over. Closing the innermost aggregate instead would put each later end tag one level
        // off.
        QTest::newRow("end tag of another aggregate")
            << QByteArray("<OFX><ACCTINFORS>\n<ACCTINFO><CCACCTINFO>\n<ACCTID>5\n</CCACCTFROM>\n</ACCTINFO></OFX>")
            << "none: this OFX file holds no bank or card statement";
        // The transaction stands alone, without a root, a statement or a list, and is still read;
        // with no account above it, acct is -1. The end tag after it finds nothing open and
        // changes nothing.
        QTest::newRow("end tag of an aggregate never opened")
            << QByteArray("<STMTTRN><DTPOSTED>20240105<TRNAMT>-2</STMTTRN>\n</BANKTRANLIST>")
            << "trn @1 acct=-1 date=20240105/3 amt=-2 payee=Transfer cat=| xfer= memo= ref=";
        // A transaction left open still ends with its list, as before.
        QTest::newRow("transaction closed by its list")
            << head + "<BANKTRANLIST><STMTTRN><DTPOSTED>20240105<TRNAMT>-2\n</BANKTRANLIST></STMTRS></OFX>"
            << acct + "trn @2 acct=0 date=20240105/3 amt=-2 payee=Transfer cat=| xfer= memo= ref=";
    }

    // Statements as banks write them, and as their files arrive cut short
    // or with an end tag left out or one too many: each row lands in its
    // own statement's account, or the file is refused at the line that
    // puts a row's account or amount in doubt.
    void ofxStatements_data() {
        // An error in these rows does not wipe what was read before it: the account and the
        // finished rows stay in the dump, and the error line comes after them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        const auto statement = [](const QByteArray& acctFrom, const QByteArray& rows) {
            return "<STMTTRNRS><STMTRS><BANKACCTFROM>" + acctFrom + "</BANKACCTFROM>\n<BANKTRANLIST>\n" + rows
                   + "</BANKTRANLIST></STMTRS></STMTTRNRS>\n";
        };
        // Three rows with different dates, amounts and names, so that a row in the wrong account
        // or in the wrong order can be told from the dump. Each is exactly one line long, which
        // the line numbers below rely on.
        const QByteArray grocer = "<STMTTRN><DTPOSTED>20240105<TRNAMT>-25.00<NAME>Grocer</STMTTRN>\n";
        const QByteArray bakery = "<STMTTRN><DTPOSTED>20240106<TRNAMT>-3.10<NAME>Bakery</STMTTRN>\n";
        const QByteArray payroll = "<STMTTRN><DTPOSTED>20240107<TRNAMT>900<NAME>Payroll</STMTTRN>\n";
        // The part of a dump line after the account. The file's -25.00 is shown as -25 and its
        // -3.10 as -3.1: the dump writes a number and not the text it was read from.
        const QString grocerAt = "date=20240105/3 amt=-25 payee=Grocer cat=| xfer= memo= ref=";
        const QString bakeryAt = "date=20240106/3 amt=-3.1 payee=Bakery cat=| xfer= memo= ref=";
        const QString payrollAt = "date=20240107/3 amt=900 payee=Payroll cat=| xfer= memo= ref=";

        QTest::newRow("cut after a whole transaction")
            << QByteArray("<OFX><STMTRS><BANKACCTFROM><ACCTID>42</BANKACCTFROM><BANKTRANLIST>\n") + grocer
            << "account 0 @1 numbered 42|42\ntrn @2 acct=0 " + grocerAt
                   + "\nerror @1 The file is cut short: the <BANKTRANLIST> that begins here is never closed.";
        QTest::newRow("cut in the second statement")
            << "<OFX><BANKMSGSRSV1>\n" + statement("<ACCTID>111", grocer + bakery)
                   + "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>222</BANKACCTFROM>\n<BANKTRANLIST>\n" + payroll
            << "account 0 @2 numbered 111|111\naccount 1 @7 numbered 222|222\n"
               "trn @4 acct=0 " + grocerAt + "\ntrn @5 acct=0 " + bakeryAt + "\ntrn @9 acct=1 " + payrollAt
                   + "\nerror @8 The file is cut short: the <BANKTRANLIST> that begins here is never closed.";
        // With the last end tag alone missing, no transaction can be seen to be lost, yet the file
        // is still told to be cut: another statement could have followed.
        QTest::newRow("cut before the closing </OFX>")
            << "<OFX><BANKMSGSRSV1>\n" + statement("<ACCTID>111", grocer) + "</BANKMSGSRSV1>\n"
            << "account 0 @2 numbered 111|111\ntrn @4 acct=0 " + grocerAt
                   + "\nerror @1 The file is cut short: the <OFX> that begins here is never closed.";
        // Importing such a row with 0 would change the balance without a sign of it, so a missing
        // amount ends the read. The QIF reader treats a bank record without an amount in another
        // way, as qifDamageTold_data shows.
        QTest::newRow("no amount")
            << "<OFX>\n" + statement("<ACCTID>111", "<STMTTRN><DTPOSTED>20240105<NAME>Card payment</STMTTRN>\n") + "</OFX>"
            << "account 0 @2 numbered 111|111\nerror @4 The transaction has no amount.";
        // An element without value ends nothing: the account after it is
        // read, and each statement's rows go to its own account.
        QTest::newRow("two statements, an empty branch")
            << "<OFX><BANKMSGSRSV1>\n" + statement("<BANKID>1<ACCTID>111<ACCTTYPE>CHECKING", grocer)
                   + statement("<BANKID>1<BRANCHID><ACCTID>222<ACCTTYPE>SAVINGS", bakery) + "</BANKMSGSRSV1></OFX>"
            << "account 0 @2 numbered 111|111\naccount 1 @6 numbered 222|222\n"
               "trn @4 acct=0 " + grocerAt + "\ntrn @8 acct=1 " + bakeryAt;
        QTest::newRow("one statement, an empty branch")
            << "<OFX><BANKMSGSRSV1>\n" + statement("<BANKID>1<BRANCHID>\n<ACCTID>222<ACCTTYPE>SAVINGS", bakery)
                   + "</BANKMSGSRSV1></OFX>"
            << "account 0 @3 numbered 222|222\ntrn @5 acct=0 " + bakeryAt;
        // The second statement names a bank but no number, so its row gets acct=-1. Keeping the
        // last account seen would book the row to 111, where it may not belong. The account has to
        // be forgotten when a new statement begins.
        QTest::newRow("a statement without an account takes none from the one before")
            << "<OFX><BANKMSGSRSV1>\n" + statement("<ACCTID>111", grocer) + statement("<BANKID>1", bakery)
                   + "</BANKMSGSRSV1></OFX>"
            << "account 0 @2 numbered 111|111\ntrn @4 acct=0 " + grocerAt + "\ntrn @8 acct=-1 " + bakeryAt;
        // The end tag of the statement closes the list inside it. The balance comes while the list
        // is still open, and its amount and date must not be taken for fields of a transaction.
        QTest::newRow("</BANKTRANLIST> left out before </STMTRS>")
            << QByteArray("<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>42</BANKACCTFROM>\n"
                          "<BANKTRANLIST>\n") + grocer + bakery
                   + "<LEDGERBAL><BALAMT>100<DTASOF>20240131</LEDGERBAL>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n"
            << "account 0 @1 numbered 42|42\ntrn @3 acct=0 " + grocerAt + "\ntrn @4 acct=0 " + bakeryAt;
        // No aggregate of that name is open, so the end tag is passed over, and the real end tags
        // after it still fit what is open.
        QTest::newRow("a stray </CREDITCARDMSGSRSV1> after the rows")
            << "<OFX><BANKMSGSRSV1>\n" + statement("<ACCTID>42", grocer) + "</CREDITCARDMSGSRSV1>\n</BANKMSGSRSV1></OFX>\n"
            << "account 0 @2 numbered 42|42\ntrn @4 acct=0 " + grocerAt;
        // The list cannot be part of an account, so its start ends the account that was left open.
        // The number read before that is kept and given to the rows.
        QTest::newRow("</BANKACCTFROM> left out")
            << QByteArray("<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><BANKID>1<ACCTID>42<ACCTTYPE>CHECKING\n"
                          "<BANKTRANLIST>\n") + grocer
                   + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n"
            << "account 0 @1 numbered 42|42\ntrn @3 acct=0 " + grocerAt;
        // The end tag belongs to the other kind of statement. The rows are complete and in no
        // doubt, so the file is taken; the end tags further out then close whatever is still open.
        QTest::newRow("a card statement closed by </STMTRS>")
            << QByteArray("<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>9</CCACCTFROM>\n"
                          "<BANKTRANLIST>\n") + grocer + "</BANKTRANLIST></STMTRS>\n</CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n"
            << "account 0 @1 numbered 9|9\ntrn @3 acct=0 " + grocerAt;
        // The same file without its last line shows what the wrong end tag does: it closes no card
        // statement. CCSTMTRS is still open when the file ends and is the one the error names.
        QTest::newRow("a card statement closed by </STMTRS> at the file's end")
            << QByteArray("<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>9</CCACCTFROM>\n"
                          "<BANKTRANLIST>\n") + grocer + "</BANKTRANLIST></STMTRS>\n"
            << "account 0 @1 numbered 9|9\ntrn @3 acct=0 " + grocerAt
                   + "\nerror @1 The file is cut short: the <CCSTMTRS> that begins here is never closed.";
        QTest::newRow("a statement begins inside a transaction")
            << QByteArray("<OFX><STMTRS><BANKACCTFROM><ACCTID>111</BANKACCTFROM><BANKTRANLIST>\n"
                          "<STMTTRN><DTPOSTED>20240105<TRNAMT>-25.00\n"
                          "<STMTRS><BANKACCTFROM><ACCTID>222</BANKACCTFROM><BANKTRANLIST>\n") + bakery + "</OFX>"
            << QString("account 0 @1 numbered 111|111\n"
                       "error @3 A statement begins here inside the transaction that begins on line 2: that "
                       "transaction's account is in doubt.");
        // BANKACCTFROM names the account of a statement and has no place in a transaction. The
        // counterpart BANKACCTTO, the other side of a transfer, is allowed there: the card
        // statement in ofxValidForms_data has one.
        QTest::newRow("an account inside a transaction")
            << QByteArray("<OFX><STMTRS><BANKACCTFROM><ACCTID>111</BANKACCTFROM><BANKTRANLIST>\n"
                          "<STMTTRN><DTPOSTED>20240105<TRNAMT>-25.00\n<BANKACCTFROM><ACCTID>222</BANKACCTFROM>\n"
                          "</STMTTRN></BANKTRANLIST></STMTRS></OFX>")
            << QString("account 0 @1 numbered 111|111\n"
                       "error @3 The statement's account changes inside the transaction that begins on line 2: that "
                       "transaction's account is in doubt.");
        QTest::newRow("a transaction after its statement's end")
            << QByteArray("<OFX><BANKMSGSRSV1>\n<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>42</BANKACCTFROM>\n<BANKTRANLIST>\n")
                   + grocer + "</STMTRS>\n" + bakery + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>"
            << "account 0 @2 numbered 42|42\ntrn @4 acct=0 " + grocerAt
                   + "\nerror @6 The transaction that begins here is outside its statement: its account is in doubt.";
        // A statement opened inside another's list: the outer statement's
        // rows after the inner one's end are the outer's.
        QTest::newRow("a row of the outer statement after an inner one")
            << QByteArray("<OFX><STMTRS><BANKACCTFROM><ACCTID>111</BANKACCTFROM><BANKTRANLIST>\n") + grocer
                   + "<STMTRS><BANKACCTFROM><ACCTID>222</BANKACCTFROM><BANKTRANLIST>\n" + bakery
                   + "</BANKTRANLIST></STMTRS>\n" + payroll + "</BANKTRANLIST></STMTRS></OFX>"
            << "account 0 @1 numbered 111|111\naccount 1 @3 numbered 222|222\ntrn @2 acct=0 " + grocerAt
                   + "\ntrn @4 acct=1 " + bakeryAt + "\ntrn @6 acct=0 " + payrollAt;
        QTest::newRow("a second account in one statement")
            << QByteArray("<OFX><STMTRS><BANKACCTFROM><ACCTID>111</BANKACCTFROM><BANKTRANLIST>\n") + grocer
                   + "</BANKTRANLIST><BANKACCTFROM><ACCTID>222</BANKACCTFROM><BANKTRANLIST>\n" + bakery
                   + "</BANKTRANLIST></STMTRS></OFX>"
            << "account 0 @1 numbered 111|111\ntrn @2 acct=0 " + grocerAt
                   + "\nerror @3 The statement that begins on line 1 names a second account here: the account of its "
                     "rows is in doubt.";
        // The number is compared and not just its presence: the same one a second time puts
        // nothing in doubt. The dump has one account line for it, and both rows point there.
        QTest::newRow("its own account named again")
            << QByteArray("<OFX><STMTRS><BANKACCTFROM><ACCTID>111</BANKACCTFROM><BANKTRANLIST>\n") + grocer
                   + "</BANKTRANLIST><BANKACCTFROM><ACCTID>111</BANKACCTFROM><BANKTRANLIST>\n" + bakery
                   + "</BANKTRANLIST></STMTRS></OFX>"
            << "account 0 @1 numbered 111|111\ntrn @2 acct=0 " + grocerAt + "\ntrn @4 acct=0 " + bakeryAt;
        // A transaction whose start tag is lost: its fields stand in the
        // list, or, when the end tag before them is lost too, in the
        // transaction before it.
        const QByteArray listHead = "<OFX><STMTRS><BANKACCTFROM><ACCTID>42</BANKACCTFROM><BANKTRANLIST>\n"
                                    "<DTSTART>20240101<DTEND>20240131\n";
        const QByteArray listTail = "</BANKTRANLIST></STMTRS></OFX>";
        QTest::newRow("a transaction without its start tag")
            << listHead + grocer + "<DTPOSTED>20240106<TRNAMT>-99.00<NAME>Lost</STMTTRN>\n" + payroll + listTail
            << "account 0 @1 numbered 42|42\ntrn @3 acct=0 " + grocerAt
                   + "\nerror @4 This <DTPOSTED> stands in the list of transactions outside any transaction: is a "
                     "<STMTTRN> missing before it?";
        // Another order of fields, the same loss: the check looks at any field of a transaction
        // and not just at the date, and the message repeats the one it met first.
        QTest::newRow("a transaction without its start tag, its name first")
            << listHead + grocer + "<NAME>Lost<TRNAMT>-99.00<DTPOSTED>20240106</STMTTRN>\n" + listTail
            << "account 0 @1 numbered 42|42\ntrn @3 acct=0 " + grocerAt
                   + "\nerror @4 This <NAME> stands in the list of transactions outside any transaction: is a "
                     "<STMTTRN> missing before it?";
        // Here the end tag of the first is lost with the start tag of the second, so the fields
        // run into an open transaction. The second date comes before the second amount and gives
        // the reason. Taking the later values would give one row of -103.00 and lose the deposit
        // of 20.00.
        QTest::newRow("two transactions merged")
            << listHead + "<STMTTRN><DTPOSTED>20240105<TRNAMT>20.00<NAME>Deposit\n"
                          "<DTPOSTED>20240106<TRNAMT>-103.00<NAME>Lost</STMTTRN>\n" + listTail
            << "account 0 @1 numbered 42|42\nerror @4 The transaction that begins on line 3 has a second date here: "
               "its date is in doubt.";
        // Without a second date the second amount has to raise the doubt itself. Neither 20.00 nor
        // -103.00 can be preferred, so no row is made.
        QTest::newRow("a second amount")
            << listHead + "<STMTTRN><DTPOSTED>20240105<TRNAMT>20.00\n<TRNAMT>-103.00<NAME>Lost</STMTTRN>\n" + listTail
            << "account 0 @1 numbered 42|42\nerror @4 The transaction that begins on line 3 has a second amount "
               "here: its amount is in doubt.";
    }
    // Investment statements: the cash lines (<INVBANKTRAN>) are rows of the
    // statement's account, the other records are counted as not imported.
    void ofxInvestmentLists_data() {
        // The pieces below are joined in different orders, some with a tag taken out. Their
        // lengths in lines are part of the expected dumps.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        const QByteArray head = "<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><CURDEF>USD\n"
                                "<INVACCTFROM><BROKERID>harbor.example<ACCTID>X1</INVACCTFROM>\n<INVTRANLIST>\n"
                                "<DTSTART>20240101<DTEND>20240131\n";
        const QByteArray tail = "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\n";
        // A cash line as brokers write it: an ordinary bank transaction wrapped in INVBANKTRAN. It
        // takes one line.
        const QByteArray deposit = "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240105<TRNAMT>1000.00<NAME>Deposit"
                                   "</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\n";
        // The two start tags of the fee line are kept apart from the rest so that a row can leave
        // them out and show what the loss of them does. They take one line, and the rest of the
        // fee takes two.
        const QByteArray feeStart = "<INVBANKTRAN><STMTTRN>\n";
        const QByteArray fee = "<TRNTYPE>FEE<DTPOSTED>20240120<TRNAMT>-2.50<NAME>Fee\n"
                               "</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\n";
        // An investment record with a total but without an amount tag of a bank transaction. It is
        // counted by its kind, and its 12.40 is not imported as a row.
        const QByteArray income = "<INCOME><INVTRAN><FITID>D-1<DTTRADE>20240125</INVTRAN><SECID><UNIQUEID>004567101"
                                  "<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>DIV<TOTAL>12.40<SUBACCTSEC>CASH"
                                  "<SUBACCTFUND>CASH</INCOME>\n";
        // Two lines long. The account inside it is that of the other broker, which is what makes
        // this record a trap for the rule about second accounts.
        const QByteArray transfer = "<TRANSFER><INVTRAN><FITID>T-1<DTTRADE>20240110</INVTRAN><SECID><UNIQUEID>922908769"
                                    "<UNIQUEIDTYPE>CUSIP</SECID><SUBACCTSEC>CASH<UNITS>12.5<TFERACTION>IN<POSTYPE>LONG\n"
                                    "<INVACCTFROM><BROKERID>old.example<ACCTID>77-0451</INVACCTFROM></TRANSFER>\n";
        const QString acct = "account 0 @2 numbered X1|X1 in USD\n";
        const QString depositAt = "trn @5 acct=0 date=20240105/3 amt=1000 payee=Deposit cat=| xfer= memo= ref=\n";
        QTest::newRow("cash lines, income")
            << head + deposit + feeStart + fee + income + tail
            << acct + depositAt + "trn @6 acct=0 date=20240120/3 amt=-2.5 payee=Fee cat=| xfer= memo= ref=\n"
                                   "passed @9 investment income";
        QTest::newRow("a transfer of shares from another account between two cash lines")
            << head + deposit + transfer + feeStart + fee + tail
            << acct + depositAt + "trn @8 acct=0 date=20240120/3 amt=-2.5 payee=Fee cat=| xfer= memo= ref=\n"
                                   "passed @6 other investment transactions";
        QTest::newRow("a cash line's <INVBANKTRAN><STMTTRN> lost")
            << head + deposit + fee + income + tail
            << acct + depositAt + "error @6 This <TRNTYPE> stands in the list of investment transactions outside any "
                                  "transaction: are an <INVBANKTRAN> and its <STMTTRN> missing before it?";
        // The bank transaction stands in the investment list without its wrapper. Nothing about it
        // is in doubt, so it is read like the others, and the end tag of the wrapper, which was
        // never opened, is passed over.
        QTest::newRow("a cash line's <INVBANKTRAN> lost")
            << head + deposit + "<STMTTRN>\n" + fee + income + tail
            << acct + depositAt + "trn @6 acct=0 date=20240120/3 amt=-2.5 payee=Fee cat=| xfer= memo= ref=\n"
                                   "passed @9 investment income";

        // A record's start tag misspelt: the record of unknown kind ends at
        // its own end tag, at a known record's end tag, or where the next
        // known record begins; what follows is read as ever. A cash line so
        // misspelt is imported, and not counted as passed over.
        const QByteArray purchase = "<BUYSTOCK><INVBUY><INVTRAN><FITID>B-1<DTTRADE>20240108</INVTRAN><SECID>"
                                    "<UNIQUEID>004567101<UNIQUEIDTYPE>CUSIP</SECID><UNITS>10<UNITPRICE>25.50"
                                    "<TOTAL>-255.00<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>\n";
        // The search text has its opening bracket right before the name, so the start tag changes
        // and the end tag, with a slash in that place, stays sound.
        QByteArray misspelt = deposit;
        misspelt.replace("<INVBANKTRAN>", "<INVBAKNTRAN>");
        // Built from the copy above: now start and end tag carry the same wrong name and fit each
        // other again.
        QByteArray misspeltBoth = misspelt;
        misspeltBoth.replace("</INVBANKTRAN>", "</INVBAKNTRAN>");
        // The third variant takes the end tag out altogether, which leaves the misspelt record
        // open when the next one begins. The line break behind it stays, so line numbers do not
        // move.
        QByteArray misspeltOpen = misspelt;
        misspeltOpen.replace("</INVBANKTRAN>", "");
        const QString counted = "passed @6 investment purchases\npassed @7 investment income";
        const QString feeRow = "trn @8 acct=0 date=20240120/3 amt=-2.5 payee=Fee cat=| xfer= memo= ref=\n";
        // The sound end tag of INVBANKTRAN closes the record although its start tag had another
        // name. The deposit inside is read through its own STMTTRN.
        QTest::newRow("a cash line's start tag misspelt, its end tag sound")
            << head + misspelt + purchase + income + feeStart + fee + tail << acct + depositAt + feeRow + counted;
        // Start and end agree here, so the record ends at its own end tag, as a broker's private
        // record would. It differs from one in that it holds a bank transaction, which makes a row
        // of it.
        QTest::newRow("a cash line's start and end tags misspelt")
            << head + misspeltBoth + purchase + income + feeStart + fee + tail << acct + depositAt + feeRow + counted;
        // With no end tag at all, the purchase after it has to end the record. Left open, the
        // unknown record would take purchase and income in as its parts, and both counts would be
        // lost.
        QTest::newRow("a cash line's start tag misspelt, its end tag lost")
            << head + misspeltOpen + purchase + income + feeStart + fee + tail << acct + depositAt + feeRow + counted;
        // The same damage with each leaf closed. End tags of leaves must not be taken for the end
        // of the unknown record, or it would end at its first field.
        QTest::newRow("a cash line's start tag misspelt, xml")
            << QByteArray("<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><CURDEF>USD</CURDEF>\n"
                          "<INVACCTFROM><BROKERID>harbor.example</BROKERID><ACCTID>X1</ACCTID></INVACCTFROM>\n"
                          "<INVTRANLIST>\n<DTSTART>20240101</DTSTART><DTEND>20240131</DTEND>\n"
                          "<INVBAKNTRAN><STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20240105</DTPOSTED>"
                          "<TRNAMT>1000.00</TRNAMT><NAME>Deposit</NAME></STMTTRN><SUBACCTFUND>CASH</SUBACCTFUND>"
                          "</INVBANKTRAN>\n"
                          "<BUYSTOCK><INVBUY><INVTRAN><FITID>B-1</FITID><DTTRADE>20240108</DTTRADE></INVTRAN><SECID>"
                          "<UNIQUEID>004567101</UNIQUEID><UNIQUEIDTYPE>CUSIP</UNIQUEIDTYPE></SECID><UNITS>10</UNITS>"
                          "<UNITPRICE>25.50</UNITPRICE><TOTAL>-255.00</TOTAL><SUBACCTSEC>CASH</SUBACCTSEC>"
                          "<SUBACCTFUND>CASH</SUBACCTFUND></INVBUY><BUYTYPE>BUY</BUYTYPE></BUYSTOCK>\n"
                          "<INCOME><INVTRAN><FITID>D-1</FITID><DTTRADE>20240125</DTTRADE></INVTRAN><SECID>"
                          "<UNIQUEID>004567101</UNIQUEID><UNIQUEIDTYPE>CUSIP</UNIQUEIDTYPE></SECID>"
                          "<INCOMETYPE>DIV</INCOMETYPE><TOTAL>12.40</TOTAL><SUBACCTSEC>CASH</SUBACCTSEC>"
                          "<SUBACCTFUND>CASH</SUBACCTFUND></INCOME>\n"
                          "<INVBANKTRAN><STMTTRN><TRNTYPE>FEE</TRNTYPE><DTPOSTED>20240120</DTPOSTED>"
                          "<TRNAMT>-2.50</TRNAMT><NAME>Fee</NAME></STMTTRN><SUBACCTFUND>CASH</SUBACCTFUND>"
                          "</INVBANKTRAN>\n</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\n")
            << acct + depositAt + "trn @8 acct=0 date=20240120/3 amt=-2.5 payee=Fee cat=| xfer= memo= ref=\n" + counted;
        // A second damage after the misspelt line is read as it is
        // anywhere else in the list, not swallowed.
        QTest::newRow("a cash line misspelt, the next one's <INVBANKTRAN><STMTTRN> lost")
            << head + misspelt + purchase + income + fee + tail
            << acct + depositAt + counted
                   + "\nerror @8 This <TRNTYPE> stands in the list of investment transactions outside any "
                     "transaction: are an <INVBANKTRAN> and its <STMTTRN> missing before it?";
        // The misspelt record is still open when the loose TRNTYPE comes: neither an end tag nor a
        // known record has ended it. That is why the message speaks of the plain list and of
        // STMTTRN alone, unlike the row above, where the list itself is the innermost open
        // aggregate.
        QTest::newRow("a cash line misspelt, its end tag and the next one's start tags lost")
            << head + misspeltOpen + fee + purchase + income + tail
            << acct + depositAt + "error @6 This <TRNTYPE> stands in the list of transactions outside any transaction: "
                                  "is a <STMTTRN> missing before it?";
        // The same purchase without its first tag. Its parts then stand loose behind a misspelt
        // line, two damages in a row.
        QByteArray purchaseLost = purchase;
        purchaseLost.replace("<BUYSTOCK>", "");
        QTest::newRow("a cash line misspelt, the purchase's start tag lost")
            << head + misspelt + purchaseLost + income + feeStart + fee + tail << acct + depositAt + feeRow + counted;
        // Start tag wrong, end tag sound: the counterpart of the misspelt cash line for a record
        // that is only counted.
        QByteArray purchaseMisspelt = purchase;
        purchaseMisspelt.replace("<BUYSTOCK>", "<BYUSTOCK>");
        // The end tag gives the kind again, so the count says purchases and not other
        // transactions. Both unknown start tags have to be closed before the income comes.
        QTest::newRow("a cash line and a purchase misspelt")
            << head + misspelt + purchaseMisspelt + income + feeStart + fee + tail << acct + depositAt + feeRow + counted;
        // Works on the copy already changed above, so from here on both ends are wrong. The row
        // before has its own bytes and is not touched by this.
        purchaseMisspelt.replace("</BUYSTOCK>", "</BYUSTOCK>");
        // With the right name at neither end the kind cannot be known, and the record is counted
        // among the other investment transactions. It is still one record, and it still has its
        // line.
        QTest::newRow("a purchase misspelt at both ends")
            << head + deposit + purchaseMisspelt + income + feeStart + fee + tail
            << acct + depositAt + feeRow + "passed @6 other investment transactions\npassed @7 investment income";
    }
    void ofxInvestmentLists() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        // The pieces that make up the dumps end with line breaks, such as the one in depositAt;
        // trimming lets a row end with any of them.
        compareWholeAndInPieces(ImportOFXFile, bytes, dump.trimmed());
    }

    // The forms of OFX that banks, brokers and programs write: each
    // aggregate in each place the format allows. Every refusal rule must
    // let each of them through, with exactly these rows.
    void ofxValidForms_data() {
        // Each refusal tested in the tables around this one has a sound form close to it. A new
        // rule belongs here with the lawful file that resembles the damage most.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        // The text is taken by value, so the literal can be written with plain breaks and changed
        // here. A CR LF is one line end: the line numbers of the row are those of the text before
        // the change.
        const auto crlf = [](QByteArray b) { return b.replace("\n", "\r\n"); };
        // The part between payee and memo is the same in these rows: OFX gives no category and no
        // transfer account in any of them.
        const QString cat = " cat=| xfer= memo=";
        // Several fields look like ones the reader takes and must not be: CHECKNUM 1043 is not the
        // reference, which comes from FITID, and DTUSER is no second date. The time and zone after
        // the second DTPOSTED fall away. The payee of that row comes from the NAME inside PAYEE,
        // and the address lines beside it are dropped.
        QTest::newRow("sgml 1.02: crlf header, leaves unclosed, one tag a line, blank lines, a payee aggregate")
            << crlf("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                    "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n"
                    "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240131120000.000[-5:EST]\n"
                    "<LANGUAGE>ENG<FI><ORG>Harbour Bank<FID>1001</FI></SONRS></SIGNONMSGSRSV1>\n\n"
                    "<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<STMTRS>\n"
                    "<CURDEF>USD\n<BANKACCTFROM>\n<BANKID>121000248\n<ACCTID>1234567\n<ACCTTYPE>CHECKING\n"
                    "</BANKACCTFROM>\n<BANKTRANLIST>\n<DTSTART>20240101\n<DTEND>20240131\n\n"
                    "<STMTTRN>\n<TRNTYPE>CHECK\n<DTPOSTED>20240105\n<TRNAMT>-120.00\n<FITID>20240105-1\n<CHECKNUM>1043\n"
                    "<NAME>City Water\n<MEMO>Bill 2024-01\n</STMTTRN>\n"
                    "<STMTTRN>\n<TRNTYPE>DIRECTDEP\n<DTPOSTED>20240115120000[-5:EST]\n<DTUSER>20240114\n<TRNAMT>2500.00\n"
                    "<FITID>20240115-1\n<PAYEE><NAME>Harbour Payroll<ADDR1>1 Quay St<CITY>Portside<STATE>ME"
                    "<POSTALCODE>04101</PAYEE>\n</STMTTRN>\n"
                    "</BANKTRANLIST>\n<LEDGERBAL>\n<BALAMT>2380.00\n<DTASOF>20240131\n</LEDGERBAL>\n"
                    "<AVAILBAL><BALAMT>2380.00<DTASOF>20240131</AVAILBAL>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n"
                    "</OFX>\n")
            << "account 0 @26 numbered 1234567|1234567 in USD\n"
               "trn @33 acct=0 date=20240105/3 amt=-120 payee=City Water" + cat + "Bill 2024-01 ref=20240105-1\n"
               "trn @42 acct=0 date=20240115/3 amt=2500 payee=Harbour Payroll" + cat + " ref=20240115-1";
        QTest::newRow("qfx: sgml with leaves closed, lf, intuit's sign-on, a card statement, a transfer's other account")
            << QByteArray("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n"
                          "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
                          "<DTSERVER>20240201</DTSERVER><LANGUAGE>ENG</LANGUAGE><INTU.BID>3000</INTU.BID>"
                          "<INTU.USERID>jdoe</INTU.USERID></SONRS></SIGNONMSGSRSV1>\n"
                          "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>0</TRNUID><STATUS><CODE>0</CODE>"
                          "<SEVERITY>INFO</SEVERITY></STATUS>\n"
                          "<CCSTMTRS><CURDEF>USD</CURDEF><CCACCTFROM><ACCTID>4111000011112222</ACCTID></CCACCTFROM>\n"
                          "<BANKTRANLIST><DTSTART>20240101</DTSTART><DTEND>20240131</DTEND>\n"
                          "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240110</DTPOSTED><TRNAMT>-45.10</TRNAMT>"
                          "<FITID>C1</FITID><NAME>Fresh Market</NAME></STMTTRN>\n"
                          "<STMTTRN><TRNTYPE>PAYMENT</TRNTYPE><DTPOSTED>20240120</DTPOSTED><TRNAMT>300.00</TRNAMT>"
                          "<FITID>C2</FITID><NAME>Payment</NAME><BANKACCTTO><BANKID>1</BANKID><ACCTID>999</ACCTID>"
                          "<ACCTTYPE>CHECKING</ACCTTYPE></BANKACCTTO></STMTTRN>\n"
                          "</BANKTRANLIST><LEDGERBAL><BALAMT>-254.90</BALAMT><DTASOF>20240131</DTASOF></LEDGERBAL>"
                          "<AVAILBAL><BALAMT>4745.10</BALAMT><DTASOF>20240131</DTASOF></AVAILBAL>\n"
                          "</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n")
            << "account 0 @7 numbered 4111000011112222|4111000011112222 in USD\n"
               "trn @9 acct=0 date=20240110/3 amt=-45.1 payee=Fresh Market" + cat + " ref=C1\n"
               "trn @10 acct=0 date=20240120/3 amt=300 payee=Payment" + cat + " ref=C2";
        // Aggregates' end tags left out as some SGML writers do: each ends
        // where the aggregate around it does, or the next of its kind begins.
        QTest::newRow("sgml without the end tags of transactions, account and balances")
            << QByteArray("OFXHEADER:100\nDATA:OFXSGML\n\n"
                          "<OFX><CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>4111\n"
                          "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\n"
                          "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240110<TRNAMT>-45.10<NAME>Fresh Market\n"
                          "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240112<TRNAMT>5.00<NAME>Refund\n"
                          "</BANKTRANLIST><LEDGERBAL><BALAMT>-40.10<DTASOF>20240131\n"
                          "<AVAILBAL><BALAMT>959.90<DTASOF>20240131\n"
                          "</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\n")
            << "account 0 @4 numbered 4111|4111\n"
               "trn @6 acct=0 date=20240110/3 amt=-45.1 payee=Fresh Market" + cat + " ref=\n"
               "trn @7 acct=0 date=20240112/3 amt=5 payee=Refund" + cat + " ref=";
        QTest::newRow("xml 2.2: indented, two statements in one message set, a balance list with names")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                          "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
                          "NEWFILEUID=\"NONE\"?>\n<OFX>\n"
                          "  <SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>"
                          "<DTSERVER>20240201</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>\n"
                          "  <BANKMSGSRSV1>\n    <STMTTRNRS>\n"
                          "      <TRNUID>1</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n"
                          "      <STMTRS>\n        <CURDEF>USD</CURDEF>\n"
                          "        <BANKACCTFROM><BANKID>1</BANKID><ACCTID>111</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE>"
                          "</BANKACCTFROM>\n        <BANKTRANLIST>\n"
                          "          <DTSTART>20240101</DTSTART><DTEND>20240131</DTEND>\n"
                          "          <STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240105</DTPOSTED><TRNAMT>-25.00</TRNAMT>"
                          "<FITID>A1</FITID><NAME>Grocer</NAME><MEMO>Card 1234</MEMO></STMTTRN>\n"
                          "        </BANKTRANLIST>\n"
                          "        <LEDGERBAL><BALAMT>975.00</BALAMT><DTASOF>20240131</DTASOF></LEDGERBAL>\n"
                          "        <BALLIST><BAL><NAME>Overdraft limit</NAME><DESC>Agreed limit</DESC>"
                          "<BALTYPE>DOLLAR</BALTYPE><VALUE>500</VALUE></BAL></BALLIST>\n"
                          "        <MKTGINFO>Save with us</MKTGINFO>\n      </STMTRS>\n    </STMTTRNRS>\n"
                          "    <STMTTRNRS>\n"
                          "      <TRNUID>2</TRNUID><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n"
                          "      <STMTRS>\n        <CURDEF>USD</CURDEF>\n"
                          "        <BANKACCTFROM><BANKID>1</BANKID><ACCTID>222</ACCTID><ACCTTYPE>SAVINGS</ACCTTYPE>"
                          "</BANKACCTFROM>\n        <BANKTRANLIST>\n"
                          "          <DTSTART>20240101</DTSTART><DTEND>20240131</DTEND>\n"
                          "          <STMTTRN><TRNTYPE>INT</TRNTYPE><DTPOSTED>20240131</DTPOSTED><TRNAMT>1.25</TRNAMT>"
                          "<FITID>B1</FITID><NAME>Interest</NAME></STMTTRN>\n"
                          "        </BANKTRANLIST>\n"
                          "        <LEDGERBAL><BALAMT>501.25</BALAMT><DTASOF>20240131</DTASOF></LEDGERBAL>\n"
                          "      </STMTRS>\n    </STMTTRNRS>\n  </BANKMSGSRSV1>\n</OFX>\n")
            << "account 0 @10 numbered 111|111 in USD\naccount 1 @24 numbered 222|222 in USD\n"
               "trn @13 acct=0 date=20240105/3 amt=-25 payee=Grocer" + cat + "Card 1234 ref=A1\n"
               "trn @27 acct=1 date=20240131/3 amt=1.25 payee=Interest" + cat + " ref=B1";
        // Account and transaction carry the same line, so order in the dump cannot come from line
        // numbers here. The missing message-set headers and sign-on do no harm.
        QTest::newRow("xml in lower case on one line")
            << QByteArray("<?xml version=\"1.0\"?><ofx><bankmsgsrsv1><stmttrnrs><stmtrs><bankacctfrom><acctid>555"
                          "</acctid></bankacctfrom><banktranlist><stmttrn><trntype>debit</trntype><dtposted>20240105"
                          "</dtposted><trnamt>-9.99</trnamt><name>Kiosk</name></stmttrn></banktranlist></stmtrs>"
                          "</stmttrnrs></bankmsgsrsv1></ofx>")
            << "account 0 @1 numbered 555|555\ntrn @1 acct=0 date=20240105/3 amt=-9.99 payee=Kiosk" + cat + " ref=";
        // Accounts are numbered through the whole file: bank 0, card 1, investment 2. The five
        // kinds of investment records each get a line of their own with the place they were met.
        // The positions and the securities list after the transactions hold names, units and a
        // memo that belong to no row.
        QTest::newRow("bank, card and investment statements in one file, securities after")
            << QByteArray(
                   "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n"
                   "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240201<LANGUAGE>ENG"
                   "</SONRS></SIGNONMSGSRSV1>\n"
                   "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD"
                   "<BANKACCTFROM><BANKID>1<ACCTID>111<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
                   "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\n"
                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-25.00<FITID>A1<NAME>Grocer</STMTTRN>\n"
                   "</BANKTRANLIST><LEDGERBAL><BALAMT>975.00<DTASOF>20240131</LEDGERBAL></STMTRS></STMTTRNRS>"
                   "</BANKMSGSRSV1>\n"
                   "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>2<STATUS><CODE>0<SEVERITY>INFO</STATUS><CCSTMTRS>"
                   "<CURDEF>USD<CCACCTFROM><ACCTID>4111</CCACCTFROM>\n"
                   "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\n"
                   "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240110<TRNAMT>-45.10<FITID>C1<NAME>Fresh Market</STMTTRN>\n"
                   "</BANKTRANLIST><LEDGERBAL><BALAMT>-45.10<DTASOF>20240131</LEDGERBAL></CCSTMTRS></CCSTMTTRNRS>"
                   "</CREDITCARDMSGSRSV1>\n"
                   "<INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>3<STATUS><CODE>0<SEVERITY>INFO</STATUS><INVSTMTRS>"
                   "<DTASOF>20240131<CURDEF>USD\n"
                   "<INVACCTFROM><BROKERID>harbor.example<ACCTID>X1</INVACCTFROM>\n"
                   "<INVTRANLIST><DTSTART>20240101<DTEND>20240131\n"
                   "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240102<TRNAMT>1000.00<FITID>I1<NAME>Deposit"
                   "</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\n"
                   "<BUYSTOCK><INVBUY><INVTRAN><FITID>I2<DTTRADE>20240105</INVTRAN><SECID><UNIQUEID>000000001"
                   "<UNIQUEIDTYPE>CUSIP</SECID><UNITS>10<UNITPRICE>50<COMMISSION>1<TOTAL>-501<SUBACCTSEC>CASH"
                   "<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>\n"
                   "<SELLSTOCK><INVSELL><INVTRAN><FITID>I3<DTTRADE>20240110</INVTRAN><SECID><UNIQUEID>000000001"
                   "<UNIQUEIDTYPE>CUSIP</SECID><UNITS>-5<UNITPRICE>52<TOTAL>260<SUBACCTSEC>CASH<SUBACCTFUND>CASH"
                   "</INVSELL><SELLTYPE>SELL</SELLSTOCK>\n"
                   "<INCOME><INVTRAN><FITID>I4<DTTRADE>20240115</INVTRAN><SECID><UNIQUEID>000000001"
                   "<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>DIV<TOTAL>3.20<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INCOME>\n"
                   "<REINVEST><INVTRAN><FITID>I5<DTTRADE>20240116</INVTRAN><SECID><UNIQUEID>000000001"
                   "<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>DIV<TOTAL>-3.20<SUBACCTSEC>CASH<UNITS>0.06"
                   "<UNITPRICE>53.33</REINVEST>\n"
                   "<TRANSFER><INVTRAN><FITID>I6<DTTRADE>20240120</INVTRAN><SECID><UNIQUEID>000000002"
                   "<UNIQUEIDTYPE>CUSIP</SECID><SUBACCTSEC>CASH<UNITS>12<TFERACTION>IN<POSTYPE>LONG"
                   "<INVACCTFROM><BROKERID>old.example<ACCTID>77-0451</INVACCTFROM></TRANSFER>\n"
                   "<INVBANKTRAN><STMTTRN><TRNTYPE>FEE<DTPOSTED>20240131<TRNAMT>-2.00<FITID>I7<NAME>Account fee"
                   "</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\n"
                   "</INVTRANLIST>\n"
                   "<INVPOSLIST><POSSTOCK><INVPOS><SECID><UNIQUEID>000000001<UNIQUEIDTYPE>CUSIP</SECID>"
                   "<HELDINACCT>CASH<POSTYPE>LONG<UNITS>5.06<UNITPRICE>53<MKTVAL>268.18<DTPRICEASOF>20240131"
                   "<MEMO>Held</INVPOS></POSSTOCK></INVPOSLIST>\n"
                   "<INVBAL><AVAILCASH>760<MARGINBALANCE>0<SHORTBALANCE>0<BALLIST><BAL><NAME>Cash sweep<DESC>Sweep"
                   "<BALTYPE>DOLLAR<VALUE>760</BAL></BALLIST></INVBAL>\n"
                   "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>\n"
                   "<SECLISTMSGSRSV1><SECLIST><STOCKINFO><SECINFO><SECID><UNIQUEID>000000001<UNIQUEIDTYPE>CUSIP"
                   "</SECID><SECNAME>Acme Corp<TICKER>ACME</SECINFO></STOCKINFO></SECLIST></SECLISTMSGSRSV1>\n"
                   "</OFX>\n")
            << "account 0 @6 numbered 111|111 in USD\naccount 1 @10 numbered 4111|4111 in USD\naccount 2 @15 numbered X1|X1 in USD\n"
               "trn @8 acct=0 date=20240105/3 amt=-25 payee=Grocer" + cat + " ref=A1\n"
               "trn @12 acct=1 date=20240110/3 amt=-45.1 payee=Fresh Market" + cat + " ref=C1\n"
               "trn @17 acct=2 date=20240102/3 amt=1000 payee=Deposit" + cat + " ref=I1\n"
               "trn @23 acct=2 date=20240131/3 amt=-2 payee=Account fee" + cat + " ref=I7\n"
               "passed @18 investment purchases\npassed @19 investment sales\npassed @20 investment income\n"
               "passed @21 reinvestments\npassed @22 other investment transactions";
        QTest::newRow("an account list and a transfer order beside a statement")
            << QByteArray("<OFX><SIGNUPMSGSRSV1><ACCTINFOTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                          "<ACCTINFORS><DTACCTUP>20240101\n"
                          "<ACCTINFO><DESC>Checking<BANKACCTINFO><BANKACCTFROM><BANKID>1<ACCTID>111<ACCTTYPE>CHECKING"
                          "</BANKACCTFROM><SUPTXDL>Y<XFERSRC>Y<XFERDEST>Y<SVCSTATUS>ACTIVE</BANKACCTINFO></ACCTINFO>\n"
                          "<ACCTINFO><DESC>Card<CCACCTINFO><CCACCTFROM><ACCTID>4111</CCACCTFROM><SUPTXDL>Y<XFERSRC>N"
                          "<XFERDEST>N<SVCSTATUS>ACTIVE</CCACCTINFO></ACCTINFO>\n"
                          "</ACCTINFORS></ACCTINFOTRNRS></SIGNUPMSGSRSV1>\n"
                          "<BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>111</BANKACCTFROM><BANKTRANLIST>\n"
                          "<STMTTRN><DTPOSTED>20240105<TRNAMT>-25.00<NAME>Grocer</STMTTRN></BANKTRANLIST></STMTRS>"
                          "</STMTTRNRS>\n"
                          "<INTRATRNRS><TRNUID>5<STATUS><CODE>0<SEVERITY>INFO</STATUS><INTRARS><SRVRTID>88<XFERINFO>"
                          "<BANKACCTFROM><BANKID>1<ACCTID>111<ACCTTYPE>CHECKING</BANKACCTFROM><BANKACCTTO><BANKID>1"
                          "<ACCTID>222<ACCTTYPE>SAVINGS</BANKACCTTO><TRNAMT>200.00</XFERINFO></INTRARS></INTRATRNRS>\n"
                          "</BANKMSGSRSV1></OFX>\n")
            << "account 0 @5 numbered 111|111\n"
               "trn @6 acct=0 date=20240105/3 amt=-25 payee=Grocer" + cat + " ref=\n"
               "passed @7 transfers between accounts";
        // A statement's account aggregate in its list, after the list's
        // dates: the statement's account, in the bank and the investment
        // form; the <TRANSFER>'s own stays the record's.
        QTest::newRow("a bank statement's account inside its list")
            << QByteArray("<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD\n"
                          "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\n"
                          "<BANKACCTFROM><BANKID>1<ACCTID>333<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
                          "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-25.00<NAME>Grocer</STMTTRN>\n"
                          "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n")
            << "account 0 @3 numbered 333|333 in USD\ntrn @4 acct=0 date=20240105/3 amt=-25 payee=Grocer" + cat + " ref=";
        // The list opens before the account is named, so the account must still be taken up inside
        // it. OLD-9 stands deeper, within the transfer record, and is left there. The difference
        // between the two is the aggregate around them, not the tag.
        QTest::newRow("an investment statement's account inside its list, xml")
            << QByteArray("<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><DTASOF>20240131</DTASOF><CURDEF>USD</CURDEF>\n"
                          "<INVTRANLIST><DTSTART>20240101</DTSTART><DTEND>20240131</DTEND>\n"
                          "<INVACCTFROM><BROKERID>harbor.example</BROKERID><ACCTID>X2</ACCTID></INVACCTFROM>\n"
                          "<INVBANKTRAN><STMTTRN><TRNTYPE>FEE</TRNTYPE><DTPOSTED>20240120</DTPOSTED><TRNAMT>-10.00</TRNAMT>"
                          "<NAME>Fee</NAME></STMTTRN><SUBACCTFUND>CASH</SUBACCTFUND></INVBANKTRAN>\n"
                          "<TRANSFER><INVTRAN><FITID>T1</FITID><DTTRADE>20240121</DTTRADE></INVTRAN><SECID>"
                          "<UNIQUEID>1</UNIQUEID><UNIQUEIDTYPE>CUSIP</UNIQUEIDTYPE></SECID><SUBACCTSEC>CASH</SUBACCTSEC>"
                          "<UNITS>1</UNITS><TFERACTION>IN</TFERACTION><POSTYPE>LONG</POSTYPE><INVACCTFROM>"
                          "<BROKERID>old.example</BROKERID><ACCTID>OLD-9</ACCTID></INVACCTFROM></TRANSFER>\n"
                          "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\n")
            << "account 0 @3 numbered X2|X2 in USD\ntrn @4 acct=0 date=20240120/3 amt=-10 payee=Fee" + cat + " ref=\n"
               "passed @5 other investment transactions";
        // A broker's own record in the investment list, of a kind not known
        // here: one record, however many aggregates and leaves it holds
        // (a trade, a security, an aggregate of its own, end tags of leaves
        // or none), to its own end tag; the records around it as ever.
        QTest::newRow("a broker's own record in an investment list, sgml")
            << QByteArray("OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><CURDEF>USD\n"
                          "<INVACCTFROM><BROKERID>harbor.example<ACCTID>X3</INVACCTFROM>\n"
                          "<INVTRANLIST><DTSTART>20240101<DTEND>20240131\n"
                          "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240102<TRNAMT>1000.00<NAME>Deposit</STMTTRN>"
                          "<SUBACCTFUND>CASH</INVBANKTRAN>\n"
                          "<HARBOR.SWEEP><INVTRAN><FITID>W1<DTTRADE>20240103</INVTRAN><SECID><UNIQUEID>000000009"
                          "<UNIQUEIDTYPE>CUSIP</SECID><HARBOR.RATE><PCT>4.5</HARBOR.RATE><TOTAL>-400.00<MEMO>Sweep\n"
                          "<INVTRAN><FITID>W1-R<DTTRADE>20240104</INVTRAN><SUBACCTFUND>CASH</HARBOR.SWEEP>\n"
                          "<BUYSTOCK><INVBUY><INVTRAN><FITID>B1<DTTRADE>20240105</INVTRAN><SECID><UNIQUEID>000000001"
                          "<UNIQUEIDTYPE>CUSIP</SECID><UNITS>10<UNITPRICE>50<TOTAL>-500<SUBACCTSEC>CASH"
                          "<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>\n"
                          "<INVBANKTRAN><STMTTRN><TRNTYPE>FEE<DTPOSTED>20240131<TRNAMT>-2.00<NAME>Account fee</STMTTRN>"
                          "<SUBACCTFUND>CASH</INVBANKTRAN>\n"
                          "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\n")
            << "account 0 @5 numbered X3|X3 in USD\ntrn @7 acct=0 date=20240102/3 amt=1000 payee=Deposit" + cat + " ref=\n"
               "trn @11 acct=0 date=20240131/3 amt=-2 payee=Account fee" + cat + " ref=\n"
               "passed @8 other investment transactions\npassed @10 investment purchases";
        QTest::newRow("a broker's own record in an investment list, xml")
            << QByteArray("<?xml version=\"1.0\"?>\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><CURDEF>USD</CURDEF>\n"
                          "<INVACCTFROM><BROKERID>harbor.example</BROKERID><ACCTID>X3</ACCTID></INVACCTFROM>\n"
                          "<INVTRANLIST><DTSTART>20240101</DTSTART><DTEND>20240131</DTEND>\n"
                          "<HARBOR.SWEEP><HARBOR.RATE><PCT>4.5</PCT></HARBOR.RATE><INVTRAN><FITID>W1</FITID>"
                          "<DTTRADE>20240103</DTTRADE></INVTRAN><SECID><UNIQUEID>000000009</UNIQUEID>"
                          "<UNIQUEIDTYPE>CUSIP</UNIQUEIDTYPE></SECID><TOTAL>-400.00</TOTAL>"
                          "<SUBACCTFUND>CASH</SUBACCTFUND></HARBOR.SWEEP>\n"
                          "<INVBANKTRAN><STMTTRN><TRNTYPE>FEE</TRNTYPE><DTPOSTED>20240131</DTPOSTED>"
                          "<TRNAMT>-2.00</TRNAMT><NAME>Account fee</NAME></STMTTRN><SUBACCTFUND>CASH</SUBACCTFUND>"
                          "</INVBANKTRAN>\n"
                          "<INCOME><INVTRAN><FITID>D1</FITID><DTTRADE>20240115</DTTRADE></INVTRAN><SECID>"
                          "<UNIQUEID>000000001</UNIQUEID><UNIQUEIDTYPE>CUSIP</UNIQUEIDTYPE></SECID>"
                          "<INCOMETYPE>DIV</INCOMETYPE><TOTAL>3.20</TOTAL><SUBACCTSEC>CASH</SUBACCTSEC>"
                          "<SUBACCTFUND>CASH</SUBACCTFUND></INCOME>\n"
                          "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\n")
            << "account 0 @3 numbered X3|X3 in USD\ntrn @6 acct=0 date=20240131/3 amt=-2 payee=Account fee" + cat + " ref=\n"
               "passed @5 other investment transactions\npassed @7 investment income";
    }
    void ofxValidForms() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportOFXFile, bytes, dump.trimmed());
    }

    // Damaged lists and records: an account aggregate standing in an
    // investment list is the statement's (a second one refuses the file),
    // a transaction outside its statement's list is refused by its line,
    // and a record whose start tag is lost is counted once.
    void ofxListsAndRecords_data() {
        // The rows come in pairs of a sound file and the damage made from it, or show what an
        // investment record keeps when a tag of it is gone.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        const QByteArray grocer = "<STMTTRN><DTPOSTED>20240105<TRNAMT>-25.00<NAME>Grocer</STMTTRN>\n";
        const QByteArray bakery = "<STMTTRN><DTPOSTED>20240106<TRNAMT>-3.10<NAME>Bakery</STMTTRN>\n";
        const QByteArray payroll = "<STMTTRN><DTPOSTED>20240107<TRNAMT>900<NAME>Payroll</STMTTRN>\n";
        const QString grocerAt = "date=20240105/3 amt=-25 payee=Grocer cat=| xfer= memo= ref=";
        const QString bakeryAt = "date=20240106/3 amt=-3.1 payee=Bakery cat=| xfer= memo= ref=";
        // Kept in one place because bank, card, nested and investment statements must all give the
        // same reason. Only the line before it differs between the rows.
        const QString outside = "The transaction that begins here stands in its statement outside the statement's list "
                                "of transactions (is an end tag before it damaged?): its account is in doubt.";
        // The line that closes the first statement and opens the second
        // lost: the second's account stands in the first one's list.
        QByteArray twoStatements =
            "<OFX><INVSTMTMSGSRSV1>\n"
            "<INVSTMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><INVSTMTRS><DTASOF>20240131<CURDEF>USD"
            "<INVACCTFROM><BROKERID>harbor.example<ACCTID>X1</INVACCTFROM>\n"
            "<INVTRANLIST><DTSTART>20240101<DTEND>20240131\n"
            "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240105<TRNAMT>1000.00<NAME>Deposit</STMTTRN>"
            "<SUBACCTFUND>CASH</INVBANKTRAN>\n"
            "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS><INVSTMTTRNRS><TRNUID>2<STATUS><CODE>0<SEVERITY>INFO</STATUS>"
            "<INVSTMTRS>\n"
            "<DTASOF>20240131<CURDEF>USD<INVACCTFROM><BROKERID>harbor.example<ACCTID>X2</INVACCTFROM>\n"
            "<INVTRANLIST><DTSTART>20240101<DTEND>20240131\n"
            "<INVBANKTRAN><STMTTRN><TRNTYPE>FEE<DTPOSTED>20240120<TRNAMT>-10.00<NAME>Fee</STMTTRN>"
            "<SUBACCTFUND>CASH</INVBANKTRAN>\n"
            "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1></OFX>\n";
        // The deposit is read before the damage in both variants, so its dump line serves the
        // sound file and the damaged one.
        const QString deposit = "trn @4 acct=0 date=20240105/3 amt=1000 payee=Deposit cat=| xfer= memo= ref=\n";
        // The row takes its copy of the bytes here, before they are cut below. Moving the cut
        // above this line would turn the sound case into the damaged one.
        QTest::newRow("two investment statements")
            << twoStatements
            << "account 0 @2 numbered X1|X1 in USD\naccount 1 @6 numbered X2|X2 in USD\n" + deposit
                   + "trn @8 acct=1 date=20240120/3 amt=-10 payee=Fee cat=| xfer= memo= ref=";
        // The first such end tag is that of the first statement, as the search starts at the
        // beginning.
        const qsizetype between = twoStatements.indexOf("</INVTRANLIST>");
        twoStatements.remove(between, twoStatements.indexOf('\n', between) + 1 - between);
        // After the cut, nothing ends the first list or begins a second statement, and X2 seems to
        // be a second name for it. The fee behind it is not read: it would have gone to X1, though
        // it belongs to X2.
        QTest::newRow("the line between two investment statements lost")
            << twoStatements
            << "account 0 @2 numbered X1|X1 in USD\n" + deposit
                   + "error @5 The statement that begins on line 2 names a second account here: the account of its "
                     "rows is in doubt.";
        QTest::newRow("a bank transaction after its statement's list")
            << "<OFX><STMTRS><BANKACCTFROM><ACCTID>42</BANKACCTFROM><BANKTRANLIST>\n" + grocer + "</BANKTRANLIST>\n"
                   + bakery + "</STMTRS></OFX>"
            << "account 0 @1 numbered 42|42\ntrn @2 acct=0 " + grocerAt + "\nerror @4 " + outside;
        QTest::newRow("a card transaction after its statement's list")
            << "<OFX><CCSTMTRS><CCACCTFROM><ACCTID>9</CCACCTFROM><BANKTRANLIST>\n" + grocer + "</BANKTRANLIST>\n"
                   + "<LEDGERBAL><BALAMT>-25<DTASOF>20240131</LEDGERBAL>\n" + bakery + "</CCSTMTRS></OFX>"
            << "account 0 @1 numbered 9|9\ntrn @2 acct=0 " + grocerAt + "\nerror @5 " + outside;
        // The nested statement's end tag damaged: the outer statement's
        // next row seems to stand in the nested one, after its list.
        QTest::newRow("a nested statement's end tag damaged")
            << "<OFX><STMTRS><BANKACCTFROM><ACCTID>111</BANKACCTFROM><BANKTRANLIST>\n" + grocer
                   + "<STMTRS><BANKACCTFROM><ACCTID>222</BANKACCTFROM><BANKTRANLIST>\n" + bakery
                   + "</BANKTRANLIST></STMTRX>\n" + payroll + "</BANKTRANLIST></STMTRS></OFX>"
            << "account 0 @1 numbered 111|111\naccount 1 @3 numbered 222|222\ntrn @2 acct=0 " + grocerAt
                   + "\ntrn @4 acct=1 " + bakeryAt + "\nerror @6 " + outside;
        // The cash line's wrapper does not make it lawful outside the list. The transaction rule
        // is the same for investment statements as for bank and card statements.
        QTest::newRow("a cash line after its statement's list")
            << QByteArray("<OFX><INVSTMTRS><INVACCTFROM><ACCTID>X1</INVACCTFROM><INVTRANLIST>\n</INVTRANLIST>\n"
                          "<INVBANKTRAN><STMTTRN><DTPOSTED>20240120<TRNAMT>-10.00</STMTTRN></INVBANKTRAN>\n"
                          "</INVSTMTRS></OFX>")
            << "account 0 @1 numbered X1|X1\nerror @3 " + outside;
        // A record's start tag lost: its parts stand in the list. It is
        // one record, of the kind its end tag names, and its account is its
        // own.
        QByteArray transfer = cvtest::statementFixture(QStringLiteral("broker-transfer.ofx"));
        // The tag has 10 characters and its CR LF 2, which gives the 12 bytes taken out. The whole
        // line goes, so later lines of the fixture count one less than in the file on disk.
        transfer.remove(transfer.indexOf("<TRANSFER>\r\n"), 12);
        QTest::newRow("a transfer's start tag lost")
            << transfer
            << "account 0 @34 numbered X9912345|X9912345 in USD\n"
               "trn @40 acct=0 date=20240201/3 amt=500 payee=Deposit from checking cat=| xfer= memo= ref=C-2001\n"
               "trn @70 acct=0 date=20240206/3 amt=-25 payee=Transfer fee cat=| xfer= memo= ref=C-2003\n"
               "trn @95 acct=0 date=20240229/3 amt=1.25 payee=Interest on cash cat=| xfer= memo= ref=C-2005\n"
               "passed @49 other investment transactions\npassed @79 investment income";
        const QByteArray invHead = "<OFX><INVSTMTRS><INVACCTFROM><ACCTID>X1</INVACCTFROM><INVTRANLIST>\n";
        const QByteArray invTail = "</INVTRANLIST></INVSTMTRS></OFX>";
        // The first record starts with INVBUY, the inner half of a purchase, and is ended by
        // BUYSTOCK on the same line: one purchase, not an INVBUY and a BUYTYPE counted apart. The
        // second has nothing but its end tag to say that it is income.
        QTest::newRow("two records' start tags lost, xml")
            << invHead + "<INVBUY><INVTRAN><FITID>B1</FITID></INVTRAN><SECID><UNIQUEID>1</UNIQUEID></SECID>"
                         "<UNITS>10</UNITS><TOTAL>-500</TOTAL></INVBUY><BUYTYPE>BUY</BUYTYPE></BUYSTOCK>\n"
                         "<INVTRAN><FITID>D1</FITID></INVTRAN><SECID><UNIQUEID>1</UNIQUEID></SECID>"
                         "<INCOMETYPE>DIV</INCOMETYPE><TOTAL>3</TOTAL></INCOME>\n" + invTail
            << "account 0 @1 numbered X1|X1\npassed @2 investment purchases\npassed @3 investment income\n"
               "none: its statement holds no bank or card transactions";
        // Both records' start tags lost, and the end tag between them: the
        // second trade is the second record.
        QTest::newRow("two records run together, their tags lost")
            << invHead + "<INVTRAN><FITID>D1<DTTRADE>20240115</INVTRAN><TOTAL>3\n"
                         "<INVTRAN><FITID>D2<DTTRADE>20240116</INVTRAN><SECID><UNIQUEID>1</SECID><TOTAL>4</INCOME>\n"
                   + invTail
            << "account 0 @1 numbered X1|X1\npassed @2 other investment transactions\npassed @3 investment income\n"
               "none: its statement holds no bank or card transactions";
    }
    void ofxListsAndRecords() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportOFXFile, bytes, dump.trimmed());
    }

    // The _data slot is found by its name, so the distance between the table and this slot has no
    // meaning for the run.
    void ofxStatements() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportOFXFile, bytes, dump.trimmed());
    }
    void ofxAggregates() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportOFXFile, bytes, dump.trimmed());
    }

    void ofxCases() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportOFXFile, bytes, dump.trimmed());
    }

    // A transaction's currency: <CURRENCY> gives its amount in another
    // currency (the statement's amount is the figure times the rate,
    // worked out in decimals), <ORIGCURRENCY> tells what it was converted
    // from. Valid forms first, then the damage that leaves the amount in
    // doubt, refused by its line.
    void ofxCurrencies_data() {
        // The error rows rest on one point: an amount in another currency that cannot be worked
        // out must not be booked as if it were in the statement's currency.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        const auto file = [](const QByteArray& curdef, const QByteArray& row) {
            return "<OFX><STMTRS>" + curdef + "<BANKACCTFROM><ACCTID>77</BANKACCTFROM><BANKTRANLIST>\n<STMTTRN>"
                   + row + "</STMTTRN>\n</BANKTRANLIST></STMTRS></OFX>";
        };
        const QByteArray eur = "<CURDEF>EUR\n";
        const QString acct = "account 0 @2 numbered 77|77 in EUR\n";
        // The amount is the one thing that differs between most of these rows, so it is left open
        // as %1. A row that expects -90 and one that expects -100 show at a glance whether a
        // conversion took place.
        const QString trn = "trn @3 acct=0 date=20240105/3 amt=%1 payee=Transfer cat=| xfer= memo= ref=";
        // -100.00 times 0.9 is -90.00. The row carries the result, and the "converted" line keeps
        // the figure and rate as the file wrote them, so the user can check the sum. The currency
        // comes after the amount, so the amount cannot be final when it is read.
        QTest::newRow("sgml, the currency after the amount")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00<CURRENCY><CURRATE>0.9<CURSYM>USD</CURRENCY>")
            << acct + trn.arg("-90") + "\nconverted @3 -100.00 USD x 0.9 = -90.00 EUR";
        // With the rate read before the amount there is a rate and nothing yet to apply it to; the
        // product has to wait until the transaction ends. The codes come out in upper case
        // whichever way they were written.
        QTest::newRow("xml, the currency before the amount, lower case")
            << file("<curdef>eur</curdef>\n", "<dtposted>20240105</dtposted><currency><currate>0.9</currate>"
                                               "<cursym>usd</cursym></currency><trnamt>-100.00</trnamt>")
            << acct + trn.arg("-90") + "\nconverted @3 -100.00 USD x 0.9 = -90.00 EUR";
        // 100.10 x 1.15 is 115.115: 115.12, where binary fractions give
        // 115.11499999999998.
        QTest::newRow("rounded half up to the cent, exactly")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>100.10<CURRENCY><CURRATE>1.15<CURSYM>GBP</CURRENCY>")
            << acct + trn.arg("115.12") + "\nconverted @3 100.10 GBP x 1.15 = 115.12 EUR";
        // 0.05 times 0.0999999999999 is 0.004999999999995, just under half a cent, and gives 0.00.
        // A rate cut or rounded to 0.1 would give 0.005 and so a whole cent. The result shows no
        // minus sign although the figure had one, and the comma stays in the text of the rate.
        QTest::newRow("a rate with a decimal comma, many digits")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-0.05<CURRENCY><CURRATE>0,0999999999999<CURSYM>JPY</CURRENCY>")
            << acct + trn.arg("0") + "\nconverted @3 -0.05 JPY x 0,0999999999999 = 0.00 EUR";
        // 10.00 times 150.55 is 1505.5. The yen has no smaller unit, so it is rounded to whole
        // yen, and the half goes away from zero: -1506. The number of decimals follows the
        // currency of the statement and not that of the figure.
        QTest::newRow("a statement in yen: whole yen")
            << file("<CURDEF>JPY\n", "<DTPOSTED>20240105<TRNAMT>-10.00<CURRENCY><CURRATE>150.55<CURSYM>USD</CURRENCY>")
            << "account 0 @2 numbered 77|77 in JPY\n" + trn.arg("-1506")
                   + "\nconverted @3 -10.00 USD x 150.55 = -1506 JPY";
        // A rate of 0.9 is given and must not be used: the amount is in the statement's currency
        // already. The missing "converted" line is part of what this row checks.
        QTest::newRow("the statement's own currency: as it is")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00<CURRENCY><CURRATE>0.9<CURSYM>EUR</CURRENCY>")
            << acct + trn.arg("-100");
        // Since no conversion is needed, the missing rate is no error here. The code is written in
        // lower case in the transaction and in upper case in the statement, and still counts as
        // the same.
        QTest::newRow("the statement's own currency without a rate")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00<CURRENCY><CURSYM>eur</CURRENCY>")
            << acct + trn.arg("-100");
        // Some files write the code as a value of CURRENCY itself. The aggregate is then read as a
        // leaf with text, and the text is compared like a CURSYM.
        QTest::newRow("the currency as the aggregate's own text, the statement's")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00<CURRENCY>EUR</CURRENCY>") << acct + trn.arg("-100");
        // ORIGCURRENCY says where the amount came from; the figure is in the statement's currency
        // already. Multiplying again would give -90 for a payment of -100.
        QTest::newRow("converted already")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00<ORIGCURRENCY><CURRATE>0.9<CURSYM>USD</ORIGCURRENCY>")
            << acct + trn.arg("-100");
        // The rate of ORIGCURRENCY is not used, so an empty one does no harm. The same empty rate
        // within CURRENCY is refused by the loop below.
        QTest::newRow("converted already, its rate empty")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00<ORIGCURRENCY><CURRATE><CURSYM>USD</ORIGCURRENCY>")
            << acct + trn.arg("-100");
        QTest::newRow("a statement that names no currency")
            << file("", "<DTPOSTED>20240105<TRNAMT>-100.00<CURRENCY><CURRATE>0.9<CURSYM>USD</CURRENCY>")
            << "account 0 @1 numbered 77|77\n" + QString(trn).replace("@3", "@2").arg("-90")
                   + "\nconverted @2 -100.00 USD x 0.9 = -90.00";
        // The aggregate is put before the list, outside any transaction. Its rate "x" would be
        // refused inside one, so this row also shows that it is not even checked here.
        QTest::newRow("a currency outside transactions changes nothing")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00").replace("<BANKTRANLIST>", "<CURRENCY><CURRATE>x</CURRENCY><BANKTRANLIST>")
            << acct + trn.arg("-100");
        // 250.00 times 0.9217 is 230.425, which rounds up to 230.43. The cash line of an
        // investment statement takes the same path as a bank row, including the note about its
        // conversion.
        QTest::newRow("an investment statement's cash line")
            << QByteArray("<OFX><INVSTMTRS><DTASOF>20240131<CURDEF>EUR<INVACCTFROM><ACCTID>X1</INVACCTFROM><INVTRANLIST>\n"
                          "<INVBANKTRAN><STMTTRN><DTPOSTED>20240105<TRNAMT>250.00<CURRENCY><CURRATE>0.9217<CURSYM>USD"
                          "</CURRENCY></STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\n</INVTRANLIST></INVSTMTRS></OFX>")
            << "account 0 @1 numbered X1|X1 in EUR\ntrn @2 acct=0 date=20240105/3 amt=230.43 payee=Transfer cat=| xfer= "
               "memo= ref=\nconverted @2 250.00 USD x 0.9217 = 230.43 EUR";
        // The line is that of the CURRENCY aggregate, and the text gives the transaction's line as
        // well, since the two may be far apart.
        const QString noRate = "error @4 The <CURRENCY> of the transaction that begins on line 3 gives no rate "
                               "(<CURRATE>): the transaction's amount in the statement's currency is not known.";
        const QString notRate = "error @5 \"%1\" is not a rate: the amount of the transaction that begins on line 3 in "
                                "the statement's currency is not known.";
        // A currency other than the statement's without a rate: neither -100.00 as it is nor any
        // other figure would be right.
        QTest::newRow("no rate")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00\n<CURRENCY><CURSYM>USD</CURRENCY>") << acct + noRate;
        // The short form of the aggregate has no place for a rate, so it can be taken for the
        // statement's own currency and for no other.
        QTest::newRow("another currency as the aggregate's own text, no rate")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00\n<CURRENCY>USD</CURRENCY>") << acct + noRate;
        // Zero would wipe the amount and a negative rate would turn its sign, so both are refused
        // like text. "1e3" is refused too, though many number parsers would read it as 1000. The
        // empty rate is a rate that does not read, not a missing one, and so gets this message.
        for (const char* rate : {"", "0", "0.000", "-0.9", "abc", "0.9.1", "1e3"})
            QTest::newRow(qPrintable(QStringLiteral("rate \"%1\"").arg(rate)))
                << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00\n<CURRENCY>\n<CURRATE>" + QByteArray(rate)
                                 + "</CURRATE><CURSYM>USD</CURRENCY>")
                << acct + notRate.arg(rate);
        // The start tag of CURRENCY is lost. Passing the loose rate over would book -100.00 as
        // euros, though the file has it in dollars.
        QTest::newRow("a rate without its aggregate")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00\n<CURRATE>0.9<CURSYM>USD</CURRENCY>")
            << acct + "error @4 This <CURRATE> stands in the transaction that begins on line 3 outside a <CURRENCY> or "
                      "<ORIGCURRENCY>: its amount is in doubt.";
        QTest::newRow("converted already and to be converted")
            << file(eur, "<DTPOSTED>20240105<TRNAMT>-100.00\n<ORIGCURRENCY><CURRATE>0.9<CURSYM>USD</ORIGCURRENCY>\n"
                         "<CURRENCY><CURRATE>0.9<CURSYM>USD</CURRENCY>")
            << acct + "error @5 The transaction that begins on line 3 has a second currency here: its amount is in doubt.";
    }
    void ofxCurrencies() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportOFXFile, bytes, dump.trimmed());
    }

    // Values in CDATA sections: their text as written (no entity decoded,
    // tags in them plain text), also beside plain text and in any field.
    void ofxCdata_data() {
        // A section can hold anything except its own end mark, so the reader has to look for that
        // mark alone. In the piecewise runs the mark itself falls apart over the borders.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        const QByteArray head = "<OFX><STMTRS><BANKACCTFROM><ACCTID>77</BANKACCTFROM><BANKTRANLIST>\n";
        const QByteArray tail = "\n</BANKTRANLIST></STMTRS></OFX>";
        const QString acct = "account 0 @1 numbered 77|77\n";
        // Both the lone "&" and the brackets would be markup in plain text. Within the section
        // they are letters of the memo.
        QTest::newRow("xml memo")
            << head + "<STMTTRN><DTPOSTED>20240105</DTPOSTED><TRNAMT>-2</TRNAMT><NAME>Shop</NAME>"
                      "<MEMO><![CDATA[Order #1 & <gift>]]></MEMO></STMTTRN>" + tail
            << acct + "trn @2 acct=0 date=20240105/3 amt=-2 payee=Shop cat=| xfer= memo=Order #1 & <gift> ref=";
        // Date and amount are read from sections too, so the rule belongs to values in general and
        // not to texts. The memo consists of an end tag, which must not close the transaction, and
        // the "&amp;" of the payee stays undecoded.
        QTest::newRow("sgml, every field")
            << head + "<STMTTRN><DTPOSTED><![CDATA[20240105]]><TRNAMT><![CDATA[-2.50]]>\n<FITID><![CDATA[A&1]]>\n"
                      "<NAME><![CDATA[Fish &amp; Chips]]>\n<MEMO><![CDATA[</STMTTRN>]]>\n</STMTTRN>" + tail
            << acct + "trn @2 acct=0 date=20240105/3 amt=-2.5 payee=Fish &amp; Chips cat=| xfer= memo=</STMTTRN> ref=A&1";
        // The plain part before the first section is decoded and its break and blanks shrink to
        // one: "A & B ". The section adds its own blank, keeps the two blanks before "y", and "C"
        // follows. The break at the start of the second section shows as one blank in the dump,
        // its "&lt;" stays, and the same entity in the plain text after it becomes a bracket.
        QTest::newRow("beside plain text, two sections, blanks and breaks")
            << head + "<STMTTRN><DTPOSTED>20240105<TRNAMT>-2<NAME>  A &amp;\n B <![CDATA[ <x>  y ]]>C<![CDATA[\r\nz&lt;]]>"
                      "  &lt;end&gt; </NAME></STMTTRN>" + tail
            << acct + "trn @2 acct=0 date=20240105/3 amt=-2 payee=A & B  <x>  y C z&lt; <end> cat=| xfer= memo= ref=";
        // The break between the tag and the section is no part of the value. An empty section
        // gives an empty memo and does not make the reader look further for one. The account
        // number keeps the blank inside it.
        QTest::newRow("on the next line, empty, an account number")
            << QByteArray("<OFX><STMTRS><BANKACCTFROM><ACCTID><![CDATA[DE 77]]></BANKACCTFROM><BANKTRANLIST>\n"
                          "<STMTTRN><DTPOSTED>20240105<TRNAMT>-2<NAME>\n<![CDATA[Shop]]>\n<MEMO><![CDATA[]]></MEMO>"
                          "</STMTTRN>") + tail
            << "account 0 @1 numbered DE 77|DE 77\ntrn @2 acct=0 date=20240105/3 amt=-2 payee=Shop cat=| xfer= memo= ref=";
        // After the amount's end tag no value is open, so the section belongs to nothing and is
        // dropped whole. If its text were scanned for tags, the payee would be "No" and the
        // transaction would end before the real name.
        QTest::newRow("a section outside any value")
            << head + "<STMTTRN><DTPOSTED>20240105<TRNAMT>-2</TRNAMT><![CDATA[<NAME>No</NAME></STMTTRN>]]><NAME>Shop"
                      "</STMTTRN>" + tail
            << acct + "trn @2 acct=0 date=20240105/3 amt=-2 payee=Shop cat=| xfer= memo= ref=";
        QTest::newRow("a value's section not closed")
            << head + "<STMTTRN><DTPOSTED>20240105<TRNAMT>-2<NAME>\n<![CDATA[Shop</STMTTRN>" + tail
            << acct + "error @3 A <![CDATA[ section is not closed: the file is cut short.";
        // The section is outside any value and would be dropped, but what it swallowed is unknown,
        // so it is refused in the same words.
        QTest::newRow("a section outside any value not closed")
            << head + "<STMTTRN><DTPOSTED>20240105<TRNAMT>-2</TRNAMT>\n<![CDATA[</STMTTRN>" + tail
            << acct + "error @3 A <![CDATA[ section is not closed: the file is cut short.";
    }
    void ofxCdata() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportOFXFile, bytes, dump.trimmed());
    }

    // A NUL as the file's last character is a character of its last line.
    void lineCountWithNul() {
        // The length is given because a byte array made from the bare literal would stop at the
        // NUL: five characters, a break and the NUL make 7.
        const QByteArray bytes("<OFX>\n\0", 7);
        QCOMPARE(ImportOFXFile(bytes).lineCount, 2);
        // Piece size 1 hands the NUL over as a piece of its own, where a test for an empty piece
        // could mistake it for nothing.
        QCOMPARE(ImportOFXFile(bytes, 1).lineCount, 2);
        // The QIF reader finds no statement in these bytes, but it still counts lines, and by the
        // same rule.
        QCOMPARE(ImportQIFFile(bytes, 1).lineCount, 2);
    }

    // In these files each field has a line of its own with a letter in front, and "^" closes a
    // record. An error about a value has the line of the field; an error about a record has the
    // line of its first field or the line where the next one seems to begin.
    void qifCases_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        // The record has its date and its end and would be complete without the amount. It is left
        // out, and nothing else is told besides the error.
        QTest::newRow("amount that does not read")
            << QByteArray("!Type:Bank\nD1/5/24\nT12.3x\nPA\n^\n") << "error @3 \"12.3x\" is not a number.";
        // The record's own amount reads well, but a wrong item would no longer fit it. The line is
        // 5, that of the item's amount.
        QTest::newRow("split amount that does not read")
            << QByteArray("!Type:Bank\nD1/5/24\nT-5\nSFood\n$five\n^\n") << "error @5 \"five\" is not a number.";
        // The second character is the letter O and not a zero. Reading up to the first bad
        // character would give a price of 1.
        QTest::newRow("price that does not read")
            << QByteArray("!Type:Invst\nD1/5/24\nNBuy\nI1O.5\n^\n") << "error @4 \"1O.5\" is not a number.";
        QTest::newRow("record without its end")
            << QByteArray("!Type:Bank\nD1/5/24\nT-5\n^\nD1/6/24\nT-6\n")
            << "trn @4 acct=-1 date=1/5/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=\n"
               "error @5 The record that begins here has no closing \"^\" line.";
        QTest::newRow("header inside a record")
            << QByteArray("!Type:Bank\nD1/5/24\nT-5\n!Type:Cat\nNFood\n^\n")
            << "error @2 The record that begins here has no closing \"^\" line.";
        // The later section header turns the bank section off: the record is
        // read once, as an investment.
        QTest::newRow("section header turns the other off")
            << QByteArray("!Type:Bank\nD1/5/24\nT-5\n^\n!Type:Invst\nD1/6/24\nNBuy\nYACME\nT10\n^\n")
            << "trn @4 acct=-1 date=1/5/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=\n"
               "inv @10 acct=-1 date=1/6/24/0 action=Buy sec=ACME price=0 qty=0 comm=0 amt=10 xfer=0 memo=";
        // The amount -9 in the memorized list is a template and no payment. The headers are known
        // ones, so the dump has no "passed" line for them, just the statement that no section was
        // found.
        QTest::newRow("lists that are no section")
            << QByteArray("!Type:Memorized\nKC\nT-9\nPGym\n^\n!Type:Class\nNHome\n^\n")
            << "none: this QIF file holds no bank, cash, card or investment section";
        QTest::newRow("second autoswitch ends everything")
            << QByteArray("!Option:AutoSwitch\n!Account\nNA\n^\n!Clear:AutoSwitch\n!Type:Bank\n!Option:AutoSwitch\n"
                          "NB\nD1/5/24\nT-1\n^\n")
            << "account 0 @3 listed A|\nnone: its bank and investment sections hold no records";
        QTest::newRow("prose") << QByteArray("\nDear customer, your statement for January is attached to this message.\n")
                               << "none: line 2 could not be read: \"Dear customer, your statement for...\"";
        // The "^" closes a record without fields, which is not a row. The wording differs from the
        // file without any section, so the user knows the headers were understood.
        QTest::newRow("headers only") << QByteArray("!Type:Bank\r\n^\r\n")
                                      << "none: its bank and investment sections hold no records";
        // A file of blank lines is called empty, as a file of zero bytes is.
        QTest::newRow("empty") << QByteArray("\r\n\r\n") << "none: the file is empty";
        QTest::newRow("an empty date line")
            << QByteArray("!Type:Bank\nD1/5/24\nT-5\n^\nD\nT-6\n^\n")
            << "trn @4 acct=-1 date=1/5/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=\n"
               "error @5 The record has no date.";
        // No date line exists, so the error takes the first line of the record, 2, and uses other
        // words than for an empty one.
        QTest::newRow("a record without a date line")
            << QByteArray("!Type:Invst\nNBuy\nYACME\nT10\n^\n") << "error @2 The record that begins here has no date.";
        // "U" carries the amount of "T": read when "T" is missing, passed
        // over when "T" is there.
        QTest::newRow("U without T")
            << QByteArray("!Type:Bank\nD1/5/24\nU-42.10\nPShop\n^\nD1/6/24\nT-5.00\nUnot written\n^\n"
                          "!Type:Invst\nD1/7/24\nNDiv\nU12.50\n^\n")
            << "trn @5 acct=-1 date=1/5/24/0 amt=-42.1 payee=Shop cat=| xfer= memo= ref=\n"
               "trn @9 acct=-1 date=1/6/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=\n"
               "inv @14 acct=-1 date=1/7/24/0 action=Div sec= price=0 qty=0 comm=0 amt=12.5 xfer=0 memo=";
        // A blank T states no amount, so U steps in. Taking the blank for 0 would both lose the
        // 25.00 and make U look like a second amount.
        QTest::newRow("U beside an empty T")
            << QByteArray("!Type:Bank\nD1/5/24\nT\nU-25.00\nPShop\n^\n")
            << "trn @6 acct=-1 date=1/5/24/0 amt=-25 payee=Shop cat=| xfer= memo= ref=";
        // A second date after the amount (or an investment's action), then
        // another one: the next record, run into this one where its "^" is
        // lost. A second amount alone is another record's too.
        const QString missing = "passed @5 second dates in a record (its first date is kept)\n"
                                "error @5 A second record seems to begin here, inside the record that begins on line 2: "
                                "is a ^ missing before line 5?";
        QTest::newRow("a ^ missing between two records")
            << QByteArray("!Type:Bank\nD01/05/2024\nT-5.00\nPFirst\nD01/06/2024\nT-700.00\nPSecond\n^\n") << missing;
        // U has to be taken as a sign of the next record just like T, though it would be passed
        // over beside the T of the first one.
        QTest::newRow("a ^ missing before a record that has U only")
            << QByteArray("!Type:Bank\nD01/05/2024\nT-5.00\nPFirst\nD01/06/2024\nU-700.00\n^\n") << missing;
        // Neither record has an amount, so the action of the first does the amount's part: a date
        // after it, followed by another field, begins a new record. Merged, the shares moved in
        // and those moved out would become one record.
        QTest::newRow("a ^ missing between two records without amounts")
            << QByteArray("!Type:Invst\nD01/05/2024\nNShrsIn\nYACME\nD01/06/2024\nNShrsOut\nYACME\nQ2\n^\n") << missing;
        // The second record without an amount line of its own: whatever
        // field follows its date, it is not this record's.
        QTest::newRow("a ^ missing before a record without an amount")
            << QByteArray("!Type:Bank\nD01/05/2024\nT-5.00\nPFirst\nD01/06/2024\nPSecond\n^\n") << missing;
        // An S after the second date would be an ordinary split item if the record's amount had
        // not been read already. Its place after T and P makes it part of the next record.
        QTest::newRow("a ^ missing before a record of split lines only")
            << QByteArray("!Type:Bank\nD01/05/2024\nT-5.00\nPFirst\nD01/06/2024\nSFood\n$-3.00\n^\n") << missing;
        // The second investment record has lost its action too. The security after the date is
        // enough to show it.
        QTest::newRow("a ^ missing before an investment record without action or amount")
            << QByteArray("!Type:Invst\nD01/05/2024\nNBuy\nYACME\nD01/06/2024\nYBETA\nQ5\nI12.50\n^\n") << missing;
        // No second date comes between the amounts, so the end of the first record cannot be
        // placed, and the message speaks of the amount and not of a missing "^".
        QTest::newRow("a second amount")
            << QByteArray("!Type:Bank\nD01/05/2024\nT-5.00\nPFirst\nT-700.00\n^\n")
            << "error @5 The record that begins on line 2 has a second amount here: its amount is in doubt.";
        // With no T beside it, U is the amount and is checked as one. In the row "U without T" a U
        // with text is passed over because T is there.
        QTest::newRow("U that does not read, without T")
            << QByteArray("!Type:Bank\nD1/5/24\nUabout five\n^\n") << "error @3 \"about five\" is not a number.";
        // One decimal mark for the file, decided by the first amount that
        // shows it, also for the amounts before it.
        QTest::newRow("one decimal mark for the file")
            << QByteArray("!Type:Bank\nD05/01/2024\nT-1.500\n^\nD06/01/2024\nT-12,50\nS\n$-1.500\nSFood\n$-11,00\n^\n"
                          "D07/01/2024\nT1.234,56\n^\n")
            << "trn @4 acct=-1 date=05/01/2024/0 amt=-1500 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @11 acct=-1 date=06/01/2024/0 amt=-12.5 payee=Transfer cat=| xfer= memo= ref=\n"
               "  split cat=| memo= amt=-1500\n"
               "  split cat=Food| memo= amt=-11\n"
               "trn @14 acct=-1 date=07/01/2024/0 amt=1234.56 payee=Transfer cat=| xfer= memo= ref=";
        // "-12,50" fixes the comma for the file. Under that mark "-7.25" is no number, since a
        // point would have to part groups of three digits. Switching marks within a file would
        // make other amounts a thousand times too large or small, so the message quotes both
        // values with their lines.
        QTest::newRow("a value against the file's mark")
            << QByteArray("!Type:Bank\nD05/01/2024\nT-12,50\n^\nD06/01/2024\nT-7.25\n^\n")
            << "trn @4 acct=-1 date=05/01/2024/0 amt=-12.5 payee=Transfer cat=| xfer= memo= ref=\n"
               "error @6 \"-7.25\" does not read with the decimal mark \",\" of the file's other amounts (line 3: "
               "\"-12,50\").";
        // One mark with three digits after it can be a decimal mark or a grouping, so neither
        // amount decides. The regional setting of init() does: a point for decimals makes -1.500
        // one and a half and 2,000 two thousand.
        QTest::newRow("the regional mark when no amount shows one")
            << QByteArray("!Type:Bank\nD1/5/24\nT-1.500\n^\nD1/6/24\nT2,000\n^\n")
            << "trn @4 acct=-1 date=1/5/24/0 amt=-1.5 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @7 acct=-1 date=1/6/24/0 amt=2000 payee=Transfer cat=| xfer= memo= ref=";
        QTest::newRow("splits before the first S and empty amounts")
            << QByteArray("!type:bank\nD1/5/24\nT\nE lost\n$-3\nSFood:Groceries:Fresh\n$\nS[Savings]\nEmove\n$-2\n^\n")
            << "trn @11 acct=-1 date=1/5/24/0 amt=0 payee=Transfer cat=| xfer= memo= ref=\n"
               "  split cat=Food|Groceries Fresh memo= amt=0\n"
               "  split cat=Account:Savings| memo=move amt=-2";
        QTest::newRow("codes in lower case, tabs, padded years, cr lines")
            << QByteArray("!Type:Bank \r\td 1/ 5' 4\rt-1,000.50\rpShop\rl[Checking]\r^\r")
            << "trn @6 acct=-1 date=1/5'4/0 amt=-1000.5 payee=Shop cat=| xfer=Checking memo= ref=";
        // The mark at the start must not hide the "!" of the first header. The literal is broken
        // before the "d" because a hex escape runs on over letters a to f, and "\xB3d" would be a
        // single escape.
        QTest::newRow("byte-order mark, letters of two and three bytes, crlf")
            << QByteArray("\xEF\xBB\xBF!Type:Bank\r\nD1/5'24\r\nT-7.90\r\nP\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC\r\n^\r\n")
            << "trn @5 acct=-1 date=1/5'24/0 amt=-7.9 payee=\u0141\u00f3d\u017a \u20ac cat=| xfer= memo= ref=";
        // An account header ends the section before it: the block's type and
        // balance lines are no transaction fields.
        QTest::newRow("account list after a bank section")
            << QByteArray("!Type:Bank\nD1/5/24\nT-5\n^\n!Option:AutoSwitch\n!Account\nNHouse\nTOth A\n$250,000\n^\n"
                          "!Clear:AutoSwitch\n")
            << "account 0 @7 listed House|\n"
               "trn @4 acct=-1 date=1/5/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=";
        // Without the option around it, the header is told as "selected" and gives its account to
        // the sections that follow. The investment record stood before it and keeps acct=-1. The
        // line is that of the name, 8.
        QTest::newRow("account header alone after an investment section")
            << QByteArray("!Type:Invst\nD1/5/24\nNBuy\nT10\n^\n!Account\nTInvst\nNBroker\n^\n")
            << "account 0 @8 selected Broker|\n"
               "inv @5 acct=-1 date=1/5/24/0 action=Buy sec= price=0 qty=0 comm=0 amt=10 xfer=0 memo=";
        // A lone "^" is neither a row without a date nor the end of the section: the record after
        // two of them is read, and more of them after it do no harm.
        QTest::newRow("empty records write and end nothing")
            << QByteArray("!Type:Bank\n^\n^\nD1/5/24\nT-5\n^\n^\n!Type:Invst\n^\n")
            << "trn @6 acct=-1 date=1/5/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=";
        // An account header that lost its name: the section after it is not
        // the previous account's.
        QTest::newRow("account header without a name")
            << QByteArray("!Account\nNChecking\nTBank\n^\n!Type:Bank\nD1/5/24\nT-1\n^\n!Account\nTCCard\n^\n!Type:CCard\n"
                          "D1/6/24\nN1043\nT-2\n^\n")
            << "account 0 @2 selected Checking|\n"
               "trn @8 acct=0 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @16 acct=-1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=1043";
        QTest::newRow("a section header lost after an account header")
            << QByteArray("!Account\nNChecking\nTBank\n^\nD1/5/24\nT-1\n^\n")
            << "account 0 @2 selected Checking|\n"
               "error @5 This line begins a record after the account header of line 1, but no section header (such as "
               "!Type:Bank) comes between them: is one missing?";
        // The list still open (its !Clear:AutoSwitch lost): the header before
        // the section only lists its account, which is not the rows'.
        QTest::newRow("a section while the account list is open")
            << QByteArray("!Account\nNChecking\nTBank\n^\n!Type:Bank\nD1/5/24\nT-1\n^\n!Option:AutoSwitch\n!Account\n"
                          "NVisa\nTCCard\n^\n!Type:CCard\nD1/6/24\nT-2\n^\n")
            << "account 0 @2 selected Checking|\naccount 1 @11 listed Visa|\n"
               "trn @8 acct=0 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @17 acct=-1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=";
        // The account list some programs write without the autoswitch
        // option: an entry's description ("D") is the list's, not a record.
        QTest::newRow("an account list without the autoswitch option")
            << QByteArray("!Account\nNChecking\nTBank\nDEveryday\n^\nNSavings\nTBank\nDRainy day\n^\n!Account\nNChecking\n"
                          "TBank\n^\n!Type:Bank\nD1/5/24\nT-1\n^\nD1/6/24\nT-2\n^\n")
            << "account 0 @2 selected Checking|\naccount 1 @11 selected Checking|\n"
               "trn @17 acct=1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @20 acct=1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=";
        // A record that begins with its number, its section header lost: an
        // amount where an entry's type would stand shows it.
        QTest::newRow("a section header lost before a record that begins with N")
            << QByteArray("!Account\nNChecking\nTBank\n^\nN1043\nD1/5/24\nT-1.00\nPShop\n^\n")
            << "account 0 @2 selected Checking|\n"
               "error @5 This line begins a record after the account header of line 1, but no section header (such as "
               "!Type:Bank) comes between them: is one missing?";
        // Records under a header the reader does not take are named by the
        // header's line; the sound section after it is read.
        const QString unread = "sections whose header names no bank, cash, card or investment section (their records "
                               "are not imported)";
        QTest::newRow("a misspelt section header")
            << QByteArray("!Type:Bnak\nD1/5/24\nT-11.00\n^\n!Type:CCard\nD1/6/24\nT-2\n^\n")
            << "trn @8 acct=-1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=\npassed @1 " + unread;
        // A sound header of a section the import has no use for is treated like a misspelt one,
        // since the reader cannot tell the two apart. Its 100 is not booked as a bank amount.
        QTest::newRow("a kind of section that is not imported")
            << QByteArray("!Type:Invoice\nD1/5/24\nT100\nPClient\n^\n!Type:Bank\nD1/6/24\nT-2\n^\n")
            << "trn @9 acct=-1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=\npassed @1 " + unread;
        // An account header that does not read: the rows after it are not
        // the account's before it.
        QTest::newRow("a damaged account header")
            << QByteArray("!Account\nNChecking\nTBank\n^\n!Type:Bank\nD1/5/24\nT-10\n^\n!Acount\nNSavings\nTBank\n^\n"
                          "!Type:Bank\nD1/6/24\nT-33\n^\n")
            << "account 0 @2 selected Checking|\n"
               "trn @8 acct=0 date=1/5/24/0 amt=-10 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @16 acct=-1 date=1/6/24/0 amt=-33 payee=Transfer cat=| xfer= memo= ref=\npassed @9 " + unread;
        QTest::newRow("account header without a list")
            << QByteArray("!Account\nNSavings\nTBank\n^\n!Type:Bank\nD1/5/24\nT3\n^\n")
            << "account 0 @2 selected Savings|\n"
               "trn @8 acct=0 date=1/5/24/0 amt=3 payee=Transfer cat=| xfer= memo= ref=";
    }
    // A record keeps its first date: a later "D" line, a second one or one
    // among the splits before the amount, or one after the amount that ends
    // the record, is passed over and named. (One after the amount followed
    // by any field begins a second record: qifCases.)
    // Only the account list's entries name accounts: a record's number, or a
    // list's names, while the list is still open (its !Clear:AutoSwitch
    // lost) name none.
    void qifAccountListNamesOnlyItsEntries() {
        // The list is never cleared, so its mode is still on when the sections come. N1043 becomes
        // the number of the row, and neither the N1044 of the memorized entry nor the NFood of the
        // category list appears as an account. The row has acct=-1, since a listed account is not
        // a selected one.
        compareWholeAndInPieces(ImportQIFFile,
                                "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\n!Type:Bank\nD1/5/24\nN1043\nT-1\n^\n"
                                "!Type:Memorized\nKC\nN1044\nT-9\nPGym\n^\n!Type:Cat\nNFood\n^\n",
                                "account 0 @3 listed Checking|\n"
                                "trn @10 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=1043");
    }

    void qifOneDatePerRecord() {
        compareWholeAndInPieces(ImportQIFFile,
                                "!Type:Bank\nD2/10/20\nSFood\n$-4\nD1/10/20\nSFun\n$-5\nT-9\n^\nD2/11/20\nD2/12/20\nT1\n^\n"
                                "!Type:Invst\nD3/1/20\nNBuy\nD3/2/20\n^\n",
                                "trn @9 acct=-1 date=2/10/20/0 amt=-9 payee=Transfer cat=| xfer= memo= ref=\n"
                                "  split cat=Food| memo= amt=-4\n"
                                "  split cat=Fun| memo= amt=-5\n"
                                "trn @13 acct=-1 date=2/11/20/0 amt=1 payee=Transfer cat=| xfer= memo= ref=\n"
                                "inv @18 acct=-1 date=3/1/20/0 action=Buy sec= price=0 qty=0 comm=0 amt=0 xfer=0 memo=\n"
                                "passed @5 second dates in a record (its first date is kept)\n"
                                "passed @11 second dates in a record (its first date is kept)\n"
                                "passed @17 second dates in a record (its first date is kept)");
    }

    void qifCases() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportQIFFile, bytes, dump.trimmed());
    }

    // The forms of QIF files that programs write: every rule that refuses
    // damage must let each of them through, with exactly these rows.
    void qifValidForms_data() {
        // The "passed" lines belong to what is expected: a second date among split items is
        // accepted, but the user is told that it was not used.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        // Part of a note that occurs many times below; each row adds the line in front.
        const QString second = "second dates in a record (its first date is kept)";
        QTest::newRow("split items with their own dates after their S lines")
            << QByteArray("!Type:Bank\nD1/10'20\nT-100.00\nPGrocer\nLFood\nSFood:Groceries\nD1/10'20\nE50%\n$-50.00\n"
                          "SHousehold\nD1/10'20\nE50%\n$-50.00\n^\nD1/11'20\nT-5\n^\n")
            << "trn @14 acct=-1 date=1/10'20/0 amt=-100 payee=Grocer cat=Food| xfer= memo= ref=\n"
               "  split cat=Food|Groceries memo=50% amt=-50\n  split cat=Household| memo=50% amt=-50\n"
               "trn @17 acct=-1 date=1/11'20/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=\n"
               "passed @7 " + second + "\npassed @11 " + second;
        // Here the date stands at the end of an item, after its amount or its memo. The record's
        // own amount has not been read yet, so nothing says that the record is over. When T comes,
        // -4 and -5 give its -9. The percent line is passed over.
        QTest::newRow("split items with their own dates after $ or E, percent lines; the amount after them")
            << QByteArray("!Type:Bank\nD1/10'20\nPGrocer\nSFood\n$-4\nD1/10'20\nSFun\n%50\nEFilm\nD1/10'20\n$-5\nT-9\n^\n")
            << "trn @13 acct=-1 date=1/10'20/0 amt=-9 payee=Grocer cat=| xfer= memo= ref=\n"
               "  split cat=Food| memo= amt=-4\n  split cat=Fun| memo=Film amt=-5\n"
               "passed @6 " + second + "\npassed @10 " + second;
        // The date comes last, so no rule may rest on D being the first line. The second record
        // begins with its number, which after an account header would look like an account's name.
        // In the investment record the action comes second to last, and its fields still count as
        // those of an investment.
        QTest::newRow("fields in any order; a record that begins with its number")
            << QByteArray("!Type:Bank\nPShop\nT-5.00\nLFood:Snacks\nMnote\nN101\nD1/5/24\n^\nN102\nD1/6/24\nT-6\n^\n"
                          "!Type:Invst\nYACME\nQ2\nI12.50\nT25.00\nNBuy\nD1/7/24\n^\n")
            << "trn @8 acct=-1 date=1/5/24/0 amt=-5 payee=Shop cat=Food|Snacks xfer= memo=note ref=101\n"
               "trn @12 acct=-1 date=1/6/24/0 amt=-6 payee=Transfer cat=| xfer= memo= ref=102\n"
               "inv @20 acct=-1 date=1/7/24/0 action=Buy sec=ACME price=12.5 qty=2 comm=0 amt=25 xfer=0 memo=";
        QTest::newRow("every field of a bank record")
            << QByteArray("!Type:Bank\nD1/5/24\nU-1,250.00\nT-1,250.00\nC*\nN1043\nPGreenfield Property\nA12 High Street\n"
                          "ASpringfield\nMJanuary rent\nL[Savings]\nFX\n^\n")
            << "trn @13 acct=-1 date=1/5/24/0 amt=-1250 payee=Greenfield Property cat=| xfer=Savings memo=January rent "
               "ref=1043";
        // Actions with and without a security, a cash record with payee
        // and category, and one without an action that holds no bank
        // record's fields.
        QTest::newRow("investment records of every kind")
            << QByteArray("!Type:Invst\nD1/8/24\nNBuyX\nYACME Corp\nI25.50\nQ10\nO4.95\nT259.95\nU259.95\nPBroker\nMFirst lot\n"
                          "L[Checking]\n$259.95\nCR\n^\nD1/9/24\nNXIn\nT500.00\nL[Checking]\n$500.00\n^\nD1/10/24\nNCash\n"
                          "PBakery\nLFood\nT-11.00\n^\nD1/11/24\nNStkSplit\nYACME Corp\nQ2\n^\nD1/12/24\nT3.00\nMInterest\n^\n")
            << "inv @15 acct=-1 date=1/8/24/0 action=BuyX sec=ACME Corp price=25.5 qty=10 comm=4.95 amt=259.95 "
               "xfer=259.95 memo=First lot\\r\\nBroker\n"
               "inv @21 acct=-1 date=1/9/24/0 action=XIn sec= price=0 qty=0 comm=0 amt=500 xfer=500 memo=\n"
               "inv @27 acct=-1 date=1/10/24/0 action=Cash sec= price=0 qty=0 comm=0 amt=-11 xfer=0 memo=\\r\\nBakery\n"
               "inv @32 acct=-1 date=1/11/24/0 action=StkSplit sec=ACME Corp price=0 qty=2 comm=0 amt=0 xfer=0 memo=\n"
               "inv @36 acct=-1 date=1/12/24/0 action= sec= price=0 qty=0 comm=0 amt=3 xfer=0 memo=Interest";
        QTest::newRow("sections of every kind, one after another")
            << QByteArray("!Type:Bank\nD1/1/24\nT-1\n^\n!Type:CCard\nD1/2/24\nT-2\n^\n!Type:Cash\nD1/3/24\nT-3\n^\n"
                          "!Type:Oth A\nD1/4/24\nT4\n^\n!Type:Oth L\nD1/5/24\nT-5\n^\n!Type:Invst\nD1/6/24\nNDiv\nYACME\nT6\n^\n"
                          "!Type:CC\nD1/7/24\nT-7\n^\n")
            << "trn @4 acct=-1 date=1/1/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @8 acct=-1 date=1/2/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @12 acct=-1 date=1/3/24/0 amt=-3 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @16 acct=-1 date=1/4/24/0 amt=4 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @20 acct=-1 date=1/5/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @30 acct=-1 date=1/7/24/0 amt=-7 payee=Transfer cat=| xfer= memo= ref=\n"
               "inv @26 acct=-1 date=1/6/24/0 action=Div sec=ACME price=0 qty=0 comm=0 amt=6 xfer=0 memo=";
        QTest::newRow("a bank and an investment account, each with its header, its lines in any order")
            << QByteArray("!Account\nNChecking\nTBank\n^\n!Type:Bank\nD1/5/24\nT-300\nL[Brokerage]\n^\n!Account\nTInvst\n"
                          "DRetirement\nNBrokerage\n^\n!Type:Invst\nD1/5/24\nNXIn\nT300\nL[Checking]\n$300\n^\n")
            << "account 0 @2 selected Checking|\naccount 1 @13 selected Brokerage|\n"
               "trn @9 acct=0 date=1/5/24/0 amt=-300 payee=Transfer cat=| xfer=Brokerage memo= ref=\n"
               "inv @21 acct=1 date=1/5/24/0 action=XIn sec= price=0 qty=0 comm=0 amt=300 xfer=300 memo=";
        // Under the option the entries are listed; the header after the clearing selects. Visa
        // thus occurs twice, as accounts 1 and 2, and the row points to the one selected. The
        // opening balance, the credit limit and the date line of an entry are no fields of a
        // record.
        QTest::newRow("an account list under the option, its entries' lines in any order")
            << QByteArray("!Option:AutoSwitch\n!Account\nDEveryday\nNChecking\nTBank\n$1,000.00\n/1/1'24\n^\nTCCard\n"
                          "L5,000.00\nNVisa\nDRewards\n^\n!Clear:AutoSwitch\n!Account\nNVisa\nTCCard\n^\n!Type:CCard\n"
                          "D1/5/24\nT-19.99\nPStreaming Co\n^\n")
            << "account 0 @4 listed Checking|\naccount 1 @11 listed Visa|\naccount 2 @16 selected Visa|\n"
               "trn @23 acct=2 date=1/5/24/0 amt=-19.99 payee=Streaming Co cat=| xfer= memo= ref=";
        QTest::newRow("an account list without the option, its entries' lines in any order")
            << QByteArray("!Account\nNChecking\nTBank\n^\nDRainy day fund\nNSavings\nTBank\n^\nTCCard\nL5,000.00\n$-120.00\n"
                          "NVisa\n/1/31'24\n^\n!Account\nNSavings\nTBank\n^\n!Type:Bank\nD1/5/24\nT200.00\nPStanding order\n^\n")
            << "account 0 @2 selected Checking|\naccount 1 @16 selected Savings|\n"
               "trn @23 acct=1 date=1/5/24/0 amt=200 payee=Standing order cat=| xfer= memo= ref=";
        // Headers and letters are matched without regard to case, while values keep theirs: the
        // action is "Buy" and the security "ACME" as written. The investment section has no header
        // of its own for an account, so it keeps account 1 like the bank section before it.
        QTest::newRow("headers and codes in lower and upper case")
            << QByteArray("!option:autoswitch\n!ACCOUNT\nNChecking\nTBank\n^\n!clear:autoswitch\n!account\nNChecking\n"
                          "TBank\n^\n!type:bank\nd1/5/24\nt-1\n^\n!TYPE:INVST\nD1/6/24\nnBuy\nyACME\nT10\n^\n")
            << "account 0 @3 listed Checking|\naccount 1 @8 selected Checking|\n"
               "trn @14 acct=1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=\n"
               "inv @20 acct=1 date=1/6/24/0 action=Buy sec=ACME price=0 qty=0 comm=0 amt=10 xfer=0 memo=";
        QTest::newRow("memorized, category, class, security and price lists")
            << QByteArray("!Type:Memorized\nKC\nT-9.00\nPGym\nLHealth\nSHealth:Gym\n$-9.00\n^\n!Type:Cat\nNFood\n"
                          "DFood and drink\nE\n^\nNSalary\nI\nT\nR460\n^\n!Type:Class\nNHome\nDHousehold\n^\n!Type:Security\n"
                          "NACME Corp\nSACME\nTStock\n^\n!Type:Prices\n\"ACME\",25.50,\"1/5'24\"\n^\n!Type:Bank\nD1/5/24\nT-1\n^\n")
            << "trn @34 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=";
        // Every line that each kind of list entry holds, each list right
        // before a section: a memorized transaction may hold a date and an
        // amount, a category its tax mark and budget amounts, a security its
        // type word and description.
        QTest::newRow("category entries, then a section")
            << QByteArray("!Type:Cat\nNFood\nDFood and drink\nT\nE\nB120.00\n^\nNSalary\nDWages\nT\nI\nR460\n^\n"
                          "NTaxes:Federal\nDIncome tax\nTT\nE\nR5\n^\n!Type:Bank\nD1/5/24\nT-1\n^\n")
            << "trn @23 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=";
        // These entries hold a date and an amount as a payment does, but each has a K line, which
        // bank records lack. In qifDamageTold_data a date and an amount without K after such a
        // list is refused. The lines that begin with figures belong to the third entry and are
        // passed over.
        QTest::newRow("memorized entries of every kind, then a section")
            << QByteArray("!Type:Memorized\nKC\nD01/05/2024\nT-9.00\nPGym\nMMonthly\nLHealth\nSHealth:Gym\nEFee\n$-9.00\n^\n"
                          "KD\nU1,250.00\nT1,250.00\nPPayroll\nLSalary\n^\nKP\nD1/1'24\nT-802.20\nPMortgage Bank\n"
                          "L[Mortgage]\n11/1'20\n230\n338\n412\n54.5\n6150000.00\n7802.20\n^\nKI\nNBuy\nYACME\nI25.50\n"
                          "Q10\nT255.00\nD01/05/2024\n^\nKE\nT-45.00\nPPower Co\n^\n!Type:CCard\nD1/6/24\nT-2\n^\n")
            << "trn @46 acct=-1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=";
        // The T of a security is a word and not an amount, and the D of the second one is a text
        // with a date inside it. Neither makes the entry look like a record, which takes a whole
        // line that reads as a date.
        QTest::newRow("security entries, then a section")
            << QByteArray("!Type:Security\nNACME Corp\nSACME\nTStock\nGGrowth\nDBlue chip\n^\nNGlobal Index Fund\nSGIF\n"
                          "TMutual Fund\nDIndex tracker, 1/5/24 prospectus\n^\n!Type:Invst\nD1/7/24\nNBuy\nYACME Corp\nI25.50\n"
                          "Q2\nT51.00\n^\n")
            << "inv @20 acct=-1 date=1/7/24/0 action=Buy sec=ACME Corp price=25.5 qty=2 comm=0 amt=51 xfer=0 memo=";
        // The record's amount after its split items with their own dates,
        // as U and T (in either order): one amount.
        QTest::newRow("split items with their own dates, then the amount as U and T")
            << QByteArray("!Type:Bank\nD1/10'20\nPGrocer\nSFood\nD1/10'20\n$-4.00\nSFun\nD1/10'20\n$-5.00\nU-9.00\nT-9.00\n^\n"
                          "D1/11'20\nPCafe\nSFood\nD1/11'20\n$-3.00\nT-3.00\nU-3.00\n^\n")
            << "trn @12 acct=-1 date=1/10'20/0 amt=-9 payee=Grocer cat=| xfer= memo= ref=\n"
               "  split cat=Food| memo= amt=-4\n  split cat=Fun| memo= amt=-5\n"
               "trn @20 acct=-1 date=1/11'20/0 amt=-3 payee=Cafe cat=| xfer= memo= ref=\n"
               "  split cat=Food| memo= amt=-3\n"
               "passed @5 " + second + "\npassed @8 " + second + "\npassed @16 " + second;
        QTest::newRow("cr lf line ends, blank and padded lines, no final line break")
            << QByteArray("!Type:Bank\r\n\r\n  D1/5/24  \r\nT-1\r\n^\r\n\r\n\r\nD1/6/24\r\nT-2\r\n^")
            << "trn @5 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @10 acct=-1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=";
        // The last line has no break but is a complete header, so it is not taken for a cut one.
        // In qifDamageTold_data a beginning of a header in that place is refused.
        QTest::newRow("ends with !Clear:AutoSwitch")
            << QByteArray("!Type:Bank\nD1/5/24\nT-1\n^\n!Option:AutoSwitch\n!Account\nNHouse\nTOth A\n^\n!Clear:AutoSwitch")
            << "account 0 @7 listed House|\ntrn @4 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=";
        // The header's block is closed by its "^", so the file is whole although no section
        // follows it. The account is told and stays without rows.
        QTest::newRow("ends with an account header's block")
            << QByteArray("!Type:Bank\nD1/5/24\nT-1\n^\n!Account\nNSavings\nTBank\n^\n")
            << "account 0 @6 selected Savings|\ntrn @4 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=";
        // Option headers before a section, and a section (or an account
        // header) right after the account list's !Clear:AutoSwitch; the
        // record's number there is no account's name.
        QTest::newRow("option headers, then sections; sections after !Clear:AutoSwitch")
            << QByteArray("!Option:AllXfr\n!Option:MDY\n!Type:Bank\nD1/5/24\nT-1\n^\n!Option:AutoSwitch\n!Account\nNChecking\n"
                          "TBank\n^\nNVisa\nTCCard\n^\n!Clear:AutoSwitch\n!Type:Bank\nD1/6/24\nN1043\nT-2\n^\n!Account\nNVisa\n"
                          "TCCard\n^\n!Type:CCard\nD1/7/24\nT-3\n^\n")
            << "account 0 @9 listed Checking|\naccount 1 @12 listed Visa|\naccount 2 @22 selected Visa|\n"
               "trn @6 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @20 acct=-1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=1043\n"
               "trn @28 acct=2 date=1/7/24/0 amt=-3 payee=Transfer cat=| xfer= memo= ref=";
        // The words banks write in a record's N line, in bank sections
        // before and after an investment section: bank records each.
        QTest::newRow("a bank's words for a payment in N, beside an investment section")
            << QByteArray("!Type:Bank\nD1/5/24\nNDEP\nT500\n^\nD1/6/24\nNTXFR\nT-100\nL[Savings]\n^\nD1/7/24\nNATM\nT-40\n^\n"
                          "!Type:Invst\nD1/8/24\nNIntInc\nPBank\nMInterest\nT2.50\n^\n!Type:Bank\nD1/9/24\nN101\nT-25\n^\n"
                          "D1/10/24\nNEFT\nT-60\nPPower Co\n^\nD1/11/24\nNCash\nT-20\nPMarket\n^\nD1/12/24\nncash\nT-5\n^\n")
            << "trn @5 acct=-1 date=1/5/24/0 amt=500 payee=Transfer cat=| xfer= memo= ref=DEP\n"
               "trn @10 acct=-1 date=1/6/24/0 amt=-100 payee=Transfer cat=| xfer=Savings memo= ref=TXFR\n"
               "trn @14 acct=-1 date=1/7/24/0 amt=-40 payee=Transfer cat=| xfer= memo= ref=ATM\n"
               "trn @26 acct=-1 date=1/9/24/0 amt=-25 payee=Transfer cat=| xfer= memo= ref=101\n"
               "trn @31 acct=-1 date=1/10/24/0 amt=-60 payee=Power Co cat=| xfer= memo= ref=EFT\n"
               "trn @36 acct=-1 date=1/11/24/0 amt=-20 payee=Market cat=| xfer= memo= ref=Cash\n"
               "trn @40 acct=-1 date=1/12/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=cash\n"
               "inv @21 acct=-1 date=1/8/24/0 action=IntInc sec= price=0 qty=0 comm=0 amt=2.5 xfer=0 memo=Interest\\r\\nBank";
        // Dates in every form the import reads, in list entries that hold
        // no amount beside them (or are memorized transactions), and in the
        // records of the section after the lists.
        QTest::newRow("dates of every form in lists, then in a section's records")
            << QByteArray("!Type:Class\nNHoliday\nD25.12.2023\n^\n!Type:Cat\nNGifts\nD03-Feb-24\nT\n^\n!Type:Memorized\nKP\n"
                          "D03-Feb-24\nT-9.00\nPGym\n^\n!Type:Security\nNACME Corp\nD2024-01-05\nSACME\nTStock\n^\n!Type:Bank\n"
                          "D03-Feb-24\nT-11.00\nPBakery\n^\nD2024-02-04\nT-4.00\n^\n")
            << "trn @26 acct=-1 date=03-Feb-24/0 amt=-11 payee=Bakery cat=| xfer= memo= ref=\n"
               "trn @29 acct=-1 date=2024-02-04/0 amt=-4 payee=Transfer cat=| xfer= memo= ref=";
        // The actions that move shares alone go without an amount; an
        // investment record without N holds a date, an amount and a memo.
        QTest::newRow("investment records without an amount: actions that move shares alone")
            << QByteArray("!Type:Invst\nD1/5/24\nNShrsIn\nYACME\nQ10\n^\nD1/6/24\nNShrsOut\nYACME\nQ2\n^\nD1/7/24\nNStkSplit\n"
                          "YACME\nQ2\n^\nD1/8/24\nNReminder\nMCall broker\n^\nD1/9/24\nNGrant\nYACME\nQ5\n^\nD1/10/24\nNVest\n"
                          "YACME\nQ5\n^\nD1/11/24\nNExpire\nYACME\nQ5\n^\nD1/12/24\nNReprice\nYACME\n^\nD1/13/24\nT3.00\n"
                          "MInterest\n^\n")
            << "inv @6 acct=-1 date=1/5/24/0 action=ShrsIn sec=ACME price=0 qty=10 comm=0 amt=0 xfer=0 memo=\n"
               "inv @11 acct=-1 date=1/6/24/0 action=ShrsOut sec=ACME price=0 qty=2 comm=0 amt=0 xfer=0 memo=\n"
               "inv @16 acct=-1 date=1/7/24/0 action=StkSplit sec=ACME price=0 qty=2 comm=0 amt=0 xfer=0 memo=\n"
               "inv @20 acct=-1 date=1/8/24/0 action=Reminder sec= price=0 qty=0 comm=0 amt=0 xfer=0 memo=Call broker\n"
               "inv @25 acct=-1 date=1/9/24/0 action=Grant sec=ACME price=0 qty=5 comm=0 amt=0 xfer=0 memo=\n"
               "inv @30 acct=-1 date=1/10/24/0 action=Vest sec=ACME price=0 qty=5 comm=0 amt=0 xfer=0 memo=\n"
               "inv @35 acct=-1 date=1/11/24/0 action=Expire sec=ACME price=0 qty=5 comm=0 amt=0 xfer=0 memo=\n"
               "inv @39 acct=-1 date=1/12/24/0 action=Reprice sec=ACME price=0 qty=0 comm=0 amt=0 xfer=0 memo=\n"
               "inv @43 acct=-1 date=1/13/24/0 action= sec= price=0 qty=0 comm=0 amt=3 xfer=0 memo=Interest";
        // The amount after split items with their own dates is their sum,
        // in cents; items with percentages and no amounts are not summed.
        QTest::newRow("split items with their own dates, then their sum as the amount")
            << QByteArray("!Type:Bank\nD1/10'20\nSFood\nD1/10'20\n$-0.10\nSFun\nD1/10'20\n$-0.20\nT-0.30\nPGrocer\n^\n"
                          "D1/11'20\nSFood\nD1/11'20\n%50\nSFun\nD1/11'20\n%50\nT-8.00\n^\n")
            << "trn @11 acct=-1 date=1/10'20/0 amt=-0.3 payee=Grocer cat=| xfer= memo= ref=\n"
               "  split cat=Food| memo= amt=-0.1\n  split cat=Fun| memo= amt=-0.2\n"
               "trn @20 acct=-1 date=1/11'20/0 amt=-8 payee=Transfer cat=| xfer= memo= ref=\n"
               "  split cat=Food| memo= amt=0\n  split cat=Fun| memo= amt=0\n"
               "passed @4 " + second + "\npassed @7 " + second + "\npassed @14 " + second + "\npassed @17 " + second;
        // A bank header directly followed by the investment header: the
        // records are investment records, each read once (IntInc in its N
        // as in an investment section).
        QTest::newRow("a bank header directly followed by the investment header")
            << QByteArray("!Type:Bank\n!Type:Invst\nD1/5/24\nNIntInc\nPBank\nT2.50\n^\nD1/6/24\nNBuy\nYACME\nQ2\nT10\n^\n")
            << "inv @7 acct=-1 date=1/5/24/0 action=IntInc sec= price=0 qty=0 comm=0 amt=2.5 xfer=0 memo=\\r\\nBank\n"
               "inv @13 acct=-1 date=1/6/24/0 action=Buy sec=ACME price=0 qty=2 comm=0 amt=10 xfer=0 memo=";
        // A list as the file's last lines, its last entry ended by "^"
        // without a line break after it.
        QTest::newRow("ends with a list entry and its ^")
            << QByteArray("!Type:Bank\nD1/5/24\nT-1\n^\n!Type:Memorized\nKC\nT-9.00\nPGym\n^")
            << "trn @4 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=";
        // The file's last entry without its "^", its last line whole: some
        // writers leave the "^" out. That the file ends there cannot be told
        // from a cut at a line break, so the entry is named.
        const QString lastOpen = "list or account entries at the file's end without their closing \"^\" line (is the "
                                 "file cut short?)";
        QTest::newRow("a lists-only file whose last entry has no ^")
            << QByteArray("^\n!Type:Security\nNExample\nTStock\n")
            << "passed @3 " + lastOpen + "\nnone: this QIF file holds no bank, cash, card or investment section";
        // Blank lines after the last entry change nothing: it is open, its last line has its
        // break, and it is named with its first line, 11. The memorized entry before it is closed
        // and not mentioned.
        QTest::newRow("records, then lists whose last entry has no ^")
            << QByteArray("!Type:Bank\r\nD1/5/24\r\nT-1\r\n^\r\n!Type:Memorized\r\nKC\r\nT-9.00\r\nPGym\r\n^\r\n"
                          "!Type:Cat\r\nNFood\r\nDFood and drink\r\n\r\n")
            << "trn @4 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=\npassed @11 " + lastOpen;
        QTest::newRow("records, then an account header whose block has no ^")
            << QByteArray("!Type:Bank\nD1/5/24\nT-1\n^\n!Account\nNSavings\nTBank\n")
            << "account 0 @6 selected Savings|\ntrn @4 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= "
               "ref=\npassed @5 " + lastOpen;
        // An option header right after a section's header (where Quicken
        // writes !Option:AllXfr) or between its records leaves the section
        // in force.
        QTest::newRow("option headers after bank, card and investment headers, and between records")
            << QByteArray("!Type:Bank\n!Option:AllXfr\nD1/5/24\nT-100\nL[Savings]\n^\n!Option:MDY\nD1/6/24\nT-2\n^\n"
                          "!Type:CCard\n!Option:AllXfr\nD1/7/24\nT-3\nPCafe\n^\n!Type:Invst\n!Option:AllXfr\nD1/8/24\n"
                          "NBuy\nYACME\nQ2\nI5\nT10\n^\n")
            << "trn @6 acct=-1 date=1/5/24/0 amt=-100 payee=Transfer cat=| xfer=Savings memo= ref=\n"
               "trn @10 acct=-1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=\n"
               "trn @16 acct=-1 date=1/7/24/0 amt=-3 payee=Cafe cat=| xfer= memo= ref=\n"
               "inv @25 acct=-1 date=1/8/24/0 action=Buy sec=ACME price=5 qty=2 comm=0 amt=10 xfer=0 memo=";
        // A bank record's N is free text: the words banks and registers write
        // there, a credit union's DIV for a share dividend among them, in a
        // bank section after an investment section.
        {
            // Seven lines, an investment record whose action is Div and a new bank header. A
            // reader that went on to treat Div as an action after the header would refuse the
            // first word of the loop.
            QByteArray bytes = "!Type:Invst\nD1/4/24\nNDiv\nYACME\nT5\n^\n!Type:Bank\n";
            QString dump;
            // The number of lines written so far. Adding the five lines of a record gives the line
            // of its "^", so the first row is expected at 12.
            int line = 7;
            // "Div" and "Cash" are investment actions as well, yet a bank writes them too, so they
            // pass here. "IntInc" and others that no bank writes are refused in
            // qifDamageTold_data.
            for (const char* word : {"DIV", "Div", "INT", "DEP", "ATM", "EFT", "POS", "XFER", "TXFR", "Transfer",
                                     "Deposit", "Print", "Cash", "1043"}) {
                // D, N, T, P and "^": five lines, which the next statement counts. A line added
                // here needs the same change there.
                bytes += QByteArray("D1/5/24\nN") + word + "\nT12.5\nPCredit Union\n^\n";
                line += 5;
                // The number of the line is put in first and the word second, in the order of %1
                // and %2. Each row ends with a break, so the investment line can follow directly.
                dump += QStringLiteral("trn @%1 acct=-1 date=1/5/24/0 amt=12.5 payee=Credit Union cat=| xfer= memo= "
                                       "ref=%2\n")
                            .arg(line)
                            .arg(word);
            }
            // The investment record is the first of the file and the last of the dump.
            QTest::newRow("the words banks write in a record's N, a share dividend's DIV among them")
                << bytes << dump + "inv @6 acct=-1 date=1/4/24/0 action=Div sec=ACME price=0 qty=0 comm=0 amt=5 xfer=0 memo=";
        }
        // Split items with their own dates whose amounts were rounded: their
        // sum is a cent from the record's amount (three thirds of -100.00),
        // also beside percent lines.
        QTest::newRow("split items with their own dates, rounded a cent off the amount")
            << QByteArray("!Type:Bank\nD1/10'20\nPGrocer\nSFood\nD1/10'20\n$-33.33\nSFun\nD1/10'20\n$-33.33\nSHome\n"
                          "D1/10'20\n$-33.33\nT-100.00\n^\nD1/11'20\nSFood\nD1/11'20\n%33.33\n$33.33\nSFun\nD1/11'20\n"
                          "%33.33\n$33.33\nSHome\nD1/11'20\n%33.34\n$33.33\nT100.00\n^\n")
            << "trn @14 acct=-1 date=1/10'20/0 amt=-100 payee=Grocer cat=| xfer= memo= ref=\n"
               "  split cat=Food| memo= amt=-33.33\n  split cat=Fun| memo= amt=-33.33\n  split cat=Home| memo= amt=-33.33\n"
               "trn @29 acct=-1 date=1/11'20/0 amt=100 payee=Transfer cat=| xfer= memo= ref=\n"
               "  split cat=Food| memo= amt=33.33\n  split cat=Fun| memo= amt=33.33\n  split cat=Home| memo= amt=33.33\n"
               "passed @5 " + second + "\npassed @8 " + second + "\npassed @11 " + second + "\npassed @17 " + second
                   + "\npassed @21 " + second + "\npassed @25 " + second;
    }
    void qifValidForms() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportQIFFile, bytes, dump);
    }

    // Every investment action word, as Quicken writes it, in lower and in
    // upper case, with and without the "X" of a cash move, in a record that
    // holds a payee, memo and category and no security (as XIn, XOut,
    // MiscExpX and IntInc records do): an investment record each.
    void qifInvestActionsWithBankFields() {
        // The list has 26 words. Three spellings, each with and without an "X", give 156 records.
        // All are in an investment section with payee, category and memo, the very fields that
        // make a bank record suspicious there, so a word missing from the reader's list of actions
        // would be refused here.
        const QStringList actions = {"Buy",     "BuyToCover", "Sell",    "SellShort", "CvrShrt",  "Div",      "IntInc",
                                     "CGLong",  "CGMid",      "CGShort", "MargInt",   "MiscInc",  "MiscExp",  "ReinvDiv",
                                     "ReinvInt", "ReinvLg",   "ReinvMd", "ReinvSh",   "Reminder", "RtrnCap",  "ShrsIn",
                                     "ShrsOut", "StkSplit",   "XIn",     "XOut",      "Cash"};
        QByteArray bytes = "!Type:Invst\n";
        QStringList dump;
        int line = 1;
        for (const QString& action : actions) {
            for (const QString& word : {action, action.toLower(), action.toUpper()}) {
                // The "X" is put after each word, also after those for which no such action is in
                // use, such as XIn. The reader takes the ending off before it looks the word up or
                // accepts it in some other way; the dump shows the word as written.
                for (const QString& form : {word, word + "X"}) {
                    bytes += "D1/5/24\nN" + form.toLatin1() + "\nPBroker\nMNote\nL[Checking]\nT10.00\n^\n";
                    line += 7;
                    // The payee has no field of its own in an investment record and is added to
                    // the memo after a line break, which the dump writes as "\r\n". There is no
                    // "$" line in these records, so xfer stays 0 although L names an account.
                    dump << QStringLiteral("inv @%1 acct=-1 date=1/5/24/0 action=%2 sec= price=0 qty=0 comm=0 amt=10 xfer=0 "
                                           "memo=Note\\r\\nBroker")
                                .arg(line)
                                .arg(form);
                }
            }
        }
        // Joined without a break at the end, as a dump has none there; this call does not trim.
        compareWholeAndInPieces(ImportQIFFile, bytes, dump.join(QLatin1Char('\n')));
    }

    // Damage that would move a record into another section's kind, lend a
    // record the next one's fields, or cut the file short: refused with the
    // line, or named in the message.
    void qifDamageTold_data() {
        // The rows fall into two groups: an "error" line means the file is refused, a "passed"
        // line means it is read and the user is told. Moving a case from one group to the other
        // changes what gets imported.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dump");
        const QString second = "passed @6 second dates in a record (its first date is kept)\n"
                               "passed @8 second dates in a record (its first date is kept)\n"
                               "error @8 A second record seems to begin here, inside the record that begins on line 2: "
                               "is a ^ missing before line 8?";
        const QByteArray splitRecord = "!Type:Bank\nD1/10'20\nT-100\nPGrocer\nSFood\nD1/10'20\n$-100\nD1/11'20\n";
        // The T after the date would be a second amount as well, but the missing "^" is the better
        // reason and is what the user is told.
        QTest::newRow("a ^ lost after split items with dates, then an amount")
            << splitRecord + "T-5\nPCafe\n^\n" << second;
        QTest::newRow("a ^ lost after split items with dates, then U") << splitRecord + "U-5\n^\n" << second;
        // A payee alone is enough. Without the check the second record's payee would replace or
        // follow the first one's while its date was dropped.
        QTest::newRow("a ^ lost after split items with dates, then a payee") << splitRecord + "PCafe\n^\n" << second;
        QTest::newRow("an investment record in a bank section")
            << QByteArray("!Type:Bank\nD1/5/24\nT-5\n^\nD1/6/24\nNBuy\nYACME\nI12.50\nQ2\nT25.00\n^\n")
            << "trn @4 acct=-1 date=1/5/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=\n"
               "error @7 A bank record has no security, price or quantity, but the record that begins on line 5 has "
               "one here: is a !Type:Invst header missing before it? (It stands in the bank section that begins on "
               "line 1.)";
        // The other way round: payee and category without an action. An investment record without
        // an action is lawful when it holds just a date, an amount and a memo, as
        // qifValidForms_data shows, so it takes these bank fields to raise the doubt.
        QTest::newRow("a bank record in an investment section")
            << QByteArray("!Type:Invst\nD1/5/24\nNBuy\nYACME\nT10\n^\nD1/6/24\nT-11.00\nPBakery\nLFood\n^\n")
            << "inv @6 acct=-1 date=1/5/24/0 action=Buy sec=ACME price=0 qty=0 comm=0 amt=10 xfer=0 memo=\n"
               "error @7 The record that begins here has no action (N line) but a payee, category or split, as a bank "
               "record has: is a !Type:Bank header missing before it? (It stands in the investment section that "
               "begins on line 1.)";
        QTest::newRow("the file's first section header lost")
            << QByteArray("D1/5/24\nT-5\n^\n!Type:Invst\nD1/6/24\nNBuy\nYACME\nT10\n^\n")
            << "inv @9 acct=-1 date=1/6/24/0 action=Buy sec=ACME price=0 qty=0 comm=0 amt=10 xfer=0 memo=\n"
               "error @1 The record that begins here stands before the file's first header: is a section header (such "
               "as !Type:Bank) missing before it?";
        // The record has no amount that would give it away. A date and a category without a name
        // cannot be an entry of the account list, so the block is told as a record.
        QTest::newRow("an entry without a name after an account header")
            << QByteArray("!Account\nNChecking\nTBank\n^\nD1/5/24\nLFood\n^\n")
            << "account 0 @2 selected Checking|\n"
               "error @5 This line begins a record after the account header of line 1, but no section header (such as "
               "!Type:Bank) comes between them: is one missing?";
        const QByteArray oneRow = "!Type:Bank\nD1/5/24\nT-1\n^\n";
        const QString oneRowDump = "trn @4 acct=-1 date=1/5/24/0 amt=-1 payee=Transfer cat=| xfer= memo= ref=\n";
        // A header is told as cut when it is the file's last line and could be the beginning of a
        // known one.
        const QString cutHeader = "error @5 The file ends inside this header line: it is cut short.";
        // "CCa" begins "CCard". Passing it over as an unknown section would hide that all card
        // records are lost.
        QTest::newRow("cut inside a section header") << oneRow + "!Type:CCa" << oneRowDump + cutHeader;
        // The line break after "!Type:B" does not save it: the text is still the beginning of a
        // header and no whole one. The break counts for list entries, not for headers.
        QTest::newRow("cut inside a section header, before a line break") << oneRow + "!Type:B\r\n" << oneRowDump + cutHeader;
        // The account header is checked the same way as the section headers.
        QTest::newRow("cut inside the account header") << oneRow + "!Acc" << oneRowDump + cutHeader;
        QTest::newRow("cut inside an account header's block")
            << oneRow + "!Account\nNSavings\nTBa"
            << "account 0 @6 selected Savings|\n" + oneRowDump
                   + "error @5 The file ends inside the account block that begins here, before its closing \"^\" line: "
                     "it is cut short.";
        QTest::newRow("cut inside an entry of the account list")
            << oneRow + "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\nNHou"
            << "account 0 @7 listed Checking|\naccount 1 @10 listed Hou|\n" + oneRowDump
                   + "error @10 The file ends inside the account block that begins here, before its closing \"^\" "
                     "line: it is cut short.";
        // The name is no beginning of a known header, so it may be whole. The file is read, and
        // the note asks the question that cannot be settled.
        QTest::newRow("a header that does not read as the file's last line")
            << oneRow + "!Type:Invoice\n"
            << oneRowDump + "passed @5 headers the import does not read, as the file's last line (is the file cut short?)";
        // A sound header with nothing after it may be an empty section or a cut at a line break.
        // Neither can be proved, so the user is told and the rows are kept.
        QTest::newRow("cut right after a section header")
            << oneRow + "!Type:CCard\n"
            << oneRowDump + "passed @5 section headers as the file's last line, with no records after them (is the file "
                            "cut short?)";
        // Both a payee and a category are there, so the record is no accident of the format. It is
        // imported with 0 and named by its first line, 2, while OFX refuses a transaction without
        // an amount.
        QTest::newRow("a bank record without its amount line")
            << QByteArray("!Type:Bank\nD1/5/24\nPShop\nLFood\n^\nD1/6/24\nT-2\n^\n")
            << "trn @5 acct=-1 date=1/5/24/0 amt=0 payee=Shop cat=Food| xfer= memo= ref=\n"
               "trn @8 acct=-1 date=1/6/24/0 amt=-2 payee=Transfer cat=| xfer= memo= ref=\n"
               "passed @2 bank records without an amount (T or U) line, imported with the amount 0";
        // A section header lost after a list: the records after it would
        // be passed over as entries of the list.
        const QString inList = "error @6 This line begins a record (a date and an amount, or an investment's security, "
                               "price or quantity) inside the list that begins on line 1, which holds no records: is a "
                               "section header (such as !Type:Bank or !Type:Invst) missing before it?";
        QTest::newRow("the bank header lost after a category list")
            << QByteArray("!Type:Cat\nNFood\nDFood and drink\nE\n^\nD02/03/2024\nT-11.00\nPBakery\n^\nD02/04/2024\n"
                          "T-4.00\nPCafe\n^\n!Type:CCard\nD02/05/2024\nT-2.00\nPKiosk\n^\n")
            << inList;
        // A memorized entry may hold a date and an amount, so here the missing K line makes the
        // difference. U counts as an amount.
        QTest::newRow("the bank header lost after a memorized list")
            << QByteArray("!Type:Memorized\nKC\nT-9.00\nPGym\n^\nD02/03/2024\nU-11.00\nPBakery\n^\n") << inList;
        // Security entries share N, S, T and D with records, and the first record has a date, an
        // action and an amount. Passed over, both trades would vanish in silence.
        QTest::newRow("the investment header lost after a security list")
            << QByteArray("!Type:Security\nNACME Corp\nSACME\nTStock\n^\nD02/03/2024\nNBuy\nYACME Corp\nI25.50\nQ10\n"
                          "T255.00\n^\nD02/04/2024\nNShrsIn\nYACME Corp\nQ5\n^\n")
            << inList;
        // No amount comes to help: the date and the security line are what shows the record.
        QTest::newRow("the investment header lost after a security list, a record without an amount")
            << QByteArray("!Type:Security\nNACME Corp\nSACME\nTStock\n^\nD02/04/2024\nNStkSplit\nYACME Corp\nQ2\n^\n")
            << inList;
        QTest::newRow("a list entry cut off by a header")
            << QByteArray("!Type:Cat\nNFood\nE\n^\nD02/03/2024\nT-11.00\nPBakery\n!Type:Bank\nD02/04/2024\nT-4.00\n^\n")
            << QString(inList).replace("@6", "@5");
        // The same under the account list whose !Clear:AutoSwitch is lost:
        // a record after an account header of the list.
        QTest::newRow("the bank header lost after an account list never cleared")
            << QByteArray("!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\nD02/03/2024\nT-11.00\nPBakery\n^\n")
            << "account 0 @3 listed Checking|\n"
               "error @6 This line begins a record after the account header of line 2, but no section header (such as "
               "!Type:Bank) comes between them: is one missing?";
        QTest::newRow("the card header lost after its account header, inside an account list never cleared")
            << QByteArray("!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\nNVisa\nTCCard\n^\n!Account\nNVisa\nTCCard\n^\n"
                          "D02/03/2024\nT-11.00\nPBakery\nN1043\n^\n")
            << "account 0 @3 listed Checking|\naccount 1 @6 listed Visa|\naccount 2 @10 listed Visa|\n"
               "account 3 @16 listed 1043|\nerror @13 This line begins a record after the account header of line 9, but no section header (such as "
               "!Type:Bank) comes between them: is one missing?";
        // The bank header lost after an investment section, before a record
        // whose N is its cheque number or a bank's word for its kind.
        for (const char* number : {"1001", "DEP", "TXFR", "ATM", "EFT"})
            QTest::addRow("the bank header lost before a record with the number %s", number)
                << QByteArray("!Type:Invst\nD1/5/24\nNBuy\nYACME\nT10\n^\nD02/03/2024\nT-11.00\nPBakery\nLFood\nN")
                       + number + "\n^\n"
                << "inv @6 acct=-1 date=1/5/24/0 action=Buy sec=ACME price=0 qty=0 comm=0 amt=10 xfer=0 memo=\n"
                   "error @7 The record that begins here has a payee, category or split, and its N line (\""
                       + QString::fromLatin1(number)
                       + "\") names no investment action but a number, as a bank record's does: is a !Type:Bank header "
                         "missing before it? (It stands in the investment section that begins on line 1.)";
        // The section header lost after an option header at the file's
        // start, or after the account list's !Clear:AutoSwitch: no section
        // is in force, and the records would be passed over untold.
        const QString unsectioned = "This line begins a record (a date and an amount, or an investment's security, price "
                                    "or quantity), but the header of line %1 before it opens no section: is a section "
                                    "header (such as !Type:Bank or !Type:Invst) missing before it?";
        // %1 takes the line of the header that came last before the record. An option header
        // switches something on and opens no section, so the records behind it have no kind.
        QTest::newRow("the bank header lost after !Option:AllXfr at the file's start")
            << QByteArray("!Option:AllXfr\nD02/03/2024\nT-11.00\nPBakery\n^\n!Type:CCard\nD02/05/2024\nT-2.00\n^\n")
            << "error @2 " + unsectioned.arg(1);
        // The record moves shares and has no amount; date and security have to be enough, as
        // inside a list.
        QTest::newRow("the investment header lost after !Option:AllXfr at the file's start")
            << QByteArray("!Option:AllXfr\nD02/03/2024\nNShrsIn\nYACME\nQ10\n^\n!Type:CCard\nD02/05/2024\nT-2.00\n^\n")
            << "error @2 " + unsectioned.arg(1);
        QTest::newRow("the bank header lost after the account list's !Clear:AutoSwitch")
            << QByteArray("!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\n!Clear:AutoSwitch\nD02/03/2024\nT-11.00\n"
                          "PBakery\n^\n!Type:CCard\nD02/05/2024\nT-2.00\n^\n")
            << "account 0 @3 listed Checking|\nerror @7 " + unsectioned.arg(6);
        // The investment header lost after a bank section, before records
        // whose N is an action no bank writes there: they would be deposits.
        for (const char* action : {"IntInc", "MiscExpX", "MiscIncX", "XOut", "DivX"})
            QTest::addRow("the investment header lost before a record with the action %s", action)
                << QByteArray("!Type:Bank\nD1/5/24\nT-5\n^\nD02/06/2024\nN") + action
                       + "\nPBank\nMInterest\nT2.50\n^\nD02/07/2024\nNMiscExpX\nLBank Chrg\nT3.00\n^\n"
                << "trn @4 acct=-1 date=1/5/24/0 amt=-5 payee=Transfer cat=| xfer= memo= ref=\n"
                   "error @6 A bank record's N line holds its number, but the record that begins on line 5 has the "
                   "investment action \"" + QString::fromLatin1(action)
                       + "\" here: is a !Type:Invst header missing before it? (It stands in the bank section that begins "
                         "on line 1.)";
        // The bank header lost after investment records, before a record of
        // a date, an amount, a number and a memo or cleared mark only.
        for (const char* last : {"MRent", "C*"})
            QTest::addRow("the bank header lost before a record of a number and %s", last)
                << QByteArray("!Type:Invst\nD1/5/24\nNBuy\nYACME\nT10\n^\nD02/03/2024\nT-11.00\nN1001\n") + last + "\n^\n"
                << "inv @6 acct=-1 date=1/5/24/0 action=Buy sec=ACME price=0 qty=0 comm=0 amt=10 xfer=0 memo=\n"
                   "error @7 The record that begins here has no security, price, quantity or commission, and its N line "
                   "(\"1001\") names no investment action but a number, as a bank record's does: is a !Type:Bank header "
                   "missing before it? (It stands in the investment section that begins on line 1.)";
        // Dates in a form the import reads with a month's name.
        QTest::newRow("the bank header lost after a category list, dates with a month's name")
            << QByteArray("!Type:Cat\nNFood\nDFood and drink\nE\n^\nD03-Feb-24\nT-11.00\nPBakery\n^\nD04-Feb-24\nT-4.00\n"
                          "PCafe\n^\n!Type:CCard\nD02/05/2024\nT-2.00\n^\n")
            << inList;
        // A "^" lost after a record whose amount is only in its split items
        // with dates: the next record's amount is not their sum.
        const QString lostAfterSplits = "passed @4 second dates in a record (its first date is kept)\n"
                                        "passed @7 second dates in a record (its first date is kept)\n"
                                        "passed @9 second dates in a record (its first date is kept)\n"
                                        "error @9 A second record seems to begin here, inside the record that begins on "
                                        "line 2: is a ^ missing before line 9?";
        const QByteArray splitsOnly = "!Type:Bank\nD02/10/2024\nSFood\nD02/10/2024\n$-6\nSHousehold\nD02/10/2024\n$-4\n"
                                      "D02/11/2024\n";
        // -5.00 is 5.00 away from the sum of the items and so belongs to another record. Taking it
        // would give the first record a wrong amount and lose the second.
        QTest::newRow("a ^ lost after split items with dates and no amount, then T and P")
            << splitsOnly + "T-5.00\nPBakery\n^\n" << lostAfterSplits;
        // The payee comes before the amount here. The verdict has to be the same, so it cannot
        // rest on the field right after the date being an amount.
        QTest::newRow("a ^ lost after split items with dates and no amount, then P and T")
            << splitsOnly + "PBakery\nT-5.00\n^\n" << lostAfterSplits;
        // U is weighed against the sum of the items exactly as T is.
        QTest::newRow("a ^ lost after split items with dates and no amount, then U")
            << splitsOnly + "U-5.00\nPBakery\n^\n" << lostAfterSplits;
        // A file cut inside an entry of a list: what came after it is lost.
        // The cut shows where the last line stops without its line break.
        const QString cutEntry = "error @6 The file ends inside the list entry that begins here, before its closing \"^\" "
                                 "line: it is cut short.";
        QTest::newRow("cut inside a memorized entry") << oneRow + "!Type:Memorized\nKC\nT-9.00\nPGy" << oneRowDump + cutEntry;
        // What is lost here is part of a category's description, which the import does not use,
        // but whatever stood after it in the file is gone as well.
        QTest::newRow("cut inside a category entry") << oneRow + "!Type:Cat\nNFood\nDFoo" << oneRowDump + cutEntry;
        // Nothing of this file would have been imported, and the cut is still told as an error
        // instead of the "none" that the whole file gets.
        QTest::newRow("cut inside the last entry of a lists-only file")
            << QByteArray("^\n!Type:Security\nNExample\nTSto")
            << "error @3 The file ends inside the list entry that begins here, before its closing \"^\" line: it is cut "
               "short.";
        // A file cut inside a record of a section that is not imported: the
        // sections after it are lost, whether the cut falls inside a line or
        // at its end (as a record of any section).
        const QString cutUnread = "passed @5 sections whose header names no bank, cash, card or investment section (their "
                                  "records are not imported)\nerror @6 The record that begins here has no closing \"^\" "
                                  "line.";
        QTest::newRow("cut inside a record of a section that is not imported")
            << oneRow + "!Type:Invoice\nD1/5/24\nT100.00\nPCli" << oneRowDump + cutUnread;
        // The break at the end makes no difference for a record, unlike for a list entry: without
        // its "^" it is open in either case.
        QTest::newRow("cut after a whole line inside a record of a section that is not imported")
            << oneRow + "!Type:Invoice\nD1/5/24\nT100.00\n" << oneRowDump + cutUnread;
        // A "^" lost after split items with dates: the next record's amount
        // is further from their sum than a cent for each item.
        QTest::newRow("a ^ lost after split items with dates, the next amount three cents from their sum")
            << QByteArray("!Type:Bank\nD02/10/2024\nSFood\nD02/10/2024\n$-6.00\nSHousehold\nD02/10/2024\n$-4.00\n"
                          "D02/11/2024\nT-10.03\nPBakery\n^\n")
            << lostAfterSplits;
        // An investment record that lost its amount line, or whose U moved
        // into the next record, is read without one: the import writes it
        // with 0 and names it (tests/store).
        QTest::newRow("an investment record without its amount line")
            << QByteArray("!Type:Invst\nD1/5/24\nNDiv\nYACME\n^\nD1/6/24\nNBuy\nYACME\nQ2\nI5\nT10\n^\n")
            << "inv @5 acct=-1 date=1/5/24/0 action=Div sec=ACME price=0 qty=0 comm=0 amt=0 xfer=0 memo=\n"
               "inv @12 acct=-1 date=1/6/24/0 action=Buy sec=ACME price=5 qty=2 comm=0 amt=10 xfer=0 memo=";
        // The U after the first "^" becomes the first field of the second record. T7.00 is there
        // as well and wins over both U lines, and the two U lines raise no error for a second
        // amount. The first record is left with 0.
        QTest::newRow("an investment record whose U moved into the next record")
            << QByteArray("!Type:Invst\nD1/5/24\nNIntInc\n^\nU12.50\nD1/6/24\nNDiv\nYACME\nT7.00\nU7.00\n^\n")
            << "inv @4 acct=-1 date=1/5/24/0 action=IntInc sec= price=0 qty=0 comm=0 amt=0 xfer=0 memo=\n"
               "inv @11 acct=-1 date=1/6/24/0 action=Div sec=ACME price=0 qty=0 comm=0 amt=7 xfer=0 memo=";
    }
    // The dumps of this table are compared without trimming, so a row must not end in a line
    // break.
    void qifDamageTold() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dump);
        compareWholeAndInPieces(ImportQIFFile, bytes, dump);
    }

    // An error about a cell gives line and column, counted from 1. A CSV reader has no record
    // marks to go by, so much of this table is about telling a line that is no transaction from
    // one that is damaged.
    void csvCases_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CsvOptions>("options");
        QTest::addColumn<QString>("dump");
        // Income and expense in columns of their own. The sign comes from the column: what stands
        // in the expense column leaves the account.
        const CsvOptions five = csv(",", 0, "DATE:1,PAYEE:2,CATEGORY:3,INCOME:4,EXPENSE:5");
        // One column for both, with the sign in the cell. The regional setting and the decimal
        // mark play the same part here as in a QIF file.
        const CsvOptions one = csv(",", 0, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        // A zero income leaves the amount to the expense, which is money out
        // whatever its sign.
        QTest::newRow("zero or blank income, expense turns negative")
            << QByteArray("1/2/24,A,,0,25\n1/3/24,B,,,-12.50\n1/4/24,C,,,12.50\n1/5/24,D,,7,\n") << five
            << "trn @1 acct=-1 date=1/2/24/0 amt=-25 payee=A cat=| xfer= memo= ref=\n"
               "trn @2 acct=-1 date=1/3/24/0 amt=-12.5 payee=B cat=| xfer= memo= ref=\n"
               "trn @3 acct=-1 date=1/4/24/0 amt=-12.5 payee=C cat=| xfer= memo= ref=\n"
               "trn @4 acct=-1 date=1/5/24/0 amt=7 payee=D cat=| xfer= memo= ref=";
        QTest::newRow("lines that are no transactions")
            << QByteArray("\r\n1/2/24,A,,,\r\n,B,,5,\r\n1/3/24,C,, , \r\n1/4/24,D,,-4\r\n") << five
            << "trn @5 acct=-1 date=1/4/24/0 amt=-4 payee=D cat=| xfer= memo= ref=\n"
               "passed @3 lines with an amount but no date";
        // A currency code after the figure is accepted, other words are not. The first row is
        // kept, and the error gives the column as well as the line.
        QTest::newRow("amount that does not read")
            << QByteArray("1/2/24,A,5 EUR\n1/3/24,B,5 apples\n") << one
            << "trn @1 acct=-1 date=1/2/24/0 amt=5 payee=A cat=| xfer= memo= ref=\n"
               "error @2 \"5 apples\" in column 3 is not an amount.";
        // A comma inside quotes is the cell's own: the payee keeps it, and a
        // quoted "12,50" in a comma file is twelve and a half.
        QTest::newRow("quoted separators stay in their cell")
            << QByteArray("1/2/24,\"Smith, John\",\"12,50\"\n1/3/24,\"O\"\"Brien\",\"-1.234,56\"\n") << one
            << "trn @1 acct=-1 date=1/2/24/0 amt=12.5 payee=Smith, John cat=| xfer= memo= ref=\n"
               "trn @2 acct=-1 date=1/3/24/0 amt=-1234.56 payee=O\"Brien cat=| xfer= memo= ref=";
        QTest::newRow("line break in quotes: the next record keeps its line")
            << QByteArray("Date,Payee,Amount\r\n1/2/24,\"Shop\r\nBranch 2\",-5\r\n1/3/24,B,-6\r\n")
            << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @2 acct=-1 date=1/2/24/0 amt=-5 payee=Shop\\r\\nBranch 2 cat=| xfer= memo= ref=\n"
               "trn @4 acct=-1 date=1/3/24/0 amt=-6 payee=B cat=| xfer= memo= ref=";
        // The map asks for column 3 and the line has two. A payee that cannot be found points to a
        // wrong map or a wrong separator, so the read ends instead of giving each row an empty
        // name.
        QTest::newRow("no payee column")
            << QByteArray("1/2/24;5\n") << csv(";", 0, "DATE:1,PAYEE:3,CATEGORY:0,INCOME:2,EXPENSE:2")
            << "error @1 The line has no column 3 for the payee.";
        // A quote that never closes would swallow the rest of the file: the
        // read ends there, naming the line.
        QTest::newRow("unclosed quote")
            << QByteArray("1/2/24,B,-6\n1/3/24,\"Smith, John,-5\n1/4/24,C,-7\n") << one
            << "trn @1 acct=-1 date=1/2/24/0 amt=-6 payee=B cat=| xfer= memo= ref=\n"
               "error @2 The double quote that opens a field on this line is never closed.";
        // The category is mapped to the amount's column on purpose: as the last cell of the line
        // it would show a CR left behind, which an amount might swallow. The dump has "-5" and
        // nothing after it.
        QTest::newRow("skip lines and a short crlf file keep no cr")
            << QByteArray("Date,Payee,Amount\r\n1/2/24,A,-5\r\n") << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:3,INCOME:3,EXPENSE:3")
            << "trn @2 acct=-1 date=1/2/24/0 amt=-5 payee=A cat=-5| xfer= memo= ref=";
        // Unlike the payee, a category column beyond the line's end is no error and gives an empty
        // category. "Food:Dining:Lunch" keeps its first part as the category, and the other two
        // are joined by a blank.
        QTest::newRow("category beyond the line, sub-categories")
            << QByteArray("1/2/24,A,-5\n1/3/24,B,-6,Food:Dining:Lunch\n") << csv(",", 0, "DATE:1,PAYEE:2,CATEGORY:4,INCOME:3,EXPENSE:3")
            << "trn @1 acct=-1 date=1/2/24/0 amt=-5 payee=A cat=| xfer= memo= ref=\n"
               "trn @2 acct=-1 date=1/3/24/0 amt=-6 payee=B cat=Food|Dining Lunch xfer= memo= ref=";
        // With both cells filled the amount is the difference: 1.00 less 2.00 is -1, and 5.00 less
        // 0.00 is 5. Two zeros are a row with the amount 0, whereas two blank cells are no row at
        // all.
        QTest::newRow("both columns: income less expense")
            << QByteArray("1/2/24,A,,1.00,2.00\n1/3/24,B,,5.00,0.00\n1/4/24,C,,0,0\n") << five
            << "trn @1 acct=-1 date=1/2/24/0 amt=-1 payee=A cat=| xfer= memo= ref=\n"
               "trn @2 acct=-1 date=1/3/24/0 amt=5 payee=B cat=| xfer= memo= ref=\n"
               "trn @3 acct=-1 date=1/4/24/0 amt=0 payee=C cat=| xfer= memo= ref=";
        // The income of 1.00 would be enough for a row, but the expense enters the amount as well,
        // and "n/a" might hide a figure. It is refused in its own column, 5.
        QTest::newRow("an unused cell that is no amount")
            << QByteArray("1/2/24,A,,1.00,n/a\n") << five << "error @1 \"n/a\" in column 5 is not an amount.";
        // Without a date an amount cannot be placed: the line is passed
        // over and named; a note or an empty amount is no line to name.
        QTest::newRow("amount without a date")
            << QByteArray("1/2/24,A,-1\n,Coffee,-3.50\n,Total,see page 2\n,Balance,\n") << one
            << "trn @1 acct=-1 date=1/2/24/0 amt=-1 payee=A cat=| xfer= memo= ref=\n"
               "passed @2 lines with an amount but no date";
        // The first cell that shows its mark decides for the whole file,
        // also for the cells before it; the regional one when none does.
        QTest::newRow("one decimal mark for the file")
            << QByteArray("1/2/24;A;-1.500\n1/3/24;B;12,50\n1/4/24;C;1.234,56\n")
            << csv(";", 0, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @1 acct=-1 date=1/2/24/0 amt=-1500 payee=A cat=| xfer= memo= ref=\n"
               "trn @2 acct=-1 date=1/3/24/0 amt=12.5 payee=B cat=| xfer= memo= ref=\n"
               "trn @3 acct=-1 date=1/4/24/0 amt=1234.56 payee=C cat=| xfer= memo= ref=";
        // "2,000" is quoted, so its comma is no separator, and neither cell shows which mark is
        // the decimal one. The regional setting then reads -1.5 and 2000, as it does in a QIF
        // file.
        QTest::newRow("regional mark when no cell shows one")
            << QByteArray("1/2/24,A,-1.500\n1/3/24,B,\"2,000\"\n") << one
            << "trn @1 acct=-1 date=1/2/24/0 amt=-1.5 payee=A cat=| xfer= memo= ref=\n"
               "trn @2 acct=-1 date=1/3/24/0 amt=2000 payee=B cat=| xfer= memo= ref=";
        // The first cell fixes the comma, and "-7.25" does not read with it. The message quotes
        // the cell that decided and its line, so the user can see which of the two is the odd one.
        QTest::newRow("a cell against the file's mark")
            << QByteArray("1/2/24;A;12,50\n1/3/24;B;-7.25\n") << csv(";", 0, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @1 acct=-1 date=1/2/24/0 amt=12.5 payee=A cat=| xfer= memo= ref=\n"
               "error @2 \"-7.25\" in column 3 does not read with the decimal mark \",\" of the file's other amounts "
               "(line 1: \"12,50\").";
        // A file that gives no row says what was read and what was missing.
        QTest::newRow("one column") << QByteArray("Shop\nCafe\nRent\n") << one
                                    << "none: 3 lines read; none has a date and an amount in the chosen columns";
        // One line is told in the singular. The line has a date and a payee, but the amount cell
        // is blank.
        QTest::newRow("one line, no amount") << QByteArray("1/2/24,A,\n") << one
                                             << "none: 1 line read; it has no date and amount in the chosen columns";
        // The header alone was there and was skipped as asked. The message gives the number of
        // skipped lines, because a number set too high looks just like this.
        QTest::newRow("nothing after the skipped lines")
            << QByteArray("Date,Payee,Amount\n") << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "none: the file has no lines after the 1 skipped";
        // The options play no part when there is nothing to read, and the wording is that of the
        // other readers.
        QTest::newRow("empty") << QByteArray() << one << "none: the file is empty";
        QTest::newRow("map without columns") << QByteArray("1/2/24,A,-5\n") << csv(",", 0, "")
                                             << "error @0 The column map \"\" names no date, payee, income or expense column.";
        // An amount with digit grouping written without quotes in a comma
        // file falls apart at its grouping: the line has a field more than
        // the header, and is refused by its line rather than read as -1.
        const CsvOptions header = csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        // The places are filled in this order: line, column, the two pieces, the two joined, the
        // fields of the line, the columns of the file. Each arg takes the lowest number left, so
        // the calls in the rows have to keep to it. The call with three texts puts them in at
        // once, so nothing inside them is taken for a place.
        const QString cut = "error @%1 The amount in column %2 seems cut at its thousands separator: \"%3\" and \"%4\" "
                            "after it read as \"%5\", and the line has %6 fields where the file has %7 columns. Are the "
                            "amount's double quotes missing?";
        // "-1,234.56" falls into "-1" and "234.56", and the line has 4 fields under 3 columns.
        // Read as it stands, a rent of 1234.56 would be booked as 1. The row before it is whole
        // and stays.
        QTest::newRow("an amount cut at its thousands separator")
            << QByteArray("Date,Payee,Amount\r\n01/03/2024,Shop,-5.00\r\n02/03/2024,Rent,-1,234.56\r\n") << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-5 payee=Shop cat=| xfer= memo= ref=\n"
                   + cut.arg(3).arg(3).arg("-1", "234.56", "-1,234.56").arg(4).arg(3);
        // The bracket opens in one piece and closes in the next. Neither is a number by itself,
        // but joined they are.
        QTest::newRow("cut in parentheses")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Rent,(1,234.00)\n") << header
            << cut.arg(2).arg(3).arg("(1", "234.00)", "(1,234.00)").arg(4).arg(3);
        // Without decimals the second piece is just three digits and a minus. The sign at its end
        // belongs to the whole amount.
        QTest::newRow("cut before a trailing minus, no decimals")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Rent,1,234-\n") << header
            << cut.arg(2).arg(3).arg("1", "234-", "1,234-").arg(4).arg(3);
        // The amount is in three pieces and the line has 5 fields. The message joins the first two
        // and stops there, which is enough to show the user where the quotes are missing.
        QTest::newRow("cut twice")
            << QByteArray("Date,Payee,Amount\n02/03/2024,House,-1,234,567.00\n") << header
            << cut.arg(2).arg(3).arg("-1", "234", "-1,234").arg(5).arg(3);
        // The credit is cut, and its second half lands in the debit column. Read by the map it
        // would be income 1 less expense 250.00, a deposit turned into a payment. The five fields
        // are date, payee, the two pieces and the empty debit.
        QTest::newRow("an income cut in a file of two amount columns")
            << QByteArray("Date,Payee,Credit,Debit\n01/02/2024,Payroll,1,250.00,\n") << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:4")
            << cut.arg(2).arg(3).arg("1", "250.00", "1,250.00").arg(5).arg(4);
        // The cut is in the last column, so the second piece lies beyond the header. The message
        // names column 4, where the amount begins.
        QTest::newRow("an expense cut in a file of two amount columns")
            << QByteArray("Date,Payee,Credit,Debit\n01/02/2024,Rent,,1,250.00\n") << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:4")
            << cut.arg(2).arg(4).arg("1", "250.00", "1,250.00").arg(5).arg(4);
        // The header is the last skipped line of two fields or more, not a
        // title line before it.
        QTest::newRow("cut under a title line with commas")
            << QByteArray("Statement,1 Jan 2024,to,31 Jan 2024\nDate,Payee,Amount\n02/03/2024,Rent,-1,234.56\n")
            << csv(",", 2, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << cut.arg(3).arg(3).arg("-1", "234.56", "-1,234.56").arg(4).arg(3);
        // "-5,840" may be an amount cut at its grouping or -5 and a number
        // after it; a header of three columns leaves it in doubt.
        QTest::newRow("an integer and three digits after it under a three-column header")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Shop,-5,840\n") << header
            << cut.arg(2).arg(3).arg("-5", "840", "-5,840").arg(4).arg(3);
        // Amounts cut at their decimal mark, and lines that only the file's
        // other lines show to be too wide.
        const QString cutAt = "error @%1 The amount in column %2 seems cut at its %3: \"%4\" and \"%5\" after it read "
                              "as \"%6\", and the line has %7 fields where %8. Are the amount's double quotes missing?";
        // Two digits after the comma cannot be a group of thousands, so the message calls the mark
        // a decimal comma. Read as written, 11.50 would be booked as 11.
        QTest::newRow("a decimal comma without quotes in a comma file")
            << QByteArray("Date,Payee,Amount\n01/03/2024,Shop,-5.00\n02/03/2024,Cafe,-11,50\n") << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-5 payee=Shop cat=| xfer= memo= ref=\n"
                   + cutAt.arg(3).arg(3).arg("decimal comma", "-11", "50", "-11,50").arg(4).arg("the file has 3 columns");
        // One digit is a decimal too, and the brackets again stand in different pieces.
        QTest::newRow("a decimal comma with one decimal, in parentheses")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Cafe,(11,5)\n") << header
            << cutAt.arg(2).arg(3).arg("decimal comma", "(11", "5)", "(11,5)").arg(4).arg("the file has 3 columns");
        // The first piece has a point that groups its digits, and the comma after it was the
        // decimal mark. "-1.234" would read as a number by itself, about a thousandth of the real
        // amount.
        QTest::newRow("points grouping, cut at the decimal comma")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Rent,-1.234,56\n") << header
            << cutAt.arg(2).arg(3).arg("decimal comma", "-1.234", "56", "-1.234,56").arg(4).arg("the file has 3 columns");
        // Any separator that can be a mark of a number may cut an amount, not just the comma. In
        // this file it is the point, and the message changes its wording to match.
        QTest::newRow("a decimal point in a file separated by points")
            << QByteArray("Date.Payee.Amount\n02/03/2024.Cafe.-11.50\n") << csv(".", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << cutAt.arg(2).arg(3).arg("decimal point", "-11", "50", "-11.50").arg(4).arg("the file has 3 columns");
        QTest::newRow("cut in a file without a header")
            << QByteArray("01/03/2024,Shop,-5.00\n02/03/2024,Rent,-1,234.56\n03/03/2024,Payroll,2500.00\n") << one
            << "trn @1 acct=-1 date=01/03/2024/0 amt=-5 payee=Shop cat=| xfer= memo= ref=\n"
                   + cutAt.arg(2).arg(3).arg("thousands separator", "-1", "234.56", "-1,234.56").arg(4).arg(
                       "the file's other lines have 3");
        // The skipped title has one field and does not count as a header, so the message refers to
        // the other lines and not to columns. It is again a later line that gives the width.
        QTest::newRow("a decimal comma cut in a file without a header, under a title")
            << QByteArray("Statement for March\n02/03/2024,Cafe,-11,50\n03/03/2024,Shop,-2.00\n")
            << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << cutAt.arg(2).arg(3).arg("decimal comma", "-11", "50", "-11,50").arg(4).arg("the file's other lines have 3");
        // The header ends with an empty field, which is not counted: three columns, not four.
        // Counted as four, the cut line would seem to have the right width and be read as -1.
        QTest::newRow("cut under a header that ends with a comma")
            << QByteArray("Date,Payee,Amount,\n01/03/2024,Shop,-5.00\n02/03/2024,Rent,-1,234.56\n") << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-5 payee=Shop cat=| xfer= memo= ref=\n"
                   + cutAt.arg(3).arg(3).arg("thousands separator", "-1", "234.56", "-1,234.56").arg(4).arg(
                       "the file has 3 columns");
        // Cut amounts still found on lines whose empty fields at the end no
        // longer count.
        QTest::newRow("a decimal comma cut on a line ending with an empty field")
            << QByteArray("Date,Payee,Amount,\n01/03/2024,Shop,-5.00,\n02/03/2024,Cafe,-11,50,\n") << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-5 payee=Shop cat=| xfer= memo= ref=\n"
                   + cutAt.arg(3).arg(3).arg("decimal comma", "-11", "50", "-11,50").arg(4).arg("the file has 3 columns");
        // A separator inside a payee written without quotes moves the
        // amount a column to the right: the cheque number would be read as
        // the amount.
        const QString moved = "error @%1 The amount seems moved by a separator inside an earlier field: column %2 holds "
                              "\"%3\", column %4 the amount \"%5\", and the line has %6 fields where %7. Are the double "
                              "quotes of a field with \"%8\" in it missing?";
        QTest::newRow("a comma in a payee without quotes")
            << QByteArray("Date,Description,Amount\n01/03/2024,Grocer,-45.10\n02/03/2024,CHECK,1001,-50.00\n"
                          "03/03/2024,Payroll,2500.00\n")
            << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-45.1 payee=Grocer cat=| xfer= memo= ref=\n"
                   + moved.arg(3).arg(3).arg("1001").arg(4).arg("-50.00").arg(4).arg("the file has 3 columns", ",");
        // No other line can be compared with, so the header alone gives the width. The empty
        // fields at the end of both lines are left out of the count: 4 fields against 3 columns.
        QTest::newRow("a comma in a payee without quotes, the only line")
            << QByteArray("Date,Description,Amount,\n02/03/2024,CHECK,1001,-50,\n") << header
            << moved.arg(2).arg(3).arg("1001").arg(4).arg("-50").arg(4).arg("the file has 3 columns", ",");
        // The whole line has moved by one: the cheque number is in the credit column, the empty
        // credit in the debit column and the debit of 7.90 in column 5. The message gives the
        // places of both numbers.
        QTest::newRow("a comma in a payee without quotes, credit and debit columns")
            << QByteArray("Date,Payee,Credit,Debit\n01/02/2024,Coffee,,12.50\n01/03/2024,STORE,1234,,7.90\n")
            << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:4")
            << "trn @2 acct=-1 date=01/02/2024/0 amt=-12.5 payee=Coffee cat=| xfer= memo= ref=\n"
                   + moved.arg(3).arg(3).arg("1234").arg(5).arg("7.90").arg(5).arg("the file has 4 columns", ",");
        // Each line has a currency code that the header does not name, so the usual width is 4 and
        // not the 3 of the header. The damaged line stands out with 5, and the message refers to
        // the other lines for that reason.
        QTest::newRow("a comma in a payee without quotes, every line with a field more than the header")
            << QByteArray("Date,Description,Amount\n01/03/2024,Grocer,-45.10,EUR\n02/03/2024,CHECK,1001,-50.00,EUR\n"
                          "03/03/2024,Payroll,2500.00,EUR\n")
            << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-45.1 payee=Grocer cat=| xfer= memo= ref=\n"
                   + moved.arg(3).arg(3).arg("1001").arg(4).arg("-50.00").arg(5).arg("the file's other lines have 4", ",");
        // With two lines in the file and no header, the width of the one is the only measure for
        // the other.
        QTest::newRow("a comma in a payee without quotes, no header line")
            << QByteArray("01/03/2024,Grocer,-45.10\n02/03/2024,CHECK,1001,-50.00\n") << one
            << "trn @1 acct=-1 date=01/03/2024/0 amt=-45.1 payee=Grocer cat=| xfer= memo= ref=\n"
                   + moved.arg(2).arg(3).arg("1001").arg(4).arg("-50.00").arg(4).arg("the file's other lines have 3", ",");
        // The rule works with any separator, and the message repeats the one in use. The amount
        // after the moved number has a decimal comma, and the payee's semicolon did the damage.
        QTest::newRow("a semicolon in a payee without quotes")
            << QByteArray("Datum;Empf\xC3\xA4nger;Betrag\n02.03.2024;Kiosk;12;-4,50\n03.03.2024;Miete;-700,00\n")
            << csv(";", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << moved.arg(2).arg(3).arg("12").arg(4).arg("-4,50").arg(4).arg("the file has 3 columns", ";");
    }
    // ImportCSVFile is called once for each row, with the bytes as a whole; the helper that feeds
    // pieces does not fit its signature.
    void csvCases() {
        QFETCH(QByteArray, bytes);
        QFETCH(CsvOptions, options);
        QFETCH(QString, dump);
        compareDump(ImportCSVFile(bytes, options), dump.trimmed());
    }

    // The forms of CSV lines that banks and programs write, with a header
    // line skipped: every rule that refuses damage must let each of them
    // through, with exactly these rows.
    void csvValidForms_data() {
        // Most of these lines come close to a damage of csvCases_data: a field too many, digits
        // after an amount, a separator in a payee. What lets them through is the header, the
        // quotes, the width of the other lines or the form of the digits.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CsvOptions>("options");
        QTest::addColumn<QString>("dump");
        // One header line and three mapped columns. A row that adds a column to its header without
        // mapping it tests what the header alone tells the reader.
        const CsvOptions header = csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        // Follows the payee in the expected lines; rows with a category write this part out.
        const QString rest = " cat=| xfer= memo= ref=";
        // One empty field or three at the end of a line make it wider than the header in form but
        // not in content. The first amount, -1, is whole, and the empty field after it is no piece
        // of it.
        QTest::newRow("trailing empty fields")
            << QByteArray("Date,Payee,Amount\r\n01/03/2024,Shop,-1,\r\n01/04/2024,Cafe,-2.50,,,\r\n") << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-1 payee=Shop" + rest + "\n"
               "trn @3 acct=-1 date=01/04/2024/0 amt=-2.5 payee=Cafe" + rest;
        // A column the header does not name, which the map does: a
        // category of words, or of digits after an amount without decimals.
        QTest::newRow("a category column beyond the header's columns")
            << QByteArray("Date,Payee,Amount\n01/03/2024,Shop,-1,Food:Dining\n01/04/2024,Rent,-5,234\n")
            << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:4,INCOME:3,EXPENSE:3")
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-1 payee=Shop cat=Food|Dining xfer= memo= ref=\n"
               "trn @3 acct=-1 date=01/04/2024/0 amt=-5 payee=Rent cat=234| xfer= memo= ref=";
        // The header names the column after the amount: a balance or a
        // category of digits, beside an amount without decimals.
        QTest::newRow("a balance column after the amount")
            << QByteArray("Date,Payee,Amount,Balance\n02/03/2024,Rent,-1,234.56\n02/04/2024,Shop,-2,232\n") << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-1 payee=Rent" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-2 payee=Shop" + rest;
        QTest::newRow("a category column of digits after the amount")
            << QByteArray("Date,Payee,Amount,Category\n02/03/2024,Rent,-1,234\n")
            << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:4,INCOME:3,EXPENSE:3")
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-1 payee=Rent cat=234| xfer= memo= ref=";
        // A field after the amount that joins it in no digit grouping: a
        // reference of four digits, or three after an amount of four digits
        // or with a decimal point.
        QTest::newRow("a number after the amount that is no digit group")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Rent,-1,2345\n02/04/2024,Shop,-1.5,234\n"
                          "02/05/2024,Cafe,-1250,100\n")
            << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-1 payee=Rent" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-1.5 payee=Shop" + rest + "\n"
               "trn @4 acct=-1 date=02/05/2024/0 amt=-1250 payee=Cafe" + rest;
        // Without a header the line's own fields are the file's columns.
        QTest::newRow("no header line, a balance column")
            << QByteArray("02/03/2024,Rent,-1,234.56\n02/04/2024,Shop,-2,232.56\n")
            << csv(",", 0, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @1 acct=-1 date=02/03/2024/0 amt=-1 payee=Rent" + rest + "\n"
               "trn @2 acct=-1 date=02/04/2024/0 amt=-2 payee=Shop" + rest;
        // The quotes keep the grouping inside the cell, so nothing has to be guessed, and two
        // groups are read like one. The empty fields behind the amounts do not count.
        QTest::newRow("quoted amounts with separators")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Rent,\"-1,234.56\",\n02/04/2024,House,\"1,234,567.00\",,\n") << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-1234.56 payee=Rent" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=1234567 payee=House" + rest;
        // The semicolon is no mark of a number, so the 234 after -12,50 cannot be a piece of it.
        // The name in the second line is written as two literals because the "c" after the hex
        // escape would be read as one more digit of it.
        QTest::newRow("decimal commas in a semicolon file")
            << QByteArray("Datum;Empf\xC3\xA4nger;Betrag\r\n02.03.2024;Miete;-1.234,56;\r\n03.03.2024;B\xC3\xA4" "cker;-12,50;234\r\n")
            << csv(";", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @2 acct=-1 date=02.03.2024/0 amt=-1234.56 payee=Miete" + rest + "\n"
               "trn @3 acct=-1 date=03.03.2024/0 amt=-12.5 payee=B\u00e4cker" + rest;
        // Signs in every place, each followed by a field of three digits.
        QTest::newRow("parentheses, a trailing minus, a plus, a negative zero")
            << QByteArray("Date,Payee,Amount\n02/03/2024,A,(11.00),234\n02/04/2024,B,11.00-,234\n"
                          "02/05/2024,C,+22.00,234\n02/06/2024,D,-0.00,234\n")
            << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-11 payee=A" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-11 payee=B" + rest + "\n"
               "trn @4 acct=-1 date=02/05/2024/0 amt=22 payee=C" + rest + "\n"
               "trn @5 acct=-1 date=02/06/2024/0 amt=0 payee=D" + rest;
        // Credit and debit columns: a credit without decimals beside a
        // debit of three digits.
        QTest::newRow("credit and debit columns")
            << QByteArray("Date,Payee,Credit,Debit\n01/02/2024,Netted,1,250\n01/03/2024,Coffee,,12.50,\n")
            << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:4")
            << "trn @2 acct=-1 date=01/02/2024/0 amt=-249 payee=Netted" + rest + "\n"
               "trn @3 acct=-1 date=01/03/2024/0 amt=-12.5 payee=Coffee" + rest;
        // Quotes show where a field begins and ends: a quoted amount, or a
        // quoted field after it, is never joined to its neighbour.
        QTest::newRow("every field quoted, a reference after an integer amount")
            << QByteArray("\"Date\",\"Payee\",\"Amount\"\r\n\"02/03/2024\",\"Shop\",\"-5\",\"123\"\r\n"
                          "\"02/04/2024\",\"Cafe\",\"-22\",\"456\"\r\n")
            << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-5 payee=Shop" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-22 payee=Cafe" + rest;
        // Under three columns each of these lines has a field too many, and each pair would join
        // to an amount: -1,234 or -7,250 or -11,50. Quotes on one of the two are enough to show
        // that the writer meant two fields, so no line is refused.
        QTest::newRow("a quoted amount, or a quoted field after it")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Rent,\"-1\",234\n02/04/2024,Gym,-7,\"250\"\n"
                          "02/05/2024,Cafe,\"-11\",50\n")
            << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-1 payee=Rent" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-7 payee=Gym" + rest + "\n"
               "trn @4 acct=-1 date=02/05/2024/0 amt=-11 payee=Cafe" + rest;
        // The file is separated by commas and its amounts use them as decimal marks, which works
        // since they are quoted. "-11,50" fixes the mark for the file. The 77 after the quoted
        // "12,5" is a field of its own.
        QTest::newRow("quoted decimal commas in a comma file")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Cafe,\"-11,50\"\n02/04/2024,Rent,\"-1.234,56\",\n"
                          "02/05/2024,Gift,\"12,5\",77\n")
            << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-11.5 payee=Cafe" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-1234.56 payee=Rent" + rest + "\n"
               "trn @4 acct=-1 date=02/05/2024/0 amt=12.5 payee=Gift" + rest;
        // Every line has a field the header does not name, which joins no
        // amount: a currency code, an account number.
        QTest::newRow("every line has the same extra field")
            << QByteArray("Date,Payee,Amount\n01/03/2024,Shop,-5.00,EUR\n01/04/2024,Rent,-1200,EUR\n"
                          "01/05/2024,Cafe,-3.5,EUR\n")
            << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-5 payee=Shop" + rest + "\n"
               "trn @3 acct=-1 date=01/04/2024/0 amt=-1200 payee=Rent" + rest + "\n"
               "trn @4 acct=-1 date=01/05/2024/0 amt=-3.5 payee=Cafe" + rest;
        // Eight digits are no group of thousands and no decimals, so "-5" and the account number
        // do not join. The second amount has its own decimals and could not be the first piece of
        // anything.
        QTest::newRow("every line has the same account number")
            << QByteArray("Date,Payee,Amount\n01/03/2024,Shop,-5,12345678\n01/04/2024,Rent,-1200.00,12345678\n") << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-5 payee=Shop" + rest + "\n"
               "trn @3 acct=-1 date=01/04/2024/0 amt=-1200 payee=Rent" + rest;
        // Without a header, lines as wide as the file's other lines: a
        // numeric currency code after every integer amount, under a title
        // line that is no transaction.
        QTest::newRow("no header line, every line with a currency number")
            << QByteArray("Statement for March\n02/03/2024,Shop,-5,840\n02/04/2024,Cafe,-12,840\n")
            << csv(",", 0, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-5 payee=Shop" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-12 payee=Cafe" + rest;
        // Without a header, a memo or reference on some lines only, that
        // joins no amount.
        QTest::newRow("no header line, a memo on some lines")
            << QByteArray("02/03/2024,Shop,-5.00\n02/04/2024,Cafe,-4.50,Lunch\n02/05/2024,Gym,-20,\n"
                          "02/06/2024,Rent,-700.00,12\n02/07/2024,Bank,-3,1234\n")
            << csv(",", 0, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @1 acct=-1 date=02/03/2024/0 amt=-5 payee=Shop" + rest + "\n"
               "trn @2 acct=-1 date=02/04/2024/0 amt=-4.5 payee=Cafe" + rest + "\n"
               "trn @3 acct=-1 date=02/05/2024/0 amt=-20 payee=Gym" + rest + "\n"
               "trn @4 acct=-1 date=02/06/2024/0 amt=-700 payee=Rent" + rest + "\n"
               "trn @5 acct=-1 date=02/07/2024/0 amt=-3 payee=Bank" + rest;
        // The empty field ends the header as well as the lines. Nothing may be joined to -11.5,
        // and the width is 3 on both sides.
        QTest::newRow("a header and lines that end with a comma")
            << QByteArray("Date,Payee,Amount,\n01/03/2024,Shop,-5.00,\n01/04/2024,Cafe,-11.5,\n") << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-5 payee=Shop" + rest + "\n"
               "trn @3 acct=-1 date=01/04/2024/0 amt=-11.5 payee=Cafe" + rest;
        // Where the separator is no mark of a number, no amount can fall
        // apart at it: integer amounts with a number after them.
        QTest::newRow("decimal commas in a semicolon file, numbers after integer amounts")
            << QByteArray("Datum;Empf\xC3\xA4nger;Betrag\r\n02.03.2024;Miete;-1.234,56\r\n03.03.2024;Kiosk;-11;50\r\n"
                          "04.03.2024;Bank;-5;840\r\n")
            << csv(";", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @2 acct=-1 date=02.03.2024/0 amt=-1234.56 payee=Miete" + rest + "\n"
               "trn @3 acct=-1 date=03.03.2024/0 amt=-11 payee=Kiosk" + rest + "\n"
               "trn @4 acct=-1 date=04.03.2024/0 amt=-5 payee=Bank" + rest;
        // The tab behaves like the semicolon: no amount can fall apart at it. "-11" with 50 after
        // it and "-5" with 840 after it would both be refused in a comma file under this header,
        // and here they are read as they stand.
        QTest::newRow("decimal commas in a tab file")
            << QByteArray("Datum\tEmpf\xC3\xA4nger\tBetrag\r\n02.03.2024\tMiete\t-1.234,56\t\r\n03.03.2024\tB\xC3\xA4"
                          "cker\t-12,50\t234\r\n04.03.2024\tKiosk\t-11\t50\r\n05.03.2024\tBank\t-5\t840\r\n")
            << csv("\t", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @2 acct=-1 date=02.03.2024/0 amt=-1234.56 payee=Miete" + rest + "\n"
               "trn @3 acct=-1 date=03.03.2024/0 amt=-12.5 payee=B\u00e4cker" + rest + "\n"
               "trn @4 acct=-1 date=04.03.2024/0 amt=-11 payee=Kiosk" + rest + "\n"
               "trn @5 acct=-1 date=05.03.2024/0 amt=-5 payee=Bank" + rest;
        // Empty fields at the end of the header, of every line, or of some
        // lines only count as no fields: a whole amount before a balance or
        // a code the header names is read as written.
        QTest::newRow("a header and every line ending with an empty field, a balance column")
            << QByteArray("Date,Payee,Amount,Balance,\n02/03/2024,Rent,-5,840.25,\n02/04/2024,Shop,-2.50,837.75,\n") << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-5 payee=Rent" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-2.5 payee=Shop" + rest;
        // The header names four columns and ends with two empty ones, as the lines do. "-22,12"
        // would look like an amount cut at a decimal comma, but the fourth column is the branch
        // code, so the amount is -22.
        QTest::newRow("a header and lines ending with two empty fields, a branch code")
            << QByteArray("Date,Payee,Amount,Branch,,\r\n02/03/2024,Cafe,-22,12,,\r\n02/04/2024,Shop,-3.10,7,,\r\n") << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-22 payee=Cafe" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-3.1 payee=Shop" + rest;
        // The first and the last row have an empty field more than the header, the one between has
        // not. If that field counted, "-5,840.25" would stand on a line too wide and be refused as
        // a cut amount.
        QTest::newRow("some lines ending with an empty field under a header without one")
            << QByteArray("Date,Payee,Amount,Balance\n02/03/2024,Rent,-5,840.25,\n02/04/2024,Shop,-2.50,837.75\n"
                          "02/05/2024,Gym,-20,817.75,\n")
            << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-5 payee=Rent" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-2.5 payee=Shop" + rest + "\n"
               "trn @4 acct=-1 date=02/05/2024/0 amt=-20 payee=Gym" + rest;
        // The reverse: the header is wider than the lines in form. Its empty fields are dropped
        // before the count, so the lines have just as many fields as it has columns.
        QTest::newRow("only the header ending with empty fields")
            << QByteArray("Date,Payee,Amount,Branch,,\n02/03/2024,Cafe,-22,12\n02/04/2024,Shop,-3.10,7\n") << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-22 payee=Cafe" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=-3.1 payee=Shop" + rest;
        // Without a header the lines are measured against each other. All three have four fields
        // once the empty ones at the end are dropped, so the second number is a column of the
        // file. Counted with them, the first and third would seem wider than the second, and
        // "-5,840" would be refused.
        QTest::newRow("no header line, some lines ending with an empty field")
            << QByteArray("02/03/2024,Shop,-5,840,\n02/04/2024,Cafe,-12.00,828\n02/05/2024,Gym,-22,12,\n")
            << csv(",", 0, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @1 acct=-1 date=02/03/2024/0 amt=-5 payee=Shop" + rest + "\n"
               "trn @2 acct=-1 date=02/04/2024/0 amt=-12 payee=Cafe" + rest + "\n"
               "trn @3 acct=-1 date=02/05/2024/0 amt=-22 payee=Gym" + rest;
        // A credit and a debit column, each line ending with an empty field
        // as the header does.
        QTest::newRow("credit and debit columns, header and lines ending with an empty field")
            << QByteArray("Date,Payee,Credit,Debit,\n01/02/2024,Netted,1,250,\n01/03/2024,Coffee,,12.50,\n")
            << csv(",", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:4")
            << "trn @2 acct=-1 date=01/02/2024/0 amt=-249 payee=Netted" + rest + "\n"
               "trn @3 acct=-1 date=01/03/2024/0 amt=-12.5 payee=Coffee" + rest;
        // Quoted payees with the separator in them, beside whole amounts and
        // decimal commas: the quotes keep each field whole.
        QTest::newRow("quoted payees with commas, cheque numbers among them")
            << QByteArray("Date,Description,Amount\n02/03/2024,\"CHECK,1001\",\"-50,00\"\n02/04/2024,\"Smith, John\",1200\n"
                          "02/05/2024,\"M\xC3\xBCller, Hans\",\"-11,50\"\n")
            << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-50 payee=CHECK,1001" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=1200 payee=Smith, John" + rest + "\n"
               "trn @4 acct=-1 date=02/05/2024/0 amt=-11.5 payee=M\u00fcller, Hans" + rest;
        // A payee that is a cheque number, whole amounts with a reference
        // after them on some lines, and amounts written as such on the rest.
        QTest::newRow("whole amounts, a reference after a written amount on one line")
            << QByteArray("Date,Description,Amount\n02/03/2024,1001,-50.00\n02/04/2024,Payroll,2500\n"
                          "02/05/2024,Shop,-12.00,4711\n")
            << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-50 payee=1001" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=2500 payee=Payroll" + rest + "\n"
               "trn @4 acct=-1 date=02/05/2024/0 amt=-12 payee=Shop" + rest;
        // A writer whose header lacks its last column: every line has a
        // balance more, whole amounts among them; read by the header's
        // columns.
        QTest::newRow("every line one wider than the header, whole amounts")
            << QByteArray("Date,Payee,Amount\n01/03/2024,Grocer,-45.10,1280.00\n02/03/2024,Payroll,2500,3780.00\n"
                          "03/03/2024,CHECK 1001,-50.00,3730.00\n")
            << header
            << "trn @2 acct=-1 date=01/03/2024/0 amt=-45.1 payee=Grocer" + rest + "\n"
               "trn @3 acct=-1 date=02/03/2024/0 amt=2500 payee=Payroll" + rest + "\n"
               "trn @4 acct=-1 date=03/03/2024/0 amt=-50 payee=CHECK 1001" + rest;
        // Semicolons: a payee whose semicolon is quoted, a header and lines
        // ending with a semicolon, a whole amount before a code.
        QTest::newRow("semicolon file, quoted payee, lines ending with the separator")
            << QByteArray("Datum;Empf\xC3\xA4nger;Betrag;\r\n02.03.2024;\"Kiosk; Ecke\";-11;50;\r\n"
                          "03.03.2024;Miete;-1.234,56;\r\n")
            << csv(";", 1, "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3")
            << "trn @2 acct=-1 date=02.03.2024/0 amt=-11 payee=Kiosk; Ecke" + rest + "\n"
               "trn @3 acct=-1 date=03.03.2024/0 amt=-1234.56 payee=Miete" + rest;
        // Blank lines between the rows, and a last line without its line
        // end that ends with an empty field.
        QTest::newRow("blank lines, a last line without a line end")
            << QByteArray("Date,Payee,Amount,Balance\r\n\r\n02/03/2024,Rent,-5,840.25\r\n\r\n02/04/2024,Cafe,-22,818.25,")
            << header
            << "trn @3 acct=-1 date=02/03/2024/0 amt=-5 payee=Rent" + rest + "\n"
               "trn @5 acct=-1 date=02/04/2024/0 amt=-22 payee=Cafe" + rest;
        // A whole amount with a whole number after it on one line only: a
        // reference, or a cheque number whose comma lost its quotes, then a
        // whole amount? It cannot be told: the line is read as written and
        // named.
        QTest::newRow("a whole amount and a whole number after it on one line only")
            << QByteArray("Date,Payee,Amount\n02/03/2024,Shop,-5.00\n02/04/2024,CHECK,1001,4711\n") << header
            << "trn @2 acct=-1 date=02/03/2024/0 amt=-5 payee=Shop" + rest + "\n"
               "trn @3 acct=-1 date=02/04/2024/0 amt=1001 payee=CHECK" + rest + "\n"
               "passed @3 lines wider than the file's others, read as written (is a separator inside a payee without its "
               "double quotes?)";
    }
    // Runs like csvCases, with the expected rows and nothing told as an error. A row that fails
    // here after a change to the damage rules means that a sound file is being turned away.
    void csvValidForms() {
        QFETCH(QByteArray, bytes);
        QFETCH(CsvOptions, options);
        QFETCH(QString, dump);
        // Compared with the rows, their lines and any note together, so a "passed" line that a row
        // does not expect fails it even when the amounts are right.
        compareDump(ImportCSVFile(bytes, options), dump.trimmed());
    }
};

// The process started in benchmarkFilesReadBack works with an application object, which this macro
// makes without needing a display. The .moc file below has to be included because the class with
// its slots is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStatementReaders)
#include "test_statementreaders.moc"
