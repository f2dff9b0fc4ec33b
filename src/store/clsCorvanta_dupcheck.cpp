// Duplicate-name checks for the editors: the id of the first record that
// already has the name, or the caller's own id when there is none.
#include "store/clsCorvanta.h"

#include "platform/MessageService.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

namespace {

// Looks for a record that already has a given name and tells the caller by id. The CheckDup
// methods supply the query, the id column and the message, and checkDup runs them and shows the
// message if the id found is not the caller's. A result equal to lngID means no clash was found:
// with lngID 5, no row or row 5 gives 5, while row 9 gives 9 and a message. Nothing is written, so
// it is up to the caller to act on the result.
int checkDup(const QString& sql, const QString& idColumn, int lngID, const QString& message) {
    db::RecordsetPtr rs = read(sql);
    const int result = rs->Eof() ? lngID : rs->value(idColumn).toInt();
    // The recordset is let go first, so it is not held open while the message box waits for the
    // user.
    rs.reset();
    // An empty message makes the check silent; the caller then has the returned id alone to go by.
    if (result != lngID && !message.isEmpty())
        MsgBox(message, vbOKOnly | vbInformation, QStringLiteral("Duplicate Record"));
    return result;
}

} // namespace

int clsCorvanta::CheckDupAccount(const QString& strAccount, int lngID) {
    return checkDup(QStringLiteral("Select * from tblAccounts Where Account = '") + escapeQuotes(strAccount)
                        + QStringLiteral("'"),
                    QStringLiteral("AccountID"), lngID, QStringLiteral("Account already exists"));
}

int clsCorvanta::CheckDupAccountType(const QString& strAccountType, int lngID) {
    return checkDup(QStringLiteral("Select * from tblAccountType Where AccountType = '")
                        + escapeQuotes(strAccountType) + QStringLiteral("'"),
                    QStringLiteral("AccountTypeID"), lngID,
                    QStringLiteral("Account group already exists"));
}

int clsCorvanta::CheckDupBank(const QString& strBank, int lngID) {
    return checkDup(QStringLiteral("Select * from tblBank Where Bank = '") + escapeQuotes(strBank)
                        + QStringLiteral("'"),
                    QStringLiteral("BankID"), lngID, QStringLiteral("Bank already exists"));
}

// Investments share tblPayees with ordinary payees. Only rows with Investment = 1 are looked at,
// so an ordinary payee of the same name is no clash here.
int clsCorvanta::CheckDupInvestment(const QString& strInvestment, int lngID) {
    return checkDup(QStringLiteral("Select * from tblPayees Where Investment = 1 AND Payee = '")
                        + escapeQuotes(strInvestment) + QStringLiteral("'"),
                    QStringLiteral("PayeeID"), lngID, QStringLiteral("Investment already exists"));
}

// Has no filter on Investment, so an investment that bears the name counts as a clash too.
int clsCorvanta::CheckDupPayee(const QString& strPayee, int lngID) {
    return checkDup(QStringLiteral("Select * from tblPayees Where Payee = '") + escapeQuotes(strPayee)
                        + QStringLiteral("'"),
                    QStringLiteral("PayeeID"), lngID, QStringLiteral("Payee already exists"));
}

int clsCorvanta::CheckDupPayment(const QString& strPayment, int lngID) {
    return checkDup(QStringLiteral("Select * from tblPayments Where Payment = '") + escapeQuotes(strPayment)
                        + QStringLiteral("'"),
                    QStringLiteral("PaymentID"), lngID, QStringLiteral("Payment already exists"));
}

int clsCorvanta::CheckDupKeyword(const QString& strKeyword, int lngID) {
    return checkDup(QStringLiteral("Select * from tblKeywords Where Keyword = '") + escapeQuotes(strKeyword)
                        + QStringLiteral("'"),
                    QStringLiteral("KeywordId"), lngID, QStringLiteral("Keyword already exists"));
}

// Only the row that stands for the category itself is wanted, the one whose SubCategory is empty
// or null; otherwise any sub category row of the same category would be reported. The empty
// message keeps this check silent.
int clsCorvanta::CheckDupCategory(const QString& strCategory, int lngID, int /*lSign*/) {
    return checkDup(QStringLiteral("Select * from tblCategory Where Category = '") + escapeQuotes(strCategory)
                        + QStringLiteral("'") + QStringLiteral(" AND (SubCategory = '' OR IsNull(SubCategory))"),
                    QStringLiteral("CategoryId"), lngID, QString());
}

// The pair must match, not the sub category alone: "Car" with "Fuel" does not clash with "Boat"
// with "Fuel".
int clsCorvanta::CheckDupSubCategory(const QString& strCategory, const QString& strSubCategory,
                                     int lngID) {
    // A blank sub category gives 0 whatever lngID is, with no query and no message.
    if (strSubCategory.trimmed().isEmpty()) return 0;
    return checkDup(QStringLiteral("Select * from tblCategory Where Category = '") + escapeQuotes(strCategory)
                        + QStringLiteral("'") + QStringLiteral(" AND SubCategory =  '")
                        + escapeQuotes(strSubCategory) + QStringLiteral("'"),
                    QStringLiteral("CategoryId"), lngID, QStringLiteral("Sub category already exists"));
}

} // namespace cv
