// Fuzz target: the QIF reader on any bytes.
#include <cstddef>
#include <cstdint>

#include "StatementChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const cv::Statement st = cv::ImportQIFFile(bytes);
    cv::fuzz::checkStatement(st);
    // Order 0 also lifts the 50-character limit that checkStatement() puts on references, so a
    // long QIF reference is no broken rule.
    for (const cv::StatementTransaction& t : st.transactions) cv::fuzz::require(t.dateOrder == 0, "QIF dates keep the dialog's order");
    return 0;
}
