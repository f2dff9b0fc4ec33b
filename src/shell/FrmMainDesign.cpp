// The main window's design: its controls, their containers and captions,
// and the menu tree.
#include "shell/FrmMain.h"

#include "common/ui/LeftPanel.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Twips.h"
#include "reportframe/FilterStatusPanel.h"
#include "registers/RowIcons.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QVBoxLayout>

namespace cv {

namespace {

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

QDateEdit* datePicker(QWidget* parent, const QString& name) {
    auto* d = new DateBox(parent);
    d->setObjectName(name);
    return d;
}

shell::MainList* list(QWidget* parent, const QString& name) {
    auto* lv = new shell::MainList(parent);
    lv->setObjectName(name);
    lv->hide();
    return lv;
}

} // namespace

void FrmMain::buildDesign() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);

    QorRibbon1 = new shell::MainRibbon(m_client);
    QorRibbon1->setObjectName(QStringLiteral("QorRibbon1"));

    buildReportsPanel();
    buildListFrame();

    picBox = new QWidget(m_client);
    picBox->setObjectName(QStringLiteral("picBox"));
    picBox->hide();

    buildStatusBar();
    applyStyle();
}

// The schedule and the reports share one panel.
void FrmMain::buildReportsPanel() {
    QVBoxLayout* l = nullptr;
    fraReports = leftPanel(m_client, QStringLiteral("fraReports"), &l);
    cmdAddSchedule = panelButton(fraReports, l, QStringLiteral("cmdAddSchedule"), tr("Add &Schedule"));
    cmdEditSchedule = panelButton(fraReports, l, QStringLiteral("cmdEditSchedule"), tr("&Edit Schedule"));
    cmdDelSchedule = panelButton(fraReports, l, QStringLiteral("cmdDelSchedule"), tr("&Delete Schedule"));
    l->addSpacing(8);
    Label5 = label(fraReports, QStringLiteral("Label5"), tr("Start Date"));
    l->addWidget(Label5);
    DTPickSRep = datePicker(fraReports, QStringLiteral("DTPickSRep"));
    DTPickSRep->setToolTip(tr("Select Start Date"));
    l->addWidget(DTPickSRep);
    Label7 = label(fraReports, QStringLiteral("Label7"), tr("End Date"));
    l->addWidget(Label7);
    DTPickERep = datePicker(fraReports, QStringLiteral("DTPickERep"));
    DTPickERep->setToolTip(tr("Select End Date"));
    l->addWidget(DTPickERep);
    chkUnsetR = check(fraReports, QStringLiteral("chkUnsetR"), tr("Set"));
    l->addWidget(chkUnsetR);
    cmdApplyDateRep = panelButton(fraReports, l, QStringLiteral("cmdApplyDateRep"), tr("&Apply Dates"));
    l->addSpacing(8);
    cmdAccountFilter = panelButton(fraReports, l, QStringLiteral("cmdAccountFilter"), tr("Acc&ount Filter..."));
    cmdCategoryFilter = panelButton(fraReports, l, QStringLiteral("cmdCategoryFilter"), tr("&Category Filter..."));
    cmdPayeeFilter = panelButton(fraReports, l, QStringLiteral("cmdPayeeFilter"), tr("&Payee Filter..."));
    cmdNoFilter = panelButton(fraReports, l, QStringLiteral("cmdNoFilter"), tr("&Remove Filters"));
    lblAccountFilter = label(fraReports, QStringLiteral("lblAccountFilter"), QStringLiteral("No"));
    lblCategoryFilter = label(fraReports, QStringLiteral("lblCategoryFilter"), QStringLiteral("No"));
    lblPayeeFilter = label(fraReports, QStringLiteral("lblPayeeFilter"), QStringLiteral("No"));
    lblInvestmentFilter = label(fraReports, QStringLiteral("lblInvestmentFilter"), QStringLiteral("No"));
    lblKeywordFilter = label(fraReports, QStringLiteral("lblKeywordFilter"), QStringLiteral("No"));
    lblTextFilter = label(fraReports, QStringLiteral("lblTextFilter"), QStringLiteral("No"));
    {
        const QList<QString> captions = ReportFilterCaptions();
        QList<FilterStatusRow> rows;
        int i = 0;
        for (QLabel* t : {lblAccountFilter, lblCategoryFilter, lblPayeeFilter, lblInvestmentFilter,
                          lblKeywordFilter, lblTextFilter})
            rows.append({t, captions.at(i++)});
        l->addSpacing(4);
        l->addWidget(FilterStatusPanel(fraReports, rows));
        l->addSpacing(4);
    }
    chkTransfers = check(fraReports, QStringLiteral("chkTransfers"), tr("Show Transfers"));
    l->addWidget(chkTransfers);
    cmbCurrencyR = new QComboBox(fraReports);
    cmbCurrencyR->setObjectName(QStringLiteral("cmbCurrencyR"));
    l->addWidget(cmbCurrencyR);
    chkDefaultCurrency = check(fraReports, QStringLiteral("chkDefaultCurrency"), tr("Use Default Currency"));
    // Reports start in the default currency: no rate is downloaded until the user asks for another.
    chkDefaultCurrency->setChecked(true);
    l->addWidget(chkDefaultCurrency);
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
    for (const auto& [w, tip] : tips)
        if (w->toolTip().isEmpty()) w->setToolTip(tr(tip));
}

// The frame of every list, with the report tabs, the
// report toolbar and chart, and the schedule's calendar.
void FrmMain::buildListFrame() {
    fraMain = new QFrame(m_client);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    tbReport = new shell::TabStrip(fraMain);
    tbReport->setObjectName(QStringLiteral("tbReport"));
    tbReport->addTab(tr("Select Report"));
    tbReport->hide();
    lvReports = list(fraMain, QStringLiteral("lvReports"));
    lvReportSelect = list(fraMain, QStringLiteral("lvReportSelect"));
    // The report rows take their pictures ("PLUS" on data rows) from the
    // window's row images.
    for (const QString& key : RegisterRowIconKeys()) lvReportSelect->addSmallImage(key, RegisterRowIcon(key));

    fraReportsToolbar = new QFrame(fraMain);
    fraReportsToolbar->setObjectName(QStringLiteral("fraReportsToolbar"));
    fraReportsToolbar->setFixedHeight(twipsToPixels(435));
    {
        auto* h = new QHBoxLayout(fraReportsToolbar);
        h->setContentsMargins(0, 2, 0, 2);
        cmdPickColumns = new QPushButton(tr("Pic&k Columns"), fraReportsToolbar);
        cmdPickColumns->setObjectName(QStringLiteral("cmdPickColumns"));
        cmdCustomReports = new QPushButton(tr("Custo&m Reports"), fraReportsToolbar);
        cmdCustomReports->setObjectName(QStringLiteral("cmdCustomReports"));
        h->addWidget(cmdPickColumns);
        h->addWidget(cmdCustomReports);
        h->addStretch(1);
    }
    fraReportsToolbar->hide();

    fraReportsGraph = new QFrame(fraMain);
    fraReportsGraph->setObjectName(QStringLiteral("fraReportsGraph"));
    mscGraph = new ChartControl(fraReportsGraph);
    mscGraph->setObjectName(QStringLiteral("mscGraph"));
    cmbChart = new QComboBox(fraReportsGraph);
    cmbChart->setObjectName(QStringLiteral("cmbChart"));
    cmbChart->addItems({tr("Pie Chart"), tr("Bar Chart")});
    cmbChart->setToolTip(tr("Select Chart Type"));
    cmbChart->setGeometry(twipsRect(0, 60, 1800, 330));
    cmdPrintChart = new QPushButton(tr("&Print"), fraReportsGraph);
    cmdPrintChart->setObjectName(QStringLiteral("cmdPrintChart"));
    cmdPrintChart->setToolTip(tr("Print Chart"));
    cmdPrintChart->setGeometry(twipsRect(0, 45, 1100, 360));
    fraReportsGraph->hide();

    ucSchedule = new shell::MainCalendar(fraMain);
    ucSchedule->setObjectName(QStringLiteral("ucSchedule"));
    ucSchedule->resize(twipsToPixels(3375), twipsToPixels(4035));
    ucSchedule->hide();

    pSplit = new QFrame(fraMain);
    pSplit->setObjectName(QStringLiteral("pSplit"));
    pSplit->setToolTip(tr("Click to Hide/Show Calendar"));
    pSplit->resize(twipsToPixels(80), 10);
    pSplit->setCursor(Qt::PointingHandCursor);
    pSplit->installEventFilter(this);
    pSplit->hide();
}

void FrmMain::applyStyle() {
    m_client->setStyleSheet(QStringLiteral(
        "QWidget#client { background: #eef1f5; }"
        "QFrame[cvLeftPanel=\"true\"] { background: #f7f9fb; border-right: 1px solid #d3d9e1; }"
        "QFrame[cvLeftPanel=\"true\"] QPushButton { background: #ffffff; border: 1px solid #c9d1dc;"
        "  border-radius: 4px; padding: 4px 8px; text-align: left; color: #1f2d3d; }"
        "QFrame[cvLeftPanel=\"true\"] QPushButton:hover { background: #e7f0fb; border-color: #7aa7d9; }"
        "QFrame[cvLeftPanel=\"true\"] QPushButton:pressed { background: #d4e4f7; }"
        "QFrame[cvLeftPanel=\"true\"] QPushButton:disabled { color: #9aa5b1; }"
        "QLabel[cvHeading=\"true\"] { color: #4a5a6a; font-weight: bold; padding-top: 4px;"
        "  border-bottom: 1px solid #dde2e8; margin-bottom: 2px; }"
        "QFrame#fraMain { background: #eef1f5; }"
        "QFrame#pSplit { background: #c9d1dc; border-radius: 2px; }"
        "QFrame#pSplit:hover { background: #7aa7d9; }"
));
}

void FrmMain::buildStatusBar() {
    sbStatusBar = new StatusBar(m_client, 3);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setFixedHeight(qMax(twipsToPixels(300), sbStatusBar->sizeHint().height()));
    sbStatusBar->panel(1)->setAutoSize(sbrSpring);
    StatusBar::setProgressHost(sbStatusBar);
}

void FrmMain::buildMenus() {
    // Within a menu no two items share an access key: where two captions
    // would, one marks another letter of its own words.
    struct Item { const char* name; const char* caption; };
    struct Menu { const char* name; const char* caption; std::initializer_list<Item> items; bool popup; };
    static const Menu menus[] = {
        {"mnuFile", "&File", {{"mnuFileNew", "&New"}, {"mnuFileOpen", "&Open"},
             {"mnuFileSaveAs", "&Save As..."}, {"-", ""}, {"mnuFileImport", "File &Import..."},
             {"mnuFileExport", "File &Export..."}, {"-", ""}, {"mnuFileArchive", "&Archive..."},
             {"-", ""}, {"mnuFilePreview", "Print Pre&view"}, {"mnuFilePrint", "&Print"},
             {"-", ""}, {"mnuFileExit", "E&xit"}}, false},
        {"mnuEdit", "&Edit", {{"mnuEditDel", "&Delete..."}, {"mnuEditInsert", "&Insert..."},
             {"-", ""}, {"mnuEditCopy", "&Copy"}, {"mnuEditPaste", "&Paste"},
             {"mnuEditSelect", "&Select All"}, {"-", ""}, {"mnuEditFind", "&Find..."}, {"-", ""},
             {"mnuEditDetails", "Details..."}}, false},
        {"mnuView", "&View", {{"mnuAccounts", "&Accounts"}, {"mnuPayees", "&Payees"},
             {"mnuCategory", "&Categories && Budget"}, {"mnuViewPayment", "Pa&yment Types"},
             {"mnuSchedule", "&Schedule"}, {"mnuViewInvestment", "&Investments"},
             {"mnuReports", "&Reports"}, {"-", ""}, {"mnuViewUnCleared", "Show &Uncleared Funds"},
             {"mnuViewCleared", "Show C&leared Funds"}, {"mnuViewReconciled", "Show R&econciled Funds"},
             {"-", ""}, {"mnuViewRefresh", "Re&fresh F5"}}, false},
        {"mnuAccts", "&Accounts", {{"mnuViewAccType", "Account &Groups"},
             {"mnuAccAddAcc", "&Add Account"}, {"mnuViewBanks", "&Banks"}, {"-", ""},
             {"mnuViewReconcile", "Ba&lance Account"}, {"-", ""}, {"mnuAccountList", "None"}}, false},
        {"mnuRep", "&Reports", {{"mnuRep1", "&1 - Account Summary"}, {"mnuRep2", "&2 - Monthly Cash Flow"},
             {"mnuRep3", "&3 - Account Transactions"}, {"mnuRep4", "&4 - Budget Report"},
             {"mnuRep5", "&5 - Spending by Category"}, {"mnuRep6", "&6 - Monthly Spending by Category"},
             {"mnuRep7", "&7 - Spending by Payee"}, {"mnuRep8", "&8 - Monthly Spending by Payee"},
             {"mnuRep9", "&9 - Spending by Payment Type"}, {"mnuRep10", "1&0 - Investment Gains and Losses"},
             {"mnuRep11", "11 - Investment &Transactions"}, {"-", ""}, {"mnuRepCustom", "Custom &Reports"}}, false},
        {"mnuTools", "&Tools", {{"mnuToolsCalc", "&Calculator"}, {"mnuToolsCur", "C&urrency Rates"},
             {"mnuToolsShar", "&Stock Rates"}, {"mnuToolsLoan", "&Loan Calculator"},
             {"mnuToolsMort", "&Mortgage Calculator"}, {"-", ""}, {"mnuFilePassword", "&Account Password"},
             {"mnuFileBackup", "&Backup Files..."}, {"mnuFileRestore", "&Restore Files..."},
             {"mnuFileValidate", "&Validate Files..."}, {"-", ""},
             {"mnuToolsKeywords", "&Transaction Keywords..."}, {"mnuFileOptions", "&Options..."}}, false},
        {"mnuH", "&Help", {{"mnuHContents", "&Personal Finance Help..."}, {"mnuHTips", "Tip of the &Day"},
             {"mnuHWebsite", "&Corvanta Website..."}, {"mnuHUpdates", "Check for &Updates"}, {"-", ""},
             {"mnuHelpAbout", "A&bout"}}, false},
        {"mnuAccount", "Account", {{"mnuAccountEdit", "&Edit..."}, {"mnuAccountNew", "&Add New..."},
             {"mnuAccountDel", "&Delete"}}, true},
        {"mnuPayee", "Payee", {{"mnuPayeeEdit", "&Edit..."}, {"mnuPayeeNew", "&Add New..."},
             {"mnuPayeeDel", "&Delete"}}, true},
        {"mnuCat", "Cat", {{"mnuCatEdit", "&Edit..."}, {"mnuCatAdd", "&Add New..."}, {"mnuCatDel", "&Delete"}}, true},
        {"mnuSch", "Schedule", {{"mnuSchEdit", "&Edit..."}, {"-", ""}, {"mnuSchAdd", "&Add New..."},
             {"-", ""}, {"mnuSchCopy", "&Copy"}, {"mnuSchPaste", "&Paste"}, {"mnuSchDel", "&Delete"}}, true},
        {"mnuInvest", "Invest", {{"mnuInvestEdit", "&Edit..."}, {"mnuInvestAdd", "&Add New..."},
             {"mnuInvestDel", "&Delete..."}}, true},
        {"mnuInvestTrans", "InvestTrans", {{"mnuInvestTransEdit", "&Edit"}, {"-", ""},
             {"mnuInvestTransAdd", "&Add New..."}, {"-", ""}, {"mnuInvestTransCopy", "&Copy"},
             {"mnuInvestTransPaste", "&Paste"}, {"mnuInvestTransDel", "&Delete..."}}, true},
    };
    for (const Menu& m : menus) {
        const QString menuName = QString::fromLatin1(m.name);
        auto* menu = new QMenu(tr(m.caption), this);
        menu->setObjectName(menuName);
        m_menus.insert(menuName, menu);
        if (!m.popup) menuBar()->addMenu(menu);
        for (const Item& it : m.items) {
            const QString name = QString::fromLatin1(it.name);
            QAction* a = nullptr;
            if (name == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            a = menu->addAction(tr(it.caption));
            a->setObjectName(name);
            m_menuItems.insert(name, a);
        }
    }
    for (const char* tick : {"mnuViewUnCleared", "mnuViewCleared", "mnuViewReconciled"})
        m_menuItems.value(QString::fromLatin1(tick))->setCheckable(true);
}

} // namespace cv
