#pragma once
// The amount box of the dialogs: right-aligned, at most 15
// characters; a second decimal separator typed is dropped, and on leaving
// the box a number is shown in the regional number format and an empty box
// as zero in that format. Any other text stays as typed, so that it is
// never taken as zero behind the user's back: the dialog refuses it.
#include <QLineEdit>

namespace cv {

// The user's decimal separator (the start-up's DecimalSeparator, else the locale's).
QString entryDecimalSeparator();
// A number in the regional number format with `decimals` decimals.
QString FormatAmount(double value, int decimals = 2);
// Reads a number typed in the regional format (digit grouping allowed) or
// in the plain "." form; false when the text is no number.
bool ReadAmount(const QString& text, double& value);
// The value of a box that holds a number, 0 for anything else.
double AmountValue(const QString& text);

// Limits what the user types or pastes into the box to maxChars characters,
// as a Windows text box's MaxLength does: text that the program puts there
// (a figure in the regional format, which may be longer) stays whole.
// (QLineEdit's own maximum length would cut such a figure short and so
// change its value.)
void LimitTyping(QLineEdit* box, int maxChars);

class AmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountEdit(QWidget* parent = nullptr);
    // Rewrites the text as on leaving the box.
    void normalise();
    // True when the box holds no number (an empty box counts as zero).
    bool holdsNoNumber() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace cv
