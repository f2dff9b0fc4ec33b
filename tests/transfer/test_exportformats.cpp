// The export writers on their own: list texts and workbooks written to real
// files and read back (the .xlsx unzipped), statement texts of given rows,
// and writes that fail over an existing file.
#include <QtTest>

#include <unistd.h>
#include <zip.h>

#include "platform/Locale.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"
#include "transfer/ExportFormats.h"
#include "transfer/Statement.h"

using namespace cv;

// Lets QTest::addColumn and QFETCH carry an ExportList in a data table. The macro must stand at
// global scope, ahead of the first use of the type there.
Q_DECLARE_METATYPE(cv::ExportList)

namespace {

// Date and Amount are exported and Payee is hidden unless secondShown is true. The list comes
// without rows, so each test adds its own.
ExportList threeColumns(bool secondShown = false) {
    ExportList list;
    list.columns = {{QStringLiteral("Date"), true}, {QStringLiteral("Payee"), secondShown},
                    {QStringLiteral("Amount"), true}};
    return list;
}

// One member of a zip file.
QByteArray zipMember(const QString& path, const char* name) {
    int err = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    // An archive that cannot be opened gives empty bytes, as does a member that is not there, so
    // the caller's contains() checks fail instead of crashing.
    if (!archive) return QByteArray();
    QByteArray out;
    if (zip_file_t* f = zip_fopen(archive, name, 0)) {
        char buf[65536];
        // zip_fread gives 0 at the end and -1 on an error; both end the loop, and the bytes read
        // so far are returned.
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(archive);
    return out;
}

// The XML of cell `ref` ("B2") in the sheet, or empty.
QString cellXml(const QString& sheet, const QString& ref) {
    // The closing quote after the reference keeps A1 from matching A10. The first choice takes a
    // self-closed cell, the second runs lazily to the nearest end tag, so the match never spills
    // into the next cell.
    const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*?(/>|>.*?</c>)").arg(ref));
    return re.match(sheet).captured(0);
}

} // namespace

// Qt Test runs the slots one by one, and a slot with a _data partner once per row of its table.
// The folder dir lives through all of them, so tests that share it use different file names, and
// csvText simply overwrites its file on each row.
class TestExportFormats : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Runs before every test and data row, so dates are day first and decimals use a point unless
    // a test sets another locale. cleanup() runs after a failed test too, so a changed locale does
    // not leak into the next one.
    void init() { setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void cleanup() { clearTestLocale(); }

    void csvText_data() {
        QTest::addColumn<ExportList>("list");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QByteArray>("expected");
        ExportList hidden = threeColumns();
        // The hidden Payee goes together with its separator, leaving two fields per line. The last
        // cell 1;5 stays one field because it is quoted.
        hidden.rows = {{"31/01/2024", "Grocer", "-12.50"}, {"01/02/2024", "Say \"hi\"", "1;5"}};
        QTest::newRow("column 2 hidden, ';' kept inside quotes")
            << hidden << ";" << QByteArray("\"31/01/2024\";\"-12.50\"\n\"01/02/2024\";\"1;5\"\n");
        ExportList quotes = threeColumns(true);
        quotes.rows = {{"a", "Market \"Hall\"", "b,c"}};
        QTest::newRow("quotes doubled") << quotes << "," << QByteArray("\"a\",\"Market \"\"Hall\"\"\",\"b,c\"\n");
        ExportList firstHidden = threeColumns(true);
        firstHidden.columns[0].exported = false;
        firstHidden.rows = {{"x", "y", "z"}};
        // A hidden first column still leaves its separator, so the line starts with a comma,
        // whereas the hidden second column in the first case leaves none.
        QTest::newRow("first column hidden") << firstHidden << "," << QByteArray(",\"y\",\"z\"\n");
        ExportList shortRow = threeColumns(true);
        shortRow.rows = {{"only"}, {"é€"}};
        // A row of one cell is not padded to three, so no separators follow it. The second row
        // shows Windows-1252 bytes: é becomes E9 and € becomes 80.
        QTest::newRow("short rows, ANSI bytes") << shortRow << "," << QByteArray("\"only\"\n\"\xE9\x80\"\n");
        ExportList none = threeColumns();
        for (auto& c : none.columns) c.exported = false;
        none.rows = {{"x", "y", "z"}};
        // With nothing to export the row gives no bytes at all, not even a blank line.
        QTest::newRow("every column hidden") << none << "," << QByteArray();
        // The column names are not written to the text, so a list without rows gives an empty
        // file.
        QTest::newRow("no rows") << threeColumns() << "," << QByteArray();
    }
    void csvText() {
        QFETCH(ExportList, list);
        QFETCH(QString, separator);
        QFETCH(QByteArray, expected);
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        QString error;
        QVERIFY(writeExportFile(path, csvListText(list, separator), &error));
        QCOMPARE(cvtest::fileBytes(path), expected);
    }

    void workbookReadsBack() {
        ExportList list;
        list.columns = {{"Date", true}, {"Payee", false}, {"Amount", true}, {"Memo", true}};
        // Each cell tries one rule: a date, a negative number, a grouped number, text that looks
        // like a formula, text that looks like markup, and a number followed by a word. The last
        // row has three cells for four columns.
        list.rows = {{"31/01/2024", "Grocer", "-12.50", "=1+1"},
                     {"Total", "hidden", "1,234.56", "2024"},
                     {"<b>&amp;</b>", "", "12 apples"}};
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QString error;
        QVERIFY2(writeExcelWorkbook(path, list, &error), qPrintable(error));
        const QString sheet = QString::fromUtf8(zipMember(path, "xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains(QLatin1String("<sheetData>")));
        // Header row of the exported columns; the hidden column stays empty.
        QVERIFY(cellXml(sheet, "A1").contains(QLatin1String(">Date<")));
        QVERIFY(cellXml(sheet, "D1").contains(QLatin1String(">Memo<")));
        // Columns keep their letters when one is hidden: Amount stays in C instead of moving to B,
        // and no row may hold a B cell.
        QVERIFY(!sheet.contains(QLatin1String("r=\"B")));
        // A date text in the long form, numbers as numbers, the rest as text.
        QVERIFY(cellXml(sheet, "A2").contains(QLatin1String("<t>31 January 2024</t>")));
        // The value is stored, not its spelling: -12.50 loses its last zero, and 1,234.56 below
        // loses its grouping comma.
        QVERIFY(cellXml(sheet, "C2").contains(QLatin1String("<v>-12.5</v>")));
        QVERIFY(cellXml(sheet, "C3").contains(QLatin1String("<v>1234.56</v>")));
        QVERIFY(cellXml(sheet, "D3").contains(QLatin1String("<v>2024</v>")));
        // Text that starts with an equals sign must stay text; the next check makes sure that no
        // formula element exists anywhere in the sheet.
        QVERIFY(cellXml(sheet, "D2").contains(QLatin1String("<t>=1+1</t>")));
        QVERIFY(!sheet.contains(QLatin1String("<f>")));
        QVERIFY(cellXml(sheet, "A3").contains(QLatin1String("<t>Total</t>")));
        // The cell's own text already holds an escaped ampersand, so its & is escaped once more.
        // Opening the workbook then shows the text exactly as it was given.
        QVERIFY(cellXml(sheet, "A4").contains(QLatin1String("&lt;b&gt;&amp;amp;&lt;/b&gt;")));
        QVERIFY(cellXml(sheet, "C4").contains(QLatin1String("<t>12 apples</t>")));
        // Nothing of the temporary file is left beside the workbook.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("book")),
                 QStringList{QStringLiteral("book.xlsx")});
    }

    void emptyWorkbookHasTheHeaderOnly() {
        const QString path = dir.filePath(QStringLiteral("empty.xlsx"));
        QString error;
        QVERIFY(writeExcelWorkbook(path, threeColumns(), &error));
        const QString sheet = QString::fromUtf8(zipMember(path, "xl/worksheets/sheet1.xml"));
        QVERIFY(cellXml(sheet, "C1").contains(QLatin1String(">Amount<")));
        // The header is row 1, so a cell A2 would mean that a row was made out of nothing.
        QVERIFY(!sheet.contains(QLatin1String("r=\"A2\"")));
    }

    void decimalCommaNumbers() {
        // Replaces the locale init() has just set, for this test only.
        setTestLocale(QLocale(QLocale::German, QLocale::Germany));
        ExportList list;
        list.columns = {{"Betrag", true}, {"Datum", true}};
        // In German the comma is the decimal sign and the point groups digits, so 1.234,56 must
        // become 1234.56; read the English way it would be another number or plain text.
        list.rows = {{"-12,5", "31.01.2024"}, {"1.234,56", "-12.5"}};
        const QString path = dir.filePath(QStringLiteral("de.xlsx"));
        QString error;
        QVERIFY(writeExcelWorkbook(path, list, &error));
        const QString sheet = QString::fromUtf8(zipMember(path, "xl/worksheets/sheet1.xml"));
        QVERIFY(cellXml(sheet, "A2").contains(QLatin1String("<v>-12.5</v>")));
        QVERIFY(cellXml(sheet, "A3").contains(QLatin1String("<v>1234.56</v>")));
        // The month name follows the locale as well: Januar, not January.
        QVERIFY(cellXml(sheet, "B2").contains(QLatin1String("<t>31 Januar 2024</t>")));
    }

    // A write that fails leaves the old file's bytes and says why.
    void failedWritesKeepTheOldFile_data() {
        QTest::addColumn<bool>("workbook");
        QTest::newRow("text") << false;
        QTest::newRow("workbook") << true;
    }
    void failedWritesKeepTheOldFile() {
        QFETCH(bool, workbook);
        const QString path = dir.filePath(workbook ? QStringLiteral("old.xlsx") : QStringLiteral("old.csv"));
        const QByteArray old("old bytes\n");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        ExportList list = threeColumns(true);
        // 5000 differing rows take the output past the 4096-byte limit below, for the compressed
        // workbook as well as for the plain text.
        for (int i = 0; i < 5000; ++i) list.rows.append({QString::number(i), QStringLiteral("Payee %1").arg(i), "1.5"});
        QString error;
        bool ok = true;
        {
            // The limit object lives only for the write. The result is kept in ok and checked
            // after the block, where a failing QVERIFY can report and the file can be read back.
            cvtest::FileSizeLimit full(4096);
            ok = workbook ? writeExcelWorkbook(path, list, &error)
                          : writeExportFile(path, csvListText(list, QStringLiteral(",")), &error);
        }
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(cvtest::fileBytes(path), old);
        // No temporary file is left beside it.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")).isEmpty());
    }

    // The writers do not make missing folders, unlike cvtest::writeFile.
    void missingFolderFails() {
        QString error;
        QVERIFY(!writeExportFile(dir.filePath(QStringLiteral("no/such/list.csv")), "x", &error));
        QVERIFY(!error.isEmpty());
        // Without this the second check could pass on the text left by the first failure.
        error.clear();
        QVERIFY(!writeExcelWorkbook(dir.filePath(QStringLiteral("no/such/book.xlsx")), threeColumns(), &error));
        QVERIFY(!error.isEmpty());
    }

    // Failures root meets too: a file where the folder should be, and a
    // full disk (a file-size limit). The old file stays as it was.
    void unwritableTargetsFail() {
        // This local folder hides the member of the same name, so the listing at the end can name
        // its whole content.
        QTemporaryDir dir;
        // A plain file used as a folder in a path fails for root too, whom missing write
        // permission would not stop.
        const QString blocker = dir.filePath(QStringLiteral("notafolder"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QString error;
        QVERIFY(!writeExportFile(blocker + QStringLiteral("/x.csv"), "new", &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!writeExcelWorkbook(blocker + QStringLiteral("/x.xlsx"), threeColumns(), &error));

        const QString path = dir.filePath(QStringLiteral("kept.csv"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        {
            const cvtest::FileSizeLimit full{4096};
            QVERIFY(!writeExportFile(path, QByteArray(100000, 'n'), &error));
        }
        // The message has to name the cause, so a failure for some other reason does not satisfy
        // the test.
        QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
        QCOMPARE(cvtest::fileBytes(path), QByteArray("kept"));
        // entryList sorts by name, hence kept.csv before notafolder. An exact match shows that
        // neither write left a partial or temporary file. The extra parentheses keep the comma
        // inside the braces from splitting the macro's arguments.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"kept.csv", "notafolder"}));
    }

    void emptyStatements() {
        QCOMPARE(qifStatementText({}), QByteArray("!Type:Oth L\n"));
        const QByteArray ofx = ofxStatementText({}, {}, QDate(2024, 1, 31));
        const QList<QByteArray> lines = ofx.split('\n');
        // 37 head lines, then the tail directly; no line feed after </OFX>.
        QCOMPARE(lines.size(), 37 + 9);
        // With no bank and no account given, the statement's date stands in for both numbers.
        QCOMPARE(lines[30], QByteArray("<BANKID>20240131</BANKID>"));
        QCOMPARE(lines[31], QByteArray("<ACCTID>20240131</ACCTID>"));
        QCOMPARE(lines[36], QByteArray("<DTEND>20240131120000[0:GMT]</DTEND>"));
        QCOMPARE(lines[37], QByteArray("</BANKTRANLIST>"));
        QCOMPARE(lines[39], QByteArray("<BALAMT>0</BALAMT>"));
        QVERIFY(ofx.endsWith("</BANKMSGSRSV1>\n</OFX>"));
    }

    void ofxNamesAreEscapedAndNullAmountsLeftOut() {
        ExportStatementRow r;
        r.transactionId = 42;
        r.date = QDate(2024, 3, 5);
        r.payee = QStringLiteral("Marks & Spencer <M&S>");
        ExportStatementRow paid = r;
        // The copy is taken while r still has no amount, so the two rows differ only in their id
        // and in whether an amount is set.
        paid.transactionId = 43;
        paid.amount = -2.5;
        // The bank number is a single blank, which counts as missing: the date 20240306 replaces
        // it, while the account number 1234 is kept.
        const QByteArray ofx = ofxStatementText({QStringLiteral(" "), QStringLiteral("1234"), QStringLiteral("GBP")},
                                                {r, paid}, QDate(2024, 3, 6));
        QVERIFY(ofx.contains("<NAME>Marks &amp; Spencer &lt;M&amp;S&gt;</NAME>"));
        QVERIFY(ofx.contains("<BANKID>20240306</BANKID>\n<ACCTID>1234</ACCTID>"));
        // The id directly follows the date, which shows that a null amount drops its whole line
        // instead of writing 0.
        QVERIFY(ofx.contains("<DTPOSTED>20240305000000</DTPOSTED>\n<FITID>42</FITID>"));
        QVERIFY(ofx.contains("<TRNAMT>-2.5</TRNAMT>\n<FITID>43</FITID>"));
        // The row without an amount adds nothing, so the balance is that of the other row.
        QVERIFY(ofx.contains("<BALAMT>-2.5</BALAMT>"));
    }

    // Amounts and the balance carry the currency's decimals, never the
    // noise of a floating-point sum.
    void ofxAmountsAsMoney_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QByteArray>("firstAmount");
        QTest::addColumn<QByteArray>("balance");
        QTest::newRow("sum with noise") << "USD" << QList<double>{7535704.27, 0.1} << QByteArray("7535704.27")
                                        << QByteArray("7535704.37");
        // 12.499999999999 rounds to 12.50 and is written without the trailing zero. The sum,
        // 12.495999999999, rounds to the same figure.
        QTest::newRow("stored noise") << "GBP" << QList<double>{12.499999999999, -0.004} << QByteArray("12.5")
                                      << QByteArray("12.5");
        // Whole yen only: 1500.4 becomes 1500, and the sum 1520.4 becomes 1520.
        QTest::newRow("yen has no decimals") << "JPY" << QList<double>{1500.4, 20} << QByteArray("1500")
                                             << QByteArray("1520");
    }
    void ofxAmountsAsMoney() {
        QFETCH(QString, currency);
        QFETCH(QList<double>, amounts);
        QFETCH(QByteArray, firstAmount);
        QFETCH(QByteArray, balance);
        QList<ExportStatementRow> rows;
        for (double a : amounts) {
            ExportStatementRow r;
            // The size is read before the row is added, so ids run from 1 and the first amount
            // belongs to FITID 1.
            r.transactionId = int(rows.size()) + 1;
            r.date = QDate(2024, 3, 5);
            r.amount = a;
            rows << r;
        }
        const QByteArray ofx = ofxStatementText({"1", "2", currency}, rows, QDate(2024, 3, 6));
        // Matching the amount together with the id that follows ties it to the first row; the
        // amount alone could be found in another one.
        QVERIFY2(ofx.contains("<TRNAMT>" + firstAmount + "</TRNAMT>\n<FITID>1</FITID>"), ofx.constData());
        QVERIFY2(ofx.contains("<BALAMT>" + balance + "</BALAMT>"), ofx.constData());
    }

    // A statement whose first letter beyond ASCII comes late (after rows
    // already written) is written whole in Windows-1252, every row in it,
    // as QIF and as OFX.
    void aLateAccentedLetterKeepsEveryRow() {
        QList<ExportStatementRow> rows;
        for (int i = 1; i <= 4; ++i) {
            ExportStatementRow r;
            r.transactionId = i;
            r.date = QDate(2024, 3, i);
            r.amount = -double(i);
            // Only the fourth row leaves ASCII, so three rows come before the letter that decides
            // the encoding.
            r.payee = i == 4 ? QStringLiteral("Caf\u00e9 & Bar") : QStringLiteral("Shop %1").arg(i);
            rows << r;
        }
        const QByteArray qif = qifStatementText(rows);
        for (int i = 1; i <= 3; ++i) QVERIFY(qif.contains("\nPShop " + QByteArray::number(i) + "\n"));
        // QIF keeps the ampersand as it is, while the OFX text below escapes it.
        QVERIFY(qif.contains("\nPCaf\xe9 & Bar\n"));
        // A caret line ends each record, so four of them mean four complete rows.
        QCOMPARE(qif.count("^\n"), 4);
        const QByteArray ofx = ofxStatementText({"1", "2", "EUR"}, rows, QDate(2024, 3, 6));
        QVERIFY(ofx.contains("\nENCODING:USASCII\nCHARSET:1252\n"));
        for (int i = 1; i <= 4; ++i) QVERIFY(ofx.contains("<FITID>" + QByteArray::number(i) + "</FITID>"));
        QVERIFY(ofx.contains("<NAME>Caf\xe9 &amp; Bar</NAME>"));
        QVERIFY(ofx.endsWith("</OFX>"));
        // The same rows without it: plain ASCII, byte for byte the same around it.
        rows[3].payee = QStringLiteral("Cafe & Bar");
        QByteArray plain = ofxStatementText({"1", "2", "EUR"}, rows, QDate(2024, 3, 6));
        // Putting the accented byte back must give the earlier text exactly, which proves that the
        // header and the other rows do not depend on that letter.
        QCOMPARE(plain.replace("Cafe", "Caf\xe9"), ofx);
    }

    // Letters Windows-1252 cannot hold are written as UTF-8, and the
    // project's own readers give every one of them back.
    void everyLetterReadsBack() {
        // Ł and ź are outside Windows-1252 while ó is inside it, so one name mixes both kinds; the
        // Greek word has no letter inside it.
        const QString lodz = QStringLiteral("\u0141\u00f3d\u017a Market");
        const QString greece = QStringLiteral("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1");
        ExportStatementRow r;
        r.transactionId = 7;
        r.date = QDate(2024, 3, 5);
        r.amount = -12.5;
        r.payee = lodz;
        r.description = greece;
        // The colon parts category from subcategory, and the reader must return the two halves
        // separately.
        r.category = greece + QStringLiteral(":Caf\u00e9");

        const QByteArray qif = qifStatementText({r});
        QVERIFY(!qif.contains('?'));
        const Statement fromQif = ImportQIFFile(qif);
        QVERIFY2(fromQif.ok() && fromQif.transactions.size() == 1, qPrintable(fromQif.dump()));
        QCOMPARE(fromQif.transactions[0].payee, lodz);
        QCOMPARE(fromQif.transactions[0].description, greece);
        QCOMPARE(fromQif.transactions[0].category, greece);
        QCOMPARE(fromQif.transactions[0].subCategory, QStringLiteral("Caf\u00e9"));

        const QByteArray ofx = ofxStatementText({"1", "2", "PLN"}, {r}, QDate(2024, 3, 6));
        // The header has to name the encoding of the bytes below it, or a reader would decode them
        // wrongly.
        QVERIFY(ofx.contains("\nENCODING:UTF-8\nCHARSET:NONE\n"));
        QVERIFY(!ofx.contains("USASCII") && !ofx.contains("1252"));
        const Statement fromOfx = ImportOFXFile(ofx);
        QVERIFY2(fromOfx.ok() && fromOfx.transactions.size() == 1, qPrintable(fromOfx.dump()));
        QCOMPARE(fromOfx.transactions[0].payee, lodz);

        ExportList list = threeColumns(true);
        list.rows = {{"05/03/2024", lodz, "-12.50"}, {"06/03/2024", greece, "3.00"}};
        const QByteArray csv = csvListText(list, QStringLiteral(","));
        // A CSV has no header to name its encoding, so the UTF-8 byte order mark does that job.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        CsvOptions options;
        // Columns count from 1. Income and expense both point to column 3 because the list has a
        // single signed amount.
        options.columnMap = QStringLiteral("DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
        const Statement fromCsv = ImportCSVFile(csv, options);
        QVERIFY2(fromCsv.ok() && fromCsv.transactions.size() == 2, qPrintable(fromCsv.dump()));
        QCOMPARE(fromCsv.transactions[0].payee, lodz);
        QCOMPARE(fromCsv.transactions[1].payee, greece);
        QCOMPARE(fromCsv.transactions[1].amount, 3.0);
    }

    // Text that fits Windows-1252 stays in it, byte for byte.
    void windows1252TextStaysSo() {
        ExportStatementRow r;
        r.transactionId = 7;
        r.date = QDate(2024, 3, 5);
        r.amount = -5;
        r.payee = QStringLiteral("Caf\u00e9 \u20ac");
        // The whole record is spelled out: day-first date, amount without decimals, € as byte 80,
        // and an L line even though no category is set.
        QCOMPARE(qifStatementText({r}), QByteArray("!Type:Oth L\nD05/03/2024\nT-5\nPCaf\xE9 \x80\nL\n^\n"));
        const QByteArray ofx = ofxStatementText({"1", "2", "EUR"}, {r}, QDate(2024, 3, 6));
        QVERIFY(ofx.contains("\nENCODING:USASCII\nCHARSET:1252\n"));
        QVERIFY(ofx.contains("<NAME>Caf\xE9 \x80</NAME>"));
    }
};

// Runs on QCoreApplication, so no display is needed. The moc include after it is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestExportFormats)
#include "test_exportformats.moc"
