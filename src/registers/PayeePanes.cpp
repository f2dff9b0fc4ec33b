/*
 * Runs list panes for reference records, with payees as the concrete case. ReferencePane supplies
 * the common cycle of building a left panel, filling the list and editing or deleting selected
 * rows, while a subclass supplies the columns, the query, the row contents and the calls on a
 * record through virtual methods. Rows are tied to records by keys such as 12*, which KeyId turns
 * back into 12. Changes are followed by a reload, so selections and results are carried across by
 * key.
 */
#include "registers/PayeePanes.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "common/ErrorReport.h"
#include "common/ui/LeftPanel.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "registers/RegisterCommon.h"
#include "store/PaneQueries.h"

namespace cv {

// The subclass does not exist yet while this runs, so buildPanel may not call its virtual methods;
// addCommand and its siblings are reached only from click handlers.
ReferencePane::ReferencePane(IRegisterHost& host, IPaneHost& panes, const Setup& setup, const QString& view,
                             const PanelDesign& panel)
    : ListPane(host, panes, setup), m_view(view) {
    buildPanel(setup.panel, panel);
}

// The panel sits in the host's panel area, not under this widget, so it has to be deleted here.
// The QPointer reads null if the area has already destroyed it, and deleting null does nothing.
ReferencePane::~ReferencePane() { delete m_panel; }

void ReferencePane::buildPanel(const QString& name, const PanelDesign& design) {
    QVBoxLayout* l = nullptr;
    m_panel = leftPanel(m_panes.panelArea(), name, &l);
    panelHeading(m_panel, l, design.heading);
    QPushButton* add = panelButton(m_panel, l, design.add.name, design.add.caption);
    m_editButton = panelButton(m_panel, l, design.edit.name, design.edit.caption);
    m_deleteButton = panelButton(m_panel, l, design.remove.name, design.remove.caption);
    l->addSpacing(8);
    for (const PanelButton& report : design.reports) {
        QPushButton* b = panelButton(m_panel, l, report.name, report.caption);
        // The report number is copied into the handler, which outlives the design it comes from.
        connect(b, &QPushButton::clicked, this, [this, n = report.report] {
            guarded([&] {
                m_panes.reportPage().ReportsShow();
                m_panes.reportPage().LoadReportTab(n);
            });
        });
    }
    l->addStretch(1);
    // The buttons go through payeeCommands instead of calling Edit or Delete directly, so a click
    // takes the same route as the window's own command.
    connect(add, &QPushButton::clicked, this, [this] { guarded([this] { addCommand(m_panes.payeeCommands()); }); });
    connect(m_editButton, &QPushButton::clicked, this,
            [this] { guarded([this] { editCommand(m_panes.payeeCommands()); }); });
    connect(m_deleteButton, &QPushButton::clicked, this,
            [this] { guarded([this] { deleteCommand(m_panes.payeeCommands()); }); });
}

// Read errors end here: the user is told and the caller carries on, so Show still records its view
// after a failed load. The pointer goes back to normal before the message appears.
void ReferencePane::Load() {
    m_host.setBusy(true);
    try {
        loadRows();
        m_host.setBusy(false);
    } catch (const std::exception& e) {
        // The rows added so far stay; the buttons keep their state.
        m_host.setBusy(false);
        reportError(e);
    }
}

void ReferencePane::Show() {
    showList();
    Load();
    m_host.addHistory(m_view);
}

// The key is taken before the editor opens because Show reloads the list, and an item pointer
// would not outlive that.
void ReferencePane::Edit() {
    if (m_list->count() == 0) return;
    const QString key = selectedKey();
    openEditor(DialogMode::Edit, KeyId(key));
    Show();
    if (m_list->count() > 0) SelectListItemByKey(m_list, key);
    ReloadColH();
}

void ReferencePane::Delete() {
    if (m_list->count() == 0) {
        MsgBox(QStringLiteral("No items available"), vbOKOnly | vbInformation, QStringLiteral("Delete Item"));
        return;
    }
    // Names are collected while the rows still exist; after the deletion there would be nothing
    // left to read them from.
    QList<int> rows;
    GetSelectedItems(*m_list, rows);
    QList<QPair<QString, QString>> chosen; // key and name of each selected row
    // Selected rows count from 0 and the list's items from 1, so row 0 is read as item 1.
    for (int row : rows)
        if (const ListItem* it = m_list->item(row + 1)) chosen.append({it->key(), it->text().trimmed()});
    if (!askAndDeleteSelected(
            QStringLiteral(" If these items are being used by existing Transactions, then these items will not be deleted"),
            QStringLiteral(" If this item is being used by existing Transactions, then this item will not be deleted")))
        return;
    // The data file keeps a record that transactions, schedules or prices
    // use: the user is told which stayed rather than seeing nothing happen.
    QStringList kept;
    // A key still in the list means that its record stayed. With 3*, 5* and 8* chosen and only 5*
    // found again, kept holds one name and the single-item message appears.
    for (const auto& [key, name] : chosen)
        if (m_list->findKey(key)) kept << name;
    if (kept.size() == 1)
        MsgBox(QStringLiteral("\"%1\" is still in use, so it was kept.").arg(kept.first()),
               vbOKOnly | vbInformation, QStringLiteral("Delete Item"));
    else if (kept.size() > 1)
        MsgBox(QStringLiteral("These items are still in use, so they were kept:\n")
                   + kept.join(QStringLiteral(", ")),
               vbOKOnly | vbInformation, QStringLiteral("Delete Item"));
}

// ---------------------------------------------------------------- payees

PayeePane::PayeePane(IRegisterHost& host, IPaneHost& panes)
    : ReferencePane(host, panes,
                    {QStringLiteral("lvPayee"), QStringLiteral("fraPayee"), QStringLiteral("mnuPayee"),
                     &ListSortState::siPCol, &ListSortState::sbPOrder, HelpPayees},
                    QStringLiteral("PayeeShow"),
                    {QStringLiteral("Payees"),
                     {QStringLiteral("cmdNewPayee"), QStringLiteral("Add &Payee")},
                     {QStringLiteral("cmdEditPayee"), QStringLiteral("Ed&it Payee")},
                     {QStringLiteral("cmdDelPayee"), QStringLiteral("&Delete Payee")},
                     {{QStringLiteral("cmdReportPayee"), QStringLiteral("Report &By Payee"), 7}}}) {}

// The shares come to 11/12 of the width: 3600 twips give 1200, 1200 and 900, with 300 left over.
void PayeePane::addColumns() {
    const double w = m_list->widthTwips();
    m_list->clearColumns();
    m_list->addColumn(QStringLiteral("Payee"), w / 3);
    m_list->addColumn(QStringLiteral("Description"), w / 3);
    m_list->addColumn(QStringLiteral("No Records"), w / 4)->setTag(QStringLiteral("Numeric"));
}

db::RecordsetPtr PayeePane::query() { return store::GetPayeeList(); }

// The key must begin with the id, since editing and deleting get the record back from it through
// KeyId: payee 12 becomes 12*.
void PayeePane::addRow(const db::Recordset& rs) {
    ListItem* it = m_list->addItem(QString::number(rs.value(QStringLiteral("PayeeID")).toInt()) + QStringLiteral("*"),
                                   cellText(rs.value(QStringLiteral("Payee"))));
    it->setSubItem(1, cellText(rs.value(QStringLiteral("Description"))));
    it->setSubItem(2, QString::number(rs.value(QStringLiteral("NoRecords")).toLongLong()));
}

void PayeePane::openEditor(DialogMode mode, int id) { m_panes.payeeCategoryDialogs().PayeeDialog(mode, id); }
void PayeePane::deleteRecord(int id) { m_data.DeletePayee(id); }

} // namespace cv
