/*
 * Looks up a main window's child widgets by object name and hands them out as typed pointers, so a
 * test can work controls the window does not expose. Building the struct runs one search per
 * control, in the order the fields are declared, through the window reference set first by the
 * constructor. The pointers are borrowed from the window and are a snapshot: a control created,
 * replaced or deleted later is not followed, so tests ask again through the helper at the end.
 */
#pragma once
// The main window's controls, found by their object names, for tests that
// drive them: ui(m).lvPayee, ui(m).cmdNoFilter ... (the window keeps its
// controls to itself).
#include <QTest>

#include "controls/ucCalendar.h"
#include "platform/ui/StatusBar.h"
#include "shell/FrmMain.h"

namespace cvtest {

struct MainWindowParts {
    explicit MainWindowParts(cv::FrmMain& m) : w(m) {}
    // Must stay declared ahead of the controls below: members are initialised in declaration
    // order, and each of their initialisers calls find, which reads this reference.
    cv::FrmMain& w;
    // Searches the whole tree below the window, not just its direct children. Both the name and
    // the type must match, so a renamed control or one of another class gives a warning and a null
    // pointer; the search itself does not stop the test, so the null can surface later.
    template <typename T> T* find(const char* name) const {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        if (!found) qWarning("no control %s", name);
        return found;
    }
    cv::shell::MainRibbon* QorRibbon1 = find<cv::shell::MainRibbon>("QorRibbon1");
    cv::StatusBar* sbStatusBar = find<cv::StatusBar>("sbStatusBar");
    QFrame* fraMain = find<QFrame>("fraMain");
    QFrame* fraPayee = find<QFrame>("fraPayee");
    QFrame* fraCategory = find<QFrame>("fraCategory");
    QFrame* fraReports = find<QFrame>("fraReports");
    cv::shell::MainList* lvReminder = find<cv::shell::MainList>("lvReminder");
    cv::shell::MainList* lvPayee = find<cv::shell::MainList>("lvPayee");
    cv::shell::MainList* lvCategory = find<cv::shell::MainList>("lvCategory");
    cv::shell::MainList* lvSchedule = find<cv::shell::MainList>("lvSchedule");
    cv::shell::MainList* lvReports = find<cv::shell::MainList>("lvReports");
    cv::shell::MainList* lvReportSelect = find<cv::shell::MainList>("lvReportSelect");
    cv::shell::TabStrip* tbReport = find<cv::shell::TabStrip>("tbReport");
    QFrame* fraReportsToolbar = find<QFrame>("fraReportsToolbar");
    QFrame* fraReportsGraph = find<QFrame>("fraReportsGraph");
    QWidget* mscGraph = find<QWidget>("mscGraph");
    QComboBox* cmbChart = find<QComboBox>("cmbChart");
    QPushButton* cmdPrintChart = find<QPushButton>("cmdPrintChart");
    cv::ucCalendar* ucSchedule = find<cv::ucCalendar>("ucSchedule");
    QFrame* pSplit = find<QFrame>("pSplit");
    QPushButton* cmdAddSchedule = find<QPushButton>("cmdAddSchedule");
    QPushButton* cmdEditSchedule = find<QPushButton>("cmdEditSchedule");
    QPushButton* cmdDelSchedule = find<QPushButton>("cmdDelSchedule");
    QPushButton* cmdApplyDateRep = find<QPushButton>("cmdApplyDateRep");
    QPushButton* cmdAccountFilter = find<QPushButton>("cmdAccountFilter");
    QPushButton* cmdCategoryFilter = find<QPushButton>("cmdCategoryFilter");
    QPushButton* cmdPayeeFilter = find<QPushButton>("cmdPayeeFilter");
    QPushButton* cmdNoFilter = find<QPushButton>("cmdNoFilter");
    QDateEdit* DTPickSRep = find<QDateEdit>("DTPickSRep");
    QDateEdit* DTPickERep = find<QDateEdit>("DTPickERep");
    QCheckBox* chkUnsetR = find<QCheckBox>("chkUnsetR");
    QCheckBox* chkTransfers = find<QCheckBox>("chkTransfers");
    QCheckBox* chkDefaultCurrency = find<QCheckBox>("chkDefaultCurrency");
    QComboBox* cmbCurrencyR = find<QComboBox>("cmbCurrencyR");
    QLabel* lblAccountFilter = find<QLabel>("lblAccountFilter");
    QLabel* lblCategoryFilter = find<QLabel>("lblCategoryFilter");
    QLabel* lblPayeeFilter = find<QLabel>("lblPayeeFilter");
    QLabel* lblInvestmentFilter = find<QLabel>("lblInvestmentFilter");
    QLabel* lblKeywordFilter = find<QLabel>("lblKeywordFilter");
    QLabel* lblTextFilter = find<QLabel>("lblTextFilter");
    QLabel* Label5 = find<QLabel>("Label5");
    QLabel* Label7 = find<QLabel>("Label7");
    QPushButton* cmdPickColumns = find<QPushButton>("cmdPickColumns");
    QPushButton* cmdCustomReports = find<QPushButton>("cmdCustomReports");
};

// Repeats every lookup on each call. Keep the result in a variable when many controls are needed,
// and call again after a page has been replaced.
inline MainWindowParts ui(cv::FrmMain& m) { return MainWindowParts(m); }

} // namespace cvtest
