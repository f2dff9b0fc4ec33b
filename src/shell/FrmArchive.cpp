/*
 * Asks for a cut-off date and a delete choice, and leaves the answer in the globals
 * mod::ArchiveDate and mod::ArchiveDelete. The constructor builds the controls, showArchive runs
 * them modally, and the two button handlers write the globals before ending the dialog. No result
 * is returned, so an empty ArchiveDate is what marks a cancelled dialog.
 */
#include "shell/FrmArchive.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "common/ModCorvanta.h"
#include "common/ui/HelpKey.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/DateBox.h"
#include "shell/ShellServices.h"

namespace cv {

FrmArchive::FrmArchive() : QDialog(nullptr) {
    setObjectName(QStringLiteral("FrmArchive"));
    shell::SetCaption(this, QStringLiteral("Archive Transactions"));
    shell::SetIcon(this);
    Label1 = new QLabel(QStringLiteral("Archive all transactions before"), this);
    txtDate = new DateBox(this);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    txtDate->setDate(cv::today());
    chkDelete = new QCheckBox(QStringLiteral("Delete archived transactions from current file"), this);
    cmdAccept = new QPushButton(QStringLiteral("&Accept"), this);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdAccept->setDefault(true);
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(txtDate, 0, 1);
    g->addWidget(chkDelete, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdHelp);
    g->addLayout(buttons, 2, 0, 1, 2);
    connect(cmdAccept, &QPushButton::clicked, this, &FrmArchive::cmdAcceptClick);
    connect(cmdClose, &QPushButton::clicked, this, &FrmArchive::cmdCloseClick);
    setWindowHelp(this, {cmdHelp}, 1500);
    // The controls alone make a window narrower than its caption, which the
    // title bar would then cut short.
    adjustSize();
    fitWidthToCaption(this);
}

// A new dialog is built on each call, so the date starts at today and the delete box unticked,
// whatever was chosen before.
void FrmArchive::showArchive() {
    FrmArchive dlg;
    shell::ShowModal(dlg);
}

void FrmArchive::cmdAcceptClick() {
    mod::ArchiveDelete = chkDelete->isChecked();
    mod::ArchiveDate = formatShortDate(txtDate->date());
    done(QDialog::Accepted);
}

// Clears both globals, so an answer from an earlier run cannot pass for a new one.
void FrmArchive::cmdCloseClick() {
    mod::ArchiveDelete = false;
    mod::ArchiveDate.clear();
    done(QDialog::Rejected);
}

// Qt calls this for Escape and the title bar's close button, so they clear the answer too. The
// handler must end with done(), as calling reject() there would recurse.
void FrmArchive::reject() { cmdCloseClick(); }

} // namespace cv
