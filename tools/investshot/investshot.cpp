// Opens the main window on a fresh sample data file on its investments pane,
// and over it one of the investment windows, for driving by hand or with
// xdotool and looking at them:
//   cv_investshot [holdings|trans|invest|investtrans|history|stocks|currency]
// The pane shows its holdings or its transactions; the others open their
// dialog modally over it (the investment and the transaction to edit, the
// history of the first holding). Closing the window ends the program. The
// data file lives in a temporary folder and nothing is left behind.
#include "MainWindowShot.h"
#include "invest/FrmHistory.h"
#include "invest/FrmInvest.h"
#include "invest/FrmInvestTrans.h"
#include "invest/FrmStock.h"
#include "platform/ui/ListView.h"
#include "shell/Composition.h"
#include "support/DataFileFixture.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("holdings");

    cvtools::prepareMainWindowTool();
    cvtest::DataFileFixture file(true);

    cv::FrmMain& m = cv::FrmMain::instance();
    m.setGeometry(20, 40, 1200, 780);
    m.show();
    m.invest().InvestmentShow();
    if (what == QLatin1String("trans")) m.invest().selectTab(2);

    auto run = [&m, what] {
        cv::ListView* holdings = m.invest().paneList(cv::ListCode::Investments);
        if (holdings && holdings->count() > 0) holdings->setSelectedItem(holdings->item(1));
        if (what == QLatin1String("invest")) {
            cv::FrmInvest d(&m);
            d.setTag(cv::DialogMode::Edit);
            d.showModal();
        } else if (what == QLatin1String("investtrans")) {
            m.invest().selectTab(2);
            cv::ListView* trans = m.invest().paneList(cv::ListCode::InvestTrans);
            if (trans && trans->count() > 0) trans->setSelectedItem(trans->item(1));
            cv::FrmInvestTrans d(&m);
            d.setTag(cv::DialogMode::Edit);
            d.showModal();
        } else if (what == QLatin1String("history")) {
            cv::FrmHistory d(&m);
            if (holdings && holdings->count() > 0) d.mInvestmentID = holdings->item(1)->key().section('*', 0, 0).toInt();
            d.showModal();
        } else if (what == QLatin1String("stocks") || what == QLatin1String("currency")) {
            cv::FrmStock d(&m);
            d.setTag(what == QLatin1String("stocks") ? QStringLiteral("STOCKS") : QStringLiteral("CURRENCY"));
            d.showModal();
        } else {
            return;
        }
        QCoreApplication::quit();
    };
    QTimer::singleShot(500, &m, run);
    return cvtools::runMainWindowTool(app);
}
