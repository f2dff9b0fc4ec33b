#pragma once
// A fresh data file for importing statement files into: dates and amounts
// read as in the United States, new rows entered uncleared. The locale is
// given back when the fixture goes.
#include <QLocale>

#include "support/DataFileFixture.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"

namespace cvtest {

struct StatementImportFixture {
    DataFileFixture file{false};

    StatementImportFixture() {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        cv::mod::DefaultTransactionStatus = 0;
    }
    ~StatementImportFixture() { cv::clearTestLocale(); }
    StatementImportFixture(const StatementImportFixture&) = delete;
    StatementImportFixture& operator=(const StatementImportFixture&) = delete;
};

} // namespace cvtest
