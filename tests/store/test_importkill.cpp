// A statement import that dies midway: a child process applies 100 000
// rows to a real encrypted data file and is killed with SIGKILL while it
// writes. The file must open afterwards, pass the integrity check and hold
// exactly what it held before the import, and take the next import.
#include <QtTest>

#include <csignal>
#include <cstdio>

#include "support/DataFileFixture.h"
#include "LedgerTestRows.h"
#include "support/ScriptedMessages.h"
#include "datafile/DbConnection.h"
#include "platform/Locale.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "transfer/Statement.h"

using namespace cvtest;

namespace {

// Both processes use these names. The parent sets all three for the child, and main takes the path
// variable being set as the sign to act as the child.
const char* const kChildPath = "CV_TEST_IMPORT_CHILD_PATH";
const char* const kChildPassword = "CV_TEST_IMPORT_CHILD_PASSWORD";
const char* const kChildAccount = "CV_TEST_IMPORT_CHILD_ACCOUNT";
constexpr int kRows = 100000;

QByteArray bankFile(int rows) {
    QByteArray out = "!Type:Bank\r\n";
    out.reserve(rows * 48);
    const QDate base(2020, 1, 1);
    for (int i = 0; i < rows; ++i) {
        // Spreads the amounts over -1000.00 to 1000.00: row 0 gives -100000 cents, row 1 gives
        // 7919 - 100000 = -92081, written as -920.81. With 100 000 rows the product stays below
        // 800 million, so it fits an int.
        const int cents = (i * 7919) % 200001 - 100000;
        out += "D" + base.addDays(i % 1500).toString(QStringLiteral("MM/dd/yyyy")).toLatin1() + "\r\nT"
               + QByteArray::number(cents / 100.0, 'f', 2) + "\r\nPPayee " + QByteArray::number(i % 300)
               + "\r\nLFood:Groceries\r\n^\r\n";
    }
    return out;
}

// The child: applies the file to the data file it is given and tells the
// parent how far it has come.
int childImport(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    ScriptedMessages boxes;
    cv::OpenConnection(qEnvironmentVariable(kChildPath), qEnvironmentVariable(kChildPassword));
    const cv::Statement st = cv::ImportQIFFile(bankFile(kRows));
    cv::ImportTarget target{qEnvironmentVariableIntValue(kChildAccount), 2, false, false};
    // The parent waits for the text "done 20000", so the step of 5000 must keep dividing 20000.
    // Output to a pipe is buffered in blocks; without the flush the parent would see the marker
    // much too late.
    target.progress = [](int done, int) {
        if (done % 5000 == 0) {
            std::printf("done %d\n", done);
            std::fflush(stdout);
        }
    };
    cv::clsCorvanta data;
    const bool complete = cv::applyStatement(data, st, target).complete;
    // The parent takes the word "complete" in this output as proof that the kill came too late, so
    // no other line may contain it.
    std::printf("%s\n", complete ? "complete" : "failed");
    std::fflush(stdout);
    return 0;
}

// Compared before and after the kill. The sums are compared without a tolerance, since the same
// query over unchanged rows should give the same double.
struct Ledger {
    int rows = 0;
    int payees = 0;
    int categories = 0;
    double sum = 0;
    bool operator==(const Ledger& o) const {
        return rows == o.rows && payees == o.payees && categories == o.categories && sum == o.sum;
    }
};

Ledger ledger() {
    return {count(QStringLiteral("from tblTransactions")), count(QStringLiteral("from tblPayees")),
            count(QStringLiteral("from tblCategory")),
            scalar(QStringLiteral("Select Sum(Amount) from tblTransactions")).toDouble()};
}

} // namespace

// The parent side: it seeds 50 rows, closes the file, starts its own executable as the child,
// kills it by its progress output and compares the ledger with the one taken before.
class TestImportKill : public QObject {
    Q_OBJECT

private slots:
    void killedMidwayLeavesTheFileAsItWas() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        DataFileFixture file(false);
        ScriptedMessages boxes;
        const int account = addAccount(QStringLiteral("Checking"));
        cv::clsCorvanta data;
        QVERIFY(cv::applyStatement(data, cv::ImportQIFFile(bankFile(50)), {account, 2, false, false}).complete);
        const Ledger before = ledger();
        QCOMPARE(before.rows, 50);
        // Closed before the child opens the same path, so that the child alone holds the file
        // while it writes.
        file.close();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildPath), file.path());
        env.insert(QLatin1String(kChildPassword), file.password());
        env.insert(QLatin1String(kChildAccount), QString::number(account));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        // Starts this same program without arguments; only the environment makes main take the
        // other branch.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // Kill it once a fifth of the rows are in, well before the commit.
        QByteArray seen;
        bool midway = false;
        QElapsedTimer clock;
        clock.start();
        // Ends on the marker, after 240 seconds, or when the child stops by itself; the check
        // after the loop fails in the last two cases and prints what was seen.
        while (!midway && clock.elapsed() < 240000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(1000);
            // Collected rather than checked piece by piece, because a marker can arrive split over
            // two reads.
            seen += child.readAllStandardOutput();
            midway = seen.contains("done 20000");
        }
        QVERIFY2(midway, seen.constData());
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(30000));
        // Fetches what the child wrote between the last read and the kill, so that a late
        // "complete" is not missed.
        seen += child.readAllStandardOutput();
        // Death by a signal counts as a crash exit; a child that had returned from main would give
        // a normal one.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(!seen.contains("complete"), seen.constData());

        file.reopen();
        QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QVERIFY(ledger() == before);
        // It takes the next import.
        QVERIFY(cv::applyStatement(data, cv::ImportQIFFile(bankFile(10)), {account, 2, false, false}).complete);
        QCOMPARE(ledger().rows, before.rows + 10);
        cv::clearTestLocale();
    }
};

// Written out instead of using a QTest main macro, because the child must branch off before the
// tests run and before a second QCoreApplication is made.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kChildPath)) return childImport(argc, argv);
    QCoreApplication app(argc, argv);
    TestImportKill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_importkill.moc"
