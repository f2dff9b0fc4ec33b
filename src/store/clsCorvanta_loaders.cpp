// Loaders of combo and list boxes: each item shows a text of a record and
// carries the record's id as its item data.
#include "store/clsCorvanta.h"

#include "common/ErrorReport.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

// Fills combo and list boxes from the database. Most loaders only choose a source, a text column
// and an id column and hand them to fill, or to fillReporting where errors are to be reported here
// instead of reaching the caller. fill opens the recordset, empties the boxes when it has no rows,
// and otherwise passes it to LoadComboFromRecordset and LoadListFromRecordset. Called directly,
// those two leave the box untouched for a null or empty recordset. LoadTransType stands apart with
// its fixed items.
void clsCorvanta::LoadComboFromRecordset(db::RecordsetPtr rs, IItemList& cbCombo,
                                         const QString& textField, const QString& idField) {
    if (!rs) return;
    if (rs->RecordCount() == 0) return;
    // The recordset may already have been read to its end, as when fill serves two boxes from one
    // recordset.
    rs->MoveFirst();
    cbCombo.clear();
    for (; !rs->Eof(); rs->MoveNext()) {
        const db::Variant text = rs->value(textField);
        // A row without text is left out, since it would show as a blank entry that can still be
        // picked.
        if (text.isNull() || text.isEmpty() || text.toString().isEmpty()) continue;
        cbCombo.addItem(text.toString(), rs->value(idField).toInt());
    }
}

// Unlike the combo loader, this one keeps rows with an empty text, so the list has one item for
// each record.
void clsCorvanta::LoadListFromRecordset(db::RecordsetPtr rs, IItemList& lsList,
                                        const QString& textField, const QString& idField) {
    if (!rs) return;
    if (rs->RecordCount() == 0) return;
    rs->MoveFirst();
    lsList.clear();
    for (; !rs->Eof(); rs->MoveNext())
        lsList.addItem(rs->value(textField).toString(), rs->value(idField).toInt());
}

namespace {

// Fills whichever box is given; with no record at all the box is emptied,
// so that a record deleted meanwhile can no longer be picked.
void fill(clsCorvanta& self, const QString& source, IItemList* combo, IItemList* list,
          const QString& textField, const QString& idField) {
    // The source may be a bare table name or a whole Select statement; the loaders below pass both
    // kinds.
    db::RecordsetPtr rs = read(source);
    // Tested here because the two recordset loaders return early on an empty recordset and would
    // leave the old items standing.
    const bool none = rs->RecordCount() == 0;
    if (combo) {
        if (none) combo->clear();
        else self.LoadComboFromRecordset(rs, *combo, textField, idField);
    }
    // Not an else: both boxes may be given, and the list loader moves back to the first row after
    // the combo has used up the recordset.
    if (list) {
        if (none) list->clear();
        else self.LoadListFromRecordset(rs, *list, textField, idField);
    }
}

// The same for the loaders that report their own errors.
void fillReporting(clsCorvanta& self, const QString& source, IItemList* combo, IItemList* list,
                   const QString& textField, const QString& idField) {
    // The boxes are cleared only after the read has succeeded, so when it fails they keep their
    // earlier items and the caller carries on.
    try {
        fill(self, source, combo, list, textField, idField);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

} // namespace

void clsCorvanta::LoadKeywords(IItemList* lsList) {
    fill(*this, QStringLiteral("tblKeywords"), nullptr, lsList, QStringLiteral("Keyword"),
         QStringLiteral("KeyWordId"));
}

void clsCorvanta::LoadAccountType(IItemList* cbCombo, IItemList* lsList) {
    fill(*this, QStringLiteral("tblAccountType"), cbCombo, lsList, QStringLiteral("AccountType"),
         QStringLiteral("AccountTypeID"));
}

// CloseAccount set to true includes closed accounts along with the open ones; it does not select
// closed ones only.
void clsCorvanta::LoadAccountAll(IItemList* cbCombo, bool CloseAccount, IItemList* lsList) {
    fill(*this,
         CloseAccount ? QStringLiteral("Select * From tblAccounts")
                      : QStringLiteral("Select * From tblAccounts Where CloseAccount <> 1"),
         cbCombo, lsList, QStringLiteral("Account"), QStringLiteral("AccountID"));
}

// Closed accounts are included, the same result as LoadAccountAll with CloseAccount true.
void clsCorvanta::LoadAccount(IItemList* cbCombo, IItemList* lsList) {
    fill(*this, QStringLiteral("Select * From tblAccounts"), cbCombo, lsList,
         QStringLiteral("Account"), QStringLiteral("AccountID"));
}

// Omit leaves out the period described as once, in any letter case.
void clsCorvanta::LoadPeriods(IItemList* cbCombo, bool Omit) {
    fill(*this,
         Omit ? QStringLiteral("Select * from tblPeriods Where lcase([description]) <> 'once'")
              : QStringLiteral("tblPeriods"),
         cbCombo, nullptr, QStringLiteral("Description"), QStringLiteral("PeriodID"));
}

// With bAll every category row is offered, a subcategory under its joined name: Car with Fuel
// shows as Car:Fuel, and Car alone as Car. Without it only the main categories appear, those whose
// SubCategory is null or empty. Both forms of empty occur in the tests, so keep both when changing
// them.
void clsCorvanta::LoadCategory(IItemList* cbCombo, IItemList* lsList, int /*oType*/, bool bAll) {
    const QString source =
        bAll ? QStringLiteral("Select CategoryID, iif(Len(iif(IsNull(SubCategory),'',SubCategory))=0,"
                              "Category,Category & ':' & SubCategory) "
                              " As Category from tblCategory Order by Category DESC")
             : QStringLiteral("SELECT * FROM tblCategory WHERE (IsNull(SubCategory) OR SubCategory = '') "
                              "Order By Category");
    fillReporting(*this, source, cbCombo, lsList, QStringLiteral("Category"),
                  QStringLiteral("CategoryID"));
}

// Lists the subcategories of one main category. The row of the main category itself has no
// SubCategory and is excluded; each item carries the CategoryID of its own subcategory row.
void clsCorvanta::LoadSubCategory(const QString& strParentCat, IItemList* cbCombo, int /*iType*/) {
    fill(*this,
         QStringLiteral("SELECT * FROM tblCategory WHERE (Category ='") + escapeQuotes(strParentCat)
             + QStringLiteral("') AND ((NOT IsNull(SubCategory)) AND Len(SubCategory) > 0)"),
         cbCombo, nullptr, QStringLiteral("SubCategory"), QStringLiteral("CategoryID"));
}

// Offers the categories already used for this payee in this account. The & operator treats null as
// empty text, so a category without subcategory ends in a colon, and IIf then takes the plain
// name: Food: becomes Food, while Food:Market stays. DISTINCT gives one entry per category however
// many transactions used it.
void clsCorvanta::LoadPayeeCategory(int lAccountID, const QString& strPayee, IItemList* cbCombo) {
    fillReporting(
        *this,
        QStringLiteral("Select DISTINCT C.CategoryID, "
                       " IIf(Right(Trim(C.Category & ':' &  C.SubCategory),1)=':',C.Category,"
                       "C.Category & ':' &  C.SubCategory) As [Category] "
                       " from ((tblTransactions t INNER JOIN tblCategory c ON t.CategoryID = c.CategoryID) "
                       " INNER JOIN tblPayees p ON t.PayeeID = p.PayeeID) Where t.AccountID =")
            + sqlId(lAccountID) + QStringLiteral(" AND p.Payee = '") + escapeQuotes(strPayee.trimmed())
            + QStringLiteral("'"),
        cbCombo, nullptr, QStringLiteral("Category"), QStringLiteral("CategoryID"));
}

// Lists payees that occur in the account's transactions. The subquery yields each payee once,
// where a join would repeat it for every transaction.
void clsCorvanta::LoadAccountPayee(int lAccountID, IItemList* cbCombo) {
    fillReporting(*this,
                  QStringLiteral("Select Payee, PayeeID From tblPayees Where Investment = 0")
                      + QStringLiteral(" AND PayeeID IN (Select PayeeId from tblTransactions Where "
                                       "AccountID =")
                      + sqlId(lAccountID) + QStringLiteral(")"),
                  cbCombo, nullptr, QStringLiteral("Payee"), QStringLiteral("PayeeID"));
}

// Investments share tblPayees, and the condition on Investment keeps them out of the payee boxes.
void clsCorvanta::LoadPayee(IItemList* cbCombo, IItemList* lsList) {
    fillReporting(*this, QStringLiteral("Select * from tblPayees Where Investment = 0"), cbCombo,
                  lsList, QStringLiteral("Payee"), QStringLiteral("PayeeID"));
}

void clsCorvanta::LoadPayment(IItemList* cbCombo, IItemList* lsList) {
    fill(*this, QStringLiteral("tblPayments"), cbCombo, lsList, QStringLiteral("Payment"),
         QStringLiteral("PaymentID"));
}

void clsCorvanta::LoadBank(IItemList* cbCombo, IItemList* lsList) {
    fill(*this, QStringLiteral("tblBank"), cbCombo, lsList, QStringLiteral("Bank"),
         QStringLiteral("BankID"));
}

void clsCorvanta::LoadCurrency(IItemList* cbCombo) {
    fill(*this, QStringLiteral("tblCurrency"), cbCombo, nullptr, QStringLiteral("Description"),
         QStringLiteral("CurrencyID"));
}

QString transferName() { return QStringLiteral("Transfer"); }

// The item data is the sign of the amount: 1 for income, -1 for expense. The optional third item
// carries 0 both as Transfer and as Reverse, so a caller must remember iTrans to tell them apart.
// With any other iTrans there are only two items.
void clsCorvanta::LoadTransType(IItemList* cbCombo, int iTrans) {
    if (!cbCombo) return;
    cbCombo->clear();
    cbCombo->addItem(QStringLiteral("Income"), 1);
    cbCombo->addItem(QStringLiteral("Expense"), -1);
    if (iTrans == 1) cbCombo->addItem(transferName(), 0);
    else if (iTrans == 2) cbCombo->addItem(QStringLiteral("Reverse"), 0);
}

} // namespace cv
