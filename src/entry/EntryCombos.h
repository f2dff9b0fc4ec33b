#pragma once
// The combo-box habits the entry dialogs share: filling a box through a
// loader of the data-access class, selecting and reading item data, the
// entry combo itself, and the hourglass for the length of a step; and the
// pieces their windows are built from: the field grid, the amount with its
// currency, a row of options, the description box, the button column.
#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>

#include <initializer_list>

#include "store/ui/ItemListAdapters.h"

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace cv {

class clsCorvanta;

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
// A combo box of an entry dialog; an editable one takes one character more
// than a name may have, so that the save can refuse a name that is too long.
QComboBox* makeEntryCombo(bool editable, QWidget* parent);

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

// What the user typed into the payment, payee, category and sub-category
// boxes before a save, to put back when the save is rolled back (the names
// it created went with the rollback).
class TypedNames {
public:
    TypedNames(QComboBox* payment, QComboBox* payee, QComboBox* category, QComboBox* subCategory);
    // Puts the texts back, after the lists were read again (RestoreTyped).
    void restore() const;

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
void showTransferFields(bool transfer, QLabel* lblAccount, QLabel* lblPayee, QComboBox* payee, QComboBox* accountTo);

// A refused save: the message in a "Save Warning" box and the focus on the
// field to mend. False (and nothing shown) when the entry did not fail.
bool refuseSave(bool failed, const QString& message, QWidget* focus);

// ---- building the windows (object names and the tab chain: platform/ui/ModalDialog.h)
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
