// File > Export on a real encrypted data file: the QIF and OFX statements
// byte for byte under two locales with the clock fixed, read back through
// the statement readers; the command's choices, questions and status
// conditions with real list views; and failed exports over existing files.
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "store/RegisterFilter.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ExportLedger.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedMessages.h"
#include "support/TestFiles.h"
#include "transfer/Statement.h"
#include "transfer/ui/ExportFiles.h"

using namespace cv;

namespace {

// CV_SOURCE_DIR has to be a string literal macro, because it is joined to the text after it at
// compile time. The path lies in the source tree, so goldens written in update mode change the
// checked-in fixtures directly.
QString golden(const QString& name) {
    return QStringLiteral(CV_SOURCE_DIR "/tests/transfer/fixtures/export/") + name;
}

// Compares with the golden file; CV_UPDATE_GOLDENS=1 writes it instead.
void compareGolden(const QByteArray& actual, const QString& name) {
    // In update mode the golden is written first and then read back, so the comparison below
    // passes whatever the export produced. Such a run proves nothing about the output; the changed
    // fixtures have to be read by a person.
    if (qEnvironmentVariableIsSet("CV_UPDATE_GOLDENS")) cvtest::writeFile(golden(name), actual);
    const QByteArray expected = cvtest::fileBytes(golden(name));
    // Latin-1 gives one character for each byte, so the print cannot fail on bytes that are not
    // valid UTF-8.
    if (actual != expected) qWarning().noquote() << "actual:\n" << QString::fromLatin1(actual);
    // QCOMPARE returns only from this helper when it fails. The test is marked as failed but its
    // caller runs on, so call this last or where going on does no harm.
    QCOMPARE(actual, expected);
}

// "^" ends each QIF record.
int records(const QByteArray& qif) { return int(qif.count("^\n")); }

} // namespace

// Each test, and each row of a data table, runs between init() and cleanup() with its own data
// file, ledger and scripted answers. A test queues the answers first, calls the export, and then
// checks the boxes shown, the status texts and the bytes on disk.
class TestExportFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    // Takes the place of the user: answerFile() queues a name for the file dialog and answer() a
    // button for a message box. It also records what was shown, file dialogs included, so count()
    // covers both.
    std::unique_ptr<cvtest::ScriptedMessages> script;
    // Holds the account ids made by build() in the data file that init() opened. They mean nothing
    // once a test opens another data file.
    cvtest::exportledger::Ledger ledger;
    // Each text handed to the status callback is added here, so an empty list shows that no export
    // reported success.
    QStringList statuses;
    std::function<void(const QString&)> status = [this](const QString& t) { statuses << t; };
    QString folder;

    // A register-like list: Date, Payee (hidden), Amount.
    std::unique_ptr<ListView> makeList() {
        // The item's own text is the first column, and the sub-items are numbered from 1 for the
        // second. Sub-item 1 is therefore the hidden Payee and sub-item 2 the Amount.
        auto list = std::make_unique<ListView>();
        list->addColumn(QStringLiteral("Date"), 1200);
        // Width 0 is what hides the column. The CSV expected in investmentTransactionsTab has only
        // the date cell and the amount cell, so a hidden column must not reach the file.
        list->addColumn(QStringLiteral("Payee"), 0);
        list->addColumn(QStringLiteral("Amount"), 1200);
        ListItem* item = list->addItem(QString(), QStringLiteral("31/01/2024"));
        item->setSubItem(1, QStringLiteral("Grocer"));
        item->setSubItem(2, QStringLiteral("-12.50"));
        return list;
    }

    // Starts from a shown register for the Current account; tests of other panes switch
    // registerShown off and set their own list. The context holds a plain pointer, so the caller's
    // list must outlive the export.
    ExportContext registerContext(ListView* list) {
        ExportContext c;
        c.registerList = list;
        c.registerShown = true;
        c.accountId = ledger.current;
        c.accountName = QStringLiteral("Current");
        c.showStatus = status;
        return c;
    }

private slots:
    // The order matters: the data file must be open before build() fills it, and the folder path
    // comes from the fixture. Tests that list the folder rely on it starting empty.
    void init() {
        fx = std::make_unique<cvtest::DataFileFixture>(false);
        script = std::make_unique<cvtest::ScriptedMessages>();
        ledger = cvtest::exportledger::build();
        // A fixed time and locale keep dates and amounts the same on any machine. The British
        // locale also lets roundTrip read "31/01/2024" with the day first; statementGoldens sets
        // its own locale for each row.
        setFixedNow(QDateTime(QDate(2024, 1, 31), QTime(9, 5, 7)));
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        statuses.clear();
        folder = fx->env().root() + QStringLiteral("/out");
        QDir().mkpath(folder);
    }
    // QtTest calls this even after a failed check, so the fixed clock and test locale do not leak
    // into the next test. The script and the fixture go in the reverse of the order they were
    // made.
    void cleanup() {
        setFixedNow(QDateTime());
        clearTestLocale();
        script.reset();
        fx.reset();
    }

    void statementGoldens_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("file");
        // Each locale gives three rows, with the locale in the golden's name, such as
        // "current.de_DE.ofx". With the empty account below that makes seven goldens.
        for (const char* locale : {"en_GB", "de_DE"}) {
            QTest::newRow(qPrintable(QStringLiteral("current qif ") + locale))
                << locale << "Current" << QStringLiteral("current.%1.qif").arg(locale);
            QTest::newRow(qPrintable(QStringLiteral("current ofx ") + locale))
                << locale << "Current" << QStringLiteral("current.%1.ofx").arg(locale);
            QTest::newRow(qPrintable(QStringLiteral("holiday ofx ") + locale))
                << locale << "Holiday" << QStringLiteral("holiday.%1.ofx").arg(locale);
        }
        QTest::newRow("empty qif") << "en_GB" << "Empty" << "empty.en_GB.qif";
    }
    void statementGoldens() {
        QFETCH(QString, locale);
        QFETCH(QString, account);
        QFETCH(QString, file);
        setTestLocale(QLocale(locale));
        // Any name other than Current or Holiday selects the empty account, so a further account
        // in the table needs its own branch here.
        const int id = account == QLatin1String("Current") ? ledger.current
                       : account == QLatin1String("Holiday") ? ledger.holiday : ledger.empty;
        const QString path = folder + QStringLiteral("/") + file;
        const bool ofx = file.endsWith(QLatin1String(".ofx"));
        // With a default ViewTicks the clause keeps every status: roundTrip gets all five rows of
        // Current with the same text.
        const QString all = store::statusClause(ViewTicks{}) + QLatin1Char(' ');
        QVERIFY(ofx ? ExportOFXFile(id, path, QString(), all, status) : ExportQIFFile(id, path, QString(), all, status));
        QCOMPARE(statuses, QStringList{QStringLiteral("File Export Complete\r\n") + path});
        // Called directly, the export functions ask nothing and show no box on success. The
        // question and the file dialog come from DoExportFiles.
        QCOMPARE(script->count(), 0);
        // The same name serves for the exported file and for its golden, which is why the table
        // holds complete file names.
        compareGolden(cvtest::fileBytes(path), file);
    }

    // Our QIF and OFX read back through the statement readers.
    void roundTrip() {
        const QString all = store::statusClause(ViewTicks{}) + QLatin1Char(' ');
        const QString qifPath = folder + QStringLiteral("/rt.qif"), ofxPath = folder + QStringLiteral("/rt.ofx");
        QVERIFY(ExportQIFFile(ledger.current, qifPath, QString(), all, status));
        QVERIFY(ExportOFXFile(ledger.current, ofxPath, QString(), all, status));
        const Statement qif = ImportQIFFile(cvtest::fileBytes(qifPath));
        const Statement ofx = ImportOFXFile(cvtest::fileBytes(ofxPath));
        QVERIFY2(qif.ok(), qPrintable(qif.dump()));
        QVERIFY2(ofx.ok(), qPrintable(ofx.dump()));

        // What one exported row should be after reading back. The splits are checked for QIF only.
        struct Expected {
            QString date;
            double amount;
            QString payee, category, sub;
            QList<StatementSplit> splits;
        };
        // Newest first, the order in which both files must list them. The split items add up to
        // their parent, -25 and -12.5 making -37.5, and the purchase of 10 at 12.50 is -125.
        const QList<Expected> rows = {
            {"31/01/2024", -12.5, "Grocer", "Food", "Supermarket", {}},
            {"20/01/2024", 2.25, "Grocer", "Food", "Supermarket", {}},
            {"20/01/2024", -37.5, "Market \"Hall\"", "Household", "",
             {{"Food", "Supermarket", "", -25}, {"Household", "", "", -12.5}}},
            {"15/01/2024", 100, "Savings", "Transfer In", "", {}},
            {"10/01/2024", -125, "ABC Holdings", "Buy 10 ABC @ 12.50", "", {}},
        };
        // The sizes are checked before the loop because a failed QCOMPARE leaves the test, which
        // keeps the indexing below in range. The split counts are checked before their loop for
        // the same reason.
        QCOMPARE(qif.transactions.size(), rows.size());
        QCOMPARE(ofx.transactions.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const StatementTransaction& q = qif.transactions[i];
            const StatementTransaction& o = ofx.transactions[i];
            QCOMPARE(q.date, rows[i].date);
            QCOMPARE(q.amount, rows[i].amount);
            QCOMPARE(q.category, rows[i].category);
            QCOMPARE(q.subCategory, rows[i].sub);
            QCOMPARE(q.splits.size(), rows[i].splits.size());
            for (int s = 0; s < q.splits.size(); ++s) {
                QCOMPARE(q.splits[s].category, rows[i].splits[s].category);
                QCOMPARE(q.splits[s].subCategory, rows[i].splits[s].subCategory);
                QCOMPARE(q.splits[s].amount, rows[i].splits[s].amount);
            }
            // OFX carries no categories; its payee is the row's own payee.
            QCOMPARE(QDate::fromString(o.date.left(8), QStringLiteral("yyyyMMdd")), parseShortDate(rows[i].date));
            QCOMPARE(o.amount, rows[i].amount);
            // Row 3 is the transfer, where the formats differ: QIF reads back with the other
            // account, Savings, as its payee, while OFX gives the row's own payee, Transfer.
            if (i != 3) {
                QCOMPARE(q.payee, rows[i].payee);
                QCOMPARE(o.payee, rows[i].payee);
            } else {
                QCOMPARE(q.payee, QStringLiteral("Savings"));
                QCOMPARE(o.payee, QStringLiteral("Transfer"));
            }
        }
    }

    // The categories every data file begins with, through our QIF export
    // and back into a new data file: a row under each, and a split
    // purchase whose items carry two sub-categories of one, land with
    // their dates, amounts, payees, categories and sub-categories, and no
    // category is added. "Education:Tuition/Fees" holds a "/", which in
    // other programs' files begins a class.
    void seedCategoriesRoundTrip() {
        using namespace cvtest::exportledger;
        // The old fixture is destroyed before the new one is built. A plain assignment would
        // construct the second while the first still had its data file open. The ids in the ledger
        // member belong to the file dropped here, so this test makes its own.
        fx.reset();
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        // DataConnection() is asked on each call, so the same lambda reads whichever data file is
        // open, first the source and later the target. Entries look like "Education|Tuition/Fees".
        const auto categories = [] {
            QStringList out;
            auto rs = db::Recordset::open(QStringLiteral("SELECT Category, SubCategory FROM tblCategory ORDER BY CategoryID"),
                                          DataConnection());
            for (; !rs->Eof(); rs->MoveNext())
                out << rs->Fields(0).Value().toString() + QLatin1Char('|') + rs->Fields(1).Value().toString();
            return out;
        };
        // The account's rows, split items marked, in date and amount order.
        const auto rows = [](int accountId) {
            // A split item becomes "2024-09-02 item -1200 Corner Shop Education|Tuition/Fees".
            // Names are compared and not ids, since payees and transactions may be numbered
            // differently in the two files.
            QStringList out;
            // The inner joins drop a row whose payee or category is missing, so a lost link shows
            // up as a shorter list.
            auto rs = db::Recordset::open(
                QStringLiteral("SELECT T.[Date], T.Amount, P.Payee, C.Category, C.SubCategory, T.AllocatedItem FROM "
                               "(tblTransactions T INNER JOIN tblPayees P ON P.PayeeID = T.PayeeID) INNER JOIN "
                               "tblCategory C ON C.CategoryID = T.CategoryID WHERE T.AccountID = %1")
                    .arg(accountId),
                DataConnection());
            for (; !rs->Eof(); rs->MoveNext())
                out << QStringLiteral("%1 %2%3 %4 %5|%6")
                           .arg(rs->Fields(0).Value().toDate().toString(Qt::ISODate),
                                rs->Fields(5).Value().toInt() != 0 ? QStringLiteral("item ") : QString(),
                                QString::number(rs->Fields(1).Value().toDouble(), 'g', 15),
                                rs->Fields(2).Value().toString(), rs->Fields(3).Value().toString(),
                                rs->Fields(4).Value().toString());
            // Sorting makes the result independent of the order rows were stored in. It compares
            // text: ISO dates fall in date order, and within one date the parent "-1450" comes
            // before "item -1200" and "item -250".
            out.sort();
            return out;
        };
        const QStringList seeded = categories();
        QVERIFY(seeded.contains(QStringLiteral("Education|Tuition/Fees")));
        const int everyCategory = account(QStringLiteral("Every Category"), QString(), QString());
        const int shop = payee(QStringLiteral("Corner Shop"));
        auto ids = db::Recordset::open(QStringLiteral("SELECT CategoryID FROM tblCategory ORDER BY CategoryID"), DataConnection());
        QList<int> categoryIds;
        for (; !ids->Eof(); ids->MoveNext()) categoryIds << ids->Fields(0).Value().toInt();
        // Each category gets its own day and amount: 1.25 on 1 January, -2.25 on the 2nd, 3.25 on
        // the 3rd. Two rows that swapped categories on the way would therefore be noticed.
        for (int i = 0; i < categoryIds.size(); ++i)
            row({.account = everyCategory, .date = QDate(2024, 1, 1).addDays(i), .amount = (i % 2 ? -1 : 1) * (i + 1.25),
                 .payee = shop, .category = categoryIds[i]});
        const int education = scalarInt(QStringLiteral("SELECT CategoryID FROM tblCategory WHERE Category = 'Education' "
                                                       "AND SubCategory = ''"));
        const int books = scalarInt(QStringLiteral("SELECT CategoryID FROM tblCategory WHERE SubCategory = 'Books'"));
        const int fees = scalarInt(QStringLiteral("SELECT CategoryID FROM tblCategory WHERE SubCategory = 'Tuition/Fees'"));
        const QDate term(2024, 9, 2);
        // The parent carries the whole purchase, -1450, and the two items, -1200 and -250, point
        // to it through allocatedItem.
        const int parent = row({.account = everyCategory, .date = term, .amount = -1450, .payee = shop, .category = education});
        row({.account = everyCategory, .date = term, .amount = -1200, .payee = shop, .category = fees, .allocatedItem = parent});
        row({.account = everyCategory, .date = term, .amount = -250, .payee = shop, .category = books, .allocatedItem = parent});
        const QStringList written = rows(everyCategory);
        // One row for each category plus the split parent and its two items. This also shows that
        // the joins in rows() lost nothing before the export is judged.
        QCOMPARE(written.size(), categoryIds.size() + 3);

        const QString path = fx->env().root() + QStringLiteral("/every-category.qif");
        QVERIFY(ExportQIFFile(everyCategory, path, QString(), store::statusClause(ViewTicks{}) + QLatin1Char(' '), status));
        // The bytes are read into memory now because the file lies under the root of the fixture
        // that is about to be destroyed.
        const QByteArray qif = cvtest::fileBytes(path);
        // The plain row names its category on an L line and the split item on an S line; both must
        // keep the slash.
        QVERIFY(qif.contains("\nLEducation:Tuition/Fees\n"));
        QVERIFY(qif.contains("\nSEducation:Tuition/Fees\n"));

        fx.reset();
        fx = std::make_unique<cvtest::DataFileFixture>(false);
        // The new file must begin with the same categories in the same order, otherwise the last
        // check could not show that the import added none.
        QCOMPARE(categories(), seeded);
        const int target = account(QStringLiteral("Every Category"), QString(), QString());
        clsCorvanta data;
        QVERIFY(applyStatement(data, ImportQIFFile(qif), {target, 1, false, true}).complete);
        // The script is not reset between the two data files, so a count of one also proves that
        // the export above showed no box.
        QCOMPARE(script->count(), 1);
        QCOMPARE(script->last().text, QStringLiteral("File Import Complete"));
        QCOMPARE(rows(target), written);
        QCOMPARE(categories(), seeded);
    }

    // A transfer whose other side is gone names no account; the row stays.
    void vanishedTransferPartner() {
        // Removes all rows of Savings, and with them the other half of the transfer on 15 January.
        cvtest::exportledger::exec(QStringLiteral("DELETE FROM tblTransactions WHERE AccountID = %1").arg(ledger.savings));
        const QString path = folder + QStringLiteral("/gone.qif");
        QVERIFY(ExportQIFFile(ledger.current, path, QString(), store::statusClause(ViewTicks{}) + ' ', status));
        // The same row reads back with the payee Savings in roundTrip. Here P is empty and the
        // category stands alone on the L line, while the date and amount are still written.
        QVERIFY(cvtest::fileBytes(path).contains("D15/01/2024\nT100\nN\nP\nLTransfer In\n^\n"));
    }

    // The register query tells the user itself when it fails; the export then
    // stops without a second box and leaves the old file alone.
    void registerQueryFailure() {
        const QString path = folder + QStringLiteral("/kept.qif");
        cvtest::writeFile(path, "old bytes");
        // The register query needs this table, so dropping it makes the query fail before anything
        // can be written.
        cvtest::exportledger::exec(QStringLiteral("DROP TABLE tblPayments"));
        QVERIFY(!ExportQIFFile(ledger.current, path, QString(), store::statusClause(ViewTicks{}) + ' ', status));
        QCOMPARE(script->count(), 1);
        QCOMPARE(script->last().title, QStringLiteral("Error Occured"));
        QCOMPARE(cvtest::fileBytes(path), QByteArray("old bytes"));
        QVERIFY(statuses.isEmpty());
    }

    // The status condition of the View ticks, and the register's date range.
    void statusConditionsAndDateRange_data() {
        QTest::addColumn<bool>("u");
        QTest::addColumn<bool>("c");
        QTest::addColumn<bool>("r");
        QTest::addColumn<bool>("ranged");
        QTest::addColumn<int>("expected");
        // Current: investment, transfer and Grocer uncleared; split parent
        // cleared; refund reconciled.
        QTest::newRow("uncleared") << true << false << false << false << 3;
        QTest::newRow("cleared") << false << true << false << false << 1;
        QTest::newRow("reconciled") << false << false << true << false << 1;
        // Ticks add up: three uncleared rows and one cleared make four.
        QTest::newRow("uncleared+cleared") << true << true << false << false << 4;
        QTest::newRow("uncleared+reconciled") << true << false << true << false << 4;
        QTest::newRow("cleared+reconciled") << false << true << true << false << 2;
        QTest::newRow("all") << true << true << true << false << 5;
        // No tick at all means no status condition, so the result is the same five rows as with
        // all ticks.
        QTest::newRow("none") << false << false << false << false << 5;
        // Both ends of the range count: the row of the 15th and the two of the 20th stay, while
        // those of the 10th and the 31st drop out.
        QTest::newRow("all, 15-20 January") << true << true << true << true << 3;
        QTest::newRow("cleared, 15-20 January") << false << true << false << true << 1;
    }
    void statusConditionsAndDateRange() {
        QFETCH(bool, u);
        QFETCH(bool, c);
        QFETCH(bool, r);
        QFETCH(bool, ranged);
        QFETCH(int, expected);
        auto list = makeList();
        ExportContext ctx = registerContext(list.get());
        ctx.ticks = ViewTicks{u, c, r};
        if (ranged) ctx.registerDateClause = store::dateRangeClause(QDate(2024, 1, 15), QDate(2024, 1, 20));
        const QString path = folder + QStringLiteral("/status.qif");
        // The answers are queued before the call, because the dialog and the question both run
        // inside DoExportFiles.
        script->answerFile(path);
        script->answer(vbYes);
        DoExportFiles(ctx);
        QCOMPARE(statuses.size(), 1);
        // A split purchase is one record however many items it has, so the expected numbers count
        // parents and not split items.
        QCOMPARE(records(cvtest::fileBytes(path)), expected);
    }

    // The command's choices and questions, as a table of what the user
    // types and what is then on screen.
    void command_data() {
        QTest::addColumn<QString>("shown");      // register, report, invest, investTrans, none
        QTest::addColumn<QString>("typed");      // the name typed in the dialog
        QTest::addColumn<QStringList>("boxes");  // titles of the boxes shown, in order
        QTest::addColumn<QString>("written");    // the file written, or empty
        QTest::newRow("accounts pane") << "none" << "" << QStringList{"File Export"} << "";
        QTest::newRow("register csv") << "register" << "Reg.csv" << QStringList{"file", "Export from Current To file"} << "Reg.csv";
        QTest::newRow("Report.CSV accepted") << "report" << "Report.CSV" << QStringList{"file", "Export from Current To file"} << "Report.CSV";
        QTest::newRow("Report refused") << "report" << "Report" << QStringList{"file", "File Export Warning"} << "";
        // A QIF name passes the first check on the extension and is refused only after the
        // question, because a report cannot be written as a statement. A name without an extension
        // is refused before the question.
        QTest::newRow(".qif on a report refused after the question")
            << "report" << "Report.qif" << QStringList{"file", "Export from Current To file", "File Export Warning"} << "";
        QTest::newRow("Report.xlsx accepted") << "report" << "Report.xlsx" << QStringList{"file", "Export from Current To file"} << "Report.xlsx";
        // The changed name is the one written and the one reported in the status text.
        QTest::newRow(".xls becomes .xlsx") << "invest" << "Hold.xls" << QStringList{"file", "Export from Current To file"} << "Hold.xlsx";
        QTest::newRow("register ofx") << "register" << "Reg.OFX" << QStringList{"file", "Export from Current To file"} << "Reg.OFX";
    }
    void command() {
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QStringList, boxes);
        QFETCH(QString, written);
        auto list = makeList();
        ExportContext ctx = registerContext(nullptr);
        // Every pane gets the same list, so the shown flags alone decide what is exported. For
        // "none" all three stay false.
        ctx.registerList = ctx.reportList = ctx.investList = list.get();
        ctx.registerShown = shown == QLatin1String("register");
        ctx.reportShown = shown == QLatin1String("report");
        ctx.investShown = shown == QLatin1String("invest");
        if (!typed.isEmpty()) script->answerFile(folder + QLatin1Char('/') + typed);
        script->answer(vbYes);
        DoExportFiles(ctx);
        QStringList titles;
        // File dialogs are recorded among the boxes, so one list checks both which were shown and
        // in what order.
        for (const auto& b : script->boxes()) titles << (b.kind == QLatin1String("file") ? QStringLiteral("file") : b.title);
        QCOMPARE(titles, boxes);
        if (boxes.first() == QLatin1String("File Export"))
            QCOMPARE(script->last().text,
                     QStringLiteral("This option is only available for Account Transactions, Reports and Investments."));
        if (boxes.last() == QLatin1String("File Export Warning"))
            QCOMPARE(script->last().text, QStringLiteral("Please enter, file name including correct file extension"));
        // Hidden files are listed too, so a temporary file left behind by the export would fail
        // the comparison.
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, written.isEmpty() ? QStringList{} : QStringList{written});
        QCOMPARE(statuses.size(), written.isEmpty() ? 0 : 1);
        if (!written.isEmpty()) QCOMPARE(statuses.first(), QStringLiteral("File Export Complete\r\n") + folder + '/' + written);
    }

    void fileTypesAndQuestion() {
        auto list = makeList();
        ExportContext ctx = registerContext(list.get());
        // With no file name queued the dialog counts as cancelled.
        DoExportFiles(ctx); // cancelled: nothing asked after the dialog
        QCOMPARE(script->count(), 1);
        QCOMPARE(script->fileRequests.last().title, QStringLiteral("Save File As"));
        QCOMPARE(script->fileRequests.last().filter,
                 QStringLiteral("ASCII Text File (*.csv)|*.csv|Excel Worksheet (*.xlsx)|*.xlsx|"
                                "OFX Money or Quicken (*.ofx)|*.ofx|QIF Money or Quicken (*.qif)|*.qif"));
        ctx.registerShown = false;
        ctx.reportShown = true;
        ctx.reportList = list.get();
        // An empty account name is not replaced by anything, which is why the expected texts below
        // have two spaces in a row.
        ctx.accountName.clear();
        // The folder "sub" is never created, which does no harm because the answer is No. The
        // question must show only the file name, without its folders.
        script->answerFile(folder + QStringLiteral("/sub/Report.csv"));
        script->answer(vbNo);
        DoExportFiles(ctx);
        QCOMPARE(script->fileRequests.last().filter,
                 QStringLiteral("ASCII Text File (*.csv)|*.csv|Excel Worksheet (*.xlsx)|*.xlsx"));
        QCOMPARE(script->last().text, QStringLiteral("Do you wish to export from the account  into the file - Report.csv"));
        QCOMPARE(script->last().title, QStringLiteral("Export from  To file"));
        QCOMPARE(script->last().style, vbYesNo + vbInformation);
        QVERIFY(statuses.isEmpty());
    }

    void investmentTransactionsTab() {
        auto holdings = makeList();
        auto trans = makeList();
        // Items are numbered from 1, so this is the list's single row. The changed text tells
        // which of the two lists was written.
        trans->item(1)->setText(QStringLiteral("the transactions tab"));
        ExportContext ctx = registerContext(nullptr);
        ctx.registerShown = false;
        ctx.investList = holdings.get();
        ctx.investShown = true;
        ctx.investTransList = trans.get();
        ctx.investTransShown = true;
        ctx.investTab = 2;
        const QString path = folder + QStringLiteral("/tab.csv");
        script->answerFile(path);
        script->answer(vbYes);
        DoExportFiles(ctx);
        // Pins the CSV form as well: no heading line, each cell in quotes, and a plain line feed
        // at the end.
        QCOMPARE(cvtest::fileBytes(path), QByteArray("\"the transactions tab\",\"-12.50\"\n"));
    }

    void xlsExistingTargetIsAskedAbout() {
        auto list = makeList();
        const QString path = folder + QStringLiteral("/Book.xlsx");
        cvtest::writeFile(path, "keep me");
        ExportContext ctx = registerContext(list.get());
        // No file has the typed name; only the name it is changed to exists. The question about
        // replacing must therefore be asked for the changed name.
        script->answerFile(folder + QStringLiteral("/Book.xls"));
        script->answer(vbNo);
        DoExportFiles(ctx);
        QCOMPARE(script->last().text, QStringLiteral("Book.xlsx already exists.\r\nDo you want to replace it?"));
        QCOMPARE(cvtest::fileBytes(path), QByteArray("keep me"));
        QVERIFY(statuses.isEmpty());
    }

    // A failing export over an existing file keeps its bytes, says why under
    // "Error Occured" and shows no status window.
    void failureKeepsTheOldFile_data() {
        QTest::addColumn<QString>("name");
        for (const char* n : {"big.qif", "big.ofx", "big.csv", "big.xlsx"}) QTest::newRow(n) << n;
    }
    void failureKeepsTheOldFile() {
        QFETCH(QString, name);
        // The descriptions alone come to 400 times 200, or 80000 characters, far beyond the cap of
        // 8192 bytes set below.
        for (int i = 0; i < 400; ++i)
            cvtest::exportledger::row({.account = ledger.current, .date = QDate(2023, 1, 1).addDays(i), .amount = -1.25,
                                       .payee = 1, .category = 1, .description = QString(200, 'x')});
        auto list = makeList();
        // Texts that do not compress, so the workbook outgrows the cap too.
        quint32 seed = 12345;
        // The fixed seed gives the same texts on every run, with the arithmetic wrapping at 32
        // bits. Each row has up to 40 hex digits, about 120000 in all; at four bits a digit even
        // ideal packing needs some 60000 bytes.
        for (int i = 0; i < 3000; ++i) {
            QString text;
            for (int k = 0; k < 5; ++k) text += QString::number(seed = seed * 1664525u + 1013904223u, 16);
            list->addItem(QString(), text)->setSubItem(2, QString::number(i));
        }
        const QString path = folder + QLatin1Char('/') + name;
        cvtest::writeFile(path, "old bytes");
        ExportContext ctx = registerContext(list.get());
        script->answerFile(path);
        script->answer(vbYes);
        {
            // The cap lasts only for this block. The old file is written before it and the checks
            // run after it, so only the export meets the limit.
            cvtest::FileSizeLimit full(8192);
            DoExportFiles(ctx);
        }
        QCOMPARE(cvtest::fileBytes(path), QByteArray("old bytes"));
        QCOMPARE(script->last().title, QStringLiteral("Error Occured"));
        QCOMPARE(script->last().style, int(vbExclamation));
        QVERIFY(!script->last().text.isEmpty());
        QVERIFY(statuses.isEmpty());
        // The old file must be the only entry, hidden ones included, so a failed export has to
        // remove any partial file it made.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    // An export given a name that reaches the open data file (a link to
    // it, a hard link of it, through a folder link or "..") writes its own
    // file under that name and leaves the data file as it was.
    void exportOverANameOfTheDataFileLeavesIt_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::newRow("a link to it") << "link" << "data.qif";
        QTest::newRow("a hard link of it") << "hard link" << "data.csv";
        QTest::newRow("its hard link through a folder link") << "folder link" << "data.ofx";
        QTest::newRow("its hard link through ..") << "dot dot" << "data.xlsx";
    }
    void exportOverANameOfTheDataFileLeavesIt() {
        QFETCH(QString, how);
        QFETCH(QString, name);
        const QString data = fx->path();
        // Counted through the open connection, and again after the export, to show that the
        // program can still read its data.
        const double rows = fx->number(QStringLiteral("SELECT COUNT(*) FROM tblTransactions"));
        const QByteArray bytes = cvtest::fileBytes(data);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(data).constData(), &before), 0);
        const QString target = cvtest::anotherNameOf(data, how, folder, name);
        QVERIFY(!target.isEmpty());
        auto list = makeList();
        script->answerFile(target);
        script->answer(vbYes);
        // The context is a temporary, but the list it points to lives until the end of the test.
        DoExportFiles(registerContext(list.get()));
        QCOMPARE(statuses, QStringList{QStringLiteral("File Export Complete\r\n") + target});

        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(data).constData(), &after), 0);
        // An equal inode shows that the data file is still the same file. Equal bytes alone would
        // also be found if a copy had been put in its place.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(cvtest::fileBytes(data), bytes);
        // Different bytes show that the name no longer reaches the data file and now holds the
        // export.
        QVERIFY(cvtest::fileBytes(target) != bytes);
        QCOMPARE(fx->number(QStringLiteral("SELECT COUNT(*) FROM tblTransactions")), rows);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header; without it the meta-object code would be missing at link time.
QTEST_MAIN(TestExportFiles)
#include "test_exportfiles.moc"
