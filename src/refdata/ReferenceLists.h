#pragma once
// How the main window and the panes open the reference-data editors: the
// record lists of payment types, account groups, keywords and banks, the
// payee and category editors, and the merge dialog. Every window is shown
// modally over the window that `owner` gives (the main window).
#include <functional>

#include "panes/DialogInterfaces.h"
#include "panes/PaneInterfaces.h"
#include "refdata/FrmList.h"

class QWidget;

namespace cv {

// The name editors, as the record list opens them.
void ShowAccountTypeEditor(QWidget* owner, DialogMode mode, int recordId);
void ShowPaymentEditor(QWidget* owner, DialogMode mode, int recordId);
void ShowKeywordEditor(QWidget* owner, DialogMode mode, int recordId);

class PayeeCategoryDialogs : public IPayeeCategoryDialogs {
public:
    explicit PayeeCategoryDialogs(std::function<QWidget*()> owner = {}) : m_owner(std::move(owner)) {}
    void PayeeDialog(DialogMode mode, int payeeId) override;
    void CategoryDialog(DialogMode mode, int categoryId) override;
    void MergeDialog(const QString& kind, int recordId, const QString& name) override;

private:
    QWidget* owner() const;
    std::function<QWidget*()> m_owner;
    // The editor that opened the merge dialog, which is shown over it.
    QWidget* m_editor = nullptr;
};

class ReferenceLists : public IReferenceLists {
public:
    explicit ReferenceLists(std::function<QWidget*()> owner = {}) : m_owner(std::move(owner)) {}
    // The bank editor the bank list opens (the bank list opens only with one).
    void setBankEditor(RecordEditor editor) { m_bankEditor = std::move(editor); }

    void PaymentShow() override;
    void AccountTypeShow() override;
    void BankShow() override;
    void KeywordsShow() override;

private:
    void showList(const QString& kind, const RecordEditor& editor);
    std::function<QWidget*()> m_owner;
    RecordEditor m_bankEditor;
};

} // namespace cv
