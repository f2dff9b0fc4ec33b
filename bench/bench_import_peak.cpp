// The memory one statement import takes, as the program's import takes it:
// the file read whole through the import's opener, the statement read from
// its bytes and applied to a real encrypted data file, bytes and statement
// held until the apply is done. Prints the file's size, the peak resident
// memory of the import and their ratio, from which the largest statement an
// import takes is chosen (see statementSizeLimit). Run it under an address
// space limit (prlimit --as=...) on a shared machine.
//
// Usage: bench_import_peak <statement file> [<date order>]
//        (files by scripts/make_statement_files.py; QIF dates are order 2)
#include <QFileInfo>

#include <cstdio>

#include "BenchDataFile.h"
#include "common/ModCorvanta.h"
#include "platform/HeapMemory.h"
#include "platform/Locale.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "support/DataFileFixture.h"
#include "support/ScriptedMessages.h"
#include "transfer/Statement.h"
#include "transfer/StatementFile.h"
#include "transfer/StatementKinds.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import_peak <statement file> [<date order>]\n");
        return 2;
    }
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int dateOrder = argc > 2 ? std::atoi(argv[2]) : 1;
    cvtest::DataFileFixture file(false);
    cvtest::ScriptedMessages boxes;
    cv::DataConnection().Execute(QStringLiteral("INSERT INTO tblAccounts (Account, AccountTypeID, CurrencyID, "
                                                "OpeningBalance) VALUES ('Bench', 1, 1, 0)"));
    const int account = int(file.number(QStringLiteral("SELECT Max(AccountID) FROM tblAccounts")));
    cv::clsCorvanta data;
    cv::returnFreeMemory();
    cvbench::resetPeakResident();
    const double before = cvbench::residentMb();

    cv::setStatementSizeLimitForTesting(qint64(1) << 40); // the measure is of files past the limit too
    cv::StatementFile statement;
    QByteArray bytes;
    if (!statement.open(path) || !statement.readAll(&bytes)) {
        std::fprintf(stderr, "%s cannot be read: %s\n", argv[1], qPrintable(statement.errorString()));
        return 2;
    }
    statement.close();
    const cv::StatementKind kind = cv::statementKindOf(path);
    const cv::Statement st = cv::readStatement(
        kind, bytes,
        {QStringLiteral(","), 1, QStringLiteral("DATE:1,PAYEE:2,CATEGORY:3,INCOME:4,EXPENSE:4")});
    const double afterRead = cvbench::peakResidentMb();
    const cv::ImportOutcome out = cv::applyStatement(data, st, {account, dateOrder, false, kind == cv::StatementKind::Qif});
    const double peak = cvbench::peakResidentMb();
    const double mb = double(QFileInfo(path).size()) / (1 << 20);
    std::printf("%s: %.0f MB, %lld rows, %s; resident before %.0f MB, after the read %.0f MB, after the apply %.0f MB; "
                "import peak %.0f MB = %.1f x the file\n",
                argv[1], mb, qlonglong(st.transactions.size()), out.complete ? "applied" : "NOT APPLIED", before,
                afterRead, peak, peak - before, (peak - before) / mb);
    return out.complete ? 0 : 1;
}
