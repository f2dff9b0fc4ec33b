/*
 * Creates the reference-data windows on the stack and shows them modally, so each one is gone when
 * its function returns. The record lists receive a Show...Editor function and call it to open an
 * editor, while payee and category editors get this dialogs object so that they can open the merge
 * dialog. m_editor links the two steps: it holds the editor now open, over which the merge dialog
 * is placed.
 */
#include "refdata/ReferenceLists.h"

#include <utility>

#include "refdata/FrmCategory.h"
#include "refdata/FrmMerge.h"
#include "refdata/NameEditors.h"

namespace cv {

namespace {

// Being a template, it needs no common base class: whatever has open() and showModal() will do, so
// FrmCategory fits as well. open() must come first, as it sets what the dialog shows.
template <typename Editor>
void showEditor(Editor& dialog, DialogMode mode, int recordId) {
    dialog.open(mode, recordId);
    dialog.showModal();
}

} // namespace

void ShowAccountTypeEditor(QWidget* owner, DialogMode mode, int recordId) {
    FrmAccountTypes dialog(owner);
    showEditor(dialog, mode, recordId);
}

void ShowPaymentEditor(QWidget* owner, DialogMode mode, int recordId) {
    FrmPayments dialog(owner);
    showEditor(dialog, mode, recordId);
}

void ShowKeywordEditor(QWidget* owner, DialogMode mode, int recordId) {
    FrmKeywords dialog(owner);
    showEditor(dialog, mode, recordId);
}

// ---------------------------------------------------------------- payees and categories

QWidget* PayeeCategoryDialogs::owner() const { return m_owner ? m_owner() : nullptr; }

void PayeeCategoryDialogs::PayeeDialog(DialogMode mode, int payeeId) {
    FrmPayees dialog(this, owner());
    // Remembers the previous editor, so that a nested call hands m_editor back as it found it and
    // no pointer to the destroyed dialog stays behind.
    QWidget* const before = std::exchange(m_editor, &dialog);
    showEditor(dialog, mode, payeeId);
    m_editor = before;
}

void PayeeCategoryDialogs::CategoryDialog(DialogMode mode, int categoryId) {
    FrmCategory dialog(this, owner());
    QWidget* const before = std::exchange(m_editor, &dialog);
    showEditor(dialog, mode, categoryId);
    m_editor = before;
}

void PayeeCategoryDialogs::MergeDialog(const QString& kind, int recordId, const QString& name) {
    // Falls back to the owner window when no payee or category editor is open.
    FrmMerge dialog(m_editor ? m_editor : owner());
    // The record, its kind and its name are handed over before the dialog is shown, as showModal()
    // blocks until it closes.
    dialog.lMergeID = recordId;
    dialog.Tag = kind;
    dialog.txtType->setText(name);
    dialog.showModal();
}

// ---------------------------------------------------------------- record lists

void ReferenceLists::showList(const QString& kind, const RecordEditor& editor) {
    FrmList dialog(kind, editor, m_owner ? m_owner() : nullptr);
    dialog.showModal();
}

void ReferenceLists::PaymentShow() { showList(QStringLiteral("PAYMENT"), ShowPaymentEditor); }
void ReferenceLists::AccountTypeShow() { showList(QStringLiteral("ACCOUNTTYPE"), ShowAccountTypeEditor); }
void ReferenceLists::KeywordsShow() { showList(QStringLiteral("KEYWORDS"), ShowKeywordEditor); }

// Without a bank editor set, the request is ignored and no list appears.
void ReferenceLists::BankShow() {
    if (m_bankEditor) showList(QStringLiteral("BANK"), m_bankEditor);
}

} // namespace cv
