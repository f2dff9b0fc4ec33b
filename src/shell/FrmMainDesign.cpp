// The main window's design: its controls, their containers and captions,
// and the menu tree.
#include "shell/FrmMain.h"

#include "common/ui/LeftPanel.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QVBoxLayout>

namespace cv {


// Fixes the order in which the controls come to life. The ribbon, the list frame and the status
// bar are children of m_client, so it is made first. onResize tests only m_client before it lays
// the window out, while layoutWindow uses all three controls untested, so no events may be let in
// until the last of them exists. The minimum size comes last because setting it can itself resize
// the window.
void FrmMain::buildDesign() {
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);

    // m_client has no layout of its own. The ribbon, the list frame and the status bar stand
    // wherever layoutWindow and SizeControls put them, so a control added here needs its place set
    // there too.
    QorRibbon1 = new shell::MainRibbon(m_client);
    QorRibbon1->setObjectName(QStringLiteral("QorRibbon1"));

    buildListFrame();

    buildStatusBar();
    applyStyle();
    // The smallest window: a left panel whole beside the list frame, and no
    // lower than the height below which the unload keeps no size. A left
    // panel whose column is taller than that scrolls it.
    setMinimumSize(twipsSize(LeftPanelWidthTwips + 60, KeptSizeTwips));
}

// The frame of every list.
void FrmMain::buildListFrame() {
    // The object name is more than a label: the style sheet picks the frame's background by it.
    fraMain = new QFrame(m_client);
    fraMain->setObjectName(QStringLiteral("fraMain"));
}

// One sheet on m_client reaches every widget below it, including panels that are installed later.
// A left panel or heading is recognised by its dynamic property, cvLeftPanel or cvHeading. Qt does
// not restyle a widget when such a property changes, so it has to be set before the widget is
// first styled.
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
));
}

void FrmMain::buildStatusBar() {
    sbStatusBar = new StatusBar(m_client, 3);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    // The layout code subtracts this height to find the room for the panes, so it is fixed rather
    // than left to the contents. 300 twips are 20 pixels at 96 dots per inch, and a font that
    // needs more raises the bar through its size hint.
    sbStatusBar->setFixedHeight(qMax(twipsToPixels(300), sbStatusBar->sizeHint().height()));
    sbStatusBar->panel(1)->setAutoSize(sbrSpring);
    StatusBar::setProgressHost(sbStatusBar);
}

// Builds the whole menu tree from one table. Menus and items go into two hashes under their
// control names, which is how menu() and menuItem() find them, so a name may occur only once among
// the menus and once among the items.
void FrmMain::buildMenus() {
    // Within a menu no two items share an access key: where two captions
    // would, one marks another letter of its own words.
    struct Item { const char* name; const char* caption; };
    // The arrays behind the initializer lists live as long as the table only because Menu is a
    // plain aggregate filled with braces. Given a constructor, its items would point at arrays
    // that are already gone.
    struct Menu { const char* name; const char* caption; std::initializer_list<Item> items; bool popup; };
    // An item named "-" is a separator. In a caption "&&" shows one ampersand, and the F5 after
    // Refresh is plain text that binds no key. The tenth report takes 0 as its access key because
    // the first already has 1.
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
        // The window is the parent because QMenuBar::addMenu does not take ownership. It also
        // keeps the pop-up menus, which are never put on the bar, alive for as long as the window.
        auto* menu = new QMenu(tr(m.caption), this);
        menu->setObjectName(menuName);
        m_menus.insert(menuName, menu);
        if (!m.popup) menuBar()->addMenu(menu);
        for (const Item& it : m.items) {
            const QString name = QString::fromLatin1(it.name);
            QAction* a = nullptr;
            // Separators leave the loop here, so they get no object name and no entry in
            // m_menuItems.
            if (name == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            a = menu->addAction(tr(it.caption));
            a->setObjectName(name);
            m_menuItems.insert(name, a);
        }
    }
    // The three funds filters are the items ViewFilterCode reads as ticks. They start unticked.
    // The names must match the table above, since value() gives a null pointer for an unknown one
    // and the call would crash.
    for (const char* tick : {"mnuViewUnCleared", "mnuViewCleared", "mnuViewReconciled"})
        m_menuItems.value(QString::fromLatin1(tick))->setCheckable(true);
}

} // namespace cv
