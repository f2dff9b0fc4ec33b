// Opens one of the reference-data windows or the reconciliation window on a
// fresh sample data file, for driving by hand or with xdotool and looking at it:
//   cv_refshot accounts|banks|category|list|banklist|reconcile
// The window runs modally until it is closed; the data file lives in a
// temporary folder and nothing is left behind.
#include "common/ModCorvanta.h"
#include "entry/FrmReconcile.h"
#include "platform/Locale.h"
#include "platform/ui/QtMessageService.h"
#include "refdata/BankCommands.h"
#include "refdata/ReferenceDialogs.h"
#include "refdata/ReferenceLists.h"
#include "support/DataFileFixture.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("accounts");

    cv::installQtServices();
    cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    cv::mod::DecimalSeparator = QStringLiteral(".");
    cv::mod::ThousandSeparator = QStringLiteral(",");
    cvtest::DataFileFixture file(true);
    cv::mod::CurrentAccountID = 1;

    cv::refdata::ReferenceDialogs reference;
    cv::PayeeCategoryDialogs payeesCategories;
    cv::ReferenceLists lists;
    lists.setBankEditor([](QWidget* owner, cv::DialogMode mode, int id) { cv::refdata::BankListEditor(mode, id, owner); });
    if (which == QLatin1String("accounts")) {
        reference.AccountDialog(cv::DialogMode::Edit, 1);
    } else if (which == QLatin1String("banks")) {
        reference.BankDialog(cv::DialogMode::Edit, 1);
    } else if (which == QLatin1String("category")) {
        const int id = int(file.number(QStringLiteral("SELECT Min(CategoryID) FROM tblCategory")));
        payeesCategories.CategoryDialog(cv::DialogMode::Edit, id);
    } else if (which == QLatin1String("list")) {
        lists.PaymentShow();
    } else if (which == QLatin1String("banklist")) {
        lists.BankShow();
    } else if (which == QLatin1String("reconcile")) {
        cv::ReconcileLinks links;
        links.dialogAccount = [] { return 1; };
        cv::setReconcileLinks(links);
        cv::FrmReconcile dialog(nullptr, 1);
        dialog.showModal();
    } else {
        std::fprintf(stderr, "cv_refshot: accounts, banks, category, list, banklist or reconcile\n");
        return 1;
    }
    return 0;
}
