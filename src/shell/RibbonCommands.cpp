// The ribbon: filled once when the window loads; its button clicks open a
// pane, step through the navigation history, or open the web site or help.
#include "shell/FrmMain.h"

#include "common/ModCorvanta.h"

namespace cv {

namespace {
// A failing step is left and the next one runs. The panes report their own
// failures; what still comes out of a step (a skin picture that cannot be
// read, a pane that could not be laid out) must not stop the ribbon's
// other steps, and has nothing for the user to act on.
template <typename F> void step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

const struct {
    const char* caption;
    int picture;
} kButtons[] = {{" Back ", 2},       {" Forward ", 4},  {" Home ", 5},    {" Accounts ", 6},
                {" Payees ", 7},     {" Categories ", 8}, {" Schedule ", 9}, {" Investments ", 10},
                {" Reports ", 11},   {" Website ", 12}, {" Help ", 13}};
} // namespace

void FrmMain::wireRibbon() {
    connect(QorRibbon1, &ucRibbon::ButtonClick, this,
            [this](const QString& id, const QString&) { RibbonButtonClick(id); });
}

void FrmMain::LoadToolBar() {
    step([&] { QorRibbon1->setTheme(0); });
    step([&] {
        m_imgToolBar = ImageList::toolbarImages();
        QorRibbon1->setImageList(&m_imgToolBar);
    });
    step([&] { QorRibbon1->setButtonCenter(false); });
    step([&] { QorRibbon1->AddTab(QStringLiteral("1"), QString()); });
    step([&] { QorRibbon1->AddCat(QStringLiteral("1"), QStringLiteral("1"), QString(), false); });
    for (int i = 0; i < 11; ++i)
        step([&] {
            QorRibbon1->AddButton(QString::number(i), QStringLiteral("1"), QString::fromLatin1(kButtons[i].caption),
                                  kButtons[i].picture);
        });
    step([&] { QorRibbon1->Refresh(); });
}

void FrmMain::RibbonButtonClick(const QString& id) {
    FindText.clear();
    // The status text first, then the pane, then its re-sort; a failing
    // step leaves the rest to run.
    auto pane = [this](const QString& status, auto&& show, auto&& resort) {
        if (!status.isEmpty()) step([&] { SetStatusBar(status); });
        step(show);
        step(resort);
    };
    auto none = [] {};
    if (id == QLatin1String("0")) {
        if (m_navigation->BackEnabled()) step([&] { HistoryBack(); });
    } else if (id == QLatin1String("1")) {
        if (m_navigation->ForwardEnabled()) step([&] { HistoryForward(); });
    } else if (id == QLatin1String("2")) {
        if (mod::CurrentAccountID != 0)
            pane(QStringLiteral("Account Transactions"), [&] { m_registers->TransactionShow(); }, none);
        else
            pane(QStringLiteral("Accounts"), [&] { m_registers->AccountShow(); }, none);
    } else if (id == QLatin1String("3")) {
        pane(QStringLiteral("Accounts"), [&] { m_registers->AccountShow(); }, none);
    } else if (id == QLatin1String("4")) {
        pane(QStringLiteral("Payees"), [&] { m_payees->PayeeShow(); }, [&] { m_payees->ReloadlvPayeeColH(); });
    } else if (id == QLatin1String("5")) {
        pane(QStringLiteral("Categories"), [&] { m_payees->CategoryShow(); },
             [&] { m_payees->ReloadlvCatColH(); });
    } else if (id == QLatin1String("6")) {
        pane(QStringLiteral("Schedule"), [&] { m_schedule->ScheduleShow(); },
             [&] { m_schedule->ReloadlvScheduleColH(); });
    } else if (id == QLatin1String("7")) {
        pane(QStringLiteral("Investments"), [&] { m_invest->InvestmentShow(); }, none);
    } else if (id == QLatin1String("8")) {
        pane(QStringLiteral("Reports"), [&] { m_reports->ReportsShow(); }, none);
    } else if (id == QLatin1String("9")) {
        pane(QStringLiteral("Corvanta Website"), [&] { ShowSupport(); }, none);
    } else if (id == QLatin1String("10")) {
        pane(QStringLiteral("Help"), [&] { HelpShow(); }, none);
    }
}

} // namespace cv
