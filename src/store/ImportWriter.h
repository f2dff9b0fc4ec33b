#pragma once
// The import writes of one statement file, with their look-ups held in
// memory. Payees and categories are read once per file, the automatic
// category's newest row per payee and the duplicate keys once per account,
// and every row goes in through a bound statement. What lands in the ledger
// is what clsCorvanta's AddImportTransaction and AddImportInvestment write
// when they are called row by row for the same lines (same rows, same ids,
// same values, same questions); those members stay the reference.
//
// A writer serves one file inside that file's database transaction: what it
// holds is not told about writes by anyone else, and it is thrown away with
// the transaction when the file ends, whether committed or rolled back.
#include <QString>
#include <QStringList>

#include <memory>

#include "store/ImportChecks.h"

namespace cv {

class clsCorvanta;

// The record rules of an imported investment line: by its action code the
// category name ("Credit" or "Debit") and the amounts as they are stored.
// The amount worked out from shares, price and commission is money: it is
// rounded to `decimals` places (the account currency's), so a buy of 100.00
// is stored, and compared for duplicates, as -100, never -99.99798. A buy or
// sale without shares or price takes the amount given (the record's T).
// Shared by the row-by-row write and the writer.
QString importInvestmentValues(int action, double& dividend, double& amount, double& shares, double& price,
                               double& commission, int decimals);
// Whether a line of this action word moves money by the rules above (a buy,
// sale, income or reinvestment; not a reminder, nor an action the table
// writes with the amount 0 whatever the line says).
bool importInvestmentMovesMoney(const QString& action);
// Whether the line's own values give the amount that its action takes by
// the rules above: its T (or U); for income and reinvestments the $ of a
// cash move; for buys, sales and reinvestments shares times price. Read on
// the line as the file gave it, before the rules have moved its values.
bool importInvestmentLinesGiveAmount(const QString& action, double amount, double transfer, double shares,
                                     double price);
// The decimals of the account's currency (the regional 2 when it has none).
int importAccountDecimals(clsCorvanta& data, int accountId);

class ImportWriter {
public:
    explicit ImportWriter(clsCorvanta& data);
    ~ImportWriter();
    ImportWriter(const ImportWriter&) = delete;
    ImportWriter& operator=(const ImportWriter&) = delete;

    // As clsCorvanta::AddImportTransaction (arguments and result alike).
    ImportVerdict addTransaction(int lAccountID, QString& strDate, int iDateId, double dblAmount, const QString& strPayee,
                        QString& strCategory, QString& strSubCategory, const QString& strDescription,
                        const QString& strReference, const QStringList& strACategory,
                        const QStringList& strASubCategory, const QStringList& strADescription,
                        const QStringList& strAAmount, bool bDup);
    // As clsCorvanta::AddImportInvestment.
    ImportVerdict addInvestment(int lAccountID, QString& strDate, int iDateId, double& strTfrAmount, QString& strAction,
                       const QString& strInvestment, double& strPrice, double& strQuantity, double& strCommission,
                       double& dblAmount, const QString& strDescription, bool bDup);
    // As clsCorvanta::SetAccount by name, remembered until accountsChanged.
    int accountByName(const QString& name);
    // An account was added: names are looked up afresh.
    void accountsChanged();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace cv
