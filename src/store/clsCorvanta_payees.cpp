// Payees, investments and the two-level category list: find, create,
// delete and merge. Categories and their sub-categories are tied by the
// Category text only.
#include "store/clsCorvanta.h"

#include "common/ErrorReport.h"
#include "platform/MessageService.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;


// Looks up, creates, edits, merges and deletes the rows of tblPayees and tblCategory, mostly
// through SQL text built on the spot. The Set methods turn a name into an id, ignoring case, and
// setSub passes a missing category on to AddCategory, which writes one or two rows and returns the
// last id. Delete statements carry their own usage checks in the WHERE clause, so a row still in
// use simply stays. Merging only redirects references from one id to another. Id 0 stands for "no
// row" throughout: it asks for the whole table when reading and for a new row when adding.
db::RecordsetPtr clsCorvanta::GetPayee(int lPayeeID) {
    if (lPayeeID == 0) return read(QStringLiteral("tblPayees"));
    return read(QStringLiteral("Select * from tblPayees Where PayeeID = ") + sqlId(lPayeeID));
}

// The pieces are put together around the name by findOrCreate. The Investment = 0 condition keeps
// an investment of the same name from being returned as a payee, and a new row is stored with the
// same flag so that the next lookup finds it.
int clsCorvanta::SetPayee(const QString& strPayee) {
    return findOrCreate(strPayee, QStringLiteral("Select * From tblPayees Where lcase(Payee) ='"),
                        QStringLiteral("' AND Investment = 0"),
                        QStringLiteral("INSERT INTO tblPayees (Payee, Investment) VALUES('"),
                        QStringLiteral("',0)"), QStringLiteral("PayeeID"));
}

// Id 0 adds a row, any other id edits that one. A failure is reported here and comes back as
// false, so callers need not catch it.
bool clsCorvanta::AddPayee(const QString& strPayee, const QString& strDescription, int lPayeeID) {
    try {
        db::RecordsetPtr rs = rowWrite(
            lPayeeID == 0 ? QStringLiteral("tblPayees")
                          : QStringLiteral("Select * from tblPayees Where PayeeID = ") + sqlId(lPayeeID));
        if (lPayeeID == 0) rs->AddNew();
        rs->Fields(QStringLiteral("Payee")) = db::Variant(strPayee);
        rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
        // Set on edits too, so a row saved through this method always ends up as an ordinary
        // payee.
        rs->Fields(QStringLiteral("Investment")) = db::Variant(0);
        rs->Update();
        return true;
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
}

// A payee named by a transaction, a schedule or a price history row is kept, and nothing is
// returned to say so. A caller that needs to know has to read the row again.
void clsCorvanta::DeletePayee(int lPayeeID) {
    execute(QStringLiteral("Delete From tblPayees Where PayeeID = ") + sqlId(lPayeeID)
         + QStringLiteral(" AND PayeeID NOT IN (Select PayeeID from tblTransactions)")
         + QStringLiteral(" AND PayeeID NOT IN (Select PayeeID from tblSchedule)")
         + QStringLiteral(" AND PayeeID NOT IN (Select PayeeID from tblHistory)"));
}

db::RecordsetPtr clsCorvanta::GetCategory(int lCategoryID) {
    if (lCategoryID == 0) return read(QStringLiteral("tblCategory"));
    // The LEFT JOIN keeps a category whose PeriodID matches no period, such as the 0 that setSub
    // stores; BudgetPeriod is then null. The whole-table read above has no BudgetPeriod column.
    return read(QStringLiteral("select c.*, b.description as BudgetPeriod from tblCategory c "
                               "LEFT JOIN tblPeriods b ON c.periodID = b.periodID "
                               "where c.CategoryId = ")
                + sqlId(lCategoryID));
}

db::RecordsetPtr clsCorvanta::GetSubCategory(QString& strParentCategory) {
    // The escaped text is written back to the caller's string, so that string must not be escaped
    // again before further use in SQL.
    strParentCategory = escapeQuotes(strParentCategory);
    if (strParentCategory.isEmpty()) return read(QStringLiteral("tblCategory"));
    return read(QStringLiteral("select c.*, b.description as BudgetPeriod, b.Period from tblCategory c "
                               "LEFT JOIN tblPeriods b ON c.periodID = b.periodID "
                               "where c.Category = '")
                + strParentCategory
                + QStringLiteral("' AND (NOT (IsNull(SubCategory) AND Len(SubCategory) > 0))"));
}

// Goes by way of the name: it reads the row's Category text, then finds the row with the same text
// and no sub-category. A top-level row therefore leads back to its own name. The result is 0 for
// id 0, an unknown id, a null name, a missing top-level row or a failed read.
int clsCorvanta::GetParentCategoryID(int lCategoryID) {
    if (lCategoryID == 0) return 0;
    try {
        db::RecordsetPtr rs =
            read(QStringLiteral("select Category From tblCategory Where CategoryID = ") + sqlId(lCategoryID));
        if (rs->Eof()) return 0;
        const db::Variant name = rs->value(QStringLiteral("Category"));
        if (name.isNull()) return 0;
        db::RecordsetPtr top = read(QStringLiteral("select CategoryID From tblCategory "
                                                   "Where (IsNull(SubCategory) OR SubCategory = '') "
                                                   "AND Category = '")
                                    + escapeQuotes(name.toString()) + QStringLiteral("'"));
        return top->Eof() ? 0 : top->value(QStringLiteral("CategoryID")).toInt();
    } catch (const std::exception& e) {
        reportError(e);
        return 0;
    }
}

namespace {

// Shared steps of SetiSubCategory (strict: the parent is the top-level
// row) and SetSubCategory (loose: any row of the category name).
int setSub(clsCorvanta& self, const QString& strCategory, const QString& strSubCategory, bool strict) {
    // Both sides of the comparison are lowered, here in the text and in the SQL by lcase, so
    // "food" finds "Food". AddCategory is given the original spelling.
    const QString c = escapeQuotes(strCategory).toLower();
    const QString s = escapeQuotes(strSubCategory).toLower();
    const QString parent =
        strict ? QStringLiteral("Select * from tblCategory Where lcase(Category) = '") + c
                     + QStringLiteral("' AND (SubCategory = '' OR IsNull(SubCategory))")
               : QStringLiteral("select * from tblCategory where lcase(Category) = '") + c
                     + QStringLiteral("'");
    // Tells AddCategory to write a top-level row as well.
    bool lbParent = false;
    QString query;
    // With a blank sub-category the parent row itself is wanted, so the parent query serves as the
    // search. In the loose form this can return a sub-category row that carries the name.
    if (strSubCategory.trimmed().isEmpty()) {
        query = parent;
        lbParent = true;
    } else {
        // With neither "Food" nor "Food/Fruit" stored, this flag makes AddCategory write both
        // rows, and the id returned is that of "Food/Fruit". If the parent exists, only the
        // sub-category row is added.
        if (read(parent)->Eof()) lbParent = true;
        query = QStringLiteral("Select * from tblCategory where lcase(Category) = '") + c
                + QStringLiteral("' AND lcase(SubCategory) = '") + s + QStringLiteral("'");
    }
    db::RecordsetPtr rs = read(query);
    if (!rs->Eof()) return rs->value(QStringLiteral("CategoryID")).toInt();
    rs.reset();
    return self.AddCategory(strCategory, strSubCategory, QString(), 0, 0, 0, 0, lbParent);
}

} // namespace

// If only "Food/Fruit" is stored, asking for "Food/Veg" here adds a top-level "Food" too, because
// no row without a sub-category was found.
int clsCorvanta::SetiSubCategory(const QString& strCategory, const QString& strSubCategory) {
    return setSub(*this, strCategory, strSubCategory, true);
}

// In the same case this form adds only "Food/Veg", since the "Fruit" row already counts as proof
// of the category.
int clsCorvanta::SetSubCategory(const QString& strCategory, const QString& strSubCategory) {
    return setSub(*this, strCategory, strSubCategory, false);
}

// Unlike the two methods above, this one creates nothing: an unknown name gives 0, and callers
// have to cope with that. Rows of either level match.
int clsCorvanta::SetCategory(const QString& strCategory) {
    db::RecordsetPtr rs = read(QStringLiteral("select * from tblCategory where lcase(Category) = '")
                               + escapeQuotes(strCategory).toLower() + QStringLiteral("'"));
    return rs->Eof() ? 0 : rs->value(QStringLiteral("CategoryID")).toInt();
}

// Id 0 creates, any other id edits that row. On an edit, lbParent means that the change of name or
// type also goes to the rows sharing the old name; on a create it asks for a top-level row in
// front of the sub-category. The id returned is that of the last row written, or 0 after a
// failure.
int clsCorvanta::AddCategory(const QString& strCategory, const QString& strSubCategory,
                             const QString& strDescription, int lngSin, int lPeriodID, double dBudget,
                             int lCategoryID, bool lbParent) {
    const QString category = strCategory.trimmed();
    const QString sub = strSubCategory.trimmed();
    const QString description = strDescription.trimmed();
    int result = 0;
    try {
        TransactionGuard unit;
        // SubCategory is left out on purpose, because the top-level row written first must not
        // receive the sub-category's name.
        const auto fill = [&](db::Recordset& rs) {
            rs.Fields(QStringLiteral("Category")) = db::Variant(category);
            rs.Fields(QStringLiteral("Description")) = db::Variant(description);
            rs.Fields(QStringLiteral("Type")) = db::Variant(lngSin);
            rs.Fields(QStringLiteral("PeriodID")) = db::Variant(lPeriodID);
            rs.Fields(QStringLiteral("Budget")) = db::Variant(dBudget);
        };
        db::RecordsetPtr rs;
        if (lCategoryID == 0 && (lbParent || sub.isEmpty())) {
            // The top-level row; a sub-category row follows when one is given.
            rs = rowWrite(QStringLiteral("tblCategory"));
            rs->AddNew();
            fill(*rs);
            rs->Update();
            result = rs->value(QStringLiteral("CategoryID")).toInt();
            rs.reset();
        }
        if (lCategoryID == 0 && !sub.isEmpty()) {
            rs = rowWrite(QStringLiteral("tblCategory"));
            rs->AddNew();
        } else {
            // Reached for an edit or for a new top-level row without a sub-category. In the second
            // case the row just written is opened again, gets an empty SubCategory below and keeps
            // its id.
            const int id = lCategoryID != 0 ? lCategoryID : result;
            rs = rowWrite(QStringLiteral("Select * from tblCategory Where CategoryID = ") + sqlId(id));
        }
        // The old values have to be read before fill overwrites them, as they decide whether other
        // rows must follow.
        const db::Variant oldName = rs->value(QStringLiteral("Category"));
        const db::Variant oldTypeV = rs->value(QStringLiteral("Type"));
        const QString oldCategory = oldName.isNull() ? QString() : oldName.toString();
        // A row without a type counts as unchanged, so a missing value alone does not set off the
        // update below.
        const int oldType = oldTypeV.isNull() || oldTypeV.isEmpty() ? lngSin : oldTypeV.toInt();
        fill(*rs);
        rs->Fields(QStringLiteral("SubCategory")) = db::Variant(sub);
        rs->Update();
        result = rs->value(QStringLiteral("CategoryID")).toInt();
        rs.reset();

        // Sub-categories know their parent by its text alone. If "Food" became "Groceries" in one
        // row only, "Food/Fruit" would lose its parent, so every row with the old name takes the
        // new name and type. Description, period and budget stay individual.
        if (lCategoryID != 0 && lbParent && (category != oldCategory || lngSin != oldType))
            execute(QStringLiteral("Update tblCategory SET [Type] = ") + sqlId(lngSin)
                 + QStringLiteral(",Category = '") + escapeQuotes(category)
                 + QStringLiteral("' Where lcase(Category) = '") + escapeQuotes(oldCategory).toLower()
                 + QStringLiteral("'"));
        unit.commit();
    } catch (const std::exception& e) {
        reportError(e);
        // The rows of this call are rolled back: no id to hand out.
        result = 0;
    }
    return result;
}

// A sub-category is removed by itself; a top-level category takes its unused sub-categories along.
// Id 0 and unknown ids delete nothing.
void clsCorvanta::DeleteCategory(int lCategoryID) {
    db::RecordsetPtr row = GetCategory(lCategoryID);
    if (lCategoryID == 0 || row->Eof()) return;
    const QString id = sqlId(lCategoryID);
    const QString subName = row->value(QStringLiteral("SubCategory")).toString();
    const QString name = row->value(QStringLiteral("Category")).toString();
    row.reset();

    if (!subName.isEmpty()) {
        execute(QStringLiteral("Delete From tblCategory Where CategoryID = ") + id
             + QStringLiteral(" AND CategoryID NOT IN (Select CategoryID from tblTransactions)")
             + QStringLiteral(" AND CategoryID NOT IN (Select CategoryID from tblSchedule)"));
        return;
    }
    // The names Credit and Debit are kept even when unused; the posting code looks up "Credit" by
    // name for transfers.
    const auto deleteOne = [](const QString& x) {
        execute(QStringLiteral("Delete From tblCategory Where CategoryID = ") + x
             + QStringLiteral(" AND Category NOT IN ('Credit','Debit') ")
             + QStringLiteral(" AND CategoryID NOT IN (Select CategoryID from tblTransactions)")
             + QStringLiteral(" AND CategoryID NOT IN (Select CategoryID from tblSchedule)"));
    };
    const QString subs = QStringLiteral("Select CategoryID from tblCategory WHERE (Category = '")
                         + escapeQuotes(name)
                         + QStringLiteral("') AND ((NOT IsNull(SubCategory)) AND Len(SubCategory) > 0)");
    for (db::RecordsetPtr rs = read(subs); !rs->Eof(); rs->MoveNext())
        deleteOne(sqlId(rs->value(QStringLiteral("CategoryID")).toInt()));
    // The query is run again to see what survived. If "Food" has "Fruit" in use and "Veg" unused,
    // "Veg" goes, "Fruit" stays, and so "Food" stays as its parent.
    if (read(subs)->Eof()) deleteOne(id);
}

// The order matters: the second statement tests whether the first one really removed the payee
// row.
void clsCorvanta::DeleteInvestment(int lInvestmentID) {
    const QString id = sqlId(lInvestmentID);
    execute(QStringLiteral("Delete From tblPayees Where PayeeID = ") + id
         + QStringLiteral(" AND PayeeID NOT IN (Select PayeeID from tblTransactions)"));
    // An investment that stays because transactions use it keeps its prices.
    execute(QStringLiteral("Delete from tblHistory Where PayeeID =") + id
         + QStringLiteral(" AND PayeeID NOT IN (Select PayeeID from tblPayees)"));
}

void clsCorvanta::DeleteInvestTrans(int lInvestTransID) {
    execute(QStringLiteral("Delete From tblTransactions Where TransactionID = ") + sqlId(lInvestTransID));
}

void clsCorvanta::DeleteStockHistory(int lHistoryId) {
    execute(QStringLiteral("Delete From tblHistory Where HistoryID = ") + sqlId(lHistoryId));
}

// Both tables change in one transaction, so no schedule keeps posting to the old id after its
// transactions have moved. The old category row is not deleted here; once unused it can go through
// DeleteCategory.
void clsCorvanta::MergeCategory(int lOldCategoryID, int lNewCategoryID) {
    TransactionGuard unit;
    execute(QStringLiteral("update tblTransactions set CategoryID = ") + sqlId(lNewCategoryID)
         + QStringLiteral(" Where CategoryID = ") + sqlId(lOldCategoryID));
    execute(QStringLiteral("update tblSchedule set CategoryID = ") + sqlId(lNewCategoryID)
         + QStringLiteral(" Where CategoryID = ") + sqlId(lOldCategoryID));
    unit.commit();
}

// Price history rows keep the old id. A payee that has some is therefore still held back by the
// check in DeletePayee after the merge.
void clsCorvanta::MergePayee(int lOldPayeeID, int lNewPayeeID) {
    TransactionGuard unit;
    execute(QStringLiteral("update tblTransactions set PayeeID = ") + sqlId(lNewPayeeID)
         + QStringLiteral(" Where PayeeID = ") + sqlId(lOldPayeeID));
    execute(QStringLiteral("update tblSchedule set PayeeID = ") + sqlId(lNewPayeeID)
         + QStringLiteral(" Where PayeeID = ") + sqlId(lOldPayeeID));
    unit.commit();
}

} // namespace cv
