/*
 * Supplies the category-specific parts of a list pane: its setup names and button captions, its
 * columns, its query, one row per record, and the editor and delete calls. The shared base drives
 * these hooks: a load adds the columns if there are none, runs the query and hands each record to
 * the row builder. The row key written there carries the category id, which later selection, edit
 * and delete steps read back.
 */
#include "registers/CategoryPane.h"

#include "platform/ui/ListView.h"
#include "registers/RegisterCommon.h"
#include "store/PaneQueries.h"

namespace cv {

namespace {
// A single blank stands in for a missing period or description.
QString orBlank(const db::Variant& v) { return v.isNull() ? QStringLiteral(" ") : v.toString(); }
} // namespace

CategoryPane::CategoryPane(IRegisterHost& host, IPaneHost& panes)
    : ReferencePane(host, panes,
                    {QStringLiteral("lvCategory"), QStringLiteral("fraCategory"), QStringLiteral("mnuCat"),
                     &ListSortState::siCCol, &ListSortState::sbCOrder, HelpCategories},
                    QStringLiteral("CategoryShow"),
                    {QStringLiteral("Categories"),
                     {QStringLiteral("cmdNewCategory"), QStringLiteral("Add &Category")},
                     {QStringLiteral("cmdEditCategory"), QStringLiteral("Ed&it Category")},
                     {QStringLiteral("cmdDelCategory"), QStringLiteral("&Delete Category")},
                     {{QStringLiteral("cmdReportCategory"), QStringLiteral("Re&port by Category"), 5},
                      {QStringLiteral("cmdBudgetReport"), QStringLiteral("&Budget Report"), 4}}}) {}

void CategoryPane::addColumns() {
    // Five columns of a sixth and one of a seventh take 41/42 of the list width, so together they
    // stay just inside it.
    const double w = m_list->widthTwips();
    m_list->clearColumns();
    m_list->addColumn(QStringLiteral("Category"), w / 6);
    m_list->addColumn(QStringLiteral("Income"), w / 6, lvwColumnRight)->setTag(QStringLiteral("Numeric"));
    m_list->addColumn(QStringLiteral("Expense"), w / 6, lvwColumnRight)->setTag(QStringLiteral("Numeric"));
    m_list->addColumn(QStringLiteral("Period"), w / 6);
    m_list->addColumn(QStringLiteral("Description"), w / 6);
    m_list->addColumn(QStringLiteral("No Records"), w / 7)->setTag(QStringLiteral("Numeric"));
}

db::RecordsetPtr CategoryPane::query() { return store::GetCategoryList(); }

// The key is the id with a star, so id 12 gives "12*". A sub-category is joined to its category
// with a colon, as in "Food:Dining"; a null or empty one leaves the category name alone.
void CategoryPane::addRow(const db::Recordset& rs) {
    QString name = cellText(rs.value(QStringLiteral("Category")));
    const QString sub = cellText(rs.value(QStringLiteral("SubCategory")));
    if (!sub.isEmpty()) name += QStringLiteral(":") + sub;
    ListItem* it =
        m_list->addItem(QString::number(rs.value(QStringLiteral("CategoryID")).toInt()) + QStringLiteral("*"), name);
    const int type = rs.value(QStringLiteral("Type")).toInt();
    const QString budget = FormatRegionalNumber(rs.value(QStringLiteral("Budget")).toDouble());
    const QString zero = FormatRegionalNumber(0);
    // The sign of Type picks the column: a positive type puts the budget under Income, a negative
    // one under Expense, with zero in the other. Type 0 sets neither cell.
    if (type > 0) {
        it->setSubItem(1, budget);
        it->setSubItem(2, zero);
    } else if (type < 0) {
        it->setSubItem(1, zero);
        it->setSubItem(2, budget);
    }
    it->setSubItem(3, orBlank(rs.value(QStringLiteral("Period"))));
    it->setSubItem(4, orBlank(rs.value(QStringLiteral("Description"))));
    it->setSubItem(5, QString::number(rs.value(QStringLiteral("NoRecords")).toLongLong()));
}

void CategoryPane::openEditor(DialogMode mode, int id) { m_panes.payeeCategoryDialogs().CategoryDialog(mode, id); }
// Runs once per selected non-zero id inside the base pane's delete transaction, so an exception
// thrown here ends the whole batch.
void CategoryPane::deleteRecord(int id) { m_data.DeleteCategory(id); }

} // namespace cv
