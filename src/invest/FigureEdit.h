#pragma once
// The figure boxes of the investment dialogs (shares, prices, commission,
// dividend, total, conversion factor): right-aligned, at most 15
// characters typed, no minus sign and no second decimal separator. On
// leaving, a number is shown with InvestmentDecimals decimals in the
// regional format; anything else becomes zero (or one, for a box whose
// zero means "none", like the conversion factor).
#include <QLineEdit>

namespace cv {

class FigureEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FigureEdit(QWidget* parent = nullptr, int maxChars = 15);
    // The box's value: its number, 0 for an empty box or one holding no number.
    double value() const;
    // True when the box holds text that is no number (empty counts as 0).
    bool holdsNoNumber() const;
    // Shows a value with InvestmentDecimals decimals.
    void setValue(double value);
    // Zero and text that is no number become 1 on leaving (the factor box).
    void setZeroIsOne(bool on) { m_zeroIsOne = on; }
    // Rewrites the text as on leaving the box.
    void normalise();

signals:
    // The user left the box (after its text was rewritten).
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_zeroIsOne = false;
};

// A value with InvestmentDecimals decimals in the regional number format.
QString InvestFigure(double value);

} // namespace cv
