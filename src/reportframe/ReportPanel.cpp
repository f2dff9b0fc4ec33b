/*
 * Builds the report page's widgets under two parents and treats them as one unit. The column of
 * buttons, dates, filter states and check boxes belongs to the panel itself, while the tab strip,
 * both lists, the toolbar and the chart frame are children of the list frame. The constructor
 * builds both sides once, leaving the list-frame side hidden; layoutIn positions that side and
 * hideAll hides everything. The list frame may be destroyed before the panel, so its five
 * top-level controls sit in guarded pointers, on which the destructor, hideAll and layoutIn
 * depend. No signals are connected here.
 */
#include "reportframe/ReportPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "common/Help.h"
#include "common/ui/LeftPanel.h"
#include "common/ui/RowIcons.h"
#include "controls/TabStrip.h"
#include "platform/ui/ChartControl.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "reportframe/FilterStatusPanel.h"
#include "reports/ReportFilters.h"

namespace cv {

namespace {
// The object name repeats the member's name, which lets findChild or a style sheet reach the
// control.
QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// Creates a DateBox but hands it out as QDateEdit, so the members and their users depend on the
// base class only.
QDateEdit* datePicker(QWidget* parent, const QString& name) {
    auto* d = new DateBox(parent);
    d->setObjectName(name);
    return d;
}
} // namespace

ReportPanel::ReportPanel(QWidget* clientArea, QWidget* listFrame) : QFrame(clientArea) {
    buildLeftPanel();
    buildFrameControls(listFrame);
}

// Qt deletes the left column as children of the panel, but these five have the list frame as
// parent and would outlive it. If the list frame went first, the QPointers are already null and
// delete does nothing. The five are siblings, so deleting one leaves the others valid; the
// buttons, the combo and the chart go with the frame that holds them.
ReportPanel::~ReportPanel() {
    for (QWidget* w : std::initializer_list<QWidget*>{tbReport, lvReports, lvReportSelect, fraReportsToolbar,
                                                      fraReportsGraph})
        delete w;
}

// The schedule and the reports share one panel.
void ReportPanel::buildLeftPanel() {
    // Set by makeScrollingLeftPanel through its last argument. The controls below appear from top
    // to bottom in the order in which they are added to this layout.
    QVBoxLayout* l = nullptr;
    makeScrollingLeftPanel(this, QStringLiteral("fraReports"), &l);
    cmdAddSchedule = panelButton(this, l, QStringLiteral("cmdAddSchedule"), tr("Add &Schedule"));
    cmdEditSchedule = panelButton(this, l, QStringLiteral("cmdEditSchedule"), tr("Ed&it Schedule"));
    cmdDelSchedule = panelButton(this, l, QStringLiteral("cmdDelSchedule"), tr("&Delete Schedule"));
    l->addSpacing(8);
    Label5 = label(this, QStringLiteral("Label5"), tr("Start Date"));
    l->addWidget(Label5);
    DTPickSRep = datePicker(this, QStringLiteral("DTPickSRep"));
    DTPickSRep->setToolTip(tr("Select Start Date"));
    l->addWidget(DTPickSRep);
    Label7 = label(this, QStringLiteral("Label7"), tr("End Date"));
    l->addWidget(Label7);
    DTPickERep = datePicker(this, QStringLiteral("DTPickERep"));
    DTPickERep->setToolTip(tr("Select End Date"));
    l->addWidget(DTPickERep);
    chkUnsetR = check(this, QStringLiteral("chkUnsetR"), tr("Set"));
    l->addWidget(chkUnsetR);
    cmdApplyDateRep = panelButton(this, l, QStringLiteral("cmdApplyDateRep"), tr("Appl&y Dates"));
    l->addSpacing(8);
    cmdAccountFilter = panelButton(this, l, QStringLiteral("cmdAccountFilter"), tr("Acc&ount Filter..."));
    cmdCategoryFilter = panelButton(this, l, QStringLiteral("cmdCategoryFilter"), tr("&Category Filter..."));
    cmdPayeeFilter = panelButton(this, l, QStringLiteral("cmdPayeeFilter"), tr("&Payee Filter..."));
    cmdNoFilter = panelButton(this, l, QStringLiteral("cmdNoFilter"), tr("Remove Fi&lters"));
    // The six state labels are not added to the layout one by one; they go to FilterStatusPanel
    // below, paired with their captions. They must exist before filterLabels() is called, or the
    // rows would get null pointers.
    lblAccountFilter = label(this, QStringLiteral("lblAccountFilter"), QStringLiteral("No"));
    lblCategoryFilter = label(this, QStringLiteral("lblCategoryFilter"), QStringLiteral("No"));
    lblPayeeFilter = label(this, QStringLiteral("lblPayeeFilter"), QStringLiteral("No"));
    lblInvestmentFilter = label(this, QStringLiteral("lblInvestmentFilter"), QStringLiteral("No"));
    lblKeywordFilter = label(this, QStringLiteral("lblKeywordFilter"), QStringLiteral("No"));
    lblTextFilter = label(this, QStringLiteral("lblTextFilter"), QStringLiteral("No"));
    {
        const QList<QString> captions = ReportFilterCaptions();
        QList<FilterStatusRow> rows;
        int i = 0;
        // Pairs by position: with i = 3, lblInvestmentFilter gets the fourth caption.
        // ReportFilterCaptions must therefore hold at least six entries in the order of
        // filterLabels(), since at() does not allow an index past the end.
        for (QLabel* t : filterLabels()) rows.append({t, captions.at(i++)});
        l->addSpacing(4);
        l->addWidget(FilterStatusPanel(this, rows));
        l->addSpacing(4);
    }
    chkTransfers = check(this, QStringLiteral("chkTransfers"), tr("Show Transfers"));
    l->addWidget(chkTransfers);
    cmbCurrencyR = new QComboBox(this);
    cmbCurrencyR->setObjectName(QStringLiteral("cmbCurrencyR"));
    l->addWidget(cmbCurrencyR);
    chkDefaultCurrency = check(this, QStringLiteral("chkDefaultCurrency"), tr("Use Default Currency"));
    // Reports start in the default currency: no rate is downloaded until the user asks for another.
    chkDefaultCurrency->setChecked(true);
    l->addWidget(chkDefaultCurrency);
    // The stretch takes the spare height, which keeps the controls packed at the top.
    l->addStretch(1);
    const std::pair<QWidget*, const char*> tips[] = {
        {chkUnsetR, "Check/UnCheck to Unset Dates"},
        {cmdApplyDateRep, "Apply Dates"},
        {cmdAccountFilter, "Edit Account Filter"},
        {cmdCategoryFilter, "Edit Category Filter"},
        {cmdPayeeFilter, "Edit Payee Filter"},
        {cmdNoFilter, "Remove All Filters"},
        {chkTransfers, "Check/UnCheck to Show Account Transfers"},
        {chkDefaultCurrency, "Check/UnCheck to set Currency for Reports"}};
    // Fills in only missing tips, so a control that already has one keeps it.
    for (const auto& [w, tip] : tips)
        if (w->toolTip().isEmpty()) w->setToolTip(tr(tip));
}

// The report tabs, the two lists, the toolbar and the chart.
void ReportPanel::buildFrameControls(QWidget* listFrame) {
    // Each top-level control made here starts hidden, so building the page does not disturb what
    // the list frame currently shows.
    tbReport = new TabStrip(listFrame);
    tbReport->setObjectName(QStringLiteral("tbReport"));
    tbReport->addTab(tr("Select Report"));
    tbReport->hide();
    auto list = [listFrame](const QString& name) {
        auto* lv = new ListView(listFrame);
        lv->setObjectName(name);
        lv->hide();
        return lv;
    };
    lvReports = list(QStringLiteral("lvReports"));
    lvReports->setProperty("HelpContextID", int(HelpReports));
    lvReportSelect = list(QStringLiteral("lvReportSelect"));
    // The report rows take their pictures ("PLUS" on data rows) from the
    // register's row images.
    for (const QString& key : RegisterRowIconKeys()) lvReportSelect->addSmallImage(key, RegisterRowIcon(key));

    fraReportsToolbar = new QFrame(listFrame);
    fraReportsToolbar->setObjectName(QStringLiteral("fraReportsToolbar"));
    // The height is fixed once here; layoutIn reads it back to place the toolbar and the lists and
    // never sets it.
    fraReportsToolbar->setFixedHeight(twipsToPixels(435));
    {
        auto* h = new QHBoxLayout(fraReportsToolbar);
        h->setContentsMargins(0, 2, 0, 2);
        cmdPickColumns = new QPushButton(tr("Pic&k Columns"), fraReportsToolbar);
        cmdPickColumns->setObjectName(QStringLiteral("cmdPickColumns"));
        cmdCustomReports = new QPushButton(tr("Custo&m Reports"), fraReportsToolbar);
        cmdCustomReports->setObjectName(QStringLiteral("cmdCustomReports"));
        cmdPickColumns->setToolTip(tr("Pick Columns to Show in Report"));
        cmdCustomReports->setToolTip(tr("Run Saved Reports"));
        h->addWidget(cmdPickColumns);
        h->addWidget(cmdCustomReports);
        h->addStretch(1);
    }
    fraReportsToolbar->hide();

    fraReportsGraph = new QFrame(listFrame);
    fraReportsGraph->setObjectName(QStringLiteral("fraReportsGraph"));
    // The chart frame has no layout, so its children are placed by explicit coordinates: the combo
    // and the button here, the chart in layoutIn.
    mscGraph = new ChartControl(fraReportsGraph);
    mscGraph->setObjectName(QStringLiteral("mscGraph"));
    cmbChart = new QComboBox(fraReportsGraph);
    cmbChart->setObjectName(QStringLiteral("cmbChart"));
    cmbChart->addItems({tr("Pie Chart"), tr("Bar Chart")});
    cmbChart->setToolTip(tr("Select Chart Type"));
    cmbChart->setGeometry(twipsRect(0, 60, 1800, 330));
    cmdPrintChart = new QPushButton(tr("Pri&nt"), fraReportsGraph);
    cmdPrintChart->setObjectName(QStringLiteral("cmdPrintChart"));
    cmdPrintChart->setToolTip(tr("Print Chart"));
    cmdPrintChart->setGeometry(twipsRect(0, 45, 1100, 360));
    fraReportsGraph->hide();
}

// The order is a contract with ReportFilterCaptions, because buildLeftPanel matches the two by
// index. A new filter needs its label and its caption at the same position.
QList<QLabel*> ReportPanel::filterLabels() const {
    return {lblAccountFilter, lblCategoryFilter, lblPayeeFilter, lblInvestmentFilter, lblKeywordFilter, lblTextFilter};
}

// Hiding the panel takes the left column with it, and hiding the toolbar and chart frames takes
// their children. The null tests cover list-frame controls that have already been destroyed.
void ReportPanel::hideAll() {
    for (QWidget* w : std::initializer_list<QWidget*>{tbReport, lvReports, lvReportSelect})
        if (w) w->hide();
    hide();
    for (QWidget* w : std::initializer_list<QWidget*>{fraReportsToolbar, fraReportsGraph})
        if (w) w->hide();
}

// Does nothing once any of the five list-frame controls is gone. The steps must keep their order,
// because later ones read back the geometry set by earlier ones: the tab strip sizes the lists,
// and the lists position the toolbar and the chart frame.
void ReportPanel::layoutIn(double W, double H) {
    using namespace twips;
    if (!tbReport || !lvReports || !lvReportSelect || !fraReportsToolbar || !fraReportsGraph) return;
    const double T = Height(fraReportsToolbar);
    place(tbReport, 0, 0, W - 120, H - 120);
    // With H = 6000 and T = 435, the tab strip is 5880 high and the list starts at 835 with height
    // 5880 - 955 = 4925. It ends at 5760, which leaves a margin of 120 inside the tab strip.
    // Conversion to pixels can shift these values slightly.
    place(lvReports, 120, 400 + T, Width(tbReport) - 240, Height(tbReport) - (520 + T));
    // Both lists and the chart frame share one area, so whichever is visible fills it.
    place(lvReportSelect, Left(lvReports), Top(lvReports), Width(lvReports), Height(lvReports));
    setLeft(fraReportsToolbar, 120);
    // The toolbar ends where the lists begin: 835 - 435 = 400 in the example above.
    setTop(fraReportsToolbar, Top(lvReportSelect) - T);
    setWidth(fraReportsToolbar, Width(tbReport) - 240);
    place(fraReportsGraph, Left(lvReportSelect), Top(lvReportSelect), Width(lvReportSelect) - 120,
          Height(lvReportSelect));
    // The chart fills the frame below the row of the chart-kind combo and
    // the print button.
    place(mscGraph, 0, 480, Width(fraReportsGraph), std::max(Height(fraReportsGraph) - 480, 600.0));
}

} // namespace cv
