// The main window on an empty or prepared settings store: what its load
// reads, its geometry and layout, its keys, and what its unload writes.
#include <QtTest>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QWheelEvent>
#include <QTimer>

#include "common/ModCorvanta.h"
#include "datafile/TransferFile.h"
#include "platform/ModRegAPI.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/Twips.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "shell/ShellSettings.h"
#include "support/ScriptedMessages.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterPane.h"
#include "reportframe/FilterStatusPanel.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/Settings.h"

#include "PaneSlots.h"
#include "RecordingPanes.h"
#include "SpyPaneLists.h"
#include "MainWindowParts.h"

using namespace cv;
using cvtest::setting;
using cvtest::putSetting;

namespace {

// Records which pane procedures ran; shows the panes as the real panes do,
// the accounts and register lists of its own.
struct SpyPanes : cvtest::RecordingRegisterPanes, cvtest::RecordingPayeePanes, cvtest::RecordingSchedulePanes,
                  cvtest::RecordingReferenceLists {
    FrmMain& m;
    QStringList calls;
    cvtest::SpyPaneLists lists;
    explicit SpyPanes(FrmMain& m) : m(m), lists(m) {}
    // Hides everything before showing one panel and its list, because refreshShown() goes by which
    // list is visible and would answer for the first of two. SizeControls() comes last, when the
    // panel it lays out is already shown.
    void show(QFrame* panel, QWidget* list, const char* name) {
        calls << QLatin1String(name);
        m.ReSetForm();
        lists.hide();
        panel->show();
        list->show();
        m.SizeControls(panel);
    }
    // Does not go through show(), because a third widget may belong to this pane: the reminder
    // list, which appears only when ReminderAdvance is not 0 and must be visible before
    // SizeControls() runs.
    void AccountShow() override {
        calls << QStringLiteral("AccountShow");
        m.ReSetForm();
        lists.hide();
        lists.fraAccounts->show();
        lists.lvAccounts->show();
        if (mod::ReminderAdvance != 0) cvtest::ui(m).lvReminder->show();
        m.SizeControls(lists.fraAccounts);
    }
    void TransactionShow() override { show(lists.fraTransactions, lists.lvBank, "TransactionShow"); }
    ListView* paneList(ListCode code) override { return lists.list(code); }
    void layoutListPanes(double W, double H) override { lists.layoutListPanes(W, H); }
    void hideListPanes() override { lists.hideListPanes(); }
    void PayeeShow() override { show(cvtest::ui(m).fraPayee, cvtest::ui(m).lvPayee, "PayeeShow"); }
    void CategoryShow() override { show(cvtest::ui(m).fraCategory, cvtest::ui(m).lvCategory, "CategoryShow"); }
    void ScheduleShow() override {
        calls << QStringLiteral("ScheduleShow");
        m.ReSetForm();
        lists.hide();
        cvtest::ui(m).fraReports->show();
        // The stand-in schedule list has no calendar beside it.
        cvtest::ui(m).lvSchedule->show();
        m.SizeControls(cvtest::ui(m).fraReports);
    }
    void LoadlvSchedule() override {}
    void LoadlvReminder() override {}
    void RefreshDateSelected() override {}
    void ReloadlvBankColH() override {}
    void ReloadlvPayeeColH() override { calls << QStringLiteral("ReloadlvPayeeColH"); }
    void ReloadlvCatColH() override { calls << QStringLiteral("ReloadlvCatColH"); }
    void ReloadlvScheduleColH() override { calls << QStringLiteral("ReloadlvScheduleColH"); }
    void FitVisibleColumns() override { calls << QStringLiteral("FitVisibleColumns"); }
    void LoadVisibleColumns() override {}
    void SaveVisibleColumns() override {
        calls << QStringLiteral("SaveVisibleColumns");
        if (log) *log << QStringLiteral("SaveVisibleColumns");
    }
    // The window owns the spy, so the calls list goes with it. A test that wants to know what the
    // unload did shares this second list and reads it afterwards; it stays null in the other
    // tests, hence the check in SaveVisibleColumns().
    std::shared_ptr<QStringList> log; // outlives the window
    void LoadAccountMenu() override {}
    void LoadMnuAccounts(int) override {}
    // Refresh as the real families answer it, for each list of the spy.
    bool refreshShown() override {
        // The first visible list in this order decides. Accounts and register are only shown
        // again, while the other three also reload their columns: with the categories visible, the
        // record gets CategoryShow and then ReloadlvCatColH.
        if (FrmMain::ListShown(lists.lvAccounts)) {
            AccountShow();
        } else if (FrmMain::ListShown(lists.lvBank)) {
            TransactionShow();
        } else if (FrmMain::ListShown(cvtest::ui(m).lvCategory)) {
            CategoryShow();
            ReloadlvCatColH();
        } else if (FrmMain::ListShown(cvtest::ui(m).lvPayee)) {
            PayeeShow();
            ReloadlvPayeeColH();
        } else if (FrmMain::ListShown(cvtest::ui(m).lvSchedule)) {
            ScheduleShow();
            ReloadlvScheduleColH();
        } else {
            // Tells the caller that none of these lists is on show, as on the report page, so
            // nothing was refreshed here.
            return false;
        }
        return true;
    }
};

// Writes to a list it does not own. The keys test hands it the one inside SpyPanes, so pane calls
// and edit commands land in one record in the order they happen, and the spy panes must live as
// long as this object is used.
struct SpyEdit : IEditCommands {
    QStringList* calls;
    explicit SpyEdit(QStringList* c) : calls(c) {}
    void SelectAll() override { *calls << QStringLiteral("SelectAll"); }
    void CopySelected() override { *calls << QStringLiteral("CopySelected"); }
    void PasteSelected() override { *calls << QStringLiteral("PasteSelected"); }
    void DeleteSelected() override {}
    void InsertSelected() override {}
    void EditSelected() override {}
};

// Turns twips into pixels at 15 twips a pixel, rounded to the nearest: 10500 gives 700, and 100
// gives 7 (6.67 rounded).
int px(double twips) { return qRound(twips / 15.0); }

// Only for a window that still has its real register pane; the search result is used without a
// check.
RegisterPane& registerPane(FrmMain& m) { return *m.findChild<RegisterPane*>(); }

} // namespace

// The window is a single instance that reads the settings while it loads. A test therefore stores
// its settings first, then calls load(), and cleanup() takes the window down so that the next test
// gets a new one.
class TestMainWindow : public QObject {
    Q_OBJECT
    // A data file without sample rows: the real panes load from it.
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    // Counts how often the program was told to end: 1 after a plain unload, 0 after one that
    // stands for a restart.
    int ends = 0;

    // The first call makes the window and runs its whole load, so settings stored after it come
    // too late for that window. Later calls in the same test would return the same object.
    FrmMain& load() {
        FrmMain& m = FrmMain::instance();
        return m;
    }

private slots:
    void init() {
        fx = std::make_unique<cvtest::DataFileFixture>(false);
        script = std::make_unique<cvtest::ScriptedMessages>();
        // The locale settles how stored dates are read, month first, so 1/2/2026 is 2 January. The
        // fixed clock settles the default date range, which is counted back from today.
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        setFixedNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        ends = 0;
        shell::setProgramEndHandler([this] { ++ends; });
        // These variables belong to the process and would carry over from the test before. With no
        // current account, the window opens on the accounts pane.
        mod::CurrentAccountID = 0;
        mod::RestartingApplication = false;
    }
    void cleanup() {
        // The window goes first, while the end handler, the fixed clock, the scripted messages and
        // the data file are still in place, because its unload writes settings and can call on
        // them.
        cvtest::tearDownMainWindow();
        shell::setProgramEndHandler(nullptr);
        setFixedNow(QDateTime());
        clearTestLocale();
        script.reset();
        fx.reset();
    }

    void emptyStoreOpensWithDefaults() {
        FrmMain& m = load();
        // The first start makes room for the whole ribbon and the register's
        // columns; a screen too small for that gets the window maximised.
        const QSize want = m.firstStartSize();
        QVERIFY(want.width() >= 1200 && want.height() >= 800);
        QVERIFY(want.width() > cvtest::ui(m).QorRibbon1->pixelRect(RibbonEl::ButMouse, 10).right());
        const QRect avail = m.screen()->availableGeometry();
        // Whether the wanted size fits depends on the screen the test runs on, so the test works
        // out the answer and accepts either outcome. The room for the frame is taken off the
        // height only.
        const bool fits = want.width() <= avail.width() && want.height() <= avail.height() - FrmMain::FirstStartFrameRoom;
        QCOMPARE(bool(m.windowState() & Qt::WindowMaximized), !fits);
        if (fits) QCOMPARE(m.size(), want);
        // The default range is the 30 days up to today. Counted back from 15 March 2026, 15 days
        // lead to 28 February and 15 more to 13 February. The report page's two date boxes start
        // with the same range.
        QCOMPARE(registerPane(m).DTPickStart->date(), QDate(2026, 2, 13));
        QCOMPARE(registerPane(m).DTPickEnd->date(), QDate(2026, 3, 15));
        QCOMPARE(cvtest::ui(m).DTPickSRep->date(), QDate(2026, 2, 13));
        QCOMPARE(cvtest::ui(m).DTPickERep->date(), QDate(2026, 3, 15));
        QCOMPARE(m.ViewFilterCode(), 0);
        QVERIFY(m.menuItem("mnuViewUnCleared")->isChecked());
        QVERIFY(!registerPane(m).chkUnset->isChecked());
        QVERIFY(!m.registerDateFilter());
        QVERIFY(!m.reports().reportFilters().FilterDate);
        QVERIFY(!cvtest::ui(m).cmdNoFilter->isEnabled());
        QCOMPARE(cvtest::ui(m).lblTextFilter->text(), QStringLiteral("No"));
        // Each filter's status stands beside the filter's name.
        QVERIFY(FilterStatusCaption(cvtest::ui(m).lblTextFilter));
        QCOMPARE(FilterStatusCaption(cvtest::ui(m).lblTextFilter)->text(), QStringLiteral("Text Filter:"));
        QCOMPARE(FilterStatusCaption(cvtest::ui(m).lblAccountFilter)->text(), QStringLiteral("Account Filter:"));
        // One name can stand for items in several menus, so each of them is checked. The test for
        // an empty list matters: without it, a name that matches nothing would skip the inner loop
        // and pass.
        for (const char* paste : {"mnuEditPaste", "mnuTransPaste", "mnuSchPaste", "mnuInvestTransPaste"}) {
            const QList<QAction*> items = m.menuItemsNamed(paste);
            QVERIFY2(!items.isEmpty(), paste);
            for (QAction* a : items) QVERIFY2(!a->isEnabled(), paste);
        }
        // The accounts pane comes first when no account is current.
        auto* accounts = m.findChild<AccountsPane*>();
        QVERIFY(accounts);
        QVERIFY(!accounts->isHidden());
        QVERIFY(!accounts->fraAccounts->isHidden());
        QVERIFY(!registerPane(m).chkAStartAccount->isChecked());
        // The application title, " - " and the data file's folder and name.
        QCOMPARE(m.windowTitle(), QStringLiteral("Corvanta Personal Finance - ") + fx->path());
    }

    // An empty value means that the setting is not stored at all. The expected number is a long
    // long, so that one column holds flags, counts and colours, the negative ones included.
    void optionVariables_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<long long>("expected");
        // Empty store: the defaults.
        QTest::newRow("ShowDesc default") << "ShowDesc" << "" << "ShowDescColumn" << 1LL;
        QTest::newRow("ShowRef default") << "ShowRef" << "" << "ShowRefColumn" << 1LL;
        QTest::newRow("ShowStatus default") << "ShowStatus" << "" << "ShowStatusColumn" << 1LL;
        QTest::newRow("Grid default") << "Grid" << "" << "ShowGridLines" << 1LL;
        QTest::newRow("Ledger default") << "Ledger" << "" << "UseLedgerColours" << 0LL;
        QTest::newRow("SkipBackup default") << "SkipBackup" << "" << "SkipAutoBackup" << 0LL;
        QTest::newRow("BFreq default") << "BFreq" << "" << "AutoBackupFrequency" << 1LL;
        QTest::newRow("NoReminders default") << "NoReminders" << "" << "ReminderAdvance" << 0LL;
        QTest::newRow("NoShedule default") << "NoShedule" << "" << "ScheduleMonthsAhead" << 1LL;
        QTest::newRow("NoDecimal default") << "NoDecimal" << "" << "InvestmentDecimals" << 4LL;
        QTest::newRow("Payment default") << "Payment" << "" << "DefaultTransactionStatus" << 2LL;
        QTest::newRow("Investment default") << "Investment" << "" << "IncludeInvestments" << 1LL;
        QTest::newRow("Calendar default") << "Calendar" << "" << "ShowCalendar" << 1LL;
        QTest::newRow("Closed default") << "Closed" << "" << "ShowClosedAccounts" << 1LL;
        QTest::newRow("UpdateSchedule default") << "UpdateSchedule" << "" << "UpdateScheduleDate" << 1LL;
        QTest::newRow("Overdue default") << "Overdue" << "" << "ShowOverdue" << 0LL;
        QTest::newRow("AccountNo default") << "AccountNo" << "" << "ShowAccountNo" << 1LL;
        QTest::newRow("AutoFill default") << "AutoFill" << "" << "UseAutoFill" << 0LL;
        QTest::newRow("LocalFS default") << "LocalFS" << "" << "UseFileStore" << 1LL;
        QTest::newRow("BackupFS default") << "BackupFS" << "" << "BackupFileStore" << 0LL;
        // This is the bit pattern 0x80000011 read as a signed 32-bit number: -2147483648 plus 17.
        // It has the same form as the system colour in the Alt1 row further down, so it is not a
        // red, green and blue value.
        QTest::newRow("FUcleared default") << "FUcleared" << "" << "UnclearedColour" << -2147483631LL;
        // Colours keep red in the lowest byte, as the row that calls 255 red shows, so 0xFF0000 is
        // blue.
        QTest::newRow("Fcleared default") << "Fcleared" << "" << "ClearedColour" << 0xFF0000LL;
        QTest::newRow("Alt1 default") << "Alt1" << "" << "BackgroundColour1" << 0xF9FEFFLL;
        QTest::newRow("Alt2 default") << "Alt2" << "" << "BackgroundColour2" << 0xF7F7F7LL;
        // Stored values.
        QTest::newRow("ShowDesc 0") << "ShowDesc" << "0" << "ShowDescColumn" << 0LL;
        // Being other than 0 is not enough to switch the column on: a stored 2 gives 0.
        QTest::newRow("ShowDesc 2 is off") << "ShowDesc" << "2" << "ShowDescColumn" << 0LL;
        QTest::newRow("Ledger 1") << "Ledger" << "1" << "UseLedgerColours" << 1LL;
        // A stored 0 gives the same 1 as an empty store, while 3 is kept as it is.
        QTest::newRow("BFreq 0 reads 1") << "BFreq" << "0" << "AutoBackupFrequency" << 1LL;
        QTest::newRow("BFreq 3") << "BFreq" << "3" << "AutoBackupFrequency" << 3LL;
        // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Rounding halves upwards
        // would give 3 for the first, so a change to qRound() would break this row.
        QTest::newRow("NoReminders 2.5 rounds to even") << "NoReminders" << "2.5" << "ReminderAdvance" << 2LL;
        QTest::newRow("NoReminders 3.5 rounds to even") << "NoReminders" << "3.5" << "ReminderAdvance" << 4LL;
        // Text without a number counts as 0, not as the default of 4. Text that begins with a
        // number gives that number, so "6 months" in the next row reads as 6.
        QTest::newRow("NoDecimal text") << "NoDecimal" << "abc" << "InvestmentDecimals" << 0LL;
        QTest::newRow("NoShedule leading number") << "NoShedule" << "6 months" << "ScheduleMonthsAhead" << 6LL;
        // For this colour a stored 0 counts as not set and brings the default back, whereas the
        // Payment row below keeps its 0.
        QTest::newRow("FUcleared 0 is default") << "FUcleared" << "0" << "UnclearedColour" << -2147483631LL;
        QTest::newRow("Fcleared red") << "Fcleared" << "255" << "ClearedColour" << 255LL;
        QTest::newRow("Alt1 system colour") << "Alt1" << "-2147483633" << "BackgroundColour1" << -2147483633LL;
        QTest::newRow("Payment 0") << "Payment" << "0" << "DefaultTransactionStatus" << 0LL;
        QTest::newRow("Calendar 0") << "Calendar" << "0" << "ShowCalendar" << 0LL;
    }
    void optionVariables() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, variable);
        QFETCH(long long, expected);
        // An empty value is left out of the store rather than written as empty text, so the load
        // meets a setting that is truly absent. The last check then expects the "<missing>" that
        // setting() returns for it.
        if (!value.isEmpty()) putSetting(name, value);
        load();
        const QHash<QString, long long> vars = {
            {"ShowDescColumn", mod::ShowDescColumn}, {"ShowRefColumn", mod::ShowRefColumn},
            {"ShowStatusColumn", mod::ShowStatusColumn}, {"ShowGridLines", mod::ShowGridLines},
            {"UseLedgerColours", mod::UseLedgerColours}, {"SkipAutoBackup", mod::SkipAutoBackup},
            {"AutoBackupFrequency", mod::AutoBackupFrequency}, {"ReminderAdvance", mod::ReminderAdvance},
            {"ScheduleMonthsAhead", mod::ScheduleMonthsAhead}, {"InvestmentDecimals", mod::InvestmentDecimals},
            {"DefaultTransactionStatus", mod::DefaultTransactionStatus},
            {"IncludeInvestments", mod::IncludeInvestments}, {"ShowCalendar", mod::ShowCalendar},
            {"ShowClosedAccounts", mod::ShowClosedAccounts}, {"UpdateScheduleDate", mod::UpdateScheduleDate},
            {"ShowOverdue", mod::ShowOverdue}, {"ShowAccountNo", mod::ShowAccountNo},
            {"UseAutoFill", mod::UseAutoFill}, {"UseFileStore", mod::UseFileStore},
            {"BackupFileStore", mod::BackupFileStore}, {"UnclearedColour", mod::UnclearedColour},
            {"ClearedColour", mod::ClearedColour}, {"BackgroundColour1", mod::BackgroundColour1},
            {"BackgroundColour2", mod::BackgroundColour2}};
        // QHash::value() returns 0 for a key it does not hold, so without this check a misspelt
        // variable name would pass in a row that expects 0.
        QVERIFY(vars.contains(variable));
        QCOMPARE(vars.value(variable), expected);
        // The load reads; it writes nothing back.
        QCOMPARE(setting(name), value.isEmpty() ? QStringLiteral("<missing>") : value);
    }

    void windowStateAndView_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("viewCode");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("View 1") << "View" << "1" << 1 << false;
        QTest::newRow("View 3") << "View" << "3" << 3 << false;
        QTest::newRow("View 5") << "View" << "5" << 5 << false;
        QTest::newRow("View 4") << "View" << "4" << 4 << false;
        QTest::newRow("View 6") << "View" << "6" << 6 << false;
        QTest::newRow("View 8") << "View" << "8" << 8 << false;
        // Codes 9 and 0 both leave the window without a view filter, so ViewFilterCode() is 0,
        // whereas the stored codes in the rows above come back unchanged.
        QTest::newRow("View 9 ticks all") << "View" << "9" << 0 << false;
        QTest::newRow("View 0 ticks all") << "View" << "0" << 0 << false;
        // What counts is that some text is stored, not its value, so "0" maximises as well. The
        // unload fits this: it stores empty text for a window that is not maximised.
        QTest::newRow("Maximised 0 still maximises") << "Maximised" << "0" << 0 << true;
        QTest::newRow("Maximised 1") << "Maximised" << "1" << 0 << true;
    }
    void windowStateAndView() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(int, viewCode);
        QFETCH(bool, maximised);
        // A stored size: the first start's own size is tested on its own.
        putSetting("Height", "7800");
        putSetting("Width", "9800");
        // Stored after the size, because the row's setting is the one under test.
        putSetting(name, value);
        FrmMain& m = load();
        QCOMPARE(m.ViewFilterCode(), viewCode);
        QCOMPARE(bool(m.windowState() & Qt::WindowMaximized), maximised);
    }

    void storedSizeDatesAndBoxes() {
        putSetting("Height", "6000");
        putSetting("Width", "10500");
        // The two dates are joined by a hash sign, start before end, in the test locale's
        // month-first form.
        putSetting("Dates", "1/2/2026#2/28/2026");
        putSetting("SetDate", "1");
        putSetting("SetReportDate", "1");
        putSetting("ColNo", "4");
        putSetting("ColSort", "7");
        FrmMain& m = load();
        // 10500 by 6000 twips, at 15 twips a pixel.
        QCOMPARE(m.size(), QSize(700, 400));
        QCOMPARE(registerPane(m).DTPickStart->date(), QDate(2026, 1, 2));
        QCOMPARE(registerPane(m).DTPickEnd->date(), QDate(2026, 2, 28));
        QCOMPARE(cvtest::ui(m).DTPickERep->date(), QDate(2026, 2, 28));
        QVERIFY(registerPane(m).chkUnset->isChecked());
        QVERIFY(m.registerDateFilter());
        QVERIFY(cvtest::ui(m).chkUnsetR->isChecked());
        QVERIFY(m.reports().reportFilters().FilterDate);
        QCOMPARE(m.listSort().siBCol, short(4));
        // The stored 7 reads as true. The unload writes a true order back as 1, so the number
        // itself is not kept.
        QVERIFY(m.listSort().sbBOrder);
    }

    // The window opens at the top of the screen's free area, centred across
    // it, with its stored size; a size stored on a larger screen is brought
    // inside this one, frame and status bar included. Where the window stood
    // when it closed is neither kept nor carried in the transfer file: the
    // next start opens at the top again.
    void storedSizeOpensAtTheTopOfTheScreen() {
        putSetting("Height", "15000"); // 1000 pixels
        putSetting("Width", "24000");  // 1600 pixels
        FrmMain& m = load();
        m.show();
        const QRect avail = m.screen()->availableGeometry();
        // The test proves something only on a screen smaller than the stored size; on a larger one
        // it fails here rather than pass without having tried the shrinking.
        QVERIFY(avail.width() < 1600 && avail.height() < 1000);
        // In Qt, pos() is the corner of the frame while size() leaves the frame out, so the
        // frame's margins are added to get the whole outer rectangle.
        const QRect outer(m.pos(), m.size().grownBy(windowFrame(&m)));
        QVERIFY2(avail.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(outer.x()).arg(outer.y())
                                                       .arg(outer.width()).arg(outer.height())));
        QCOMPARE(outer.top(), avail.top());
        const QWidget* bar = cvtest::ui(m).sbStatusBar;
        QVERIFY(bar && bar->isVisible());
        QVERIFY(avail.contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
        cvtest::tearDownMainWindow();

        // Centred means that the free space left and right differs by at most 16 pixels, so the
        // window may stand up to 8 pixels off the middle. Both right edges are QRect's inclusive
        // ones, so the missing pixel cancels out.
        const auto atTopCentred = [&avail](const FrmMain& w) {
            const QRect frame(w.pos(), w.size().grownBy(windowFrame(&w)));
            const int leftGap = frame.left() - avail.left(), rightGap = avail.right() - frame.right();
            return frame.top() == avail.top() && qAbs(leftGap - rightGap) <= 16;
        };
        putSetting("Height", "6000");
        putSetting("Width", "7500");
        FrmMain& again = load();
        again.show();
        QCOMPARE(again.size(), QSize(500, 400));
        QVERIFY(atTopCentred(again));
        // Moves the window away from where it opened, so that there is a different place which the
        // closing could store by mistake. The move may arrive late, hence the wait.
        again.move(120, 60);
        QTRY_COMPARE(again.pos(), QPoint(120, 60));
        cvtest::tearDownMainWindow();
        QCOMPARE(setting("Left"), QStringLiteral("<missing>"));
        QCOMPARE(setting("Top"), QStringLiteral("<missing>"));
        QFile transfer(mod::TransferFileName);
        QVERIFY2(transfer.open(QIODevice::ReadOnly), qPrintable(mod::TransferFileName));
        const QString carried = QString::fromLatin1(transfer.readAll());
        // The line break in front ties the match to the start of a line, so a longer name that
        // ends in Width does not count. Finding the width also shows that the settings were
        // carried at all, without which the absence of Left and Top would prove nothing.
        QVERIFY(carried.contains(QStringLiteral("\nWidth=7500\n")));
        QVERIFY(!carried.contains(QStringLiteral("\nLeft=")) && !carried.contains(QStringLiteral("\nTop=")));

        FrmMain& third = load();
        third.show();
        QCOMPARE(third.size(), QSize(500, 400));
        // The window before this one closed at 120,60, yet the new one stands at the top and in
        // the middle again.
        QVERIFY(atTopCentred(third));
    }

    // A stored size that no window could have had opens the window as the
    // first start does, whether it stands in the settings or comes from
    // the transfer file's [SETTINGS], which a start copies over them. A
    // size a window could have had opens at that size, at the top of the
    // screen, wherever a place stored beside it says.
    void unusableStoredSizeOpensTheDefault_data() {
        QTest::addColumn<bool>("transferFile");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QSize>("opened");  // empty: the first start's size
        // The values are twips: 15 is one pixel, 3900 lies just under the window's least height of
        // 4000, and 7500 by 6000 is 500 by 400 pixels. The number -2147483649 is one below the
        // smallest 32-bit integer.
        const struct {
            const char* name;
            const char* height;
            const char* width;
            QSize opened;
        } rows[] = {{"overflowing height, width below the 32-bit range", "99999999999999999999999", "-2147483649", {}},
                    {"negative height", "-6000", "10500", {}},
                    {"a pixel", "15", "15", {}},
                    {"lower than the unload keeps", "3900", "10500", {}},
                    {"larger than any screen", "9999999", "9999999", {}},
                    {"not numbers", "tall", "wide", {}},
                    {"a usable size, a place off the screen", "6000", "7500", QSize(500, 400)}};
        // Each row runs twice, once by way of the settings and once by way of the transfer file,
        // which makes 14 cases from the 7 rows.
        for (const bool transfer : {false, true})
            for (const auto& r : rows)
                QTest::addRow("%s, %s", transfer ? "transfer file" : "settings", r.name)
                    << transfer << QString::fromLatin1(r.height) << QString::fromLatin1(r.width) << r.opened;
    }
    void unusableStoredSizeOpensTheDefault() {
        QFETCH(bool, transferFile);
        QFETCH(QString, height);
        QFETCH(QString, width);
        QFETCH(QSize, opened);
        // A place far off the screen goes with each row, so a window that followed it would fail
        // the position checks.
        const QStringList values = {"Height=" + height, "Width=" + width, "Left=-99999", "Top=99999"};
        if (transferFile) {
            // Sets the name that the next line opens and ReadTransferFile() reads back, so it has
            // to come first.
            SetTransferFileName();
            QFile file(mod::TransferFileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The settings lie between their own heading and the next one, [REPORTS], after a
            // first line that belongs to neither section.
            file.write(("password\r\n[SETTINGS]\r\n" + values.join("\r\n") + "\r\n[REPORTS]\r\n").toLatin1());
            file.close();
            ReadTransferFile();
            // The text arrives unchanged even when no window could use it. An unusable size is
            // therefore turned down when the window loads, not when the file is read.
            QCOMPARE(setting("Height"), height);
        } else {
            // The first call to section() takes the name before the equals sign, the second
            // everything after it.
            for (const QString& v : values) putSetting(v.section('=', 0, 0), v.section('=', 1));
        }
        FrmMain& m = load();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        const QRect avail = m.screen()->availableGeometry();
        // A default QSize is -1 by -1 and so counts as empty; it marks the rows that must open as
        // a first start does, maximised where the screen is too small.
        if (opened.isEmpty()) {
            const QSize want = m.firstStartSize();
            const bool fits = want.width() <= avail.width() && want.height() <= avail.height() - FrmMain::FirstStartFrameRoom;
            QCOMPARE(bool(m.windowState() & Qt::WindowMaximized), !fits);
            if (fits) QCOMPARE(m.size(), want);
        } else {
            QVERIFY(!(m.windowState() & Qt::WindowMaximized));
            QCOMPARE(m.size(), opened);
            const QRect outer(m.pos(), m.size().grownBy(windowFrame(&m)));
            QVERIFY(avail.contains(outer));
            QCOMPARE(outer.top(), avail.top());
        }
    }

    // The window is never smaller than its left panel across and 4000
    // twips high; there the report page's six filter labels stand one
    // under another, each whole beside its caption, and each can be
    // scrolled into view whole.
    void filterLabelsReadableAtTheSmallestSize() {
        FrmMain& m = load();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.reports().ReportsShow();
        m.resize(1, 1);
        // Across, that is the left panel's 2895 twips plus 60, together 2955 twips or 197 pixels.
        // The resize to 1 by 1 above asks for less than that, so the window stops at this minimum.
        QCOMPARE(m.minimumSize(), QSize(twipsToPixels(2895 + 60), twipsToPixels(4000)));
        QTRY_COMPARE(m.size(), m.minimumSize());
        QCoreApplication::processEvents();
        const cvtest::MainWindowParts c = cvtest::ui(m);
        QFrame* panel = c.fraReports;
        QVERIFY(panel && panel->isVisible());
        QList<QWidget*> texts;
        // Lists each caption just before its label, twelve widgets in all. The loop below compares
        // each one with those after it, so each of the 66 pairs is checked once.
        for (QLabel* l : {c.lblAccountFilter, c.lblCategoryFilter, c.lblPayeeFilter, c.lblInvestmentFilter,
                          c.lblKeywordFilter, c.lblTextFilter})
            texts << FilterStatusCaption(l) << l;
        // The widgets may sit in different parents, where their own positions cannot be compared,
        // so their rectangles are all carried into the panel's coordinates.
        const auto inPanel = [panel](const QWidget* w) { return QRect(w->mapTo(panel, QPoint(0, 0)), w->size()); };
        for (int i = 0; i < texts.size(); ++i) {
            QWidget* w = texts.at(i);
            const QString name = w->objectName();
            QVERIFY2(w->isVisible(), qPrintable(name));
            // Whole: as high as its text needs, and as wide.
            QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(name));
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(name));
            for (int j = i + 1; j < texts.size(); ++j)
                QVERIFY2(!inPanel(w).intersects(inPanel(texts.at(j))),
                         qPrintable(name + " over " + texts.at(j)->objectName()));
            // Brought into view, the whole of it shows inside the panel.
            QScrollArea* scroll = nullptr;
            // Climbs from the widget towards the panel and stops at the first scroll area on the
            // way. A widget with none must be wholly visible without scrolling.
            for (QWidget* p = w->parentWidget(); p && p != panel && !scroll; p = p->parentWidget())
                scroll = qobject_cast<QScrollArea*>(p);
            if (scroll) scroll->ensureWidgetVisible(w, 0, 0);
            QCoreApplication::processEvents();
            // The first check keeps the widget within the panel's edges. The second also fails
            // when a scroll area clips it or another widget covers part of it, which the
            // rectangles alone would not show.
            QVERIFY2(panel->rect().contains(inPanel(w)), qPrintable(name));
            QVERIFY2(w->visibleRegion() == QRegion(w->rect()), qPrintable(name));
        }

        // The wheel over a date box that has not the focus leaves the date
        // (the panel's scroll area rolls instead).
        QScrollArea* scroll = panel->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QDateEdit* end = c.DTPickERep;
        scroll->ensureWidgetVisible(end, 0, 0);
        QCoreApplication::processEvents();
        const QDate date = end->date();
        const QPoint at = end->rect().center();
        // One notch downwards, which a plain QDateEdit takes as a step of its date. It is sent
        // straight to the box, so the result is there when sendEvent() returns.
        QWheelEvent wheel(at, end->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(end, &wheel);
        QCOMPARE(end->date(), date);
    }

    void datesWithoutHashUseTheDefaultRange() {
        // The one date is valid, but without the hash sign the whole value is passed over: the
        // start is the default 13 February, not 2 January.
        putSetting("Dates", "1/2/2026");
        FrmMain& m = load();
        QCOMPARE(registerPane(m).DTPickStart->date(), QDate(2026, 2, 13));
        QCOMPARE(registerPane(m).DTPickEnd->date(), QDate(2026, 3, 15));
    }

    void unloadStoresWindowSortAndDates() {
        FrmMain& m = load();
        auto spy = std::make_unique<SpyPanes>(m);
        auto log = std::make_shared<QStringList>();
        // The test keeps its own share of this list, since the spy goes with the window and its
        // own record cannot be relied on after the unload.
        spy->log = log;
        cvtest::installPanes(m, std::move(spy));
        m.resize(700, 500);
        m.listSort().siBCol = 3;
        m.listSort().sbBOrder = true;
        m.registers().setRegisterPeriod({QDate(2026, 1, 5), QDate(2026, 2, 6), false});
        // With this false the unload is a real end of the program, which is why the end handler
        // must have run once by the last check.
        mod::RestartingApplication = false;
        mod::SkipAutoBackup = true;
        FrmMain::unloadInstance();
        QCOMPARE(setting("Maximised"), QString());
        QCOMPARE(setting("ColNo"), QStringLiteral("3"));
        QCOMPARE(setting("ColSort"), QStringLiteral("1"));
        // Written in the form that storedSizeDatesAndBoxes() reads back: start, hash sign, end,
        // month first and without leading zeros.
        QCOMPARE(setting("Dates"), QStringLiteral("1/5/2026#2/6/2026"));
        // The window's 700 by 500 pixels in twips: 500 times 15 is 7500 and 700 times 15 is 10500.
        QCOMPARE(setting("Height"), QStringLiteral("7500"));
        QCOMPARE(setting("Width"), QStringLiteral("10500"));
        QVERIFY(log->contains("SaveVisibleColumns"));
        QCOMPARE(ends, 1);
    }

    void narrowWindowKeepsItsSize() {
        putSetting("Height", "6000");
        putSetting("Width", "9000");
        FrmMain& m = load();
        // Just above the least width of 197 pixels, so the resize takes effect, yet too narrow to
        // be stored. The height of 500 pixels would do on its own, but it is not stored either:
        // the old pair stays together.
        m.resize(200, 500); // 3000 twips wide
        m.listSort().siBCol = 2;
        cvtest::unloadMainWindow();
        QCOMPARE(setting("Width"), QStringLiteral("9000"));
        QCOMPARE(setting("Height"), QStringLiteral("6000"));
        // Only the size is held back; the sort column is stored all the same.
        QCOMPARE(setting("ColNo"), QStringLiteral("2"));
        QCOMPARE(ends, 0); // a restart does not end the program
    }

    void minimisedWindowStoresNothing() {
        putSetting("ColNo", "5");
        putSetting("Maximised", "1");
        FrmMain& m = load();
        m.show();
        m.setWindowState(Qt::WindowMinimized);
        // Differs from the stored 5, so an unload that did write would show. A minimised window
        // leaves even the sort column and the dates unwritten, unlike a narrow one, which gives up
        // only its size.
        m.listSort().siBCol = 1;
        cvtest::unloadMainWindow();
        QCOMPARE(setting("ColNo"), QStringLiteral("5"));
        QCOMPARE(setting("Maximised"), QStringLiteral("1"));
        QCOMPARE(setting("Dates"), QStringLiteral("<missing>"));
    }

    void layoutOfTheAccountsPane_data() {
        QTest::addColumn<int>("reminders");
        QTest::newRow("reminders off") << 0;
        QTest::newRow("reminders on") << 2;
    }
    void layoutOfTheAccountsPane() {
        QFETCH(int, reminders);
        // The load turns this setting into ReminderAdvance, and the spy's AccountShow() shows the
        // reminder list only when that is not 0.
        putSetting("NoReminders", QString::number(reminders));
        FrmMain& m = load();
        // A pane's own left panel beside the frame, whether reminders are on or not.
        auto spy = std::make_unique<SpyPanes>(m);
        // Taken before the spy is moved into the window, which owns it from then on; the pointer
        // is good only while the window lives.
        SpyPanes* panes = spy.get();
        cvtest::installPanes(m, std::move(spy));
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        m.registers().AccountShow();
        QFrame* panel = panes->lists.fraAccounts;
        QCOMPARE(cvtest::ui(m).fraMain->x(), panel->width());
        QCOMPARE(cvtest::ui(m).fraMain->y(), cvtest::ui(m).QorRibbon1->height());
        QCOMPARE(panel->y(), cvtest::ui(m).fraMain->y());
        QCOMPARE(panel->height(), cvtest::ui(m).fraMain->height());
        // The frame gets what the panel leaves of the window's width, less 60 twips, which are 4
        // pixels. The sum is done in twips and rounded once at the end.
        QCOMPARE(cvtest::ui(m).fraMain->width(), px(m.width() * 15.0 - (panel->width() * 15.0 + 60)));
        // The reminders stand in the accounts pane, which lays them out itself.
    }

    // A close request while the window loads (the update program's) ends
    // the program inside Load: the caller gets a live object, told by
    // exists() that the window is gone, and no second window is made.
    void programEndedWhileLoading() {
        QPointer<FrmMain> unloaded;
        // The timer can fire only when the load below lets events in, so this call to instance()
        // comes in the middle of the other one. It must return the window that is being loaded,
        // not start a second.
        QTimer::singleShot(0, [&unloaded] {
            unloaded = &FrmMain::instance();
            FrmMain::unloadInstance();
        });
        FrmMain& m = FrmMain::instance();
        // Asked before the event loop runs again. The window already counts as gone here, although
        // the object behind m is still alive.
        QVERIFY(!FrmMain::exists());
        QCOMPARE(&m, unloaded.data());
        QVERIFY(ends >= 1);
        // From here on m must not be used, because the object has been deleted.
        QTRY_VERIFY(unloaded.isNull()); // it goes with the event loop
        // Asks again after the deletion, to show that nothing has made a new window in the
        // meantime.
        QVERIFY(!FrmMain::exists());
    }

    // The frame of the lists never lies over the ribbon, also while a pane
    // that lays itself out (the accounts pane at start, the investments
    // pane) covers the pane area and after the window changes size.
    void listFrameStaysBelowTheRibbon() {
        FrmMain& m = load();
        m.resize(1000, 700);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QFrame* frame = cvtest::ui(m).fraMain;
        QWidget* ribbon = cvtest::ui(m).QorRibbon1;
        // QRect::bottom() is the last row inside the rectangle, so one more is the first row
        // beneath the ribbon. The test for an overlap comes on top of that.
        auto below = [&] { return frame->y() >= ribbon->geometry().bottom() + 1 && !frame->geometry().intersects(ribbon->geometry()); };
        QVERIFY(below());
        m.invest().InvestmentShow();
        QVERIFY(below());
        m.resize(1100, 760);
        // The width is part of the condition because the resize may arrive late; without it, the
        // wait could end on the old layout.
        QTRY_VERIFY(m.width() == 1100 && below());
    }

    // An unload that arrives while a pane lets the window paint in the middle
    // of its load (a close request, a timer): the load finishes on a window
    // that is still there, and the window goes once the handler has returned.
    void unloadWhileAPaneLoadsWaitsForTheLoad() {
        FrmMain& m = load();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        // A guarded pointer turns null when the window is deleted, which a plain reference could
        // not tell.
        QPointer<FrmMain> window(&m);
        bool loaded = false, thereAfterLoad = false;
        // Run from an event handler, as a menu or ribbon click runs it.
        QTimer::singleShot(0, &m, [&] {
            // The unload is queued from inside the handler, so it can run only when ReportsShow()
            // lets events in, or after the handler has returned.
            QTimer::singleShot(0, [] { cvtest::unloadMainWindow(); });
            m.reports().ReportsShow();
            loaded = true;
            // Read inside the handler, straight after the load: deleting the window in the middle
            // of it would have made the pointer null by now.
            thereAfterLoad = !window.isNull();
        });
        // The handler writes to variables of this function, so the function has to wait here until
        // the handler has finished.
        QTRY_VERIFY(loaded);
        QVERIFY(thereAfterLoad);
        QVERIFY(!FrmMain::exists());
        QTRY_VERIFY(window.isNull());
    }

    void calendarBarHidesAndShowsTheCalendar() {
        FrmMain& m = load();
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        // The schedule pane's panel, laid out as the pane shows it.
        m.ReSetForm();
        cvtest::ui(m).fraReports->show();
        cvtest::ui(m).lvSchedule->show();
        cvtest::ui(m).pSplit->show();
        cvtest::ui(m).ucSchedule->setVisible(mod::ShowCalendar);
        m.SizeControls(cvtest::ui(m).fraReports);
        QVERIFY(!cvtest::ui(m).ucSchedule->isHidden());
        const double W = cvtest::ui(m).fraMain->width() * 15.0;
        const double bar = cvtest::ui(m).pSplit->width() * 15.0;
        // With the calendar shown, the list gets the frame's width less the calendar, 240 twips
        // and the bar.
        QCOMPARE(cvtest::ui(m).lvSchedule->width(), px(W - (cvtest::ui(m).ucSchedule->width() * 15.0 + 240) - bar));
        QTest::mouseClick(cvtest::ui(m).pSplit, Qt::LeftButton);
        QVERIFY(cvtest::ui(m).ucSchedule->isHidden());
        QVERIFY(!mod::ShowCalendar);
        // The click stores the choice at once; it does not wait for the window's unload.
        QCOMPARE(setting("Calendar"), QStringLiteral("0"));
        // With the calendar hidden, its width and the 240 twips are replaced by a fixed 220, so
        // the list takes over nearly all of the calendar's room.
        QCOMPARE(cvtest::ui(m).lvSchedule->width(), px(W - 220 - bar));
        // The bar stands 30 twips, or 2 pixels, to the right of the list's edge and so moves along
        // as the list grows.
        QCOMPARE(cvtest::ui(m).pSplit->x(), px(cvtest::ui(m).lvSchedule->width() * 15.0 + 30));
        QTest::mouseClick(cvtest::ui(m).pSplit, Qt::LeftButton);
        QVERIFY(!cvtest::ui(m).ucSchedule->isHidden());
        QCOMPARE(setting("Calendar"), QStringLiteral("1"));
    }

    void reSetFormHidesTheLeftPanels() {
        FrmMain& m = load();
        m.ReSetForm();
        for (QWidget* w : m.leftPanels()) QVERIFY(w->isHidden());
        QVERIFY(cvtest::ui(m).lvReminder->isHidden());
    }

    // An empty call means that the key must leave no record. Shift makes no difference to F5, but
    // it does to the letters: Ctrl+Shift+C does not copy.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("call");
        QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << "AccountShow";
        QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "AccountShow";
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << "SelectAll";
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "CopySelected";
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "PasteSelected";
        QTest::newRow("Ctrl+Shift+C") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier) << "";
        QTest::newRow("plain C") << int(Qt::Key_C) << int(Qt::NoModifier) << "";
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, call);
        FrmMain& m = load();
        auto spy = std::make_unique<SpyPanes>(m);
        SpyPanes* panes = spy.get();
        cvtest::installPanes(m, std::move(spy));
        // Both spies write to the same list, so a key that set off a pane call as well as an edit
        // command would show as two entries.
        m.setEditCommands(std::make_unique<SpyEdit>(&panes->calls));
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        // Makes the accounts list the visible one, so that F5 has something to refresh and the
        // list can take the focus. Its own entry is then cleared from the record.
        panes->AccountShow();
        panes->calls.clear();
        m.accountsList()->setFocus();
        // The key goes to the list, not to the window, so the test also covers the way from the
        // focused list to the window's key handling.
        QTest::keyClick(m.accountsList(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(panes->calls, call.isEmpty() ? QStringList() : QStringList{call});
    }

    void refreshSelectedFollowsTheVisibleList() {
        FrmMain& m = load();
        auto spy = std::make_unique<SpyPanes>(m);
        SpyPanes* panes = spy.get();
        cvtest::installPanes(m, std::move(spy));
        panes->CategoryShow();
        panes->calls.clear();
        m.RefreshSelected();
        // Both entries come from the spy's refreshShown(), which shows the visible pane again and
        // then reloads its columns.
        QCOMPARE(panes->calls, (QStringList{"CategoryShow", "ReloadlvCatColH"}));
        // The report page (its lists as the page shows them): nothing is refreshed.
        m.ReSetForm();
        cvtest::ui(m).fraReports->show();
        cvtest::ui(m).tbReport->show();
        cvtest::ui(m).lvReports->show();
        panes->calls.clear();
        m.RefreshSelected();
        // None of the lists that the spy looks for is visible here, so its refreshShown() returns
        // false and records nothing.
        QVERIFY(panes->calls.isEmpty());
    }

    void findNeedsTheRegister() {
        FrmMain& m = load();
        m.registers().AccountShow();
        const int before = script->count(); // the empty file's "no accounts" notes
        m.DoFindRecords();
        // Counted from the number before, because showing the accounts of an empty file can
        // already have put up notes.
        QCOMPARE(script->count(), before + 1);
        QCOMPARE(script->last().text, QStringLiteral("Please select the account transaction screen to find matching records"));
        QCOMPARE(script->last().title, QStringLiteral("Find Records"));
        QCOMPARE(script->last().style, 64);
    }

    void findSetsAndCancelResetsTheSearchText() {
        FrmMain& m = load();
        mod::CurrentAccountID = 7;
        m.registers().TransactionShow();
        // One scripted answer serves one question. The second search below finds none left, which
        // counts as Cancel and empties the search text.
        script->answerInput("rent");
        m.DoFindRecords();
        QCOMPARE(m.findText(), QStringLiteral("rent"));
        QCOMPARE(script->last().kind, QStringLiteral("input"));
        QCOMPARE(script->last().text, QStringLiteral("Please enter Search text, press Cancel to reset selection"));
        m.DoFindRecords(); // no scripted answer: Cancel
        QCOMPARE(m.findText(), QString());
        QVERIFY(!m.registerList()->isHidden());
        mod::CurrentAccountID = 0;
    }

    void statusBarPanelOne() {
        FrmMain& m = load();
        m.SetStatusBar("Accounts");
        QCOMPARE(cvtest::ui(m).sbStatusBar->panel(1)->text(), QStringLiteral("Accounts"));
        // The loaded window is itself the ledger host, so code that knows only the interface
        // reaches the same status bar. The cast gives both sides of the comparison the same
        // pointer type.
        QCOMPARE(ledgerHost(), static_cast<ILedgerHost*>(&m));
        QCOMPARE(ledgerHost()->statusBarText(), QStringLiteral("Accounts"));
    }

    void menuTreeHasItsNames() {
        FrmMain& m = load();
        QCOMPARE(m.menuItem("mnuFileOpen")->text(), QStringLiteral("&Open"));
        // In Qt menu texts a single ampersand marks the shortcut letter and a double one stands
        // for the character itself, so the user sees "Categories & Budget".
        QCOMPARE(m.menuItem("mnuCategory")->text(), QStringLiteral("&Categories && Budget"));
        QCOMPARE(m.menuItem("mnuHUpdates")->text(), QStringLiteral("Check for &Updates"));
        // The register's pop-up menu is the register pane's own.
        QVERIFY(!registerPane(m).mnuTransSch->isVisible());
        QVERIFY(registerPane(m).mnuTrans);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
