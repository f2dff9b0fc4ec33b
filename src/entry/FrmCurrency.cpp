/*
 * Converts an amount between the account's currency and one picked from a list, at a rate fetched
 * on request. Each activation refills the list and selects the preset code; Download then fills
 * whichever amount is missing from the other, and Accept hands on the account-currency amount
 * alone. Nothing here gives lblCurrency its text, so the opener has to set it before Download,
 * which sends that text as the source currency.
 */
#include "entry/FrmCurrency.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "platform/ui/FormCaption.h"
#include "store/QuoteDownload.h"
#include "common/ui/ModForms.h"
#include "platform/MessageService.h"
#include "store/clsCorvanta.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

FrmCurrency::FrmCurrency(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmCurrency"));
    txtAmount = new AmountEdit(this);
    lblCurrency = new QLabel(this);
    lblCurrency->setMinimumWidth(40);
    txtAmountCurrency = new AmountEdit(this);
    cmbCurrency = new QComboBox(this);
    cmbCurrency->setMinimumWidth(220);
    cmdCurrency = new QPushButton(QStringLiteral("Do&wnload..."), this);
    cmdCurrency->setToolTip(QStringLiteral("Download latest rate"));
    cmdAccept = new QPushButton(QStringLiteral("&Accept"), this);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    for (QPushButton* b : {cmdCurrency, cmdAccept, cmdClose, cmdHelp}) b->setAutoDefault(false);
    cmdAccept->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Amount"), this), 0, 0);
    grid->addWidget(txtAmount, 0, 1);
    grid->addWidget(lblCurrency, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Currency"), this), 1, 0);
    grid->addWidget(txtAmountCurrency, 1, 1);
    grid->addWidget(cmbCurrency, 1, 2);
    grid->addWidget(cmdCurrency, 2, 2, Qt::AlignRight);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAccept, cmdClose}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(14);
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    connect(cmdCurrency, &QPushButton::clicked, this, [this] { Download(); });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Accept(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    setWindowHelp(this, {cmdHelp}, 300);

    SetFormCaption(this, QStringLiteral("Currency Lookup"));
}

FrmCurrency::~FrmCurrency() = default;

// Runs on each activation, so a currency picked by hand gives way to the preset one, or to no
// selection when there is no preset.
void FrmCurrency::onActivate() { LoadAllData(); }

void FrmCurrency::LoadAllData() {
    try {
        if (!m_data) m_data = std::make_unique<clsCorvanta>();
        // Refilling and preselecting the list emits no signals from the combo box until this
        // function returns.
        QSignalBlocker block(cmbCurrency);
        m_data->LoadCurrency(asItems(cmbCurrency).get());
        cmbCurrency->setCurrentIndex(-1);
        if (!m_preset.isEmpty())
            for (int i = 0; i < cmbCurrency->count(); ++i) {
                const QString entry = cmbCurrency->itemText(i);
                // The code is the three characters after the last bracket, so "Pound (Sterling)
                // (GBP)" gives "GBP". Without a bracket lastIndexOf gives -1 and the first three
                // characters are compared instead.
                if (entry.mid(entry.lastIndexOf(QLatin1Char('(')) + 1, 3) == m_preset) {
                    cmbCurrency->setCurrentIndex(i);
                    break;
                }
            }
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmCurrency::Download() {
    const QString title = QStringLiteral("Download Currency");
    if (cmbCurrency->currentIndex() < 0 || lblCurrency->text() == QLatin1String("CURRENCY")) {
        MsgBox(QStringLiteral("Please select a Currency, and an Amount"), vbInformation, title);
        return;
    }
    const QString entry = cmbCurrency->currentText();
    const QString code = entry.mid(entry.lastIndexOf(QLatin1Char('(')) + 1, 3);
    QStringList fields;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = DownloadCurrencyRate(lblCurrency->text(), code, fields, 0);
    // The wait cursor ends before the message box below can open, so the user does not answer it
    // under an hourglass.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        MsgBox(QStringLiteral("Could not connect to website"), vbInformation, title);
        return;
    }
    if (fields.size() < 2) return;
    double rate = 0;
    // The rate is the second field, in units of the chosen currency for one unit of the account's.
    // It must be above zero because it is a divisor below.
    if (!ReadAmount(fields.at(1), rate) || rate <= 0) return;

    double foreign = 0;
    if (!ReadAmount(txtAmountCurrency->text(), foreign) || foreign == 0) {
        foreign = 0;
        txtAmountCurrency->setText(FormatAmount(0));
    }
    double own = 0;
    const bool ownIsNumber = ReadAmount(txtAmount->text(), own);
    const int decimals = mod::InvestmentDecimals;
    // The account's amount wins when both boxes are filled. At a rate of 1.25, an own amount of
    // 100 gives 125 in the other box; an own amount of 0 with 125 foreign gives 125 / 1.25 = 100.
    if (!ownIsNumber || (own == 0 && foreign != 0))
        txtAmount->setText(FormatAmount(foreign / rate, decimals));
    else
        txtAmountCurrency->setText(FormatAmount(own * rate, decimals));
}

void FrmCurrency::Accept() {
    // Letters in the box are no amount: they are refused, never written back as zero.
    if (txtAmount->holdsNoNumber()) {
        SaveWarning(QStringLiteral("Please enter a valid value for Amount"), txtAmount);
        return;
    }
    // An empty box gives zero, as leaving it would.
    const QString amount = FormatAmount(AmountValue(txtAmount->text()));
    m_accepted = amount;
    // m_target is a QPointer and turns null if the opener's box is destroyed; the amount then
    // stays available through acceptedAmount() only.
    if (m_target) m_target->setText(amount);
    accept();
}

} // namespace cv
