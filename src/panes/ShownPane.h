#pragma once
// What the main window's Refresh and Print ask of every family of panes it
// hosts: the family's pane on show, if one of them is.
#include <QString>

namespace cv {

class ListView;

// A list that File > Print and Print Preview print, under its title.
struct PrintedList {
    ListView* list = nullptr;
    QString title;
};

class IShownPane {
public:
    virtual ~IShownPane() = default;
    // Reads the pane on show again where it stands (Refresh: no new view for
    // Back and Forward); false when none of the family's panes is on show.
    virtual bool refreshShown() = 0;
    // The list on show that Print prints, with its title; no list when none
    // of the family's panes is on show.
    virtual PrintedList printedList() = 0;
};

} // namespace cv
