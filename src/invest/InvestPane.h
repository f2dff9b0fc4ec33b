#pragma once
// The investments pane: the holdings list (each investment valued at its
// latest price) and the investment transactions list on two tabs, the
// four command buttons the two tabs share (their Tag says which tab they
// serve: "0" holdings, "1" transactions), Download, the investment report
// and the investment filter indicator.
#include <QWidget>

#include "invest/IInvestHost.h"
#include "store/clsCorvanta.h"

class QFrame;
class QLabel;
class QPushButton;
class QTabBar;

namespace cv {

class ListView;

class InvestPane : public QWidget {
    Q_OBJECT
public:
    explicit InvestPane(IInvestHost& host, QWidget* parent = nullptr);
    ~InvestPane() override;

    // Shows the pane with the list of the selected tab (adds the second tab
    // at the first showing), loads and sorts it and records its view.
    void InvestmentShow();
    void LoadlvInvestment();
    void LoadlvInvestmentTrans();
    void ReloadlvInvestColH();
    void ReloadlvInvestTransColH();

    void InvestAdd();
    void InvestEdit();
    void InvestDelete();
    void InvestTransAdd();
    void InvestTransEdit();
    void InvestTransDelete();
    // The latest price of every listed investment, in list order; stops at
    // the first investment whose download fails.
    void InvestmentDownload();
    void InvestmentTransFilter();

    // Tabs count from 1; selecting a tab from code runs its click.
    int selectedTab() const;
    int tabCount() const;
    QString tabCaption(int index1) const;
    void selectTab(int index1);

    // The four shared buttons' click: dispatched on their Tag.
    void cmdNewInvestClick();
    void cmdEditInvestClick();
    void cmdDelInvestClick();
    void cmdAddInvestTransClick();

    QFrame* fraInvestment = nullptr;
    QPushButton *cmdNewInvest = nullptr, *cmdEditInvest = nullptr, *cmdDelInvest = nullptr,
                *cmdAddInvestTrans = nullptr, *cmdDownload = nullptr, *cmdInvestReport = nullptr;
    QLabel* lblInvestiFilter = nullptr;
    QTabBar* tbInvest = nullptr;
    ListView* lvInvest = nullptr;
    ListView* lvInvestTrans = nullptr;

private:
    void buildDesign();
    void wireLists();
    void tbInvestClick();
    void setButtons(const char* const captions[4], const char* const tips[4], const QString& tag);
    void setEditButtons(bool enabled);
    void listMouseDown(ListView* lv, int button, double x, double y);
    // Edit: remember the selected key, run the dialog, reload, reselect, sort.
    void editSelected(ListView* lv, void (InvestPane::*load)(), void (InvestPane::*sort)(), bool holdings);
    void deleteSelected(ListView* lv, bool holdings);
    // "Yes"/"No" and its tool tip on the indicator from the filter state.
    void showFilterState(const QString& tipWhenOn);

    IInvestHost& m_host;
    clsCorvanta m_data;
    // The "Filter:" caption with lblInvestiFilter (shown on the transactions tab).
    QWidget* m_filterBox = nullptr;
};

} // namespace cv
