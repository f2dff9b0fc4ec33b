#pragma once
// Select All, Insert, Details, Delete, Copy and Paste on the list the user
// is working in: the first list of a fixed order that is shown (and, where
// a pane shows two lists, that last had the focus), then that pane's own
// command. Copy and Paste duplicate register transactions, schedules and
// investment transactions.
#include "panes/PaneInterfaces.h"

namespace cv {

class FrmMain;
class ListView;

class EditCommands : public IEditCommands {
public:
    explicit EditCommands(FrmMain& main) : m(main) {}

    void SelectAll() override;
    void CopySelected() override;
    void PasteSelected() override;
    void DeleteSelected() override;
    void InsertSelected() override;
    void EditSelected() override;

    // The list the commands act on now (ListCode::NoList: none). Select All,
    // Copy and Details test one order, Insert and Delete another.
    ListCode SelectTarget() const;
    ListCode InsertDeleteTarget() const;

private:
    bool shown(ListCode code) const;
    void setPasteItems(bool enabled, bool includeEdit);

    FrmMain& m;
};

} // namespace cv
