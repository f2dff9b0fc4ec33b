#pragma once
// The loan and mortgage calculator: from an amount, a yearly rate and a
// period it works out the monthly payment and the totals, and fills a
// month-by-month table that can be printed and copied. The opener sets Tag
// ("LOAN": period in months; "MORT": period in years with a yearly fixed
// expense) and shows it modally. Nothing is read from or written to the
// data file; the table column widths are kept in the settings.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/ModalDialog.h"

namespace cv {

class ListView;

class FrmLoan : public ModalDialog {
    Q_OBJECT
public:
    explicit FrmLoan(QWidget* parent = nullptr);
    ~FrmLoan() override;

    QString Tag;   // "LOAN" or "MORT"

    // Index 0: the loan frame; 1: the mortgage frame.
    QGroupBox* fraLoan;
    QGroupBox* fraMort;
    QLineEdit* txtLoan[2];
    QLineEdit* txtRate[2];
    QLineEdit* txtPeriod[2];
    QLineEdit* txtPayment[2];
    QLineEdit* txtTInterest[2];
    QLineEdit* txtTPayment[2];
    QLineEdit* txtFixedExpense;
    QLineEdit* txtPeriodMonth;
    QLineEdit* txtTotalFixedExpense;
    ListView* lvLoan[2];
    QPushButton* cmdApply;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    // Checks the inputs of the mode, shows the results and builds the table.
    void CalculateLoan(int idx);
    void LoadHeaders(int idx);
    void poplvLoan();
    void poplvMort();
    // On the current mode's table.
    void SelectAll();
    void CopySelected();
    // The button actions (also run by the buttons).
    void Apply();
    void Print();

protected:
    void onActivate() override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QGroupBox* buildFrame(int idx);
    // The current mode's index: 0 "LOAN", 1 "MORT", -1 any other Tag.
    int modeIndex() const;
    // Ctrl+A or Ctrl+C (Ctrl alone): runs it and returns true.
    bool tableShortcut(QKeyEvent* event);
    void formatInput(QLineEdit* box);
    void warn(const QString& message, QLineEdit* focus);
    // The whole part of the period box of the mode as months.
    int tableMonths(int idx) const;
    void fillRows(int idx, double annuity, double expense);

    bool m_opened = false;
};

} // namespace cv
