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
    // The preview shares the record rule: records follow each other line by
    // line, and a quote survives only where the file doubled it or wrote it
    // inside an unquoted field.
    const QString text = cv::decodeStatementText(bytes);
    cv::CsvRecords records(text, options.separator);
    int next = 1;
    while (records.next()) {
        cv::fuzz::require(records.line() == next, "a record begins on the line after the last one");
        cv::fuzz::require(records.lastLine() >= records.line(), "a record ends on or after its first line");
        next = records.lastLine() + 1;
        for (qsizetype i = 0; i < records.size(); ++i) (void)records.field(i).size();
    }
    cv::fuzz::require(next - 1 <= cv::countStatementLines(text), "records lie within the file's lines");
    for (const cv::StatementTransaction& t : st.transactions)
        cv::fuzz::require(t.line <= next - 1, "a transaction begins on a record's line");
    return 0;
}
