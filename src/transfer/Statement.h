#pragma once
// A statement file as read: the accounts it names, its transactions with
// their split items and transfers, its investment transactions, and the
// error that ended the read. The readers (ImportCSVFile, ImportOFXFile,
// ImportQIFFile) only convert bytes into this value; the importer in the
// store applies it to the ledger, all of it or nothing.
//
// Line numbers count the file's lines from 1 (CR LF, LF and CR each end a
// line). Accounts, transactions and investments each keep the file's order;
// an importer that interleaves them goes by line (an account before the
// rows of its own line).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace cv {

// An account the file names.
struct StatementAccount {
    enum class Role {
        // QIF account list (after !Option:AutoSwitch): in the automatic mode,
        // create it by name when no account has that name; the rows' account
        // does not change.
        Listed,
        // QIF account header: the rows that follow go to the account of that
        // name; nothing is created.
        Selected,
        // OFX <ACCTID> of a statement: the rows that follow go to the account
        // with that number; when none has it, one is created with the number
        // as its name and number.
        Numbered,
    };
    Role role = Role::Selected;
    QString name;   // Listed, Selected: the name; Numbered: the number
    QString number; // Numbered: the account number; else empty
    int line = 0;
    // Numbered: the currency its statement gives its amounts in (OFX
    // <CURDEF>, in capitals), or empty when it gives none. An account the
    // import creates for it takes that currency where the data file has it.
    QString currency;
};

// A QIF category text with a class after its "/" ("Groceries/Personal",
// "Food:Dining/Business", "[Savings]/Household", "/Business"). The row's or
// split item's category, sub-category or transfer is what stands before the
// "/"; the class has no place in the data file. But a category of the data
// file may hold a "/" in its own name ("Education:Tuition/Fees"): the whole
// text read as a category is kept here too, and the importer takes it when
// the data file has that category.
struct StatementClass {
    int line = 0;        // the L or S line; 0: the text holds no class
    QString category;    // the whole text as a category; empty for a transfer
    QString subCategory;
};

// One split item of a transaction (QIF "S", "E", "$" lines).
struct StatementSplit {
    QString category;    // "Account:" + name for a split to an account
    QString subCategory;
    QString memo;
    double amount = 0;
    StatementClass withClass; // its S line's class, if any
};

// Where a row goes: an index into Statement::accounts (a Selected or
// Numbered account), or NoAccount when the file named none before the row.
// Outside the automatic mode every row goes to the account chosen in the
// import dialog, whatever its index.
inline constexpr int NoAccount = -1;

struct StatementTransaction {
    int line = 0;            // the record's line: the "^" of QIF, the <STMTTRN> of OFX
    int account = NoAccount;
    // For the automatic mode's message when the row has no account: the
    // line of the OFX statement it stands in, or of the QIF section header
    // whose account header named none, or the line that accountUnknown
    // explains (0: none).
    int statementLine = 0;
    QString date;            // the date text as in the file
    int dateLine = 0;        // the line the date is on (0: the record's line)
    int dateOrder = 0;       // 0: the dialog's order; OFX dates are 3 (year, month, day)
    double amount = 0;
    QString payee;           // never empty ("Transfer" when the file has none)
    QString category;        // empty: the importer chooses one
    QString subCategory;
    // A transfer (QIF "L[Savings]"): the other account's name. The category
    // is then empty; the importer makes it "Account:" + name, or leaves it
    // empty when that account is the row's own account.
    QString transferAccount;
    StatementClass withClass; // the L line's class, if any
    QString description;     // memo
    QString reference;       // cheque number or FITID (at most 50 characters)
    QList<StatementSplit> splits;
};

// One QIF investment record. The action word is as written in the file;
// the store turns it into its action code.
struct StatementInvestment {
    int line = 0;
    int account = NoAccount;
    int statementLine = 0; // as for a transaction
    QString date;
    int dateLine = 0;
    int dateOrder = 0;
    QString action;
    QString security;
    double price = 0;
    double quantity = 0;
    double commission = 0;
    double amount = 0;          // T
    double transferAmount = 0;  // $
    QString description;        // memo, then CR LF and the payee when there is one
};

// A record of the file that is not imported: an OFX investment transaction
// (a buy, a sale, income and the like) or a transfer between a bank's own
// accounts that carries no statement line; or a single line that was not
// read (a CSV line with an amount but no date, a second date in a QIF
// record), which the completion message lists by its number so that the
// user can enter it by hand. The kind is said in words, in the plural, for
// the completion message ("investment purchases").
struct StatementPassedOver {
    int line = 0;
    QString kind;
    bool listed = false; // a line: the message names it
};

// A transaction whose amount the file gives in another currency than its
// statement's (OFX <CURRENCY> in <STMTTRN>): the row's amount is the file's
// figure times the file's rate, rounded to the statement currency's minor
// unit. The completion message names each, so that the user can check the
// writer's use of the rate.
struct StatementConversion {
    int line = 0;              // the transaction's line
    QString figure;            // the amount as the file writes it (<TRNAMT>)
    QString currency;          // the figure's currency (<CURSYM>; empty when the file names none)
    QString rate;              // the rate as the file writes it (<CURRATE>)
    QString amount;            // the amount written, as decimal text ("-90.00")
    QString statementCurrency; // <CURDEF> (empty when the statement names none)
};

struct StatementError {
    int line = 0; // 0: the file as a whole
    QString text;
    // "Line 12: ..." (or the text alone for line 0), for the warning box.
    QString describe() const;
};

struct Statement {
    QList<StatementAccount> accounts;
    QList<StatementTransaction> transactions;
    QList<StatementInvestment> investments;
    // A value that does not read ends the read: the rows before it are kept
    // here for inspection, but a statement with errors is not to be applied.
    QList<StatementError> errors;
    QList<StatementPassedOver> passedOver;
    QList<StatementConversion> conversions; // in the file's order
    // Why the account of some rows is not known, for the automatic mode's
    // refusal: each entry is at the line that those rows' statementLine
    // names (an OFX row that stands in no statement, a QIF section after a
    // header that does not read or without an account header of its own).
    // A row whose statementLine has no entry here stands in a statement, or
    // after an account header, that names no account.
    QList<StatementError> accountUnknown;
    int lineCount = 0;
    // A file read without error that gave no row says why, in words that
    // follow "No transactions were found in this file: ": what was read and
    // what was missing ("12 lines read; none has a date and an amount in the
    // chosen columns", "this OFX file holds no bank or card statement", or
    // the first line that could not be read).
    QString whyNoRows;

    bool ok() const { return errors.isEmpty(); }
    // A plain-text listing of everything read, one item a line, for tests
    // and diagnostics.
    QString dump() const;
};

// What the CSV page of the import dialog decides about reading a CSV file.
struct CsvOptions {
    QString separator = QStringLiteral(","); // may be longer than one character
    int skipLines = 0;                        // lines 1..skipLines are not read
    // "DATE:d,PAYEE:p,CATEGORY:c,INCOME:i,EXPENSE:e" (1-based columns,
    // CATEGORY:0 for none); the pairs count by position.
    QString columnMap;
};

// The readers. They never fail outright: a file that does not read gives a
// statement whose errors say where.
Statement ImportCSVFile(const QByteArray& bytes, const CsvOptions& options);
// The OFX and QIF readers decode the file pieceBytes at a time (a window of
// the text, not all of it); any piece size gives the same statement.
Statement ImportOFXFile(const QByteArray& bytes, qsizetype pieceBytes = 1 << 20); // also .qfx
Statement ImportQIFFile(const QByteArray& bytes, qsizetype pieceBytes = 1 << 20);

} // namespace cv

// Each holds only implicitly shared Qt values: a list may move them in memory
// as it grows instead of copying them one by one.
Q_DECLARE_TYPEINFO(cv::StatementAccount, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(cv::StatementClass, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(cv::StatementSplit, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(cv::StatementTransaction, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(cv::StatementInvestment, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(cv::StatementError, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(cv::StatementPassedOver, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(cv::StatementConversion, Q_RELOCATABLE_TYPE);
