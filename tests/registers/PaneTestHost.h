/*
 * Lets the payee, category and schedule panes run without the real main window by answering their
 * host calls from public members. A test sets filters, dates and sort state, drives a pane, then
 * reads the widgets and the string logs. List panes are really laid out and shown in the frame,
 * while commands and payee or category dialogs only append a line to their own log. Transaction,
 * schedule and account dialogs still go to the inherited recorder, so call order is kept within
 * one log but not between logs. The widgets are members, so a QApplication must exist before a
 * host is built.
 */
#pragma once
// The main window stand-in for the payees, categories and schedule panes:
// RegisterTestHost's state plus the list frame, the area of the panes' left
// panels, the report frame's controls and state, the calendar, the pop-up
// menus asked for, the payee and category editors (recorded; a test may give
// each a step that changes the data file as the user would), and the
// payees' commands and report page the panes' buttons run (recorded).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "controls/ucCalendar.h"
#include "platform/ui/ListView.h"
#include "panes/PeriodBar.h"
#include "registers/IPaneHost.h"
#include "registers/PayeePanes.h"

#include "support/QuietReportPageState.h"

#include "RegisterTestHost.h"

namespace cvtest {

// Each payee or category call is logged before its hook runs, so a hook can already find its own
// entry in calls. An unset hook is skipped and the data file stays as it was. The hook runs inside
// the pane's call, so whatever it writes is in place when the pane carries on, as after a modal
// editor has closed.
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
    // Has no hook, so a merge is only noted and no rows move; the third argument is left out of
    // the log.
    void MergeDialog(const QString& kind, int id, const QString&) override {
        calls << QStringLiteral("Merge %1 %2").arg(kind).arg(id);
    }
};

// The commands and report pages the panes' buttons reach, in one log.
class RecordingPaneCommands : public cv::IPayeePanes, public cvtest::QuietReportPageState {
public:
    QStringList calls;
    void PayeeShow() override { calls << QStringLiteral("PayeeShow"); }
    void CategoryShow() override { calls << QStringLiteral("CategoryShow"); }
    void ReloadlvPayeeColH() override { calls << QStringLiteral("ReloadlvPayeeColH"); }
    void ReloadlvCatColH() override { calls << QStringLiteral("ReloadlvCatColH"); }
    void PayeeAdd() override { calls << QStringLiteral("PayeeAdd"); }
    void PayeeEdit() override { calls << QStringLiteral("PayeeEdit"); }
    void PayeeDelete() override { calls << QStringLiteral("PayeeDelete"); }
    void CategoryAdd() override { calls << QStringLiteral("CategoryAdd"); }
    void CategoryEdit() override { calls << QStringLiteral("CategoryEdit"); }
    void CategoryDelete() override { calls << QStringLiteral("CategoryDelete"); }
    // Not logged, like printedList below, so asking for either leaves no trace in a log that a
    // test compares as a whole.
    bool refreshShown() override { return false; }
    cv::PrintedList printedList() override { return {}; }
    void ReportsShow() override { calls << QStringLiteral("ReportsShow"); }
    void LoadReportTab(int n) override { calls << QStringLiteral("LoadReportTab %1").arg(n); }
    void LoadlvReportSelect() override { calls << QStringLiteral("LoadlvReportSelect"); }
    void LoadReportGraph() override { calls << QStringLiteral("LoadReportGraph"); }
    void UpdateFilterStatus() override { calls << QStringLiteral("UpdateFilterStatus"); }
    void ShowCustomReports() override { calls << QStringLiteral("ShowCustomReports"); }
    void PickReportColumns() override { calls << QStringLiteral("PickReportColumns"); }
    void ReloadlvReportSelectColH() override { calls << QStringLiteral("ReloadlvReportSelectColH"); }
    // Returns false every time, so with this host a caller can only be taken down its false
    // branch.
    bool CopyChartToClipboard() override {
        calls << QStringLiteral("CopyChartToClipboard");
        return false;
    }
    void ShowFilterDialog(cv::FilterKind kind) override {
        calls << QStringLiteral("ShowFilterDialog ") + cv::filterKindWord(kind);
    }
    void InvestmentFilter() override { calls << QStringLiteral("InvestmentFilter"); }
    void KeywordFilter() override { calls << QStringLiteral("KeywordFilter"); }
    void TextFilter() override { calls << QStringLiteral("TextFilter"); }
};

// A button of a payees or categories pane's own left panel, by its name.
inline QPushButton* paneButton(const cv::ReferencePane& pane, const char* name) {
    // findChild searches the whole subtree by objectName and type. A wrong name, or a widget that
    // is not a QPushButton, gives a null pointer, so check the result before clicking it.
    return pane.panel()->findChild<QPushButton*>(QLatin1String(name));
}

class PaneTestHost : public RegisterTestHost, public cv::IPaneHost, public cv::IPeriodBar {
public:
    QWidget frame;
    QWidget panels;
    // The first caption differs from the one showScheduleMode sets, so a test can tell whether the
    // switch has run.
    QPushButton cmdAddSchedule{QStringLiteral("Investment Filter...")}, cmdEditSchedule, cmdDelSchedule;
    // Qt starts a QDateEdit at 2000-01-01, so the period is that single day until a test sets both
    // ends.
    QDateEdit DTPickSRep, DTPickERep;
    QCheckBox chkUnsetR;
    QLabel lblInvestmentFilter, lblKeywordFilter, lblTextFilter;
    QCheckBox chkTransfers, chkDefaultCurrency;
    QComboBox cmbCurrencyR;
    cv::ReportFilters filters;
    cv::ListSortState sort;
    QStringList shownPanes;
    QStringList popups;
    RecordingPayeeDialogs payeeDialogs;
    RecordingPaneCommands commands;

    PaneTestHost() {
        frame.resize(900, 500);
        // Widgets without a parent start hidden. Without this loop, a check that showScheduleMode
        // hides these six would pass even if it did nothing.
        for (QWidget* w : std::initializer_list<QWidget*>{&lblInvestmentFilter, &lblKeywordFilter, &lblTextFilter,
                                                          &chkTransfers, &chkDefaultCurrency, &cmbCurrencyR})
            w->show();
    }

    QWidget* listFrame() override { return &frame; }
    QWidget* panelArea() override { return &panels; }
    // Swaps the frame's content: every direct child widget is hidden, then the given ones are
    // shown. Widgets must be children of the frame, or the next swap will not hide them. The list
    // must not be empty, because first() has that as its precondition.
    void showListPane(const QList<QWidget*>& widgets, const QString& panel) override {
        shownPanes << panel;
        for (QObject* o : frame.children())
            if (auto* w = qobject_cast<QWidget*>(o)) w->hide();
        // Only the first widget gets a size, 880 by 480 inside the 900 by 500 frame; the others
        // keep the geometry they came with.
        widgets.first()->setGeometry(0, 0, 880, 480);
        for (QWidget* w : widgets) w->show();
        // A child counts as visible only while its parent is shown, so isVisible() on the pane's
        // widgets depends on this call.
        frame.show();
    }
    QStringList calendarToggles;
    void calendarToggled(bool shown, const QString& panel) override {
        calendarToggles << QStringLiteral("%1 %2").arg(shown ? "shown" : "hidden", panel);
    }

    // ---- the shared left panel, as the report page keeps it
    // The report page's own controls, hidden while the schedule shows.
    QList<QWidget*> reportOnly() {
        // Has to match the list in the constructor: a control added only here would start hidden,
        // and one added only there would stay visible in schedule mode.
        return {&lblInvestmentFilter, &lblKeywordFilter, &lblTextFilter, &chkTransfers, &chkDefaultCurrency, &cmbCurrencyR};
    }
    QDate periodStart() const override { return DTPickSRep.date(); }
    QDate periodEnd() const override { return DTPickERep.date(); }
    // Hands out the live object, so a change a test makes to filters is seen at the next read,
    // with no signal to tell the pane.
    const cv::ReportFilters& periodFilters() const override { return filters; }
    // One way only: nothing here brings back the report captions or the hidden controls, so a test
    // that needs report mode again must restore them itself or build a new host.
    void showScheduleMode() override {
        {
            // Copying the filter state into the box must not look like a user's click, so its
            // signals are blocked for this one call and come back when the braces close.
            const QSignalBlocker quiet(&chkUnsetR);
            chkUnsetR.setChecked(filters.FilterDate);
        }
        for (QWidget* w : reportOnly()) w->hide();
        // The ampersand marks the shortcut letter and stays in what text() returns, so comparisons
        // must include it.
        cmdDelSchedule.setText("&Delete Schedule");
        cmdDelSchedule.setToolTip("Delete Selected Schedule Item");
        cmdEditSchedule.setText("&Edit Schedule");
        cmdEditSchedule.setToolTip("Edit Selected Schedule Item");
        cmdAddSchedule.setText("Add &Schedule");
        cmdAddSchedule.setToolTip("Add New Schedule Item");
    }
    // Leaves cmdAddSchedule alone, since adding needs no selected row.
    void setScheduleButtons(bool enabled) override {
        cmdEditSchedule.setEnabled(enabled);
        cmdDelSchedule.setEnabled(enabled);
    }
    // A mutable reference: panes write their sort column and order straight into sort, and it
    // lasts across pane switches.
    cv::ListSortState& listSort() override { return sort; }
    void popupMenu(const QString& name) override { popups << name; }
    cv::IPayeeCategoryDialogs& payeeCategoryDialogs() override { return payeeDialogs; }
    cv::IPayeePanes& payeeCommands() override { return commands; }
    cv::IReportPage& reportPage() override { return commands; }
};

} // namespace cvtest
