#include "common/ui/AmountEdit.h"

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
        plain.remove(locale.groupSeparator());
        v = locale.toDouble(plain, &ok);
        if (!ok) v = QLocale::c().toDouble(text, &ok);
    }
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double AmountValue(const QString& text) {
    double v = 0;
    return ReadAmount(text, v) ? v : 0.0;
}

AmountEdit::AmountEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(15);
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
    if (!event->text().isEmpty() && event->text() == sep && text().contains(sep)
        && !selectedText().contains(sep)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AmountEdit::focusOutEvent(QFocusEvent* event) {
    normalise();
    QLineEdit::focusOutEvent(event);
}

} // namespace cv
