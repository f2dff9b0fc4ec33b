#pragma once
// The categories and budget pane: every category and sub-category with its
// budget under Income or Expense, its budget period, description and the
// number of transactions that use it.
#include "registers/PayeePanes.h"

namespace cv {

class CategoryPane : public ReferencePane {
    Q_OBJECT
public:
    CategoryPane(IRegisterHost& host, IPaneHost& panes);

protected:
    void addColumns() override;
    db::RecordsetPtr query() override;
    void addRow(const db::Recordset& rs) override;
    void openEditor(DialogMode mode, int id) override;
    void deleteRecord(int id) override;
    void addCommand(IPayeePanes& commands) override { commands.CategoryAdd(); }
    void editCommand(IPayeePanes& commands) override { commands.CategoryEdit(); }
    void deleteCommand(IPayeePanes& commands) override { commands.CategoryDelete(); }
};

} // namespace cv
