// Names to ids and ids to names: accounts by name or number, find-or-create
// of account types and banks, and the texts shown for the filters.
#include "store/clsCorvanta.h"

#include "store/StoreSupport.h"

namespace cv {

using namespace store;

// Translates between names and ids for accounts, account types, banks and filter texts. SetAccount
// only searches, by name or by number, and returns 0 when nothing matches, whereas SetAccountType
// and SetBank leave the work to findOrCreate. The methods ending in IN pass a statement that stops
// at its open bracket to namesOf, which adds the id list and joins the names found.
int clsCorvanta::SetAccount(const QString& strAccount, bool AccountNo) {
    const QString n = escapeQuotes(strAccount).trimmed().toLower();
    const QString sql = AccountNo
                            ? QStringLiteral("Select * From tblAccounts Where lcase(AccountNo) ='") + n
                                  + QStringLiteral("'")
                            : QStringLiteral("Select * From tblAccounts Where lcase(Account) ='") + n
                                  + QStringLiteral("'");
    db::RecordsetPtr rs = read(sql);
    return rs->Eof() ? 0 : rs->value(QStringLiteral("AccountID")).toInt();
}

// The statements are passed in halves that break at the quote marks, so the name goes between
// them; a changed half must keep its quote.
int clsCorvanta::SetAccountType(const QString& strAccountType) {
    return findOrCreate(strAccountType,
                        QStringLiteral("Select * From tblAccountType Where lcase(AccountType) ='"),
                        QStringLiteral("'"),
                        QStringLiteral("INSERT INTO tblAccountType (AccountType) VALUES('"),
                        QStringLiteral("')"), QStringLiteral("AccountTypeID"));
}

int clsCorvanta::SetBank(const QString& strBank) {
    return findOrCreate(strBank, QStringLiteral("Select * From tblBank Where lcase(Bank) ='"),
                        QStringLiteral("'"), QStringLiteral("INSERT INTO tblBank (Bank) VALUES('"),
                        QStringLiteral("')"), QStringLiteral("BankID"));
}

namespace {

// The id list goes into the statement only when it is a list of numbers.
QString namesOf(const QString& head, const QString& strFilter, const QString& field) {
    // An unfit list yields an empty text and no statement is run.
    if (!validIdList(strFilter)) return QString();
    QString text;
    // Closes the bracket left open by head: the list 1,2 ends the statement as IN (1,2).
    for (db::RecordsetPtr rs = read(head + strFilter + QStringLiteral(")")); !rs->Eof(); rs->MoveNext()) {
        const QString name = rs->value(field).toString();
        if (text.isEmpty())
            text = name;
        else
            text += QStringLiteral(", ") + name;
    }
    return text;
}

} // namespace

QString clsCorvanta::GetPayeeIN(const QString& strFilter) {
    return namesOf(QStringLiteral("Select Payee from tblPayees Where PayeeID IN ("), strFilter,
                   QStringLiteral("Payee"));
}

// Investments are payee rows too, so this runs the same statement as GetPayeeIN, without testing
// the Investment flag.
QString clsCorvanta::GetInvestmentIN(const QString& strFilter) {
    return namesOf(QStringLiteral("Select Payee from tblPayees Where PayeeID IN ("), strFilter,
                   QStringLiteral("Payee"));
}

QString clsCorvanta::GetKeywordIN(const QString& strFilter) {
    return namesOf(QStringLiteral("Select [keyword] from tblKeywords Where KeywordID IN ("), strFilter,
                   QStringLiteral("Keyword"));
}

// Subcategories repeat the name of their main category, so DISTINCT makes the ids of Car:Fuel and
// Car:Tax give Car once.
QString clsCorvanta::GetCategoryIN(const QString& strFilter) {
    return namesOf(QStringLiteral("Select DISTINCT Category from tblCategory Where CategoryID IN ("),
                   strFilter, QStringLiteral("Category"));
}

} // namespace cv
