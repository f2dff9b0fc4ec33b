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

#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "store/clsCorvanta.h"

namespace cv {

void selectId(QComboBox* combo, int id) { combo->setCurrentIndex(GetComboIndexByItemData(combo, id)); }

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

void RestoreTyped(QComboBox* combo, const QString& text, int index) {
    if (index >= 0 && index < combo->count() && combo->itemText(index) == text) {
        combo->setCurrentIndex(index);
        return;
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

void selectCategoryId(QComboBox* category, QComboBox* subCategory, int categoryId, clsCorvanta& data) {
    selectId(category, categoryId);
    if (category->currentIndex() >= 0) return;
    const int parent = data.GetParentCategoryID(categoryId);
    if (parent != 0) {
        selectId(category, parent);
        selectId(subCategory, categoryId);
    }
}

TypedNames::TypedNames(QComboBox* payment, QComboBox* payee, QComboBox* category, QComboBox* subCategory)
    : m_boxes{{payment, payment->currentText(), SelectedIndex(payment)},
              {payee, payee->currentText(), SelectedIndex(payee)},
              {category, category->currentText(), SelectedIndex(category)},
              {subCategory, subCategory->currentText(), SelectedIndex(subCategory)}} {}

void TypedNames::restore() const {
    for (const Box& b : m_boxes) RestoreTyped(b.combo, b.text, b.index);
}

void showTransferFields(bool transfer, QLabel* lblAccount, QLabel* lblPayee, QComboBox* payee, QComboBox* accountTo) {
    lblAccount->setText(transfer ? QStringLiteral("From") : QStringLiteral("Accounts"));
    lblPayee->setText(transfer ? QStringLiteral("To") : QStringLiteral("Payee"));
    payee->setVisible(!transfer);
    accountTo->setVisible(transfer);
}

bool refuseSave(bool failed, const QString& message, QWidget* focus) {
    if (!failed) return false;
    MsgBox(message, vbOKOnly | vbInformation, QStringLiteral("Save Warning"));
    focus->setFocus();
    return true;
}

QComboBox* makeEntryCombo(bool editable, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    if (editable) {
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        c->lineEdit()->setMaxLength(100 + 1); // longer names are refused on save
    }
    c->setMaxVisibleItems(16);
    return c;
}

namespace {

// Enter makes a new line while the description has the focus, and presses
// the default button again once it leaves.
class DescriptionEnterFilter : public QObject {
public:
    DescriptionEnterFilter(QObject* owner, QPushButton* defaultButton) : QObject(owner), m_button(defaultButton) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) m_button->setDefault(false);
        else if (event->type() == QEvent::FocusOut) m_button->setDefault(true);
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

QGroupBox* radioRow(QWidget* parent, std::initializer_list<const char*> captions, const char* objectName,
                    QRadioButton** out) {
    auto* box = new QGroupBox(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 2, 8, 2);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (const char* caption : captions) {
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

void completeWhileTyping(std::initializer_list<QComboBox*> combos) {
    for (QComboBox* c : combos) c->lineEdit()->installEventFilter(new CompleteFilter(c));
}

QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> buttons, QPushButton* bottom) {
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons) {
        if (b) column->addWidget(b);
        else column->addSpacing(10);
    }
    column->addStretch();
    column->addWidget(bottom);
    return column;
}

void frameFieldsAndButtons(QWidget* dialog, QLayout* fields, QLayout* buttons) {
    auto* top = new QHBoxLayout(dialog);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(14);
    top->addLayout(fields, 1);
    top->addLayout(buttons);
}

} // namespace cv
