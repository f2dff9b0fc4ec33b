#include "shell/ListEvents.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "registers/RegisterCommon.h"
#include "shell/FrmMain.h"

namespace cv {

namespace {

void (*g_popupHandler)(QMenu*) = nullptr;

} // namespace

// ---------------------------------------------------------------- FrmMain's lists

ListView* FrmMain::ListForCode(int listCode) {
    if (listCode >= 1 && listCode <= 6 && m_registers)
        if (ListView* own = m_registers->paneList(listCode)) return own;
    // Codes 1 to 6 are the panes' own lists (the register panes answer them).
    switch (listCode) {
    case 7:
    case 8: return m_invest ? m_invest->paneList(listCode) : nullptr;
    case 9: return m_reports ? m_reports->paneList(listCode) : nullptr;
    default: return nullptr;
    }
}

bool FrmMain::ListShown(const QWidget* list) {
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
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

void ListEvents::onFocusChanged(QWidget* now) {
    if (!now) return;
    for (int code = 1; code <= 9; ++code) {
        ListView* lv = m.ListForCode(code);
        if (lv && (lv == now || lv->isAncestorOf(now))) {
            m.mListViewFocus = short(code);
            return;
        }
    }
}

} // namespace cv
