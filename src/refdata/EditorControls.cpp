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
    QPlainTextEdit::keyPressEvent(event);
}

NameCombo::NameCombo(int maxLength, QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    lineEdit()->setMaxLength(maxLength);
    lineEdit()->installEventFilter(this);
}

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
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void NameCombo::wheelEvent(QWheelEvent* event) {
    if (m_locked) return;
    QComboBox::wheelEvent(event);
}

bool NameCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyRelease && !m_locked) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Completion follows typed characters; Backspace and Delete never complete.
        if (key->key() == Qt::Key_Backspace) ComboAutoComplete(this, 8);
        else if (key->key() == Qt::Key_Delete) ComboAutoComplete(this, 46);
        else if (!key->text().isEmpty() && key->text().at(0).isPrint() && !lineEdit()->text().isEmpty())
            ComboAutoComplete(this, 0);
    }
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

    auto* top = new QHBoxLayout(editor);
    top->addLayout(form, 1);
    top->addSpacing(8);
    top->addLayout(column);
}

} // namespace cv
