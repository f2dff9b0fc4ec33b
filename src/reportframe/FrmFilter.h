#pragma once
// The report filter dialog: the records of one kind (accounts, categories,
// payees, investments with an action, keywords) as a list with a tick per
// record, ticked from the report state; Apply writes the ticked records
// back into it as an id list, Clear All empties the kind's filter at once.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include <memory>

#include "reports/ReportFilters.h"
#include "platform/ui/ModalDialog.h"

namespace cv {

class clsCorvanta;

class FrmFilter : public ModalDialog {
    Q_OBJECT
public:
    // The list's Tag is the kind's word ("ACCOUNT" ...).
    FrmFilter(FilterKind kind, ReportFilters& state, QWidget* parent = nullptr);
    ~FrmFilter() override;

    // The kind's word.
    QString kind() const { return filterKindWord(m_kind); }

    QListWidget* lstFilter;
    QCheckBox* chkCategory;
    QLabel* lblAction;
    QComboBox* cmbAction;
    QPushButton* cmdSelect;
    QPushButton* cmdInvert;
    QPushButton* cmdDSelect;
    QPushButton* cmdHelp;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
    QStatusBar* StatusBar1;

    void SelectAll();
    void Invert();
    void ClearAll();
    void Apply();

    // The ticked items' ids in list order ("" when every item is ticked,
    // except for keywords); ticks every item whose id the list names.
    QString GetCheckedItems() const;
    void SetCheckedItems(const QString& ids);

protected:
    void onActivate() override;

private:
    void loadList();
    void chkCategoryClick();
    // A tick by the user on a parent category ticks its sub-categories.
    void itemTicked(QListWidgetItem* item);
    // Every row of the category of a parent row (nothing for a sub-category).
    QStringList categoryFamily(int categoryId);
    void setAllTicks(Qt::CheckState (*rule)(Qt::CheckState));

    FilterKind m_kind;
    ReportFilters& m_state;
    std::unique_ptr<clsCorvanta> m_data;
    bool m_filling = false;
};

} // namespace cv
