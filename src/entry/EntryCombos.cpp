/*
 * Provides the shared behaviour and building blocks of the entry dialogs: reading and restoring
 * combo selections, creating typed names during a save, and laying out the fields. SelectedIndex
 * decides whether a box holds a listed entry or freshly typed text, and the saving helpers build
 * on that answer. A save can capture the boxes in a TypedNames first, then call
 * createTypedEntryNames, and put the texts back if its transaction is rolled back. The quiet
 * loaders block a box's signals so that filling it does not run its change handling.
 */
#include "entry/EntryCombos.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/ListView.h"
#include "store/clsCorvanta.h"

namespace cv {

void selectId(QComboBox* combo, int id) { combo->setCurrentIndex(GetComboIndexByItemData(combo, id)); }

// An editable box can keep its current index while the user types over the text, so the index
// counts only while both agree. The comparison is exact: with "Food" selected, typing "food" gives
// -1.
int SelectedIndex(const QComboBox* combo) {
    const int i = combo->currentIndex();
    if (i < 0) return -1;
    if (combo->isEditable() && combo->currentText() != combo->itemText(i)) return -1;
    return i;
}

int selectedData(const QComboBox* combo) {
    const int i = SelectedIndex(combo);
    return i < 0 ? 0 : combo->itemData(i, Qt::UserRole).toInt();
}

// The list may have changed since the index was taken, so the index is used only if it is in range
// and still has the same text.
void RestoreTyped(QComboBox* combo, const QString& text, int index) {
    if (index >= 0 && index < combo->count() && combo->itemText(index) == text) {
        combo->setCurrentIndex(index);
        return;
    }
    // The selection is cleared first, because clearing it also empties the edit text.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

// The id is tried as a main category first, and its parent is looked up only when the category box
// does not list it. Without a parent both boxes are left with no match selected by this call.
void selectCategoryId(QComboBox* category, QComboBox* subCategory, int categoryId, clsCorvanta& data) {
    selectId(category, categoryId);
    if (category->currentIndex() >= 0) return;
    const int parent = data.GetParentCategoryID(categoryId);
    if (parent != 0) {
        // Signals are not blocked here, so a change handler that fills the sub-category box has
        // run before the sub-category is selected in it.
        selectId(category, parent);
        selectId(subCategory, categoryId);
    }
}

// The order of the boxes matters: reloadAndRestore addresses the first three by number, and
// restore puts the category back before its sub-category. Create the object before the save
// reloads a list, or the typed texts are already gone.
TypedNames::TypedNames(const EntryBoxes& b)
    : m_boxes{{b.cmbPayment, b.cmbPayment->currentText(), SelectedIndex(b.cmbPayment)},
              {b.cmbPayee, b.cmbPayee->currentText(), SelectedIndex(b.cmbPayee)},
              {b.cmbCategory, b.cmbCategory->currentText(), SelectedIndex(b.cmbCategory)},
              {b.cmbSubCategory, b.cmbSubCategory->currentText(), SelectedIndex(b.cmbSubCategory)}} {}

void TypedNames::restore() const {
    for (const Box& b : m_boxes) RestoreTyped(b.combo, b.text, b.index);
}

// The three reads share one try, so a failure also skips the reads after it; the texts are
// restored either way.
void TypedNames::reloadAndRestore(clsCorvanta& data) const {
    try {
        loadCombo(m_boxes[0].combo, [&](IItemList* l) { data.LoadPayment(l); });
        loadCombo(m_boxes[1].combo, [&](IItemList* l) { data.LoadPayee(l); });
        loadCategoriesQuietly(m_boxes[2].combo, data);
    } catch (const std::exception&) {
        // The lists stay as they are; the typed texts go back below and the
        // save's own failure is the one reported.
    }
    restore();
}

// A sub-category whose text was typed over no longer counts. With category 3 and sub-category 12
// selected the result is 12, and after editing the sub-category's text it is 3.
int chosenCategoryId(const EntryBoxes& b) {
    return SelectedIndex(b.cmbSubCategory) >= 0 ? selectedData(b.cmbSubCategory) : selectedData(b.cmbCategory);
}

void createTypedEntryNames(const EntryBoxes& b, clsCorvanta& data, const std::function<void()>& reloadCategories) {
    createTypedName(b.cmbPayment, [&](const QString& name) { return data.SetPayment(name); },
                    [&](IItemList* l) { data.LoadPayment(l); });
    createTypedName(b.cmbPayee, [&](const QString& name) { return data.SetPayee(name); },
                    [&](IItemList* l) { data.LoadPayee(l); });
    // Without a category text nothing more is created, even if a sub-category was typed.
    if (b.cmbCategory->currentText().isEmpty()) return;
    const int id =
        data.SetiSubCategory(b.cmbCategory->currentText().trimmed(), b.cmbSubCategory->currentText().trimmed());
    // The list must be read again before selecting, since a category just created is not in the
    // old one.
    reloadCategories();
    selectCategoryId(b.cmbCategory, b.cmbSubCategory, id, data);
}

// An account that exists but has no currency gives an empty text, which differs from the missing
// result for an unknown account.
std::optional<QString> accountCurrency(clsCorvanta& data, int accountId) {
    db::RecordsetPtr rs = data.GetAccount(accountId);
    if (!rs || rs->Eof()) return std::nullopt;
    return rs->value(QStringLiteral("Currency")).toString();
}

// The payee and the other account occupy the same grid cells, so exactly one of them is shown. The
// boxes must have been made with withTransfer, as cmbAccountTo is used without a null check.
void showTransferFields(bool transfer, const EntryBoxes& b) {
    b.lblAccount->setText(transfer ? QStringLiteral("From") : QStringLiteral("Accounts"));
    b.lblPayee->setText(transfer ? QStringLiteral("To") : QStringLiteral("Payee"));
    b.cmbPayee->setVisible(!transfer);
    b.cmbAccountTo->setVisible(transfer);
}

// True means refused, so a caller can stop at the first failing check.
bool refuseSave(bool failed, const QString& message, QWidget* focus) {
    if (!failed) return false;
    SaveWarning(message, focus);
    return true;
}

bool nameTooLong(QComboBox* combo, const QString& what) {
    return refuseSave(combo->currentText().size() > kMaxEntryName,
                      what + QStringLiteral(" must be less than 100 characters long"), combo);
}

// True does not mean that something was deleted: an id of 0, which asks nothing, and any answer
// but Yes also return it without calling remove.
bool deleteAfterAsking(int id, const std::function<void()>& remove) {
    if (id == 0
        || MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                  QStringLiteral("Delete Item?"))
               != vbYes)
        return true;
    try {
        // The hourglass ends with this block, so it is already gone when the catch below reports
        // an error.
        WaitCursor wait;
        remove();
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
    return true;
}

QComboBox* makeEntryCombo(bool editable, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    if (editable) {
        // Pressing Enter must not add the typed text to the list, where it would be an entry
        // without an id. Qt's own completer is removed because completeWhileTyping supplies the
        // completion.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        c->lineEdit()->setMaxLength(kMaxEntryName + 1); // longer names are refused on save
    }
    c->setMaxVisibleItems(16);
    fitNameBox(c);
    return c;
}

void makeEntryBoxes(EntryBoxes& b, QWidget* dialog, bool withTransfer) {
    b.cmbType = makeEntryCombo(false, dialog);
    b.cmbAccount = makeEntryCombo(false, dialog);
    // Without a transfer this box stays null, which addPayeeRow checks for.
    if (withTransfer) b.cmbAccountTo = makeEntryCombo(false, dialog);
    b.cmbPayee = makeEntryCombo(true, dialog);
    b.cmbPayment = makeEntryCombo(true, dialog);
    b.cmbCategory = makeEntryCombo(true, dialog);
    b.cmbSubCategory = makeEntryCombo(true, dialog);
    b.lblAccount = new QLabel(QStringLiteral("Account"), dialog);
    b.lblPayee = new QLabel(QStringLiteral("Payee"), dialog);
    nameWidgets({{b.cmbType, "cmbType"},
                 {b.cmbAccount, "cmbAccount"},
                 {b.cmbPayee, "cmbPayee"},
                 {b.cmbPayment, "cmbPayment"},
                 {b.cmbCategory, "cmbCategory"},
                 {b.cmbSubCategory, "cmbSubCategory"}});
    if (withTransfer) b.cmbAccountTo->setObjectName(QStringLiteral("cmbAccountTo"));
}

void addPayeeRow(QGridLayout* grid, int row, const EntryBoxes& b) {
    grid->addWidget(b.lblPayee, row, 0);
    grid->addWidget(b.cmbPayee, row, 1, 1, 3);
    if (b.cmbAccountTo) grid->addWidget(b.cmbAccountTo, row, 1, 1, 3);
}

void addCategoryRow(QGridLayout* grid, int row, const EntryBoxes& b) {
    // The two captions are not kept in EntryBoxes, so their parent is taken from the category box,
    // which must already exist.
    QWidget* parent = b.cmbCategory->parentWidget();
    grid->addWidget(new QLabel(QStringLiteral("Category"), parent), row, 0);
    grid->addWidget(b.cmbCategory, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sub Category"), parent), row, 2);
    grid->addWidget(b.cmbSubCategory, row, 3);
}

void clearQuietly(QComboBox* combo) {
    QSignalBlocker block(combo);
    combo->clear();
    combo->setEditText(QString());
}

void loadCategoriesQuietly(QComboBox* category, clsCorvanta& data) {
    // loadCombo sets the edit text after its own blocker has ended; this outer one keeps that
    // silent too, since a nested blocker restores the blocked state it found.
    QSignalBlocker block(category);
    loadCombo(category, [&](IItemList* l) { data.LoadCategory(l); });
    category->setEditText(QString());
}

namespace {

// Enter makes a new line while the description has the focus, and presses
// the default button again once it leaves.
class DescriptionEnterFilter : public QObject {
public:
    // The owner is the watched description, so the filter is destroyed with it; the button is only
    // referred to.
    DescriptionEnterFilter(QObject* owner, QPushButton* defaultButton) : QObject(owner), m_button(defaultButton) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) m_button->setDefault(false);
        else if (event->type() == QEvent::FocusOut) m_button->setDefault(true);
        // The base class returns false, so the description still receives its focus events.
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* m_button;
};

// Completes a combo box's typed text from its list as each key is let go.
class CompleteFilter : public QObject {
public:
    explicit CompleteFilter(QComboBox* combo) : QObject(combo), m_combo(combo) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // By the time a key is released the line edit already holds the new character, so the
        // completion works on the current text.
        if (event->type() == QEvent::KeyRelease)
            // The completion wants the key as a virtual-key code: Backspace
            // and Delete must reach it as such, or it would put back at once
            // the text the user has just removed.
            ComboAutoComplete(m_combo, ListView::vbKeyCode(static_cast<QKeyEvent*>(event)->key()));
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* m_combo;
};

} // namespace

QGridLayout* entryGrid() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    return grid;
}

// Columns 1 and 3 hold the fields; the captions in 0 and 2 keep their natural width.
void stretchFieldColumns(QGridLayout* grid, int minWidth) {
    for (int column : {1, 3}) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, minWidth);
    }
}

QHBoxLayout* amountWithCurrency(QWidget* amount, QLabel* currency) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(amount, 1);
    row->addWidget(currency);
    return row;
}

// The caller's array must have room for one pointer per caption, as nothing here checks its
// length.
QGroupBox* radioRow(QWidget* parent, std::initializer_list<const char*> captions, const char* objectName,
                    QRadioButton** out) {
    auto* box = new QGroupBox(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 2, 8, 2);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (const char* caption : captions) {
        // Sharing the group box as parent makes the buttons exclusive, so checking one clears the
        // others.
        auto* b = new QRadioButton(QString::fromLatin1(caption), box);
        b->setObjectName(QString::fromLatin1(objectName));
        layout->addWidget(b);
        *out++ = b;
    }
    layout->addStretch();
    return box;
}

QPlainTextEdit* entryDescriptionBox(QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field (Enter makes a new line).
    box->setTabChangesFocus(true);
    box->setFixedHeight(64);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        // At most 200 characters, typed or pasted.
        const QString t = box->toPlainText();
        if (t.size() > 200) {
            // setPlainText would signal textChanged again and re-enter this handler. It also moves
            // the cursor to the start, hence the move to the end: a pasted text of 230 characters
            // keeps its first 200, with the cursor after them.
            QSignalBlocker b(box);
            box->setPlainText(t.left(200));
            box->moveCursor(QTextCursor::End);
        }
    });
    return box;
}

void keepEnterInDescription(QPlainTextEdit* description, QPushButton* defaultButton) {
    description->installEventFilter(new DescriptionEnterFilter(description, defaultButton));
}

// The boxes must be editable, since lineEdit() is null otherwise. The filter sits on the line edit
// because that is where the typing arrives, and it belongs to the combo box.
void completeWhileTyping(std::initializer_list<QComboBox*> combos) {
    for (QComboBox* c : combos) c->lineEdit()->installEventFilter(new CompleteFilter(c));
}

QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> buttons, QPushButton* bottom) {
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons) {
        if (b) column->addWidget(b);
        else column->addSpacing(10);
    }
    // The stretch takes up the spare height, which pushes the bottom button down.
    column->addStretch();
    column->addWidget(bottom);
    return column;
}

// The dialog must not have a layout yet, because Qt does not replace an existing one. Extra width
// goes to the fields, while the buttons keep theirs.
void frameFieldsAndButtons(QWidget* dialog, QLayout* fields, QLayout* buttons) {
    auto* top = new QHBoxLayout(dialog);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(14);
    top->addLayout(fields, 1);
    top->addLayout(buttons);
}

} // namespace cv
