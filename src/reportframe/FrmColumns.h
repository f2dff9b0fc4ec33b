#pragma once
// The column chooser of the reports page: one fixed list of the column
// titles of every report, ticked unless excluded; Apply stores the
// unticked titles as the report state's ColumnExclude.
#include <QListWidget>
#include <QPushButton>

#include "reports/ReportFilters.h"
#include "platform/ui/ModalDialog.h"

namespace cv {

class FrmColumns : public ModalDialog {
    Q_OBJECT
public:
    // The 42 titles, in alphabetical order.
    static const QStringList& ReportColumnNames();

    explicit FrmColumns(ReportFilters& state, QWidget* parent = nullptr);

    // The excluded titles handed in by the opener (comma list).
    QString ReportColumns;

    QListWidget* lstColumns;
    QPushButton* cmdSelect;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    void SelectAll();
    // Writes ColumnExclude and closes; with nothing ticked, asks for a column and stays open.
    void Apply();

protected:
    void onActivate() override;

private:
    void LoadColumnList(const QString& excluded);
    bool GetExcludedColumns(QString& names) const;

    ReportFilters& m_state;
};

} // namespace cv
