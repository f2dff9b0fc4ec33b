/*
 * Turns typed text into investment figures and back, leaving number reading and formatting to the
 * shared amount functions. Keys are filtered while typing; text set by code is not, so it is put
 * right by normalise.
 */
#include "invest/FigureEdit.h"

#include <QKeyEvent>

#include "common/ModCorvanta.h"
#include "common/ui/AmountEdit.h"

namespace cv {

QString InvestFigure(double value) { return FormatAmount(value, mod::InvestmentDecimals); }

FigureEdit::FigureEdit(QWidget* parent, int maxChars) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LimitTyping(this, maxChars);
}

double FigureEdit::value() const { return AmountValue(text()); }

bool FigureEdit::holdsNoNumber() const {
    double v = 0;
    return !text().trimmed().isEmpty() && !ReadAmount(text(), v);
}

void FigureEdit::setValue(double value) { setText(InvestFigure(value)); }

void FigureEdit::normalise() {
    double v = 0;
    const bool number = ReadAmount(text(), v);
    if (m_zeroIsOne) {
        // For the factor box, "abc", 0 and -2 all become 1.
        if (!number || v == 0 || v < 0) v = 1;
    } else if (!number) {
        v = 0;
    }
    setValue(v);
}

void FigureEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (typed == QLatin1String("-")) return;
    const QString sep = entryDecimalSeparator();
    // A second separator passes only when it replaces the first: in "12.50" with ".5" selected, a
    // point is accepted.
    if (!sep.isEmpty() && typed == sep && text().contains(sep) && !selectedText().contains(sep)) return;
    QLineEdit::keyPressEvent(event);
}

void FigureEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    normalise();
    emit left();
}

} // namespace cv
