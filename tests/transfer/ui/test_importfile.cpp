// The import driver on a real data file: the question, the reader chosen by
// the file's ending, the refresh, and the roads that import nothing.
#include <QtTest>

#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "../../store/LedgerTestRows.h"
#include "../StatementFixtures.h"
#include "platform/Locale.h"
#include "transfer/StatementFile.h"
#include "transfer/ui/ImportFile.h"

#include <QCryptographicHash>

#include <sys/stat.h>

using namespace cvtest;

namespace {

// The QIF text names its account in the `!Account` section, so it can go in with account 0. Day
// and month are both 12 or less in each date, so the text reads under either order. Amounts are -5
// and -7.
const QByteArray kQif = "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
                        "D01/10/2024\r\nT-5.00\r\nPShop\r\n^\r\nD01/11/2024\r\nT-7.00\r\nPBakery\r\n^\r\n";
// Same two amounts as the QIF text, but no account name, so the tests that import it must answer
// with a real account id. Its header line is the reason the scripted choice skips one line.
const QByteArray kCsv = "Date,Payee,Amount\r\n10/01/2024,Shop,-5.00\r\n11/01/2024,Bakery,-7.00\r\n";

// Counts across all accounts. It can be compared with plain numbers because init() gives each run
// a new data file.
int rows() { return count(QStringLiteral("from tblTransactions")); }

} // namespace

// Each test writes a statement, runs the driver with callbacks that count and answer in place of
// the windows, then checks the message boxes, the outcome, the stored rows and the number of
// refreshes. What the callbacks answer is set through the members before ImportFile is called.
class TestImportFile : public QObject {
    Q_OBJECT
    std::unique_ptr<DataFileFixture> m_fx;
    // Lives as long as the test object, so files stay from one test to the next. write() truncates
    // an older file of the same name, but a pipe or folder has to be removed by the test that made
    // it.
    QTemporaryDir m_dir;
    int m_options = 0, m_refreshes = 0;
    // What the driver hears when it asks whether the path came from the command line; true drops
    // the question before the import.
    bool m_arguments = false;
    int m_accept = 0; // the account the options dialog answers with (-1: closed)
    QString m_optionsPath;

    // The callbacks capture `this` and read the members when called, not when the driver is built.
    // They are matched to the host's fields by position, so a new field in the middle would shift
    // them.
    cv::ImportFileDriver driver() {
        return cv::ImportFileDriver({[this](const QString& path) -> std::optional<cv::ImportChoice> {
                                         ++m_options;
                                         m_optionsPath = path;
                                         if (m_accept < 0) return std::nullopt;
                                         cv::ImportChoice choice{m_accept, 2, false, {}};
                                         // Filled in for QIF and OFX files too, as the callback
                                         // does not look at the ending. In the map, CATEGORY:0
                                         // stands for no column, and income and expense both point
                                         // at column 3 because one signed amount serves for both.
                                         choice.csv.separator = QStringLiteral(",");
                                         choice.csv.skipLines = 1;
                                         choice.csv.columnMap =
                                             QStringLiteral("DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3");
                                         return choice;
                                     },
                                     [this] { return m_arguments; }, [this] { ++m_refreshes; }, {}});
    }
    // Gives an empty string on failure. The file is closed, and so flushed, when `f` goes out of
    // scope, before the driver opens it.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
        return path;
    }

private slots:
    // Qt Test runs this before each test and again before each data row, so counters and data file
    // never carry over between rows.
    void init() {
        m_fx = std::make_unique<DataFileFixture>(false);
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_options = m_refreshes = 0;
        m_arguments = false;
        m_accept = 0;
    }
    // Drops the data file here rather than in init(), where the assignment would build the new
    // fixture before destroying the old one. The test locale is global and has to be undone as
    // well.
    void cleanup() {
        m_fx.reset();
        cv::clearTestLocale();
    }

    void questionThenImport_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("yes") << int(cv::vbYes) << 2;
        QTest::newRow("no") << int(cv::vbNo) << 0;
    }
    // Account 0 makes the question speak of All Accounts; the outcome must then carry the id of
    // Checking, found through the name in the file.
    void questionThenImport() {
        QFETCH(int, answer);
        QFETCH(int, rowsAfter);
        addAccount(QStringLiteral("Checking"));
        const QString path = write(QStringLiteral("a.qif"), kQif);
        ScriptedMessages boxes;
        boxes.answer(answer);
        const cv::ImportOutcome out = driver().ImportFile(path);
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("Do you wish to import the file - a.qif\r\n Into - All "
                                                            "Accounts? This process is not reversible."));
        QCOMPARE(boxes.boxes().first().title, QStringLiteral("Import file to All Accounts"));
        QCOMPARE(boxes.boxes().first().style, int(cv::vbYesNo | cv::vbInformation));
        QCOMPARE(rows(), rowsAfter);
        // Answering No still refreshes once, unlike closing the options window, which does not
        // refresh at all.
        QCOMPARE(m_refreshes, 1);
        if (answer == cv::vbYes) {
            QCOMPARE(boxes.last().text, QStringLiteral("File Import Complete"));
            QCOMPARE(out.accountId, scalar(QStringLiteral("Select AccountID from tblAccounts")).toInt());
        }
    }

    // The command line: quotes removed, no question, the ending in any case.
    void commandLineAndEndings_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("quoted path with blanks") << QStringLiteral("my statement.qif") << kQif << 2;
        QTest::newRow("capital CSV") << QStringLiteral("bank.CSV") << kCsv << 2;
        QTest::newRow("several dots") << QStringLiteral("statement.2024.qif") << kQif << 2;
        // The ending must match as a whole: csvx is not taken for csv, even though the content
        // would read. Nothing is stored and no box appears.
        QTest::newRow("no reader for csvx") << QStringLiteral("bank.csvx") << kCsv << 0;
        QTest::newRow("qfx is ofx") << QStringLiteral("card.QFX")
                                    << QByteArray("<OFX><STMTTRN><DTPOSTED>20240110<TRNAMT>-5<NAME>Shop</STMTTRN>"
                                                  "<STMTTRN><DTPOSTED>20240111<TRNAMT>-7<NAME>Bakery</STMTTRN></OFX>")
                                    << 2;
    }
    void commandLineAndEndings() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, rowsAfter);
        m_arguments = true;
        m_accept = addAccount(QStringLiteral("Checking"));
        const QString path = write(name, bytes);
        ScriptedMessages boxes;
        driver().ImportFile(QLatin1Char('"') + path + QLatin1Char('"'));
        // The options callback must already get the path without its quotes.
        QCOMPARE(m_optionsPath, path);
        QCOMPARE(rows(), rowsAfter);
        QCOMPARE(boxes.count(), rowsAfter > 0 ? 1 : 0); // only the completion
        // -5 + -7 = -12, so a lost sign or a wrong column shows up even when the row count is
        // right.
        if (rowsAfter > 0) QCOMPARE(scalar(QStringLiteral("Select Sum(Amount) from tblTransactions")).toDouble(), -12.0);
    }

    void closedOptionsEndsQuietly() {
        m_accept = -1;
        const QString path = write(QStringLiteral("a.qif"), kQif);
        ScriptedMessages boxes;
        const cv::ImportOutcome out = driver().ImportFile(path);
        QCOMPARE(m_options, 1);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(m_refreshes, 0);
        QVERIFY(!out.complete);
        QCOMPARE(rows(), 0);
    }

    // Blanks count as a path that names nothing, while the empty string in cancelledOpenDialog()
    // brings up the file dialog.
    void blankPathAsksNothing() {
        ScriptedMessages boxes;
        driver().ImportFile(QStringLiteral("   "));
        QCOMPARE(m_options, 0);
        QCOMPARE(m_refreshes, 1);
    }

    void unopenableFile() {
        m_arguments = true;
        ScriptedMessages boxes;
        driver().ImportFile(m_dir.filePath(QStringLiteral("gone.ofx")));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, QStringLiteral("Error Occured"));
        QCOMPARE(boxes.last().style, int(cv::vbExclamation));
        QVERIFY(boxes.last().text.contains(QStringLiteral("gone.ofx")));
        QCOMPARE(m_refreshes, 1);
    }

    // A statement is opened once, as a plain file: a pipe put under the
    // name is refused at once (its writer never comes), and a file larger
    // than an import takes is refused before a byte of it is read (a sparse
    // one here, past the real limit).
    void refusedUnlessAPlainFileTheImportCanHold_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("a pipe") << 0 << "it is not a plain file.";
        // Stops at the bracket, since the text is compared as a prefix and the rest of the message
        // is left open.
        QTest::newRow("larger than an import takes") << 1 << "it is too large to import (";
        QTest::newRow("a folder") << 2 << "it is a folder.";
    }
    void refusedUnlessAPlainFileTheImportCanHold() {
        QFETCH(int, kind);
        QFETCH(QString, why);
        addAccount(QStringLiteral("Checking"));
        m_arguments = true;
        const QString path = m_dir.filePath(QStringLiteral("swapped.qif"));
        if (kind == 0) {
            // Opening a pipe for reading normally waits for a writer, so a driver that did so
            // would hang here instead of failing a comparison.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == 1) {
            // Starts as a valid QIF file and grows to one byte over the limit, so size is the one
            // thing left to refuse it for.
            QCOMPARE(write(QStringLiteral("swapped.qif"), kQif), path);
            QVERIFY(QFile::resize(path, cv::statementSizeLimit() + 1));
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        ScriptedMessages boxes;
        const cv::ImportOutcome out = driver().ImportFile(path);
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("The statement file ") + path + QStringLiteral(" cannot be read: ") + why),
                 qPrintable(boxes.last().text));
        QCOMPARE(boxes.last().title, QStringLiteral("Error Occured"));
        QVERIFY(!out.complete);
        QCOMPARE(rows(), 0);
        QCOMPARE(m_refreshes, 1);
        // One of the two calls does the work: remove() takes the pipe or the file, rmdir() the
        // folder. The next row needs the name free, as mkfifo fails on an existing path.
        QFile::remove(path);
        QDir().rmdir(path);
    }

    // The bar goes up with the number of steps, reaches the end when the
    // file goes in, and comes down on every road, also when a line is
    // refused midway.
    void progressUpAndDown_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("complete");
        QTest::newRow("file goes in") << kQif << true;
        // The first transaction stays valid, so the refusal comes after one good entry; the row
        // count of 0 then shows that this entry was not kept either.
        QTest::newRow("date refused midway") << QByteArray(kQif).replace("D01/11/2024", "D01/xx/2024") << false;
    }
    void progressUpAndDown() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, complete);
        addAccount(QStringLiteral("Checking"));
        ScriptedMessages boxes;
        QStringList events;
        // Built by hand because driver() sets no progress callbacks. The two empty places are the
        // refresh and the field after it.
        cv::ImportFileHost host{[](const QString&) { return std::optional(cv::ImportChoice{0, 2, false, {}}); },
                                [] { return true; },
                                {},
                                {},
                                [&events](int maximum) { events << QStringLiteral("show %1").arg(maximum); },
                                [&events](int value) { events << QStringLiteral("move %1").arg(value); },
                                [&events] { events << QStringLiteral("hide"); }};
        cv::ImportFileDriver(host).ImportFile(write(QStringLiteral("bar.qif"), bytes));
        QVERIFY2(events.size() >= 2, qPrintable(events.join(QLatin1Char(','))));
        // Two transactions in the file give a maximum of 2, so "move 2" is the end of the bar and
        // must be missing when the second date is refused.
        QCOMPARE(events.first(), QStringLiteral("show 2"));
        QCOMPARE(events.last(), QStringLiteral("hide"));
        QCOMPARE(int(events.count(QStringLiteral("hide"))), 1);
        QCOMPARE(events.contains(QStringLiteral("move 2")), complete);
        QCOMPARE(rows(), complete ? 2 : 0);
    }

    // A payee whose comma lost its quotes moves the amount a column to the
    // right: File > Import refuses the file by that line, and the data file
    // stays byte for byte as it was.
    void movedAmountRefusedDataFileUnchanged() {
        // The unquoted comma splits the payee, and its tail "1001" lands in the amount column.
        // That reads as a number, so a numeric check alone would store 1001 instead of -50.00.
        m_accept = addAccount(QStringLiteral("Checking"));
        const QString path = write(QStringLiteral("payee-comma.csv"), statementFixture(QStringLiteral("payee-comma.csv")));
        const auto hash = [this] {
            QFile f(m_fx->path());
            return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                               : QByteArray();
        };
        const QByteArray before = hash();
        // hash() gives an empty array when the file cannot be opened; without this check two
        // failed reads would compare as equal.
        QVERIFY(!before.isEmpty());
        ScriptedMessages boxes;
        boxes.answer(cv::vbYes);
        const cv::ImportOutcome out = driver().ImportFile(path);
        QVERIFY(!out.complete);
        QCOMPARE(boxes.last().title, QStringLiteral("File Import Warning"));
        QCOMPARE(boxes.last().text,
                 QStringLiteral("Line 3: The amount seems moved by a separator inside an earlier field: column 3 holds "
                                "\"1001\", column 4 the amount \"-50.00\", and the line has 4 fields where the file has "
                                "3 columns. Are the double quotes of a field with \",\" in it missing?\r\nNothing was "
                                "imported."));
        QCOMPARE(boxes.count(), 2); // the question, then the refusal
        QCOMPARE(rows(), 0);
        QCOMPARE(hash(), before);
    }

    void cancelledOpenDialog() {
        ScriptedMessages boxes; // the file dialog answers Cancel
        driver().ImportFile(QString());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().kind, QStringLiteral("file"));
        QCOMPARE(boxes.last().text, QStringLiteral("Select File to Import"));
        // QFX files are OFX files: offered with them.
        QVERIFY(boxes.fileRequests.first().filter.startsWith(
            QStringLiteral("All Supported Files (*.ofx;*.qfx;*.qif;*.csv)|*.ofx;*.qfx;*.qif;*.csv|")));
        // The filter alternates description and patterns between bars, so the bars on both sides
        // pin the whole description.
        QVERIFY(boxes.fileRequests.first().filter.contains(QStringLiteral("|OFX Money or Quicken (*.ofx;*.qfx)|")));
        QCOMPARE(m_options, 0);
    }
};

// Supplies main(). The moc file is included below it because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestImportFile)
#include "test_importfile.moc"
