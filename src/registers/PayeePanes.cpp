#include "registers/PayeePanes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>

#include <exception>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "registers/RegisterCommon.h"
#include "store/PaneQueries.h"

namespace cv {

namespace {
constexpr int vbKeyDelete = 46;
constexpr int vbRightButton = 2;
QString text(const db::Variant& v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

ReferencePane::ReferencePane(IRegisterHost& host, IPaneHost& panes, const Names& names)
    : ListPane(host, panes, names.list), m_names(names) {
    wire();
}

void ReferencePane::wire() {
    connect(m_list, &ListView::columnClick, this, [this](ColumnHeader* c) { onColumnClick(c ? c->index() - 1 : 0); });
    connect(m_list, &ListView::itemClick, this, [this](ListItem*) { setEditButtons(m_list->count() > 0); });
    connect(m_list, &ListView::itemDblClick, this, [this](ListItem*) {
        if (m_list->selectedItem()) Edit();
    });
    connect(m_list, &ListView::keyDown, this, [this](int key, int) {
        if (key == vbKeyDelete && m_list->count() > 0) Delete();
    });
    connect(m_list, &ListView::mouseDown, this,
            [this](int button, int, double x, double y) { onMouseDown(button, x, y); });
}

void ReferencePane::onMouseDown(int button, double x, double y) {
    ListItem* sel = m_list->selectedItem();
    if (!sel) {
        Add();
        return;
    }
    if (button != vbRightButton || KeyId(sel->key()) == 0) return;
    ListViewHitTestSelect(*m_list, float(x), float(y));
    m_panes.popupMenu(m_names.menu);
}

void ReferencePane::onColumnClick(int column0) {
    sortDescending() = !sortDescending();
    sortColumn() = short(column0);
    ReloadColH();
}

void ReferencePane::ReloadColH() { resort(sortColumn(), sortDescending()); }

void ReferencePane::Load() {
    m_host.setBusy(true);
    try {
        m_list->clear();
        if (m_list->columnCount() == 0) addColumns();
        SetColumnWidths(*m_list, false);
        db::RecordsetPtr rs = query();
        bool yielded = false;
        for (; !rs->Eof(); rs->MoveNext()) {
            addRow(*rs);
            yieldOnceBelowView(yielded);
        }
        rs.reset();
        if (m_list->count() > 0)
            if (ListItem* it = m_list->selectedItem()) it->ensureVisible();
        setEditButtons(false);
        m_host.setBusy(false);
    } catch (const std::exception& e) {
        // The rows added so far stay; the buttons keep their state.
        m_host.setBusy(false);
        reportError(e);
    }
}

void ReferencePane::Show() {
    m_panes.showListPane(m_list, m_names.panel);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Load();
    m_host.addHistory(m_names.view);
}

void ReferencePane::Edit() {
    if (m_list->count() == 0) return;
    const QString key = selectedKey();
    openEditor(QStringLiteral("EDIT"), KeyId(key));
    Show();
    if (m_list->count() > 0) SelectListItemByKey(m_list, key);
    ReloadColH();
}

void ReferencePane::Add() {
    openEditor(QStringLiteral("ADD"), 0);
    Show();
    ReloadColH();
}

void ReferencePane::Delete() {
    if (m_list->count() == 0) {
        MsgBox(QStringLiteral("No items available"), vbOKOnly | vbInformation, QStringLiteral("Delete Item"));
        return;
    }
    m_host.setBusy(true);
    QList<int> rows;
    const int n = GetSelectedItems(*m_list, rows);
    const bool yes = AskDeleteRows(
        n,
        QStringLiteral(" If these items are being used by existing Transactions, then these items will not be deleted"),
        QStringLiteral(" If this item is being used by existing Transactions, then this item will not be deleted"));
    if (yes && n >= 1) deleteSelected(rows.mid(0, n), [this](int id) { deleteRecord(id); });
    m_host.setBusy(false);
    Show();
    ReloadColH();
}

// ---------------------------------------------------------------- payees

PayeePane::PayeePane(IRegisterHost& host, IPaneHost& panes)
    : ReferencePane(host, panes,
                    {QStringLiteral("lvPayee"), QStringLiteral("fraPayee"), QStringLiteral("PayeeShow"),
                     QStringLiteral("mnuPayee")}) {}

void PayeePane::addColumns() {
    const double w = m_list->widthTwips();
    m_list->clearColumns();
    m_list->addColumn(QStringLiteral("Payee"), w / 3);
    m_list->addColumn(QStringLiteral("Description"), w / 3);
    m_list->addColumn(QStringLiteral("No Records"), w / 4)->setTag(QStringLiteral("Numeric"));
}

db::RecordsetPtr PayeePane::query() { return store::GetPayeeList(); }

void PayeePane::addRow(const db::Recordset& rs) {
    ListItem* it = m_list->addItem(QString::number(rs.value(QStringLiteral("PayeeID")).toInt()) + QStringLiteral("*"),
                                   text(rs.value(QStringLiteral("Payee"))));
    it->setSubItem(1, text(rs.value(QStringLiteral("Description"))));
    it->setSubItem(2, QString::number(rs.value(QStringLiteral("NoRecords")).toLongLong()));
}

void PayeePane::openEditor(const QString& tag, int id) { m_panes.payeeCategoryDialogs().PayeeDialog(tag, id); }
void PayeePane::deleteRecord(int id) { m_data.DeletePayee(id); }
short& PayeePane::sortColumn() { return m_panes.listSort().siPCol; }
bool& PayeePane::sortDescending() { return m_panes.listSort().sbPOrder; }

void PayeePane::setEditButtons(bool enabled) {
    const PaneControls c = m_panes.paneControls();
    for (QPushButton* b : {c.cmdEditPayee, c.cmdDelPayee})
        if (b) b->setEnabled(enabled);
}

} // namespace cv
