#pragma once
// What the import options window answers when it is accepted: the account
// to import into, the date order, the duplicate check and, for a CSV file,
// how its lines split into columns. The import driver takes it as it is.
#include "transfer/Statement.h"

namespace cv {

struct ImportChoice {
    int accountId = 0;            // 0: every account as the file names it
    int dateOrder = 1;            // 1 day/month/year, 2 month/day/year, 3 year/month/day
    bool checkDuplicates = false; // ask before a line that matches one in the ledger
    CsvOptions csv;               // read only for a CSV file
};

} // namespace cv
