#pragma once
// The archive dialog: the cut-off date of File > Archive and whether the
// archived transactions leave the open file (ArchiveDate, ArchiveDelete).
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace cv {

class FrmArchive : public QDialog {
    Q_OBJECT
public:
    FrmArchive();
    // Shows the dialog modally; ArchiveDate and ArchiveDelete hold the answer.
    static void showArchive();

    QLabel* Label1;
    QDateEdit* txtDate;
    QCheckBox* chkDelete;
    QPushButton *cmdAccept, *cmdClose, *cmdHelp;

    void cmdAcceptClick();
    void cmdCloseClick();

protected:
    void reject() override;
};

} // namespace cv
