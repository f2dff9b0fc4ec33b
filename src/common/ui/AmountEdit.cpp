/*
 * Converts amounts to regional text and back, and builds the amount box on that pair. Key presses
 * meet the filter of LimitTyping first, which swallows what would exceed the limit, and then
 * keyPressEvent, which drops a second decimal separator. When the focus leaves, normalise reads
 * the text with ReadAmount and rewrites it with FormatAmount.
 */
#include "common/ui/AmountEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <cmath>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"

namespace cv {

QString entryDecimalSeparator() {
    return mod::DecimalSeparator.isEmpty() ? regionalDecimalSeparator() : mod::DecimalSeparator;
}

QString FormatAmount(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Halves go away from zero: with two decimals 0.125 becomes 0.13 and -0.125 becomes -0.13.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0; // no "-0.00"
    return regionalLocale().toString(rounded, 'f', decimals);
}

bool ReadAmount(const QString& raw, double& value) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return false;
    bool ok = false;
    const QLocale locale = regionalLocale();
    double v = locale.toDouble(text, &ok);
    if (!ok) {
        // Without digit grouping, then in the plain form.
        QString plain = text;
        // A text refused for its grouping, such as "12,34.5" where "," groups digits, is tried
        // again as "1234.5".
        plain.remove(locale.groupSeparator());
        v = locale.toDouble(plain, &ok);
        if (!ok) v = QLocale::c().toDouble(text, &ok);
    }
    // Texts such as "inf" and "nan" can convert without error, so they are refused here. On
    // failure the caller's value stays untouched.
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double AmountValue(const QString& text) {
    double v = 0;
    return ReadAmount(text, v) ? v : 0.0;
}

namespace {

// The box is the parent of its filter and deletes it. Returning true from eventFilter keeps the
// key press from the box.
class TypingLimit : public QObject {
public:
    TypingLimit(QLineEdit* box, int maxChars) : QObject(box), m_box(box), m_max(maxChars) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_box || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QString added;
        if (key->matches(QKeySequence::Paste)) added = QGuiApplication::clipboard()->text();
        else if (!key->text().isEmpty() && key->text().at(0).isPrint()) added = key->text();
        // Keys such as Backspace and the arrows add no printable text, so they still work in a
        // full box.
        if (added.isEmpty()) return false;
        // Selected text will be replaced and does not count: with a limit of 15, a full box with 3
        // characters selected takes up to 3 new ones.
        const qsizetype kept = m_box->text().size() - m_box->selectedText().size();
        // Too long: the box takes nothing of it.
        return kept + added.size() > m_max;
    }

private:
    QLineEdit* m_box;
    int m_max;
};

} // namespace

void LimitTyping(QLineEdit* box, int maxChars) {
    box->setMaxLength(32767);
    box->installEventFilter(new TypingLimit(box, maxChars));
}

AmountEdit::AmountEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LimitTyping(this, 15);
}

void AmountEdit::normalise() {
    double v = 0;
    if (ReadAmount(text(), v)) setText(FormatAmount(v));
    else if (text().trimmed().isEmpty()) setText(FormatAmount(0));
}

bool AmountEdit::holdsNoNumber() const {
    double v = 0;
    return !text().trimmed().isEmpty() && !ReadAmount(text(), v);
}

void AmountEdit::keyPressEvent(QKeyEvent* event) {
    const QString sep = entryDecimalSeparator();
    // When the selection contains the old separator, the typed one replaces it and is let through.
    if (!event->text().isEmpty() && event->text() == sep && text().contains(sep)
        && !selectedText().contains(sep)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AmountEdit::focusOutEvent(QFocusEvent* event) {
    // Runs before the base handler, which can emit editingFinished, so that its receivers see the
    // rewritten text.
    normalise();
    QLineEdit::focusOutEvent(event);
}

} // namespace cv
