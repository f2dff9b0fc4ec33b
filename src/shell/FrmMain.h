#pragma once
// The main window: ribbon, menus, the frame fraMain the panes lay their
// lists out in, and the status bar. Its panes, with their left panels and
// lists, belong to other subsystems, which the composition file installs
// through the set... members; FrmMain keeps the frame, the settings it reads
// at load and writes at unload, the layout, the status bar, printing and
// find, and the File, Tools and Help commands.
#include <QHash>
#include <QMainWindow>
#include <QRect>

#include <array>
#include <memory>

#include "panes/ListSortState.h"
#include "panes/PaneInterfaces.h"
#include "shell/MainWidgets.h"
#include "store/clsCorvanta.h"

class QAction;
class QMenu;

namespace cv {

class StatusBar;

class FrmMain : public QMainWindow, public ILedgerHost {
    Q_OBJECT
public:
    // The shared instance: created (and loaded) at its first reference.
    static FrmMain& instance();
    static bool exists();
    // True while the window's own load runs (a close then unloads it once
    // the load is done).
    bool isLoading() const { return m_loading; }
    // Unloads the shared instance (its unload runs; see Unload); the window
    // itself is deleted once control is back in the event loop.
    static void unloadInstance();

    ~FrmMain() override;

    // ---- subsystems hosted by the window
    void setRegisterPanes(std::unique_ptr<IRegisterPanes> panes);
    void setPayeePanes(std::unique_ptr<IPayeePanes> panes);
    void setSchedulePanes(std::unique_ptr<ISchedulePanes> panes);
    void setReferenceLists(std::unique_ptr<IReferenceLists> lists);
    void setInvestPanes(std::unique_ptr<IInvestPanes> panes);
    void setReportPage(std::unique_ptr<IReportPage> page);
    void setToolWindows(std::unique_ptr<IToolWindows> tools);
    void setNavigation(std::unique_ptr<INavigation> nav);
    void setEditCommands(std::unique_ptr<IEditCommands> edit);
    IRegisterPanes& registers() { return *m_registers; }
    IPayeePanes& payees() { return *m_payees; }
    ISchedulePanes& schedule() { return *m_schedule; }
    IReferenceLists& referenceLists() { return *m_referenceLists; }
    IInvestPanes& invest() { return *m_invest; }
    IReportPage& reports() { return *m_reports; }
    IToolWindows& tools() { return *m_tools; }
    INavigation& navigation() { return *m_navigation; }
    IEditCommands& edit() { return *m_edit; }
    // The accounts list and the register list of the register panes
    // (nullptr when the panes bring none).
    shell::MainList* accountsList() const;
    shell::MainList* registerList() const;

    // ---- life cycle
    // Unload: window, sort and date settings; the transfer file (not after a
    // restore over the open file); then, unless restarting, the exit backup
    // and the end of the program.
    void Unload();
    // Shows the visible pane again from the data file.
    void RefreshSelected();
    // Another data file was opened in this window (New, Archive, Save As),
    // before the refresh: a register whose account the file lacks gives way
    // to the accounts pane at that refresh, and the Accounts menu is read
    // again; when the file holds other records
    // (New), the report page lets go of the filters that named the old ones.
    void DataFileSwitched(bool otherRecords);
    // The size of the window at the first start (no size stored yet), and
    // at a start whose stored size no window could have had.
    QSize firstStartSize() const;
    // The unload keeps the window's size only when both sides are larger.
    static constexpr int KeptSizeTwips = 4000;
    // Room kept under a first-start window for its title bar and frame.
    static constexpr int FirstStartFrameRoom = 40;
    // Once shown: a window that its frame pushes past the screen's free
    // area is made smaller and moved into it (not when maximised).
    void keepOnScreen();

    // ---- layout
    void SizeControls(QWidget* fraLeft);
    void ReSetForm();

    // ---- ribbon
    void LoadToolBar();
    void RibbonButtonClick(const QString& id);

    // ---- status bar, printing, find
    void SetStatusBar(const QString& text);
    QString StatusBarText() const;
    // Prints or previews the list or chart on show; true when it was done.
    bool DoPrinting(bool bPreview);
    void DoFindRecords();

    // ---- navigation history (Back and Forward)
    void AddHistory(const QString& viewName);
    void HistoryBack();
    void HistoryForward();

    // ---- menus: the View setting and Tools > Options
    void SetRegView();
    void ShowOptions();

    // ---- commands of the shell
    void ShowPassword();
    void AboutShow();
    void ShowTips();
    void HelpShow();
    void ShowSupport();
    void ShowCalculator();
    void ShowRatesForm(const QString& mode);
    void ShowLoanCalculator();
    void ShowMortgageCalculator();

    // ---- the menus: items by their control name (mnuFileOpen ...)
    QAction* menuItem(const QString& name) const { return m_menuItems.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    // Every item of that name: the menus' own and those of the panes'
    // pop-up menus (the register's Paste, ...).
    QList<QAction*> menuItemsNamed(const QString& name) const;
    // The View menu's ticks as a ViewFilterCode.
    int ViewFilterCode() const;

    // ---- ILedgerHost
    void setStatusBar(const QString& text) override { SetStatusBar(text); }
    QString statusBarText() const override { return StatusBarText(); }
    void showProgress(int maximum) override;
    void updateProgress(int value) override;
    void hideProgress() override;
    void refreshSelected() override { RefreshSelected(); }
    bool askAccountPassword(const QString& password, const QString& tag) override;

    // The window's size in twips, as the settings keep it.
    int heightTwips() const;
    int widthTwips() const;

    // ---- list events and edit commands
    // The list shown for a code: a pane's own list when its pane
    // provides one, else the window's; nullptr for ListCode::NoList.
    ListView* ListForCode(ListCode code);
    // The list is shown (it and its panel are not hidden).
    static bool ListShown(const QWidget* list);

    // ---- state read and written by the panes and other windows
    // The sort of each list.
    ListSortState& listSort() { return m_listSort; }
    // The register's date range is applied.
    bool registerDateFilter() const { return TFilterDate; }
    void setRegisterDateFilter(bool on) { TFilterDate = on; }
    // The next view shown is not recorded for Back and Forward.
    bool skipHistory() const { return SkipHistory; }
    void setSkipHistory(bool skip) { SkipHistory = skip; }
    // The text of the last Find (empty: no search).
    QString findText() const { return FindText; }
    void setFindText(const QString& text) { FindText = text; }
    // The start-up account (the Account setting), 0 for none.
    int startupAccountID() const { return StartupAccountID; }
    void setStartupAccountID(int id) { StartupAccountID = id; }
    // The list that last got the focus (see mListViewFocus).
    ListCode listViewFocus() const { return mListViewFocus; }
    void setListViewFocus(ListCode code) { mListViewFocus = code; }

    // ---- the client area the panes are shown in
    // The widget that holds the ribbon, the panels, the frame and the status bar.
    QWidget* clientArea() const { return m_client; }
    // The frame fraMain the panes' lists stand in.
    QFrame* listFrame() const { return fraMain; }
    // The ribbon (Back and Forward show the history's state on it).
    shell::MainRibbon* ribbon() const { return QorRibbon1; }
    // The part of the client area between the ribbon and the status bar.
    QRect paneArea() const;
    // The running command's message beside the progress bar.
    void setProgressMessage(const QString& text);

    // The window's data-access object.
    clsCorvanta& Data() { return m_data; }

    // The panes' left panels in the client area, in the window's control
    // order (the resize walks them).
    QList<QFrame*> leftPanels() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The list that last got the focus; never reset when it loses it.
    ListCode mListViewFocus = ListCode::NoList;
    bool TFilterDate = false;   // the register's date range is applied
    bool SkipHistory = false;
    QString FindText;
    int StartupAccountID = 0;


    // ---- controls (names as designed)
    shell::MainRibbon* QorRibbon1 = nullptr;
    StatusBar* sbStatusBar = nullptr;
    QFrame* fraMain = nullptr;
    // Every list, left panel and other control of a pane is the pane's own
    // (see ListForCode).


    FrmMain();
    void Load();
    // The design in its parts: the left panel of each pane, the frame of
    // the lists, the status bar and the menus.
    void buildDesign();
    void buildListFrame();
    void applyStyle();
    void buildMenus();
    void buildStatusBar();
    void wireMenus();
    void wireRibbon();
    // The chosen entry of the Accounts menu's account list.
    void AccountMenuTriggered(QAction* item);
    // The window's resize: lays the window out at the size it has; one
    // that arrives meanwhile is laid out after it.
    void onResize();
    void layoutWindow();
    // Lays the window out from the event loop, once.
    void postLayout();
    // Handles the main window's keys; true when one was acted on.
    bool handleKey(QKeyEvent* e);
    // Every family of panes, for Refresh and Print to ask which pane is on
    // show (the report page last).
    std::array<IShownPane*, 5> shownPanes() const {
        return {m_registers.get(), m_payees.get(), m_schedule.get(), m_invest.get(), m_reports.get()};
    }

    clsCorvanta m_data;
    ListSortState m_listSort;
    std::unique_ptr<IRegisterPanes> m_registers;
    std::unique_ptr<IPayeePanes> m_payees;
    std::unique_ptr<ISchedulePanes> m_schedule;
    std::unique_ptr<IReferenceLists> m_referenceLists;
    std::unique_ptr<IInvestPanes> m_invest;
    std::unique_ptr<IReportPage> m_reports;
    std::unique_ptr<IToolWindows> m_tools;
    std::unique_ptr<INavigation> m_navigation;
    std::unique_ptr<IEditCommands> m_edit;
    QObject* m_listEvents = nullptr;
    ImageList m_imgToolBar;
    QHash<QString, QAction*> m_menuItems;
    QHash<QString, QMenu*> m_menus;
    QWidget* m_client = nullptr;
    bool m_unloaded = false;
    // Set by DataFileSwitched: the next RefreshSelected shows the accounts
    // pane in place of the register.
    bool m_accountsAtRefresh = false;
    bool m_inResize = false;
    bool m_resizeHeld = false;  // a resize arrived while the window was laid out
    bool m_layoutPosted = false; // a state change's layout waits in the event queue
    // An unload asked for while the window loads waits for the load's end.
    bool m_loading = false;
    bool m_unloadAfterLoad = false;
    bool m_closeHeld = false; // a close waits for the data file's work to end
};

} // namespace cv
