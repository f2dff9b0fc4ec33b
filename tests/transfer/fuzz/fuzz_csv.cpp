// Fuzz target: the CSV reader on any bytes. The first byte picks the
// separator, the second the lines to skip and the third the column map, so
// the dialog's choices are fuzzed with the file.
#include <cstddef>
#include <cstdint>

#include "StatementChecks.h"
#include "transfer/StatementText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const char* const separators[] = {",", ";", "\t", "|", "::", ""};
    static const char* const maps[] = {"DATE:1,PAYEE:2,CATEGORY:3,INCOME:4,EXPENSE:5",
                                       "DATE:1,PAYEE:2,CATEGORY:0,INCOME:3,EXPENSE:3",
                                       "DATE:3,PAYEE:1,CATEGORY:2,INCOME:5,EXPENSE:4",
                                       "DATE:1,PAYEE:9,CATEGORY:0,INCOME:2,EXPENSE:2",
                                       "DATE:x,PAYEE:,CATEGORY:0,INCOME:2",
                                       ""};
    cv::CsvOptions options;
    options.separator = QString::fromLatin1(separators[data[0] % 6]);
    options.skipLines = data[1] % 4;
    options.columnMap = QString::fromLatin1(maps[data[2] % 6]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    const cv::Statement st = cv::ImportCSVFile(bytes, options);
    cv::fuzz::checkStatement(st);
    for (const cv::StatementTransaction& t : st.transactions)
        cv::fuzz::require(t.line > options.skipLines, "skipped lines are not read");
    // The preview shares the line rule: no field keeps a quote or a line break.
    for (const QString& line : cv::splitStatementLines(cv::decodeStatementText(bytes))) {
        cv::fuzz::require(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')), "lines keep no break");
        for (const QString& field : cv::splitCsvLine(line, options.separator))
            cv::fuzz::require(!field.contains(QLatin1Char('"')), "fields keep no quote");
    }
    return 0;
}
