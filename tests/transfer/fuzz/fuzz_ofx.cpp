// Fuzz target: the OFX reader on any bytes.
#include <cstddef>
#include <cstdint>

#include "StatementChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    cv::fuzz::checkStatement(cv::ImportOFXFile(bytes));
    return 0;
}
