#pragma once
// How the main window's lists react to the user: the list code each
// records when it gets the focus (the panes' own lists too), row clicks and double clicks, the Delete
// key, column clicks, mouse presses with their pop-up menus, the hand
// cursor, the schedule's calendar marks and the report drill-down. The work
// itself is done by the panes' commands (IRegisterPanes, IInvestPanes,
// IReportPage).
#include <QObject>
#include <QString>

class QMenu;

namespace cv {

class FrmMain;
class ListView;
class ListItem;
class ColumnHeader;

class ListEvents : public QObject {
    Q_OBJECT
public:
    explicit ListEvents(FrmMain& main);

    // A row whose key's leading number is not 0.
    static bool IsDataRow(const ListItem* item);

    // ---- reports
    void lvReportsDblClick();
    void lvReportsItemClick();
    void lvReportSelectColumnClick(int column1);
    void lvReportSelectClick();
    void lvReportSelectDblClick();

    // Shows a pop-up menu at the pointer (tests replace it to read the menu).
    static void setPopupHandler(void (*handler)(QMenu*));
    // Shows a menu as the lists' pop-up menus are shown.
    static void showPopup(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void wire();
    void onFocusChanged(QWidget* now);
    // The filter labels: tool tip from the names (first 40 characters and
    // "..."), caption "Yes"; the Remove Filters button enabled.
    void setFilterLabel(const char* label, const QString& names);
    QString shownReportName() const;

    FrmMain& m;
};

} // namespace cv
