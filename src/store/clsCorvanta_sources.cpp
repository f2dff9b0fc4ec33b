// Quote sources and the investment lists.
#include "store/clsCorvanta.h"

#include "common/ErrorReport.h"
#include "platform/MessageService.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

// Compares the type in upper case on both sides, so "Stock" and "STOCK" pick the same rows. A
// query that fails is reported and leaves the box as it was, since clearing comes after the read.
void clsCorvanta::LoadDataSource(const QString& strType, IItemList& cbCombo) {
    try {
        db::RecordsetPtr rs = read(QStringLiteral("Select * from tblStockData WHERE UCASE([Type])=")
                                   + db::quoteText(strType.toUpper()));
        // With no row the box is emptied too: a source deleted meanwhile
        // can no longer be picked.
        if (rs->RecordCount() == 0) cbCombo.clear();
        else LoadComboFromRecordset(rs, cbCombo, QStringLiteral("Name"), QStringLiteral("DataID"));
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void clsCorvanta::LoadInvestAction(IItemList& cbCombo) {
    static const char* const names[] = {"Buy", "Sell", "Dividend", "Reinvest Dividend", "Add Shares",
                                        "Remove Shares"};
    cbCombo.clear();
    // The item data is the place in the array plus one: "Buy" is 1, "Remove Shares" is 6. A name
    // put in the middle would renumber those after it, and the bound 6 must follow the array's
    // length.
    for (int i = 0; i < 6; ++i) cbCombo.addItem(QString::fromLatin1(names[i]), i + 1);
}

void clsCorvanta::LoadInvestment(IItemList* cbCombo, IItemList* lsList) {
    try {
        db::RecordsetPtr rs = read(QStringLiteral("Select * from tblPayees WHERE Investment = 1"));
        // With no investment the box is emptied too, as by the other loaders.
        const bool none = rs->RecordCount() == 0;
        // The combo box wins when both targets are given.
        if (cbCombo) {
            if (none) cbCombo->clear();
            else LoadComboFromRecordset(rs, *cbCombo, QStringLiteral("Payee"), QStringLiteral("PayeeID"));
        } else if (lsList) {
            if (none) lsList->clear();
            else LoadListFromRecordset(rs, *lsList, QStringLiteral("Payee"), QStringLiteral("PayeeID"));
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// A data source id other than 0 picks that one row and strType is ignored; with 0 every source of
// the type is selected, sorted by name.
db::RecordsetPtr clsCorvanta::GetStockULR(const QString& strType, int lDataSource) {
    try {
        QString sql = QStringLiteral("Select DataID,[Name],[URL], [KEY], [Type], LookUpUrl, [Occur], [Start] ");
        if (lDataSource != 0)
            sql += QStringLiteral("FROM tblStockData WHERE DataID = ") + store::sqlId(lDataSource);
        else
            sql += QStringLiteral("FROM tblStockData WHERE UCASE([Type]) =") + db::quoteText(strType.toUpper())
                   + QStringLiteral(" Order by [Name] ASC");
        return read(sql);
    } catch (const std::exception& e) {
        reportError(e);
    }
    // Reached only after an error, so a caller has to test for null before using the rows.
    return nullptr;
}

} // namespace cv
