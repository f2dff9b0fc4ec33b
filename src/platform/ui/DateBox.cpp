#include "platform/ui/DateBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/Locale.h"

namespace cv {

namespace {

bool isPlainText(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

// Keys a plain text box handles itself: the typed text is edited with them.
bool isEditingKey(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        break;
    }
    return e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::Copy)
           || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste)
           || e->matches(QKeySequence::SelectAll);
}

} // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    setLocale(regionalLocale());
    setCalendarPopup(true);
    setDisplayFormat(regionalShortDateFormat());
    m_normalPalette = lineEdit()->palette();
    lineEdit()->installEventFilter(this);
}

bool DateBox::ownText(const QString& text) const { return m_forwarding || (m_typing && text == m_text); }

bool DateBox::typing() const { return m_typing && lineEdit()->text() == m_text; }

void DateBox::syncState() {
    // A date set from code (or picked in the calendar) replaced the text.
    if (m_typing && lineEdit()->text() != m_text) {
        m_typing = false;
        markRefused(false);
    }
}

bool DateBox::hasRefusedEntry() const { return m_refused && typing(); }

bool DateBox::freshEntry() const {
    const QLineEdit* e = lineEdit();
    if (m_freshNext) return true;
    if (e->hasSelectedText()) return e->selectionStart() == 0 || e->selectedText() == e->text();
    return e->cursorPosition() == 0;
}

void DateBox::startTyping(bool fresh) {
    m_typing = true;
    m_freshNext = false;
    if (fresh) {
        QSignalBlocker block(lineEdit());
        lineEdit()->clear();
    }
    m_text = lineEdit()->text();
}

void DateBox::forward(QEvent* event) {
    // The spin box's own handlers never see the typed text: they would
    // read it field by field and put the last date back.
    m_forwarding = true;
    {
        QSignalBlocker block(lineEdit());
        lineEdit()->event(event);
    }
    m_forwarding = false;
    if (lineEdit()->text() != m_text) {
        m_text = lineEdit()->text();
        markRefused(false);
    }
}

void DateBox::showTyped() {
    QSignalBlocker block(lineEdit());
    lineEdit()->setText(m_text);
}

void DateBox::markRefused(bool refused) {
    if (refused == m_refused) return;
    m_refused = refused;
    QPalette p = m_normalPalette;
    if (refused) p.setColor(QPalette::Text, QColor(255, 0, 0));
    lineEdit()->setPalette(p);
}

bool DateBox::commit(bool fromKey) {
    syncState();
    if (!m_typing) return true;
    const QDate d = parseShortDate(m_text);
    if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
        m_typing = false;
        markRefused(false);
        setDate(d);
        if (lineEdit()->text() != textFromDateTime(dateTime())) showDate();
        // The next key typed starts the next date afresh, as after Tab.
        m_freshNext = true;
        if (fromKey) {
            QSignalBlocker block(lineEdit());
            lineEdit()->selectAll();
        }
        return true;
    }
    markRefused(true);
    QApplication::beep();
    if (fromKey) {
        QSignalBlocker block(lineEdit());
        lineEdit()->selectAll();
    }
    emit entryRefused(m_text);
    return false;
}

bool DateBox::commitTyping() { return commit(false); }

void DateBox::cancelTyping() {
    m_typing = false;
    markRefused(false);
    showDate();
    QSignalBlocker block(lineEdit());
    lineEdit()->selectAll();
}

bool DateBox::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Tab leaves the box whole (Qt's box would step through its fields).
            const bool next = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
            k->accept();
            if (commit(true)) QWidget::focusNextPrevChild(next);
            return true;
        }
    }
    return QDateEdit::event(event);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // Placing the caret in a typed text must not make the box read it.
            syncState();
            if (m_typing) {
                forward(event);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    syncState();
    const bool fresh = freshEntry();
    m_freshNext = false;
    if (m_typing) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
            // A date read lets the key go on to the dialog's default button.
            if (commit(true)) event->ignore();
            else event->accept();
            return;
        case Qt::Key_Escape:
            cancelTyping();
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            event->accept();
            return;
        default:
            break;
        }
        if (isPlainText(event) || isEditingKey(event)) {
            forward(event);
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    const bool edits = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                       || event->matches(QKeySequence::Paste);
    if (isPlainText(event) || edits) {
        startTyping(fresh && !(event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete));
        forward(event);
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::showDate() {
    QSignalBlocker block(lineEdit());
    lineEdit()->setText(textFromDateTime(dateTime()));
}

void DateBox::focusInEvent(QFocusEvent* event) {
    syncState();
    const bool wasTyping = m_typing;
    // The base handler reads the text field by field: it sees the date, and
    // the text being corrected is shown again afterwards.
    if (wasTyping) showDate();
    QDateEdit::focusInEvent(event);
    if (wasTyping) {
        showTyped();
        QSignalBlocker block(lineEdit());
        lineEdit()->selectAll();
        return;
    }
    const Qt::FocusReason r = event->reason();
    m_freshNext = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason
                  || r == Qt::OtherFocusReason;
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    syncState();
    const Qt::FocusReason r = event->reason();
    // Another window or a pop-up taking the focus for a while is no departure.
    if (m_typing && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) commit(false);
    const bool keepText = m_typing;
    if (keepText) showDate();
    QDateEdit::focusOutEvent(event);
    if (keepText) showTyped();
}

void DateBox::mousePressEvent(QMouseEvent* event) {
    syncState();
    // The calendar opens on the date the box holds: a typed date is read
    // first, a refused text gives way to the calendar's choice.
    if (m_typing && !commit(false)) cancelTyping();
    QDateEdit::mousePressEvent(event);
}

QValidator::State DateBox::validate(QString& input, int& pos) const {
    if (ownText(input)) return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateBox::fixup(QString& input) const {
    if (ownText(input)) return;
    QDateEdit::fixup(input);
}

} // namespace cv
