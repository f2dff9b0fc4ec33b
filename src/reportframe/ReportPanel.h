#pragma once
// The report page's controls: the left panel fraReports (shared with the
// schedule list) and, in the list frame, the report tabs, the two lists,
// the toolbar and the chart. Built, owned and laid out by the page.
#include <QFrame>
#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace cv {

class ChartControl;
class ListView;
class TabStrip;

class ReportPanel : public QFrame {
    Q_OBJECT
public:
    // The panel stands in the client area beside the list frame, where its
    // other controls stand.
    ReportPanel(QWidget* clientArea, QWidget* listFrame);
    // The controls in the list frame go with the panel.
    ~ReportPanel() override;

    // Hides every control of the page (the window's reset of its panes).
    void hideAll();
    // Lays the controls out in a list frame of that size (twips).
    void layoutIn(double frameWidth, double frameHeight);
    // The six filter labels: account, category, payee, investment, keyword, text.
    QList<QLabel*> filterLabels() const;

    // ---- the left panel (names as designed)
    // The schedule's three buttons, the investment, keyword and text
    // filters while the report page shows.
    QPushButton *cmdAddSchedule = nullptr, *cmdEditSchedule = nullptr, *cmdDelSchedule = nullptr;
    QLabel *Label5 = nullptr, *Label7 = nullptr;
    QDateEdit *DTPickSRep = nullptr, *DTPickERep = nullptr;
    QCheckBox* chkUnsetR = nullptr;
    QPushButton *cmdApplyDateRep = nullptr, *cmdAccountFilter = nullptr, *cmdCategoryFilter = nullptr,
                *cmdPayeeFilter = nullptr, *cmdNoFilter = nullptr;
    QLabel *lblAccountFilter = nullptr, *lblCategoryFilter = nullptr, *lblPayeeFilter = nullptr,
           *lblInvestmentFilter = nullptr, *lblKeywordFilter = nullptr, *lblTextFilter = nullptr;
    QCheckBox *chkTransfers = nullptr, *chkDefaultCurrency = nullptr;
    QComboBox* cmbCurrencyR = nullptr;

    // ---- in the list frame
    QPointer<TabStrip> tbReport;
    QPointer<ListView> lvReports, lvReportSelect;
    QPointer<QFrame> fraReportsToolbar, fraReportsGraph;
    QPushButton *cmdPickColumns = nullptr, *cmdCustomReports = nullptr;
    ChartControl* mscGraph = nullptr;
    QComboBox* cmbChart = nullptr;
    QPushButton* cmdPrintChart = nullptr;

private:
    void buildLeftPanel();
    void buildFrameControls(QWidget* listFrame);
};

} // namespace cv
