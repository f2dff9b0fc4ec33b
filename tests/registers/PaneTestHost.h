#pragma once
// The main window stand-in for the payees, categories and schedule panes:
// RegisterTestHost's state plus the list frame, the left panels' buttons,
// the report frame's controls and state, the calendar, the pop-up menus
// asked for and the payee and category editors (recorded; a test may give
// each a step that changes the data file as the user would).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "controls/ucCalendar.h"
#include "platform/ui/ListView.h"
#include "registers/IPaneHost.h"

#include "RegisterTestHost.h"

namespace cvtest {

class RecordingPayeeDialogs : public cv::IPayeeCategoryDialogs {
public:
    QStringList calls;
    std::function<void(cv::DialogMode, int)> onPayee, onCategory;
    void PayeeDialog(cv::DialogMode mode, int id) override {
        calls << QStringLiteral("Payee %1 %2").arg(cv::dialogModeWord(mode)).arg(id);
        if (onPayee) onPayee(mode, id);
    }
    void CategoryDialog(cv::DialogMode mode, int id) override {
        calls << QStringLiteral("Category %1 %2").arg(cv::dialogModeWord(mode)).arg(id);
        if (onCategory) onCategory(mode, id);
    }
    void MergeDialog(const QString& kind, int id, const QString&) override {
        calls << QStringLiteral("Merge %1 %2").arg(kind).arg(id);
    }
};

class PaneTestHost : public RegisterTestHost, public cv::IPaneHost {
public:
    QWidget frame;
    QPushButton cmdEditPayee, cmdDelPayee, cmdEditCategory, cmdDelCategory;
    QPushButton cmdAddSchedule{QStringLiteral("Investment Filter...")}, cmdEditSchedule, cmdDelSchedule;
    QDateEdit DTPickSRep, DTPickERep;
    QCheckBox chkUnsetR;
    QLabel lblInvestmentFilter, lblKeywordFilter, lblTextFilter;
    QCheckBox chkTransfers, chkDefaultCurrency;
    QComboBox cmbCurrencyR;
    cv::ucCalendar ucSchedule;
    QFrame pSplit;
    cv::ReportFilters filters;
    cv::ListSortState sort;
    QStringList shownPanes;
    QStringList popups;
    RecordingPayeeDialogs payeeDialogs;

    PaneTestHost() {
        frame.resize(900, 500);
        for (QWidget* w : std::initializer_list<QWidget*>{&lblInvestmentFilter, &lblKeywordFilter, &lblTextFilter,
                                                          &chkTransfers, &chkDefaultCurrency, &cmbCurrencyR})
            w->show();
    }

    QWidget* listFrame() override { return &frame; }
    cv::PaneControls paneControls() override {
        cv::PaneControls c;
        c.cmdEditPayee = &cmdEditPayee;
        c.cmdDelPayee = &cmdDelPayee;
        c.cmdEditCategory = &cmdEditCategory;
        c.cmdDelCategory = &cmdDelCategory;
        c.DTPickSRep = &DTPickSRep;
        c.DTPickERep = &DTPickERep;
        c.chkUnsetR = &chkUnsetR;
        c.cmdAddSchedule = &cmdAddSchedule;
        c.cmdEditSchedule = &cmdEditSchedule;
        c.cmdDelSchedule = &cmdDelSchedule;
        c.reportOnly = {&lblInvestmentFilter, &lblKeywordFilter, &lblTextFilter,
                        &chkTransfers,        &chkDefaultCurrency, &cmbCurrencyR};
        c.ucSchedule = &ucSchedule;
        c.pSplit = &pSplit;
        return c;
    }
    void showListPane(cv::ListView* list, const QString& panel) override {
        shownPanes << panel;
        for (QObject* o : frame.children())
            if (auto* w = qobject_cast<QWidget*>(o)) w->hide();
        list->setGeometry(0, 0, 880, 480);
        list->show();
        frame.show();
    }
    cv::ReportFilters& reportFilters() override { return filters; }
    cv::ListSortState& listSort() override { return sort; }
    void popupMenu(const QString& name) override { popups << name; }
    cv::IPayeeCategoryDialogs& payeeCategoryDialogs() override { return payeeDialogs; }
};

} // namespace cvtest
