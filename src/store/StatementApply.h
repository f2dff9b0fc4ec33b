#pragma once
// Applying a statement that a reader has turned into values: its accounts,
// transactions and investment lines go into the ledger in one database
// transaction, so that a file goes in whole or not at all.
#include <QString>

#include <functional>

#include "transfer/Statement.h"

namespace cv {
class clsCorvanta;

struct ImportTarget {
    int accountId = 0;          // 0: every account as the file names it
    int dateOrder = 0;          // the dialog's date order for rows that carry 0
    bool checkDuplicates = true;
    bool pairTransfers = false; // QIF: pair the imported transfers afterwards
    // Told after each step of the file (an account of a list, a row): the
    // steps done and the steps in all. It must not write to the data file.
    std::function<void(int done, int total)> progress;
    // Every row through the ledger's own row-by-row import members, with
    // their look-ups in SQL: slower, and the reference the normal road is
    // checked against.
    bool rowByRow = false;
};

struct ImportOutcome {
    bool complete = false; // committed, and the completion told
    int accountId = 0;     // the last account resolved (the target outside the automatic mode)
    int written = 0;       // rows handed to the writes
    int accountsAdded = 0; // accounts the file's list or statements added
};

// Applies st through the import writes. Every message goes through the
// message service, the completion only after the commit: "File Import
// Complete" when the file held rows, else that it held no transaction and
// why (the statement's own words), followed by how many of its records of
// each kind were passed over (OFX investment transactions, transfers
// without a statement line) and which single lines were (their count and
// first line numbers). A statement with errors, a refused date, a missing
// account or a failed write changes nothing: the message names the line.
// Every message of a file that changed nothing ends by saying that nothing
// was imported. Transfers are paired only when the file brought rows.
ImportOutcome applyStatement(clsCorvanta& data, const Statement& st, const ImportTarget& target);

} // namespace cv
