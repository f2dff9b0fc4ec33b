// Renders the transaction dialog, filled in as a user would, into a PNG
// (for looking at its layout):
//   QT_QPA_PLATFORM=offscreen cv_entryshot out.png
// It works on a fresh sample data file in a temporary folder and leaves
// nothing behind.
#include "common/ModCorvanta.h"
#include "entry/FrmAccountTrans.h"
#include "platform/Locale.h"
#include "platform/ui/ModalDialog.h"
#include "support/DataFileFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

namespace {

// Selects the entry whose whole text matches, ignoring case. When there is none, it reports the
// name, leaves the selection as it was and returns false.
bool pick(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text, Qt::MatchFixedString);
    if (i < 0) {
        std::fprintf(stderr, "cv_entryshot: no \"%s\" in the sample data\n", qPrintable(text));
        return false;
    }
    combo->setCurrentIndex(i);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("entry.png");

    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    cv::mod::DecimalSeparator = QStringLiteral(".");
    cv::mod::ThousandSeparator = QStringLiteral(",");
    cvtest::DataFileFixture file(true);
    cv::mod::CurrentAccountID = 1;

    bool saved = false;
    // The hook does the user's part while the dialog is up. It holds saved and out by reference,
    // so it is cleared again before main returns.
    cv::setModalHook([&](QDialog& dialog) {
        auto* d = qobject_cast<cv::FrmAccountTrans*>(&dialog);
        if (!d) return;
        // The first name not found stops the later picks. The other fields are still filled, but
        // no picture is taken, because saved also depends on filled.
        const bool filled = pick(d->cmbType, QStringLiteral("Expense")) && pick(d->cmbPayment, QStringLiteral("Cash"))
                            && pick(d->cmbPayee, QStringLiteral("Gas R US"))
                            && pick(d->cmbCategory, QStringLiteral("Credit"));
        d->txtAmount->setText(QStringLiteral("25.50"));
        d->txtReference->setText(QStringLiteral("CHQ 1042"));
        d->txtDescription->setPlainText(QStringLiteral("Monthly gas bill"));
        d->opPayment[1]->setChecked(true);
        d->adjustSize();
        saved = filled && d->grab().save(out);
        // Cancel is clicked whether or not the picture was saved, so the dialog is not left
        // waiting for a user.
        d->cmdCancel->click();
    });
    cv::FrmAccountTrans dialog;
    dialog.Tag = cv::DialogMode::Add;
    dialog.showModal();
    cv::setModalHook({});
    // Still false if a name was missing, the save failed or the hook never met this dialog; each
    // ends with exit code 1.
    if (!saved) {
        std::fprintf(stderr, "cv_entryshot: could not write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
