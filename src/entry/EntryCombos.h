#pragma once
// The combo-box habits the entry dialogs share: filling a box through a
// loader of the data-access class, selecting and reading item data, the
// entry combo itself and the name boxes of an entry, and the hourglass for
// the length of a step; and the pieces their windows are built from: the
// field grid, the amount with its currency, a row of options, the
// description box, the buttons and their column.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <functional>
#include <initializer_list>
#include <optional>

#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "platform/ui/DialogLayout.h"
#include "platform/ui/ModalDialog.h"
#include "store/ui/ItemListAdapters.h"

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLayout;
class QPlainTextEdit;
class QRadioButton;
class QVBoxLayout;

namespace cv {

class clsCorvanta;

// The boxes of a transaction, schedule or multi-change entry: type, account
// (and the other account of a transfer), payee, payment type, category and
// sub-category, with the two labels a transfer renames.
struct EntryBoxes {
    QComboBox* cmbType = nullptr;
    QComboBox* cmbAccount = nullptr;
    QComboBox* cmbAccountTo = nullptr; // none in the multi-change dialog
    QComboBox* cmbPayee = nullptr;
    QComboBox* cmbPayment = nullptr;
    QComboBox* cmbCategory = nullptr;
    QComboBox* cmbSubCategory = nullptr;
    QLabel* lblAccount = nullptr;
    QLabel* lblPayee = nullptr;
};
// Makes the boxes (makeEntryCombo: the names typable) and the labels on
// `dialog`, each named as its member; the other account of a transfer only
// `withTransfer`.
void makeEntryBoxes(EntryBoxes& boxes, QWidget* dialog, bool withTransfer);
// The payee's row of the field grid; the other account of a transfer takes
// exactly the payee's place.
void addPayeeRow(QGridLayout* grid, int row, const EntryBoxes& boxes);
// The row of the category and the sub-category.
void addCategoryRow(QGridLayout* grid, int row, const EntryBoxes& boxes);

// Fills a combo box through a loader without running its change handling
// and leaves it without selection (and, when editable, without text).
template <class F> void loadCombo(QComboBox* combo, F&& loader) {
    {
        QSignalBlocker block(combo);
        loader(asItems(combo).get());
        combo->setCurrentIndex(-1);
    }
    if (combo->isEditable()) combo->setEditText(QString());
}

// Selects the entry whose item data is `id` (none when no entry has it).
void selectId(QComboBox* combo, int id);
// The index of the entry a combo box has selected: -1 when none is, or when
// the text typed into it no longer is that entry's text.
int SelectedIndex(const QComboBox* combo);
// The item data of the selected entry (SelectedIndex), 0 for none.
int selectedData(const QComboBox* combo);
// Puts a typed name back into a combo box whose list was read again (after
// a write was rolled back): the entry at `index` when it still has that
// text, else the text alone, without a selection, so that the next save
// finds or creates the name afresh.
void RestoreTyped(QComboBox* combo, const QString& text, int index);
// The longest name a payment type, payee or category may have.
constexpr int kMaxEntryName = 100;
// A combo box of an entry dialog; an editable one takes one character more
// than a name may have, so that the save can refuse a name that is too long.
QComboBox* makeEntryCombo(bool editable, QWidget* parent);
// Empties a box, list and text, without running its change handling.
void clearQuietly(QComboBox* combo);
// Reads every category into the category box without running its change
// handling (the sub-categories stay as they are) and leaves it empty.
void loadCategoriesQuietly(QComboBox* category, clsCorvanta& data);

// Creates the name typed into a combo box that matches none of its entries
// (through `create`, which gives the new id), reads the list again through
// `loader` and selects the new entry. A box with a selection or no text is
// left alone.
template <class Create, class F> void createTypedName(QComboBox* combo, Create&& create, F&& loader) {
    if (SelectedIndex(combo) >= 0 || combo->currentText().isEmpty()) return;
    const int id = create(combo->currentText().trimmed());
    loadCombo(combo, loader);
    selectId(combo, id);
}
// Selects a category by id in the category box; a sub-category selects its
// parent there and itself in the sub-category box.
void selectCategoryId(QComboBox* category, QComboBox* subCategory, int categoryId, clsCorvanta& data);
// The category an entry is written with: the selected sub-category, else
// the selected category; 0 for none.
int chosenCategoryId(const EntryBoxes& boxes);
// Creates, inside the caller's database transaction, the payment type and
// payee typed as new names (createTypedName) and the category with its
// sub-category, reads the category list again through `reloadCategories`
// and selects the category the entry is written with.
void createTypedEntryNames(const EntryBoxes& boxes, clsCorvanta& data, const std::function<void()>& reloadCategories);
// The currency of an account; none when the account is not there.
std::optional<QString> accountCurrency(clsCorvanta& data, int accountId);

// What the user typed into the payment, payee, category and sub-category
// boxes before a save, to put back when the save is rolled back (the names
// it created went with the rollback).
class TypedNames {
public:
    explicit TypedNames(const EntryBoxes& boxes);
    // Puts the texts back, after the lists were read again (RestoreTyped).
    void restore() const;
    // Reads the payment, payee and category lists again and puts the texts
    // back. A list that cannot be read stays as it is: the save's own
    // failure is the one to report.
    void reloadAndRestore(clsCorvanta& data) const;

private:
    struct Box {
        QComboBox* combo;
        QString text;
        int index;
    };
    Box m_boxes[4];
};

// A transfer shows its other account where the payee stands, and names
// the two accounts "From" and "To"; any other type shows the payee.
void showTransferFields(bool transfer, const EntryBoxes& boxes);

// A refused save: the message in a "Save Warning" box and the focus on the
// field to mend. False (and nothing shown) when the entry did not fail.
bool refuseSave(bool failed, const QString& message, QWidget* focus);
// Refuses a save (refuseSave) when the name typed into the box is longer
// than a name may be: "<what> must be less than 100 characters long".
bool nameTooLong(QComboBox* combo, const QString& what);

// Asks "Do you wish to delete this item?" when there is a stored item (`id`
// not 0) and deletes it through `remove` under the hourglass. False when
// the delete failed (it is reported): the dialog stays open.
bool deleteAfterAsking(int id, const std::function<void()>& remove);

// ---- building the windows (object names and the tab chain: platform/ui/ModalDialog.h)
// The Save, Close, Add New, Delete, Allocate and Help buttons of a
// transaction or schedule, in the dialog's members cmdAccept, cmdCancel,
// cmdNew, cmdDelete, cmdAllocate and cmdHelp (also their object names),
// each wired to the dialog's Save, reject, AddNew, Delete, Allocate and the
// help page. Save is the default button.
template <class Dialog> void addEntryButtons(Dialog* dialog, int helpId) {
    // The tab chain is set by the dialog, so the order made here is free.
    makeRecordButtons(dialog);
    dialog->cmdAllocate = dialogButton(dialog, "&Allocate...", "Allocate Item", "cmdAllocate");
    QObject::connect(dialog->cmdAccept, &QPushButton::clicked, dialog, [dialog] { dialog->Save(); });
    QObject::connect(dialog->cmdCancel, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
    QObject::connect(dialog->cmdNew, &QPushButton::clicked, dialog, [dialog] { dialog->AddNew(); });
    QObject::connect(dialog->cmdDelete, &QPushButton::clicked, dialog, [dialog] { dialog->Delete(); });
    QObject::connect(dialog->cmdAllocate, &QPushButton::clicked, dialog, [dialog] { dialog->Allocate(); });
    setWindowHelp(dialog, {dialog->cmdHelp}, helpId);
}
// The grid of labelled fields, and its two field columns (1 and 3) that share
// the width and keep at least minWidth each.
QGridLayout* entryGrid();
void stretchFieldColumns(QGridLayout* grid, int minWidth);
// The amount box with the account's currency after it.
QHBoxLayout* amountWithCurrency(QWidget* amount, QLabel* currency);
// A framed row of radio buttons with these captions, all with one object
// name; the buttons go to `out` in order.
QGroupBox* radioRow(QWidget* parent, std::initializer_list<const char*> captions, const char* objectName,
                    QRadioButton** out);
// The description of a transaction or schedule: three lines or so, a
// vertical scroll bar, at most 200 characters, Tab moves on.
QPlainTextEdit* entryDescriptionBox(QWidget* parent);
// While the description has the focus Enter makes a new line there;
// elsewhere it presses the default button.
void keepEnterInDescription(QPlainTextEdit* description, QPushButton* defaultButton);
// Editable combo boxes that complete the typed text from their lists.
void completeWhileTyping(std::initializer_list<QComboBox*> combos);
// The buttons stacked at the right: a null entry leaves a small gap; the
// bottom button (Help) sits at the foot.
QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> buttons, QPushButton* bottom);
// The dialog's layout: the fields, and the buttons beside them.
void frameFieldsAndButtons(QWidget* dialog, QLayout* fields, QLayout* buttons);

// The hourglass for the life of a step, also when it fails.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace cv
