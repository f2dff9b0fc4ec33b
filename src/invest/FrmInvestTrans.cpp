#include "invest/FrmInvestTrans.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "invest/InvestLinks.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ModalDialog.h"
#include "store/StoreSupport.h"
#include "store/ui/ItemListAdapters.h"

namespace cv {

namespace {
constexpr int kMaxDescription = 200;

int comboIndexOf(const QComboBox* combo, int data) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toInt() == data) return i;
    return -1;
}
} // namespace

FrmInvestTrans::FrmInvestTrans(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmInvestTrans"));
    dtInvest = new DateBox(this);
    dtInvest->setObjectName(QStringLiteral("dtInvest"));
    cmbAccount = new QComboBox(this);
    cmbInvestment = new QComboBox(this);
    cmbAction = new QComboBox(this);
    for (QComboBox* c : {cmbAccount, cmbInvestment, cmbAction}) c->setMinimumWidth(220);
    lblCurrAccount = new QLabel(this);
    lblCurrInvest = new QLabel(this);
    for (QLabel* l : {lblCurrAccount, lblCurrInvest}) l->setMinimumWidth(36);
    txtDividend = new FigureEdit(this);
    txtShares = new FigureEdit(this);
    txtPrice = new FigureEdit(this);
    txtCommission = new FigureEdit(this);
    txtTotal = new FigureEdit(this);
    txtDescription = new QPlainTextEdit(this);
    txtDescription->setTabChangesFocus(true);
    txtDescription->setFixedHeight(60);
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const char* const status[] = {"Uncleared", "Cleared", "Reconciled"};
    for (int i = 0; i < 3; ++i) opPayment[i] = new QRadioButton(QString::fromLatin1(status[i]), this);
    cmdAccept = dialogButton(this, "&Save", "Save", "cmdAccept");
    cmdNew = dialogButton(this, "Add &New", "Add New", "cmdNew");
    cmdCancel = dialogButton(this, "&Close", "Close", "cmdCancel");
    cmdDelete = dialogButton(this, "&Delete", "Delete", "cmdDelete");
    cmdHelp = dialogButton(this, "&Help", "Help", "cmdHelp");
    cmdAccept->setDefault(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    int row = 0;
    auto line = [&](const char* label, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(field, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    line("Date", dtInvest);
    line("Account", cmbAccount, lblCurrAccount);
    line("Investment", cmbInvestment, lblCurrInvest);
    line("Action", cmbAction);
    line("Dividend", txtDividend);
    line("No Shares", txtShares);
    line("Price", txtPrice);
    line("Commission", txtCommission);
    line("Total", txtTotal);
    grid->addWidget(new QLabel(QStringLiteral("Description"), this), row, 0, Qt::AlignTop);
    grid->addWidget(txtDescription, row, 1, 1, 2);
    ++row;
    auto* statusRow = new QHBoxLayout;
    for (QRadioButton* r : opPayment) statusRow->addWidget(r);
    statusRow->addStretch(1);
    grid->addLayout(statusRow, row, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAccept, cmdNew, cmdCancel, cmdDelete}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdHelp);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(14);
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    setTabOrder(dtInvest, cmbAccount);
    setTabOrder(cmbAccount, cmbInvestment);
    setTabOrder(cmbInvestment, cmbAction);
    setTabOrder(cmbAction, txtDividend);
    setTabOrder(txtDividend, txtShares);
    setTabOrder(txtShares, txtPrice);
    setTabOrder(txtPrice, txtCommission);
    setTabOrder(txtCommission, txtTotal);
    setTabOrder(txtTotal, txtDescription);
    setTabOrder(txtDescription, opPayment[0]);

    connect(cmbAccount, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { accountSelected(); });
    connect(cmbInvestment, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { investmentSelected(); });
    connect(cmbAction, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { actionSelected(); });
    for (FigureEdit* box : {txtDividend, txtShares, txtPrice, txtCommission})
        connect(box, &FigureEdit::left, this, [this] { CalculateTotal(); });
    connect(txtDescription, &QPlainTextEdit::textChanged, this, [this] {
        // At most 200 characters, as typed or pasted.
        const QString t = txtDescription->toPlainText();
        if (t.size() > kMaxDescription) {
            const QSignalBlocker quiet(txtDescription);
            txtDescription->setPlainText(t.left(kMaxDescription));
            txtDescription->moveCursor(QTextCursor::End);
        }
    });
    txtDescription->installEventFilter(this);
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        mInvestTransID = 0;
        reject();
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpContext(HelpInvestmentTransactions); });

    setProperty("HelpContextID", int(HelpInvestmentTransactions));
    SetFormCaption(this, QStringLiteral("Investment Transaction"));
    dtInvest->setDate(today());
    LoadAllData();
}

bool FrmInvestTrans::eventFilter(QObject* watched, QEvent* event) {
    // Enter makes a new line in the description instead of saving.
    if (watched == txtDescription) {
        if (event->type() == QEvent::FocusIn) cmdAccept->setDefault(false);
        else if (event->type() == QEvent::FocusOut) cmdAccept->setDefault(true);
    }
    return ModalDialog::eventFilter(watched, event);
}

int FrmInvestTrans::selectedData(const QComboBox* combo) const {
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

void FrmInvestTrans::LoadAllData() {
    try {
        cmdAccept->setDefault(true);
        cmdDelete->setEnabled(false);
        for (QLineEdit* box : {static_cast<QLineEdit*>(txtTotal), static_cast<QLineEdit*>(txtDividend),
                               static_cast<QLineEdit*>(txtPrice), static_cast<QLineEdit*>(txtCommission),
                               static_cast<QLineEdit*>(txtShares)})
            box->clear();
        txtDescription->clear();
        {
            const QSignalBlocker a(cmbAccount), b(cmbInvestment), c(cmbAction);
            m_data.LoadAccount(asItems(cmbAccount).get());
            m_data.LoadInvestment(asItems(cmbInvestment).get());
            m_data.LoadInvestAction(*asItems(cmbAction));
            for (QComboBox* combo : {cmbAccount, cmbInvestment, cmbAction}) combo->setCurrentIndex(-1);
        }
        lblCurrAccount->clear();
        lblCurrInvest->clear();
        const int status = mod::DefaultTransactionStatus;
        opPayment[status == 1 ? 1 : status == 2 ? 2 : 0]->setChecked(true);
        if (cmbAccount->count() == 1) cmbAccount->setCurrentIndex(0);
        if (cmbInvestment->count() == 1) cmbInvestment->setCurrentIndex(0);
        if (mPresetInvestID != 0) cmbInvestment->setCurrentIndex(comboIndexOf(cmbInvestment, mPresetInvestID));
        if (cmbAction->count() > 0) cmbAction->setCurrentIndex(0);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmInvestTrans::accountSelected() {
    if (cmbAccount->currentIndex() < 0) return;
    try {
        db::RecordsetPtr rs = m_data.GetAccount(selectedData(cmbAccount));
        if (rs && !rs->Eof()) lblCurrAccount->setText(rs->value(QStringLiteral("Currency")).toString());
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmInvestTrans::investmentSelected() {
    if (cmbInvestment->currentIndex() < 0) return;
    try {
        db::RecordsetPtr rs = m_data.GetInvestment(selectedData(cmbInvestment));
        if (rs && !rs->Eof()) lblCurrInvest->setText(rs->value(QStringLiteral("Currency")).toString());
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmInvestTrans::actionSelected() {
    if (cmbAction->currentIndex() < 0) return;
    for (FigureEdit* box : {txtDividend, txtShares, txtPrice, txtCommission, txtTotal}) box->setEnabled(true);
    auto off = [](std::initializer_list<FigureEdit*> boxes) {
        for (FigureEdit* box : boxes) {
            box->setEnabled(false);
            box->setValue(0);
        }
    };
    switch (selectedData(cmbAction)) {
    case 1:
    case 2: off({txtDividend}); break;
    case 3: off({txtShares, txtPrice}); break;
    case 5:
    case 6: off({txtDividend, txtPrice, txtCommission, txtTotal}); break;
    default: break;
    }
}

void FrmInvestTrans::CalculateTotal() {
    const int action = cmbAction->currentIndex() >= 0 ? selectedData(cmbAction) : 0;
    const double sign = (action == 1 || action == 4) ? -1 : (action == 2 || action == 3) ? 1 : 0;
    const double dividend = txtDividend->value();
    double total = txtShares->value() * txtPrice->value() - txtCommission->value() * sign;
    if (dividend > 0) total = total * sign + dividend;
    txtTotal->setValue(total);
}

void FrmInvestTrans::onActivate() {
    if (m_activatedOnce) return;
    m_activatedOnce = true;
    if (cmbAccount->count() == 0) {
        MsgBox(QStringLiteral("There are no Accounts set up. Please add an Account to start"), vbInformation,
               QStringLiteral("Please Add Account"));
        reject();
        return;
    }
    if (const auto holding = selectedHolding()) mPresetInvestID = *holding;
    if (mInvestTransID == 0)
        if (const auto trans = selectedInvestTransaction()) mInvestTransID = *trans;
    if (m_tag != QLatin1String("EDIT")) {
        mInvestTransID = 0;
        // The holding selected in the main window is preselected.
        if (mPresetInvestID != 0) {
            const int i = comboIndexOf(cmbInvestment, mPresetInvestID);
            if (i >= 0) cmbInvestment->setCurrentIndex(i);
        }
        return;
    }
    cmdDelete->setEnabled(true);
    // "EDIT" without a transaction: an empty new transaction.
    if (mInvestTransID == 0) return;
    mPresetInvestID = 0;
    try {
        db::RecordsetPtr rs = m_data.GetInvestTrans(0, mInvestTransID);
        if (!rs || rs->Eof()) return;
        const QDateTime when = store::variantDate(rs->value(QStringLiteral("Date")));
        if (when.isValid()) dtInvest->setDate(when.date());
        cmbInvestment->setCurrentIndex(comboIndexOf(cmbInvestment, rs->value(QStringLiteral("PayeeID")).toInt()));
        cmbAccount->setCurrentIndex(comboIndexOf(cmbAccount, rs->value(QStringLiteral("AccountID")).toInt()));
        cmbAction->setCurrentIndex(comboIndexOf(cmbAction, rs->value(QStringLiteral("Action")).toInt()));
        txtTotal->setValue(std::fabs(rs->value(QStringLiteral("Amount")).toDouble()));
        txtCommission->setValue(rs->value(QStringLiteral("Commission")).toDouble());
        txtShares->setValue(rs->value(QStringLiteral("Shares")).toDouble());
        txtPrice->setValue(rs->value(QStringLiteral("Price")).toDouble());
        txtDividend->setValue(rs->value(QStringLiteral("Dividend")).toDouble());
        const int chk = rs->value(QStringLiteral("BankChk")).toInt();
        const int rec = rs->value(QStringLiteral("BankRec")).toInt();
        opPayment[chk == 1 && rec == 1 ? 2 : chk == 1 ? 1 : 0]->setChecked(true);
        const db::Variant description = rs->value(QStringLiteral("Description"));
        if (!description.isNull()) txtDescription->setPlainText(description.toString());
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmInvestTrans::warn(const QString& text, QWidget* focus) {
    MsgBox(text, vbInformation, QStringLiteral("Save Warning"));
    if (focus) focus->setFocus();
}

bool FrmInvestTrans::Save() {
    if (cmbAccount->currentIndex() < 0) {
        warn(QStringLiteral("You need to select an Account"), cmbAccount);
        return false;
    }
    try {
        db::RecordsetPtr account = m_data.GetAccount(selectedData(cmbAccount));
        if (account && !account->Eof() && account->value(QStringLiteral("CloseAccount")).toInt() == 1) {
            warn(QStringLiteral("This Account is closed, investments cannot be added"), nullptr);
            return false;
        }
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
    if (cmbInvestment->currentIndex() < 0) {
        warn(QStringLiteral("You need to select an Investment"), cmbInvestment);
        return false;
    }
    if (cmbAction->currentIndex() < 0) {
        warn(QStringLiteral("You need to select an Investment Action"), cmbAction);
        return false;
    }
    for (FigureEdit* box : {txtCommission, txtDividend, txtPrice, txtShares, txtTotal})
        if (!box->isEnabled()) box->setValue(0);
    // Letters in a figure box are no figure: refused, never stored as zero.
    for (FigureEdit* box : {txtDividend, txtShares, txtPrice, txtCommission, txtTotal})
        if (box->holdsNoNumber()) {
            warn(QStringLiteral("Please enter a valid number"), box);
            return false;
        }
    const double total = txtTotal->value();
    if (total < 0) {
        warn(QStringLiteral("Total can not be negative."), txtTotal);
        return false;
    }
    if (total > 1e12) {
        warn(QStringLiteral("Total is too large"), txtTotal);
        return false;
    }
    const int status = opPayment[1]->isChecked() ? 1 : opPayment[2]->isChecked() ? 2 : 0;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        m_data.AddInvestmentTrans(selectedData(cmbAccount), txtDescription->toPlainText().trimmed(),
                                  selectedData(cmbInvestment), selectedData(cmbAction), txtDividend->value(),
                                  txtShares->value(), txtPrice->value(), txtCommission->value(), total,
                                  store::dateText(dtInvest->date()), status, mInvestTransID);
    } catch (const std::exception& e) {
        // The entry stays on screen so that nothing typed is lost.
        reportError(e);
        return false;
    }
    mInvestTransID = 0;
    accept();
    return true;
}

void FrmInvestTrans::AddNew() {
    mInvestTransID = 0;
    m_tag = QStringLiteral("ADD");
    LoadAllData();
}

void FrmInvestTrans::Delete() {
    if (m_tag == QLatin1String("EDIT")) {
        if (MsgBox(QStringLiteral("Do you wish to delete this item?"), vbYesNo | vbInformation,
                   QStringLiteral("Delete Item?")) == vbYes) {
            try {
                m_data.DeleteInvestTrans(mInvestTransID);
            } catch (const std::exception& e) {
                reportError(e);
                return;
            }
        }
    }
    mInvestTransID = 0;
    reject();
}

} // namespace cv
