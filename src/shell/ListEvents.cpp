/*
 * Finds the list view behind a list code, and uses that to tell the main window which list the
 * user is working in. Each change of focus in the application is checked against the known lists,
 * and a match is recorded through setListViewFocus. Pop-up menus go through one function, so a
 * handler can take the place of the display at the pointer.
 */
#include "shell/ListEvents.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "registers/RegisterCommon.h"
#include "shell/FrmMain.h"

namespace cv {

namespace {

// One handler for the whole process; null means menus open at the pointer.
void (*g_popupHandler)(QMenu*) = nullptr;

} // namespace

// ---------------------------------------------------------------- FrmMain's lists

ListView* FrmMain::ListForCode(ListCode code) {
    switch (code) {
    // The accounts, register, payees, categories and schedule panes' own
    // lists: the register panes answer for them.
    case ListCode::Accounts:
    case ListCode::Reminders:
    case ListCode::Register:
    case ListCode::Payees:
    case ListCode::Categories:
    case ListCode::Schedule: return m_registers ? m_registers->paneList(code) : nullptr;
    case ListCode::Investments:
    case ListCode::InvestTrans: return m_invest ? m_invest->paneList(code) : nullptr;
    case ListCode::ReportRows: return m_reports ? m_reports->paneList(code) : nullptr;
    case ListCode::NoList: break;
    }
    return nullptr;
}

bool FrmMain::ListShown(const QWidget* list) {
    // Asks whether the list would be visible with its window open, so a list on the current page
    // counts even while the window itself is hidden.
    return list && list->isVisibleTo(list->window());
}

// ---------------------------------------------------------------- wiring

ListEvents::ListEvents(FrmMain& main) : QObject(&main), m(main) {
    setObjectName(QStringLiteral("ListEvents"));
    wire();
}

void ListEvents::setPopupHandler(void (*handler)(QMenu*)) { g_popupHandler = handler; }

bool ListEvents::IsDataRow(const ListItem* item) { return item && KeyId(item->key()) != 0; }


void ListEvents::showPopup(QMenu* menu) {
    if (!menu) return;
    if (g_popupHandler) g_popupHandler(menu);
    else menu->popup(QCursor::pos());
}

void ListEvents::wire() {
    // With this object as the context, the connection ends when it is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

void ListEvents::onFocusChanged(QWidget* now) {
    // Null means that no widget has the focus now; the last recorded list stays.
    if (!now) return;
    for (ListCode code : {ListCode::Accounts, ListCode::Reminders, ListCode::Register, ListCode::Payees,
                          ListCode::Categories, ListCode::Schedule, ListCode::Investments, ListCode::InvestTrans,
                          ListCode::ReportRows}) {
        ListView* lv = m.ListForCode(code);
        // The focus may sit on a widget inside the list, so descendants count too. When no list
        // matches, as for a button elsewhere, the recorded code is left alone.
        if (lv && (lv == now || lv->isAncestorOf(now))) {
            m.setListViewFocus(code);
            return;
        }
    }
}

} // namespace cv
