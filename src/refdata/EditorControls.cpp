/*
 * Supplies the parts record editors are built from: a text box with a length limit, a combo box
 * that can be locked, and helpers that set fields beside a column of buttons. The text box keeps
 * its limit in two ways, dropping typed characters when full and clipping after a change. The
 * combo box filters the events of its inner line edit, and its popup, wheel and key handlers each
 * check the lock.
 */
#include "refdata/EditorControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/ModListView.h"

namespace cv {

DescriptionBox::DescriptionBox(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), m_maxLength(maxLength) {
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { clip(); });
}

// Cuts the end of the whole text, not the part just pasted, and keeps the cursor near its place.
// With a limit of 10, pasting 5 characters at position 8 of 9 gives 14 with the cursor at 13; both
// the text and the cursor end at 10. setPlainText() triggers this function again, but the text
// then fits and it returns at once.
void DescriptionBox::clip() {
    const QString t = toPlainText();
    if (t.size() <= m_maxLength) return;
    QTextCursor c = textCursor();
    const int pos = c.position();
    setPlainText(t.left(m_maxLength));
    c = textCursor();
    c.setPosition(qMin(pos, m_maxLength));
    setTextCursor(c);
}

void DescriptionBox::focusInEvent(QFocusEvent* event) {
    // The button is held as a raw pointer, so it has to outlive the focus changes of this box.
    if (m_defaultButton) m_defaultButton->setDefault(false);
    QPlainTextEdit::focusInEvent(event);
}

void DescriptionBox::focusOutEvent(QFocusEvent* event) {
    if (m_defaultButton) m_defaultButton->setDefault(true);
    QPlainTextEdit::focusOutEvent(event);
}

void DescriptionBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_enterButton && event->modifiers() == Qt::NoModifier) {
        m_enterButton->click();
        return;
    }
    // A full box takes no more characters (pasted text is cut by clip()).
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && toPlainText().size() >= m_maxLength
        && !textCursor().hasSelection())
        return;
    // Keys without printable text, such as Backspace, get here even when the box is full, and so
    // does typing over a selection.
    QPlainTextEdit::keyPressEvent(event);
}

NameCombo::NameCombo(int maxLength, QWidget* parent) : QComboBox(parent) {
    // This must come first: a combo box has no line edit until it is editable.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completer is switched off so that it does not compete with ComboAutoComplete() in
    // the event filter.
    setCompleter(nullptr);
    lineEdit()->setMaxLength(maxLength);
    lineEdit()->installEventFilter(this);
}

// Read-only stops typing in the line edit; choosing another entry is stopped separately, by the
// handlers that test m_locked.
void NameCombo::setLocked(bool locked) {
    m_locked = locked;
    lineEdit()->setReadOnly(locked);
}

void NameCombo::showPopup() {
    if (!m_locked) QComboBox::showPopup();
}

void NameCombo::keyPressEvent(QKeyEvent* event) {
    // Locked: only moving on (Tab, Enter for the default button) passes.
    if (m_locked && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab
        && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter && event->key() != Qt::Key_Escape) {
        // Accepting the event keeps the swallowed key from travelling on to the parent window.
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void NameCombo::wheelEvent(QWheelEvent* event) {
    if (m_locked) return;
    QComboBox::wheelEvent(event);
}

// Completion waits for the key release because the line edit has by then taken in the typed
// character.
bool NameCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyRelease && !m_locked) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Completion follows typed characters; Backspace and Delete never complete.
        if (key->key() == Qt::Key_Backspace) ComboAutoComplete(this, 8);
        else if (key->key() == Qt::Key_Delete) ComboAutoComplete(this, 46);
        else if (!key->text().isEmpty() && key->text().at(0).isPrint() && !lineEdit()->text().isEmpty())
            ComboAutoComplete(this, 0);
    }
    // Returning true takes these keys away before the line edit sees them, so they cannot step a
    // locked combo to another entry.
    if (watched == lineEdit() && m_locked && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp
            || key->key() == Qt::Key_PageDown)
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

QFormLayout* recordForm() {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

void frameFormAndButtons(QWidget* editor, QLayout* form, std::initializer_list<QPushButton*> buttons) {
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons) column->addWidget(b);
    column->addStretch();

    // Constructing the layout on the editor installs it there, so the editor must not have a
    // layout yet.
    auto* top = new QHBoxLayout(editor);
    top->addLayout(form, 1);
    top->addSpacing(8);
    top->addLayout(column);
}

QPushButton* windowButton(QWidget* parent, const char* caption, const char* name) {
    QPushButton* b = dialogButton(parent, caption, nullptr, name);
    // A caption of "&Save" gives the tip "Save".
    b->setToolTip(QString::fromLatin1(caption).remove(QLatin1Char('&')));
    b->setMinimumWidth(96);
    return b;
}

QVBoxLayout* splitButtonColumn(const QList<QPushButton*>& top, const QList<QPushButton*>& bottom) {
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    for (QPushButton* b : top) column->addWidget(b);
    // The stretch pushes the lower group to the foot; the fixed 12 pixels keep the groups apart
    // when the stretch has shrunk to nothing.
    column->addStretch();
    column->addSpacing(12);
    for (QPushButton* b : bottom) column->addWidget(b);
    return column;
}

namespace {

QHBoxLayout* besideButtons(QWidget* window) {
    auto* top = new QHBoxLayout(window);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(16);
    return top;
}

} // namespace

void frameBesideButtons(QWidget* window, QWidget* content, QLayout* buttons) {
    QHBoxLayout* top = besideButtons(window);
    top->addWidget(content, 1);
    top->addLayout(buttons);
}

void frameBesideButtons(QWidget* window, QLayout* content, QLayout* buttons) {
    QHBoxLayout* top = besideButtons(window);
    top->addLayout(content, 1);
    top->addLayout(buttons);
}

} // namespace cv
