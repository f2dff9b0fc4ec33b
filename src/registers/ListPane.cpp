/*
 * Runs the list behaviour that several panes share, leaving the query, the columns, the rows, the
 * editor and the record delete to virtual hooks. List events are wired in the constructor and end
 * in those hooks or in the sort and button helpers here. Sort column and direction live in the
 * host's sort state, reached through member pointers, so they outlast a reload. Rows arrive in
 * query order, which is why a command that shows the pane again must re-sort afterwards.
 */
#include "registers/ListPane.h"

#include <QCoreApplication>
#include <QPushButton>

#include <exception>

#include "common/ErrorReport.h"
#include "common/ui/ModListView.h"
#include "platform/EventYield.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "registers/ListSorting.h"
#include "registers/RegisterCommon.h"
#include "store/StoreSupport.h"

namespace cv {

namespace {
constexpr int vbKeyDelete = 46;
constexpr int vbRightButton = 2;
} // namespace

ListPane::ListPane(IRegisterHost& host, IPaneHost& panes, const Setup& setup)
    : m_host(host), m_panes(panes), m_setup(setup) {
    m_list = new ListView(panes.listFrame());
    m_list->setObjectName(setup.list);
    m_list->setProperty("HelpContextID", int(setup.help));
    m_list->setMultiSelect(true);
    m_list->setFullRowSelect(true);
    m_list->setHideSelection(false);
    m_list->hide();
    // Header indexes count from 1 and the remembered sort column from 0; a null header falls back
    // to column 0.
    connect(m_list, &ListView::columnClick, this, [this](ColumnHeader* c) { onColumnClick(c ? c->index() - 1 : 0); });
    connect(m_list, &ListView::itemClick, this, [this](ListItem*) { onItemClick(); });
    connect(m_list, &ListView::itemSelect, this, [this](ListItem*) { onItemClick(); });
    connect(m_list, &ListView::itemDblClick, this, [this](ListItem*) {
        if (m_list->selectedItem()) editSelectedRow();
    });
    connect(m_list, &ListView::keyDown, this, [this](int key, int) {
        if (key == vbKeyDelete && m_list->count() > 0) deleteSelectedRows();
    });
    connect(m_list, &ListView::mouseDown, this,
            [this](int button, int, double x, double y) { onMouseDown(button, x, y); });
}

// The list's parent is the host's frame, not this object, so it is deleted here. If the frame went
// first, the QPointer is already null and the delete does nothing.
ListPane::~ListPane() { delete m_list; }

QString ListPane::selectedKey() const {
    ListItem* it = m_list->count() > 0 ? m_list->selectedItem() : nullptr;
    return it ? it->key() : QString();
}

int ListPane::selectedId() const { return KeyId(selectedKey()); }

QString ListPane::cellText(const db::Variant& v) { return v.isNull() ? QString() : v.toString(); }

// With no row selected, a press of any button starts a new record. Otherwise only the right button
// acts, and a selected row whose id is 0 gets no menu.
void ListPane::onMouseDown(int button, double x, double y) {
    ListItem* sel = m_list->selectedItem();
    if (!sel) {
        Add();
        return;
    }
    if (button != vbRightButton || KeyId(sel->key()) == 0) return;
    ListViewHitTestSelect(*m_list, float(x), float(y));
    m_panes.popupMenu(m_setup.menu);
}

void ListPane::onItemClick() { setEditButtons(m_list->count() > 0); }

void ListPane::setEditButtons(bool enabled) {
    for (QPushButton* b : {m_editButton.data(), m_deleteButton.data()})
        if (b) b->setEnabled(enabled);
}

// The direction flips on every click, even when the column changes: after an ascending sort on
// column 1, a click on column 3 sorts that one descending.
void ListPane::onColumnClick(int column0) {
    ListSortState& s = m_panes.listSort();
    s.*m_setup.sortDescending = !(s.*m_setup.sortDescending);
    s.*m_setup.sortColumn = short(column0);
    ReloadColH();
}

void ListPane::ReloadColH() {
    const ListSortState& s = m_panes.listSort();
    resort(s.*m_setup.sortColumn, s.*m_setup.sortDescending);
}

QList<QWidget*> ListPane::shownWidgets() const { return {m_list}; }

const QString& ListPane::panelName() const { return m_setup.panel; }

void ListPane::showList() {
    m_panes.showListPane(shownWidgets(), m_setup.panel);
    yieldToEvents(QEventLoop::ExcludeUserInputEvents);
}

void ListPane::loadRows() {
    m_list->clear();
    // Clearing the rows keeps the columns, so they are added on the first load only. This must
    // come before the widths are applied.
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
    // The buttons stay grey after a load until a row is clicked or selected, even when the list
    // has rows.
    setEditButtons(false);
}

// Showing the pane reloads its rows, so the sort has to come last. Both steps run however the
// editor was left.
void ListPane::Add() {
    openEditor(DialogMode::Add, 0);
    showPane();
    ReloadColH();
}

// The question is asked even when nothing is selected, in its single form; the test on n then
// keeps the delete from running. The pane is reloaded and re-sorted after a No or a failure too.
bool ListPane::askAndDeleteSelected(const QString& pluralTail, const QString& singleTail) {
    m_host.setBusy(true);
    QList<int> rows;
    const int n = GetSelectedItems(*m_list, rows);
    bool deleted = false;
    if (AskDeleteRows(n, pluralTail, singleTail) && n >= 1)
        deleted = deleteSelected(rows.mid(0, n), [this](int id) { deleteRecord(id); });
    m_host.setBusy(false);
    showPane();
    ReloadColH();
    return deleted;
}

void ListPane::resort(int column, bool descending) {
    SortListView(*m_list, column, descending ? 1 : 0);
    MarkSortHeader(*m_list, column, descending);
    int band = 0;
    SetListViewStyle(*m_list, band, false);
}

// The caller owns the flag, so one load yields at most once. With a viewport 300 pixels high, a
// last row whose top is at 320 triggers it, and the first screenful can paint while loading goes
// on.
void ListPane::yieldOnceBelowView(bool& yielded) {
    if (yielded) return;
    const int last = m_list->count();
    if (last == 0) return;
    const QRect r = m_list->visualRect(m_list->model()->index(last - 1, 0));
    if (r.top() > m_list->viewport()->height()) {
        yielded = true;
        yieldToEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

bool ListPane::deleteSelected(const QList<int>& rows, const std::function<void(int)>& del) {
    const QString kept = m_host.statusBarText();
    // The maximum is the last loop index: three rows give 2, which the final update reaches.
    m_host.showProgress(int(rows.size()) - 1);
    m_host.setProgressMessage(QStringLiteral("Please wait deleting records..."));
    // The destructor runs on both the success and the failure return, so the bar is hidden and the
    // earlier status text put back either way.
    struct Restore {
        IRegisterHost& host;
        QString text;
        ~Restore() {
            host.hideProgress();
            host.setStatusBar(text);
        }
    } restore{m_host, kept};
    // The ids first: the rows stay while the deletes run.
    QList<int> ids;
    // Selected rows count from 0 and list items from 1, hence the added one.
    for (int row : rows)
        if (ListItem* it = m_list->item(row + 1)) ids << KeyId(it->key());
    try {
        store::TransactionGuard unit;
        for (int i = 0; i < ids.size(); ++i) {
            if (ListItem* it = m_list->item(rows.at(i) + 1)) m_list->setSelectedItem(it);
            // A row with id 0 is not deleted but still moves the progress on.
            if (ids.at(i) != 0) del(ids.at(i));
            yieldToEvents(QEventLoop::ExcludeUserInputEvents);
            m_host.updateProgress(i);
        }
        // Reached only when no delete threw; until here none of them is final.
        unit.commit();
        return true;
    } catch (const std::exception& e) {
        // The guard has rolled every delete of the command back.
        m_host.setBusy(false);
        // The hourglass is off while the error is reported, then on again because the caller still
        // expects it and switches it off itself.
        reportError(e);
        m_host.setBusy(true);
        return false;
    }
}

bool AskDeleteRows(int count, const QString& pluralTail, const QString& singleTail) {
    // Only counts above 1 get the plural text, so 0 and 1 share the single question.
    if (count > 1)
        return MsgBox(QStringLiteral("Do you wish to delete these ") + QString::number(count)
                          + QStringLiteral(" items?") + pluralTail,
                      vbYesNo | vbInformation, QStringLiteral("Delete Items?")) == vbYes;
    return MsgBox(QStringLiteral("Do you wish to delete this item?") + singleTail, vbYesNo | vbInformation,
                  QStringLiteral("Delete Item?")) == vbYes;
}

} // namespace cv
