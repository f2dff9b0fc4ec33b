#pragma once
// The accounts and register lists that a stand-in for the register panes
// brings, as the real panes bring their own: each list with its left
// panel, named as the real panes name them, shown one at a time; the
// payees' and categories' lists with their (empty) left panels; and the
// register's pop-up menu with its Paste item (disabled, as after load).
#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPointer>

#include "common/ui/LeftPanel.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "shell/FrmMain.h"

#include "MainWindowParts.h"

namespace cvtest {

struct SpyPaneLists {
    QPointer<QFrame> fraAccounts, fraTransactions;
    QPointer<cv::ListView> lvAccounts, lvBank;
    // The reminders, payees, categories and schedule lists are their panes'
    // own as well, and so are the payees' and categories' left panels.
    QPointer<cv::ListView> lvReminder, lvPayee, lvCategory, lvSchedule;
    QPointer<QFrame> fraPayee, fraCategory;

    explicit SpyPaneLists(cv::FrmMain& m) {
        QWidget* client = m.clientArea();
        fraAccounts = panel(client, "fraAccounts");
        fraTransactions = panel(client, "fraTransactions");
        lvAccounts = list(cvtest::ui(m).fraMain, "lvAccounts");
        lvBank = list(cvtest::ui(m).fraMain, "lvBank");
        lvReminder = list(cvtest::ui(m).fraMain, "lvReminder");
        lvPayee = list(cvtest::ui(m).fraMain, "lvPayee");
        lvCategory = list(cvtest::ui(m).fraMain, "lvCategory");
        lvSchedule = list(cvtest::ui(m).fraMain, "lvSchedule");
        QVBoxLayout* column = nullptr;
        fraPayee = cv::leftPanel(client, QStringLiteral("fraPayee"), &column);
        fraCategory = cv::leftPanel(client, QStringLiteral("fraCategory"), &column);
        auto* mnuTrans = new QMenu(lvBank);
        mnuTrans->setObjectName(QStringLiteral("mnuTrans"));
        QAction* paste = mnuTrans->addAction(QStringLiteral("&Paste"));
        paste->setObjectName(QStringLiteral("mnuTransPaste"));
        paste->setEnabled(false);
    }
    ~SpyPaneLists() {
        delete lvAccounts;
        delete lvBank;
        delete lvReminder;
        delete lvPayee;
        delete lvCategory;
        delete lvSchedule;
        delete fraPayee;
        delete fraCategory;
        delete fraAccounts;
        delete fraTransactions;
    }
    SpyPaneLists(const SpyPaneLists&) = delete;
    SpyPaneLists& operator=(const SpyPaneLists&) = delete;

    // The list for a code (accounts, reminders, register, payees,
    // categories, schedule).
    cv::ListView* list(cv::ListCode code) const {
        switch (code) {
        case cv::ListCode::Accounts: return lvAccounts.data();
        case cv::ListCode::Reminders: return lvReminder.data();
        case cv::ListCode::Register: return lvBank.data();
        case cv::ListCode::Payees: return lvPayee.data();
        case cv::ListCode::Categories: return lvCategory.data();
        case cv::ListCode::Schedule: return lvSchedule.data();
        default: return nullptr;
        }
    }
    // The payees, categories and schedule lists laid out in a list frame of
    // that size (twips) and hidden, as the real panes do theirs.
    void layoutListPanes(double W, double H) {
        for (cv::ListView* lv : {lvPayee.data(), lvCategory.data()})
            if (lv) cv::twips::place(lv, 0, 0, W - 120, H - 120);
        if (lvSchedule) cv::twips::place(lvSchedule, 0, 0, W - 220, H - 120);
    }
    void hideListPanes() {
        for (cv::ListView* lv : {lvPayee.data(), lvCategory.data(), lvSchedule.data()})
            if (lv) lv->hide();
    }
    // Hides both panels and lists (another pane is shown).
    void hide() {
        for (QWidget* w : {static_cast<QWidget*>(fraAccounts), static_cast<QWidget*>(fraTransactions),
                           static_cast<QWidget*>(lvAccounts), static_cast<QWidget*>(lvBank)})
            if (w) w->hide();
    }
    // Shows the panel and list of one pane as the real panes do: the window's
    // own panes hidden, the panel laid out beside the frame.
    void show(cv::FrmMain& m, cv::ListCode code, const QString& view) {
        m.ReSetForm();
        hide();
        QFrame* p = code == cv::ListCode::Accounts ? fraAccounts : fraTransactions;
        p->show();
        list(code)->show();
        m.SizeControls(p);
        m.AddHistory(view);
    }

private:
    static QFrame* panel(QWidget* parent, const char* name) {
        auto* f = new QFrame(parent);
        f->setObjectName(QString::fromLatin1(name));
        f->setFixedWidth(193);
        f->hide();
        return f;
    }
    static cv::ListView* list(QWidget* parent, const char* name) {
        auto* lv = new cv::ListView(parent);
        lv->setObjectName(QString::fromLatin1(name));
        lv->hide();
        return lv;
    }
};

// Hides the register panes' own lists, whatever panes the window has: the
// window's ReSetForm hides only the lists of its frame.
inline void hideRegisterLists(cv::FrmMain& m) {
    for (QWidget* w : {static_cast<QWidget*>(m.accountsList()), static_cast<QWidget*>(m.registerList())})
        if (w) w->hide();
}

} // namespace cvtest
