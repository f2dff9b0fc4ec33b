/*
 * Asks for a target record and moves the records of one payee or category to it. The opener sets
 * lMergeID, Tag and the text of txtType before the window is shown; onActivate turns Tag into
 * captions, help page and list, and Apply checks the choice, asks for confirmation and calls the
 * merge on m_data. Ids decide what is merged, and the names serve only for display.
 */
#include "refdata/FrmMerge.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ui/ModForms.h"
#include "platform/MessageService.h"
#include "platform/ui/FormCaption.h"
#include "refdata/EditorControls.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

// The two labels stay empty here, as their wording depends on Tag, which is not set until after
// construction.
FrmMerge::FrmMerge(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmMerge"));
    lblType = new QLabel(this);
    txtType = new QLineEdit(this);
    txtType->setObjectName(QStringLiteral("txtType"));
    txtType->setEnabled(false);
    lblMType = new QLabel(this);
    cmbMergeType = new QComboBox(this);
    cmbMergeType->setObjectName(QStringLiteral("cmbMergeType"));
    cmbMergeType->setMinimumWidth(280);
    cmbMergeType->setMaxVisibleItems(20);
    lblMType->setBuddy(cmbMergeType);
    cmdAccept = windowButton(this, "&Apply", "cmdAccept");
    cmdCancel = windowButton(this, "&Close", "cmdCancel");
    cmdHelp = windowButton(this, "&Help", "cmdHelp");
    cmdAccept->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(lblType, 0, 0);
    fields->addWidget(txtType, 0, 1);
    fields->addWidget(lblMType, 1, 0);
    fields->addWidget(cmbMergeType, 1, 1);
    fields->setRowStretch(2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    frameBesideButtons(this, fields, buttons);
    setTabOrder(cmbMergeType, cmdAccept);
    setTabOrder(cmdAccept, cmdCancel);
    setTabOrder(cmdCancel, cmdHelp);

    connect(cmdAccept, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    setWindowHelp(this, {cmdHelp}, 0); // the page follows the kind of record (onActivate)
}

// Gives the word used in the labels, caption and messages; it is empty for any other Tag.
QString FrmMerge::kindWord() const {
    if (isPayee()) return QStringLiteral("Payee");
    if (isCategory()) return QStringLiteral("Category");
    return QString();
}

// An unknown Tag leaves the list and labels empty but the window open. There is no run-once guard,
// so each call loads the list again and drops the current choice.
void FrmMerge::onActivate() {
    setWindowHelp(this, {}, isPayee() ? HelpPayees : isCategory() ? HelpCategories : 0);
    if (!isPayee() && !isCategory()) return;
    const QString word = kindWord();
    lblType->setText(word);
    lblMType->setText(word + QStringLiteral(" to Merge into"));
    SetFormCaption(this, QStringLiteral("Merge ") + word);
    // If loading fails the error is reported and the window stays open; with no entry chosen,
    // Apply only asks for a selection.
    try {
        if (isPayee()) m_data.LoadPayee(asItems(cmbMergeType).get());
        else m_data.LoadCategory(asItems(cmbMergeType).get(), nullptr, 0, true);
    } catch (const std::exception& e) {
        reportError(e);
    }
    // Starts with no entry chosen, so the user has to pick the target and cannot merge into the
    // first entry by default.
    cmbMergeType->setCurrentIndex(-1);
    cmbMergeType->setFocus();
}

void FrmMerge::Apply() {
    const QString word = kindWord();
    const QString title = QStringLiteral("Merge Record Warning");
    const int index = cmbMergeType->currentIndex();
    if (index < 0) {
        MsgBox(QStringLiteral("Please select a ") + word + QStringLiteral(" to Merge records to"), vbInformation,
               title);
        cmbMergeType->setFocus();
        return;
    }
    // Read before the confirmation is shown, so the merge uses the entry that was current when
    // Apply began.
    const int target = cmbMergeType->itemData(index).toInt();
    // Compares ids, not names, so two entries that read the same still count as different records.
    if (target == lMergeID) {
        MsgBox(word + QStringLiteral(" and ") + word + QStringLiteral(" to Merge into can not be the same."),
               vbInformation, title);
        cmbMergeType->setFocus();
        return;
    }
    const int answer = MsgBox(QStringLiteral("All records from ") + txtType->text()
                                  + QStringLiteral(" will be Moved into ") + QStringLiteral(" the ")
                                  + cmbMergeType->itemText(index)
                                  + QStringLiteral(" to Merge. Do you wish to continue?"),
                              vbYesNo | vbInformation, QStringLiteral("Proceed to merge records?"));
    if (answer == vbYes) {
        try {
            // Both tables move in one transaction, or neither does.
            if (isPayee()) m_data.MergePayee(lMergeID, target);
            else if (isCategory()) m_data.MergeCategory(lMergeID, target);
        } catch (const std::exception& e) {
            reportError(e);
            // Leaves the dialog open after a failed merge, so the user can try again or choose
            // another target.
            return;
        }
        MsgBox(QStringLiteral("Merge completed."), vbInformation, QStringLiteral("Merge Records"));
    }
    // Reached after a completed merge and also after No, so an accepted result does not tell the
    // opener that records were moved.
    accept();
}

} // namespace cv
