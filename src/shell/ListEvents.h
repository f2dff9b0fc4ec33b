#pragma once
// How the main window's lists react to the user: the list code each
// records when it gets the focus (the panes' own lists too) and the way
// their pop-up menus are shown; rows and columns are the panes' own.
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

    // Shows a pop-up menu at the pointer (tests replace it to read the menu).
    static void setPopupHandler(void (*handler)(QMenu*));
    // Shows a menu as the lists' pop-up menus are shown.
    static void showPopup(QMenu* menu);

private:
    void wire();
    void onFocusChanged(QWidget* now);

    FrmMain& m;
};

} // namespace cv
