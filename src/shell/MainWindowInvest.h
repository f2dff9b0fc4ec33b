/*
 * Declares the one object that stands between FrmMain and the investments pane and implements the
 * interface of each side. Calls from the main window reach the pane through the IInvestPanes half,
 * and the pane reaches the window's services through the IInvestHost half. It keeps a reference to
 * the window and a plain pointer to the pane, so both must stay alive while it is in use.
 */
#pragma once
// The investments pane installed in the main window: the main window's
// IInvestPanes, and the pane's IInvestHost on FrmMain.
#include <QObject>

#include "invest/IInvestHost.h"
#include "panes/PaneInterfaces.h"

namespace cv {
class FrmMain;
class InvestPane;
} // namespace cv

namespace cv::shell {

class MainWindowInvest : public QObject, public IInvestPanes, public IInvestHost {
public:
    // Needs a main window whose client area already exists, since the pane is created on it at
    // once.
    explicit MainWindowInvest(FrmMain& main);
    ~MainWindowInvest() override;

    InvestPane& pane() { return *m_pane; }

    // ---- IInvestPanes
    void InvestmentShow() override;
    void LoadlvInvestment() override;
    void LoadlvInvestmentTrans() override;
    void ReloadlvInvestColH() override;
    void ReloadlvInvestTransColH() override;
    void InvestAdd() override;
    void InvestEdit() override;
    void InvestDelete() override;
    void InvestTransAdd() override;
    void InvestTransEdit() override;
    void InvestTransDelete() override;
    void InvestmentDownload() override;
    void InvestmentTransFilter() override;
    // Null for a code that is not one of the two investment lists.
    ListView* paneList(ListCode code) override;
    int selectedTab() const override;
    QString tabCaption(int index1) const override;
    void selectTab(int index1) override;
    // True when an investment list was on screen and has been shown afresh.
    bool refreshShown() override;
    PrintedList printedList() override;

    // ---- IInvestHost
    void showPane(QWidget* pane) override;
    void addHistory(const QString& viewName) override;
    void setBusy(bool busy) override;
    ListSortState& listSort() override;
    ReportFilters& reportFilters() override;
    void showFilterDialog(FilterKind kind) override;
    void enableRemoveFilters() override;
    void showInvestmentReport() override;
    void popupMenu(const QString& menuName) override;
    QString statusBarText() const override;
    void setStatusBar(const QString& text) override;
    void showProgress(int maximum) override;
    void updateProgress(int value) override;
    void hideProgress() override;
    void setProgressMessage(const QString& text) override;

protected:
    // Watches the client area for resizes and places a visible pane again.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void place();

    FrmMain& m;
    // Set once in the constructor, so the methods use it without a null check; the destructor does
    // not delete it.
    InvestPane* m_pane = nullptr;
};

} // namespace cv::shell
