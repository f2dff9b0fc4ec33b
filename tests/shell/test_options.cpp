// The options dialog on an empty or prepared settings store: what it
// shows, what Accept stores (and in which order), what Close keeps, and
// the buttons that act at once (colours, Default, Browse, Reset Columns).
#include <QtTest>

#include <QColorDialog>
#include <QDir>
#include <QFile>

#include "common/ModCorvanta.h"
#include "platform/ModRegAPI.h"
#include "shell/FileCommands.h"
#include "platform/ui/ModalDialog.h"
#include "shell/FrmOptions.h"
#include "platform/SettingsStore.h"
#include "support/AnotherUser.h"
#include "support/LockHolder.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"
#include "support/Settings.h"

using namespace cv;
using cvtest::setting;
using cvtest::putSetting;

namespace {

// The one key that the name listing and the on-disk check read, so both look at the same set of
// values under HKEY_CURRENT_USER.
const QString kKey = settingsKey();
// The box that says the settings could not be saved.
const QString kUnsaved = QStringLiteral("The settings could not be saved");

// Lists the value names in the order the store enumerates them. Comparing the result with a full
// list therefore catches a missing name, an extra one and a changed order, which reading single
// settings cannot do. The value list counts from 1, hence the loop bounds.
QStringList storedNames() {
    RegValueList values;
    short count = 0;
    EnumerateRegValues(HKEY_CURRENT_USER, kKey, values, count);
    QStringList names;
    for (int i = 1; i <= count; ++i) names << values.name(i);
    return names;
}

// What Accept stores on an empty key, in the order it stores it.
const QList<QPair<QString, QString>> kDefaultWrites = {
    {"FUcleared", "-2147483631"}, {"Fcleared", "16711680"}, {"Alt1", "16383743"}, {"Alt2", "16250871"},
    {"ShowDesc", "1"}, {"ShowRef", "1"}, {"ShowStatus", "1"}, {"Grid", "1"}, {"Ledger", "0"},
    {"SkipBackup", "0"}, {"BFreq", "1"}, {"Backup", ""}, {"NoReminders", "0"}, {"NoShedule", "1"},
    {"NoDecimal", "4"}, {"Payment", "2"}, {"Investment", "1"}, {"Calendar", "1"}, {"Closed", "1"},
    {"UpdateSchedule", "1"}, {"Overdue", "0"}, {"AccountNo", "1"}, {"AutoFill", "0"}, {"LocalFS", "1"},
    {"BackupFS", "0"}, {"Association", "0"}};

// The value as a fresh run of the program reads it from the file.
QString storedOnDisk(const QString& name) {
    // A store built here starts without the values the running program holds in memory, so it
    // shows what really reached the file. A name that is not there leaves the "<missing>" text in
    // place.
    SettingsStore fresh;
    QString v = QStringLiteral("<missing>");
    fresh.query(Hive::CurrentUser, kKey, name, &v);
    return v;
}

} // namespace

// Each test, and each row of a test with a _data function, runs between its own init and cleanup,
// so it starts with no stored settings. The usual path is: store values, construct the dialog
// (which loads them), change controls, click a button, then compare the store, the mod variables
// and the recorded messages.
class TestOptions : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::TempEnv> env;
    // Records the message boxes the program raises, in order, and supplies the answer to the file
    // dialog, so no test waits for a user.
    std::unique_ptr<cvtest::ScriptedMessages> script;

private slots:
    // The environment comes first because the data folder is built from its root. The mod
    // variables are globals that outlive a test, so the folder and file name are set afresh each
    // time.
    void init() {
        env = std::make_unique<cvtest::TempEnv>();
        script = std::make_unique<cvtest::ScriptedMessages>();
        mod::DataFolder = env->root() + QStringLiteral("/data/Corvanta/");
        mod::DataFileName = QStringLiteral("Corvanta.dat");
        // The folder has to exist on disk, since Accept makes the FileStore folder inside it.
        QDir().mkpath(mod::DataFolder);
    }
    // Runs after a failed test too, where a QCOMPARE has returned early. The hook goes first
    // because the tests' lambdas hold references to local variables that no longer exist by now.
    void cleanup() {
        setModalHook({});
        script.reset();
        env.reset();
    }

    void emptyKeyShowsDefaults() {
        // A value that is not the default, so the later comparison proves that opening the dialog
        // sets the global colour and does not merely find it right.
        mod::UnclearedColour = 1;
        FrmOptions f;
        QCOMPARE(f.windowTitle(), appTitle() + QStringLiteral(" - Options"));
        // The object name goes into the failure text, as the line number alone would not tell
        // which box of the loop was wrong.
        for (QCheckBox* on : {f.chkDescription, f.chkRef, f.chkStatus, f.chkGrids, f.chkAccountNo, f.chkClosed,
                              f.chkInvestment, f.chkCalendar, f.chkUpdateScheduleDate, f.chkLocalstore})
            QVERIFY2(on->isChecked(), qPrintable(on->objectName()));
        for (QCheckBox* off : {f.chkLedger, f.chkOverDue, f.chkAutofil, f.chkBackupstore, f.chkSkipBackup,
                               f.chkAssociate})
            QVERIFY2(!off->isChecked(), qPrintable(off->objectName()));
        QCOMPARE(f.cmbBackup->currentText(), QStringLiteral("Every Time"));
        QVERIFY(f.cmbBackup->isEnabled());
        QCOMPARE(f.cmbReminders->currentText(), QStringLiteral("None"));
        QCOMPARE(f.cmbScheduled->currentText(), QStringLiteral("1 Month"));
        QCOMPARE(f.cmbInvestmentDecimal->currentText(), QStringLiteral("4"));
        QVERIFY(f.opPayment[2]->isChecked());
        QVERIFY(f.txtBackup->text().isEmpty());
        // The cast to a signed 32-bit number matters where long has 64 bits: 0x80000011 becomes
        // -2147483631, the number Accept stores as FUcleared, while a plain conversion would give
        // the positive 2147483665.
        QCOMPARE(mod::UnclearedColour, long(static_cast<qint32>(0x80000011u)));
        QCOMPARE(FrmOptions::ButtonColour(f.cmdUncleared), mod::UnclearedColour);
        QCOMPARE(FrmOptions::ButtonColour(f.cmdBackground2), 0xF7F7F7L);
        QCOMPARE(script->count(), 0); // loading shows no message
        // The combos hold their items with their codes, in order.
        QCOMPARE(f.cmbReminders->count(), 7);
        // For reminders the code equals the position and is not a number of months: code 6 stands
        // for 3 months.
        QCOMPARE(f.cmbReminders->itemText(6), QStringLiteral("3 Months"));
        QCOMPARE(f.cmbReminders->itemData(6).toInt(), 6);
        QCOMPARE(f.cmbScheduled->count(), 22);
        // Position and code agree up to 11 months and part after 1 year: the last item is at
        // position 21 but carries 120, its length in months. Code that needs the months must take
        // the item data, not the index.
        QCOMPARE(f.cmbScheduled->itemText(11), QStringLiteral("11 Months"));
        QCOMPARE(f.cmbScheduled->itemText(12), QStringLiteral("1 Year"));
        QCOMPARE(f.cmbScheduled->itemData(21).toInt(), 120);
        QCOMPARE(f.cmbScheduled->itemText(21), QStringLiteral("10 Years"));
        QCOMPARE(f.cmbInvestmentDecimal->itemText(0), QStringLiteral("2"));
        QCOMPARE(f.cmbInvestmentDecimal->count(), 8);
    }

    // On an empty key the dialog shows its defaults, and Accept stores all of them, not just those
    // a user touched. Later tests rely on this full set of names.
    void acceptOnEmptyKeyWritesTheSettingsInOrder() {
        FrmOptions f;
        f.cmdAccept->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QStringList names;
        // Checks each value and collects its name, so that the one table serves for the values
        // here and for the order below.
        for (const auto& [name, value] : kDefaultWrites) {
            QCOMPARE(setting(name), value);
            names << name;
        }
        // Equal lists mean that nothing beyond the table was stored and that the order is the
        // table's order.
        QCOMPARE(storedNames(), names);
        // Accept also hands the values to the running program: Payment 2, NoShedule 1, NoDecimal 4
        // and BFreq 1 arrive here as numbers.
        QCOMPARE(mod::DefaultTransactionStatus, 2);
        QCOMPARE(mod::ScheduleMonthsAhead, 1);
        QCOMPARE(mod::InvestmentDecimals, 4);
        QCOMPARE(mod::AutoBackupFrequency, 1);
        QVERIFY(mod::UseFileStore);
        // The attachment store is made beside the data file.
        QVERIFY(QFileInfo(mod::DataFolder + QStringLiteral("FileStore")).isDir());
    }

    // A stored value, the box or item the dialog shows for it, and the text
    // Accept writes back.
    void storedValueRoundTrip_data() {
        // The shown column packs two things as "control=expected": the object name of the control
        // and the text, state or colour it should have after loading.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("ShowDesc 0") << "ShowDesc" << "0" << "chkDescription=0" << "0";
        // A 2 does not count as ticked, and Accept then replaces it by 0, so the odd value does
        // not survive the round trip.
        QTest::newRow("ShowDesc 2 is off") << "ShowDesc" << "2" << "chkDescription=0" << "0";
        QTest::newRow("Grid 1") << "Grid" << "1" << "chkGrids=1" << "1";
        QTest::newRow("Ledger 1") << "Ledger" << "1" << "chkLedger=1" << "1";
        QTest::newRow("Overdue 1") << "Overdue" << "1" << "chkOverDue=1" << "1";
        QTest::newRow("AutoFill 1") << "AutoFill" << "1" << "chkAutofil=1" << "1";
        QTest::newRow("LocalFS 0") << "LocalFS" << "0" << "chkLocalstore=0" << "0";
        QTest::newRow("BackupFS 1") << "BackupFS" << "1" << "chkBackupstore=1" << "1";
        QTest::newRow("Closed 0") << "Closed" << "0" << "chkClosed=0" << "0";
        QTest::newRow("Calendar 0") << "Calendar" << "0" << "chkCalendar=0" << "0";
        QTest::newRow("Investment 0") << "Investment" << "0" << "chkInvestment=0" << "0";
        QTest::newRow("AccountNo 0") << "AccountNo" << "0" << "chkAccountNo=0" << "0";
        QTest::newRow("UpdateSchedule 0") << "UpdateSchedule" << "0" << "chkUpdateScheduleDate=0" << "0";
        QTest::newRow("Association 1") << "Association" << "1" << "chkAssociate=1" << "1";
        QTest::newRow("SkipBackup 1") << "SkipBackup" << "1" << "chkSkipBackup=1" << "1";
        QTest::newRow("BFreq 3") << "BFreq" << "3" << "cmbBackup=Once a Week" << "3";
        // No item is selected for 0, so the combo stays on its default, whose code is 1, and
        // Accept stores that 1 in place of the 0.
        QTest::newRow("BFreq 0 keeps every time") << "BFreq" << "0" << "cmbBackup=Every Time" << "1";
        QTest::newRow("NoReminders 6") << "NoReminders" << "6" << "cmbReminders=3 Months" << "6";
        QTest::newRow("NoShedule 24") << "NoShedule" << "24" << "cmbScheduled=2 Years" << "24";
        QTest::newRow("NoShedule 0") << "NoShedule" << "0" << "cmbScheduled=None" << "0";
        // A fraction is turned into a whole number before the item is looked up; the half in 2.5
        // does not go up to 3.
        QTest::newRow("NoShedule 2.5 rounds to 2") << "NoShedule" << "2.5" << "cmbScheduled=2 Months" << "2";
        // Codes above 12 are whole years, so 13 has no item. The combo keeps its default of one
        // month and Accept overwrites the 13 with 1.
        QTest::newRow("NoShedule 13 matches nothing") << "NoShedule" << "13" << "cmbScheduled=1 Month" << "1";
        QTest::newRow("NoDecimal 9") << "NoDecimal" << "9" << "cmbInvestmentDecimal=9" << "9";
        QTest::newRow("Payment 1") << "Payment" << "1" << "opPayment=1" << "1";
        QTest::newRow("Payment 0") << "Payment" << "0" << "opPayment=0" << "0";
        // An unknown number falls to option 0, whereas a missing value gives option 2, as the test
        // on the empty key shows.
        QTest::newRow("Payment 7 is uncleared") << "Payment" << "7" << "opPayment=0" << "0";
        QTest::newRow("Fcleared 255") << "Fcleared" << "255" << "cmdCleared=255" << "255";
        // A stored 0 is replaced by the default 16711680, which is 0xFF0000, already on loading;
        // black therefore cannot be kept for this colour through the store.
        QTest::newRow("Fcleared 0 is the default") << "Fcleared" << "0" << "cmdCleared=16711680" << "16711680";
        // The negative number is 0x8000000F as a signed 32-bit value. It must pass through
        // unchanged, not be turned into the red, green and blue it currently looks like.
        QTest::newRow("FUcleared system colour") << "FUcleared" << "-2147483633" << "cmdUncleared=-2147483633"
                                                 << "-2147483633";
        // Loading shows the text with its blanks, and trimming happens when Accept stores it, so
        // the shown and the written text differ in this row.
        QTest::newRow("Backup path trimmed") << "Backup" << "  /srv/b/Corvanta.dat " << "txtBackup=  /srv/b/Corvanta.dat "
                                             << "/srv/b/Corvanta.dat";
    }
    // The value is stored before the dialog is constructed, because the constructor does the
    // loading. The control is then found by object name, and its type decides how its state
    // becomes text for the comparison.
    void storedValueRoundTrip() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        putSetting(name, stored);
        FrmOptions f;
        // Splits at the first equals sign; the second part takes all that follows, blanks
        // included, as the backup path row needs.
        const QString control = shown.section(u'=', 0, 0);
        const QString expected = shown.section(u'=', 1);
        QString actual;
        // The payment options are an array of buttons, so they are reached by index and not by
        // name. If none were checked, actual would stay empty and the comparison would fail.
        if (control == QLatin1String("opPayment")) {
            for (int i = 0; i < 3; ++i)
                if (f.opPayment[i]->isChecked()) actual = QString::number(i);
        } else if (auto* box = f.findChild<QCheckBox*>(control)) {
            // findChild gives null when the name belongs to another type, so the chain falls
            // through to the branch that fits the control.
            actual = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (auto* combo = f.findChild<QComboBox*>(control)) {
            actual = combo->currentText();
        } else if (auto* button = f.findChild<QPushButton*>(control)) {
            actual = QString::number(FrmOptions::ButtonColour(button));
        } else if (auto* text = f.findChild<QLineEdit*>(control)) {
            actual = text->text();
        } else {
            // Stops a row with a misspelt control name here, instead of letting it look like a
            // wrong value.
            QFAIL("no such control");
        }
        QCOMPARE(actual, expected);
        f.cmdAccept->click();
        QCOMPARE(setting(name), written);
    }

    // Every option goes out and comes back under its one name: each control
    // set otherwise than its default is stored in its own format; a new
    // opening reads every one of them back (Default then changes each, so
    // Accept writes each again). A name the dialog only wrote would keep its
    // old value at the second Accept; one it only read would not be stored.
    void everyOptionIsWrittenAndReadBack() {
        // Listed in the order Accept stores them, with values that all differ from the defaults.
        // The colours hold red in the lowest byte: QColor(1, 2, 3) is 3 * 65536 + 2 * 256 + 1 =
        // 197121, and QColor(16, 32, 48) is 3153936.
        const QList<QPair<QString, QString>> changed = {
            {"FUcleared", "255"}, {"Fcleared", "65280"}, {"Alt1", "197121"}, {"Alt2", "3153936"},
            {"ShowDesc", "0"}, {"ShowRef", "0"}, {"ShowStatus", "0"}, {"Grid", "0"}, {"Ledger", "1"},
            {"SkipBackup", "1"}, {"BFreq", "3"}, {"Backup", "/srv/backups/b.dat"}, {"NoReminders", "6"},
            {"NoShedule", "24"}, {"NoDecimal", "9"}, {"Payment", "1"}, {"Investment", "0"}, {"Calendar", "0"},
            {"Closed", "0"}, {"UpdateSchedule", "0"}, {"Overdue", "1"}, {"AccountNo", "0"}, {"AutoFill", "1"},
            {"LocalFS", "0"}, {"BackupFS", "1"}, {"Association", "1"}};
        {
            // Lives in its own block so that it is gone before the second dialog opens and reads
            // the store.
            FrmOptions f;
            const QList<QColor> chosen = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(1, 2, 3), QColor(16, 32, 48)};
            int next = 0;
            // Answers each colour dialog with the next colour of the list. The cast is unchecked,
            // so nothing but colour dialogs may open while this hook is set.
            setModalHook([&](QDialog& d) {
                static_cast<QColorDialog&>(d).setCurrentColor(chosen.at(next++));
                d.accept();
            });
            // The order of the buttons must match the order of the chosen colours, since the hook
            // does not know which button opened the dialog.
            for (QPushButton* b : {f.cmdUncleared, f.cmdCleared, f.cmdBackground1, f.cmdBackground2}) b->click();
            // The hook refers to local variables of this block and must not outlive them.
            setModalHook({});
            for (QCheckBox* off : {f.chkDescription, f.chkRef, f.chkStatus, f.chkGrids, f.chkInvestment,
                                   f.chkCalendar, f.chkClosed, f.chkUpdateScheduleDate, f.chkAccountNo,
                                   f.chkLocalstore})
                off->setChecked(false);
            for (QCheckBox* on : {f.chkLedger, f.chkSkipBackup, f.chkOverDue, f.chkAutofil, f.chkBackupstore,
                                  f.chkAssociate})
                on->setChecked(true);
            // Ticking Skip Backup has just disabled this combo, but an index can still be set from
            // code, and Accept stores the frequency all the same. An unknown text would give index
            // -1 and so no selection.
            f.cmbBackup->setCurrentIndex(f.cmbBackup->findText(QStringLiteral("Once a Week")));
            f.txtBackup->setText(QStringLiteral("  /srv/backups/b.dat "));
            f.cmbReminders->setCurrentIndex(f.cmbReminders->findText(QStringLiteral("3 Months")));
            f.cmbScheduled->setCurrentIndex(f.cmbScheduled->findText(QStringLiteral("2 Years")));
            f.cmbInvestmentDecimal->setCurrentIndex(f.cmbInvestmentDecimal->findText(QStringLiteral("9")));
            f.opPayment[1]->setChecked(true);
            f.cmdAccept->click();
        }
        QStringList names;
        for (const auto& [name, value] : changed) {
            // Reads the file through a new store, since the running program could answer from
            // memory with values that were never saved.
            QCOMPARE(storedOnDisk(name), value);
            names << name;
        }
        QCOMPARE(storedNames(), names);

        // Opens on the changed values. Default then moves nearly all controls back, so the second
        // Accept has something new to write under each of those names.
        FrmOptions again;
        QCOMPARE(again.txtBackup->text(), QStringLiteral("/srv/backups/b.dat"));
        again.cmdDefault->click();
        again.cmdAccept->click();
        for (const auto& [name, value] : kDefaultWrites) {
            // Default leaves the backup location alone and ticks the association.
            const QString expected = name == QLatin1String("Backup")        ? QStringLiteral("/srv/backups/b.dat")
                                     : name == QLatin1String("Association") ? QStringLiteral("1")
                                                                            : value;
            QCOMPARE(storedOnDisk(name), expected);
        }
        // Storing a value again keeps its name at its old place: the list is the same, in the same
        // order, with nothing added.
        QCOMPARE(storedNames(), names);
    }

    // Compares the variables the running program uses, not just the store, after several controls
    // were changed together.
    void acceptSetsTheOptionVariables() {
        FrmOptions f;
        f.chkDescription->setChecked(false);
        f.chkLedger->setChecked(true);
        f.chkSkipBackup->setChecked(true);
        // Index and code differ by one here: index 2 carries code 3, as the default at index 0
        // carries code 1.
        f.cmbBackup->setCurrentIndex(2);
        f.cmbReminders->setCurrentIndex(3);
        // Chosen by text, because the position of this item is 21 while the value wanted is 120.
        f.cmbScheduled->setCurrentIndex(f.cmbScheduled->findText(QStringLiteral("10 Years")));
        f.cmbInvestmentDecimal->setCurrentIndex(0);
        f.chkAutofil->setChecked(true);
        f.opPayment[1]->setChecked(true);
        f.cmdAccept->click();
        QVERIFY(!mod::ShowDescColumn);
        QVERIFY(mod::UseLedgerColours);
        QVERIFY(mod::SkipAutoBackup);
        QCOMPARE(mod::AutoBackupFrequency, 3);
        QCOMPARE(mod::ReminderAdvance, 3);
        QCOMPARE(mod::ScheduleMonthsAhead, 120);
        QCOMPARE(mod::InvestmentDecimals, 2);
        QVERIFY(mod::UseAutoFill);
        QCOMPARE(mod::DefaultTransactionStatus, 1);
        QCOMPARE(setting("NoShedule"), QStringLiteral("120"));
        QCOMPARE(setting("Payment"), QStringLiteral("1"));
        QCOMPARE(setting("SkipBackup"), QStringLiteral("1"));
    }

    // One value is stored beforehand, so the check at the end can show both that no name was added
    // and that the existing one was not changed.
    void closeStoresNothing() {
        putSetting(QStringLiteral("Fcleared"), QStringLiteral("255"));
        FrmOptions f;
        f.chkGrids->setChecked(false);
        f.cmbScheduled->setCurrentIndex(5);
        // Pressed after two manual changes, so both kinds of unsaved change, the user's and those
        // of Default, are pending when the dialog closes.
        f.cmdDefault->click();
        QCOMPARE(script->last().text, QStringLiteral("Default settings have now been applied."));
        QCOMPARE(script->last().title, QStringLiteral("Options Selection"));
        QCOMPARE(script->last().style, int(vbOKOnly | vbInformation));
        f.cmdCancel->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(storedNames(), QStringList{QStringLiteral("Fcleared")});
        QCOMPARE(setting("Fcleared"), QStringLiteral("255"));
        // Default put the default colours in use at once.
        QCOMPARE(mod::ClearedColour, 0xFF0000L);
        // The next opening takes the stored colour again.
        FrmOptions again;
        // Close does not put the old colour back in the global; that happens when the next dialog
        // loads the store.
        QCOMPARE(mod::ClearedColour, 255L);
    }

    // Stores the opposite of the default for several options, so that each check below sees a real
    // change made by the button.
    void defaultButtonSetsTheDefaultColumn() {
        putSetting("Ledger", "1");
        putSetting("Overdue", "1");
        putSetting("SkipBackup", "1");
        putSetting("NoDecimal", "7");
        putSetting("Payment", "0");
        // Stored as 0 so that Default really has to tick the box, which is what raises the
        // warning.
        putSetting("UpdateSchedule", "0");
        putSetting("Backup", "/keep/me.dat");
        FrmOptions f;
        // A stored SkipBackup of 1 disables the frequency while loading; unticking the box through
        // Default enables it again.
        QVERIFY(!f.cmbBackup->isEnabled());
        f.cmdDefault->click();
        QVERIFY(!f.chkLedger->isChecked());
        QVERIFY(!f.chkOverDue->isChecked());
        QVERIFY(!f.chkSkipBackup->isChecked());
        QVERIFY(f.cmbBackup->isEnabled());
        QVERIFY(f.chkAssociate->isChecked());
        QVERIFY(f.chkUpdateScheduleDate->isChecked());
        QVERIFY(f.opPayment[2]->isChecked());
        QCOMPARE(f.cmbInvestmentDecimal->currentText(), QStringLiteral("4"));
        QCOMPARE(f.txtBackup->text(), QStringLiteral("/keep/me.dat"));
        // Ticking Update Schedule Date (here by Default) warns about forecasting.
        QCOMPARE(script->count(), 2);
        // The warning comes first, because the boxes are set before Default reports that it has
        // finished.
        QCOMPARE(script->boxes().at(0).text,
                 QStringLiteral("Update Schedule Date is checked - we suggest this is unchecked during forecasting."));
    }

    // click() acts as a user would, toggling the box and sending its signals; two clicks therefore
    // test both directions and end at the default.
    void skipBackupDisablesTheFrequency() {
        FrmOptions f;
        f.chkSkipBackup->click();
        QVERIFY(!f.cmbBackup->isEnabled());
        f.chkSkipBackup->click();
        QVERIFY(f.cmbBackup->isEnabled());
    }

    void scheduleComboLeavingWarnsWhileUpdateScheduleIsTicked() {
        FrmOptions f;
        f.show();
        // Qt delivers focus changes within the active window, so the dialog is shown and made
        // active before the focus is moved about.
        QApplication::setActiveWindow(&f);
        f.cmbScheduled->setFocus();
        QCoreApplication::processEvents();
        // Moves the focus to Accept without pressing it: leaving the combo is what warns, and the
        // dialog stays open for the second half.
        f.cmdAccept->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(script->count(), 1);
        // The same move with the box unticked adds no warning, so the count stays at one.
        f.chkUpdateScheduleDate->setChecked(false);
        f.cmbScheduled->setFocus();
        f.txtBackup->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(script->count(), 1);
        f.hide();
    }

    void browse_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "" << "/old/Backup.dat" << "";
        // The name differs from the data file's in case alone, and it must still be refused,
        // leaving the old path stored.
        QTest::newRow("the data file itself, any case")
            << "<data>/CORVANTA.DAT" << "/old/Backup.dat"
            << "The selected backup file is the same as your data file. Please reselect";
        QTest::newRow("another file") << "/srv/backups/Mine.dat" << "/srv/backups/Mine.dat" << "";
    }
    void browse() {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // Qt Test calls the _data function before init, when the data folder is not yet known, so
        // the row carries a marker that is replaced here. The marker includes the slash because
        // the folder ends with one.
        chosen.replace(QStringLiteral("<data>/"), mod::DataFolder);
        putSetting("Backup", "/old/Backup.dat");
        FrmOptions f;
        // The answer must be queued before the click, which opens the file dialog and returns when
        // it is done. An empty answer stands for Cancel.
        script->answerFile(chosen);
        f.cmdBrowse->click();
        QCOMPARE(script->boxes().first().kind, QStringLiteral("file"));
        QCOMPARE(script->boxes().first().text, QStringLiteral("Save Backup File As"));
        QCOMPARE(script->fileRequests.first().initialFolder, mod::DataFolder);
        QVERIFY(script->fileRequests.first().filter.contains(QStringLiteral("*.dat")));
        // Stored at once, before any Accept.
        QCOMPARE(setting("Backup"), stored);
        QCOMPARE(f.txtBackup->text(), stored);
        // The file request is itself the first recorded box, so a message is present when the
        // count is two; otherwise an empty text is compared.
        QCOMPARE(script->count() == 2 ? script->last().text : QString(), message);
        f.cmdCancel->click();
        // Close does not undo the path that Browse has stored.
        QCOMPARE(setting("Backup"), stored);
    }

    // Each column setting gets some value first, and Grid is stored beside them to show that the
    // button removes the column settings and spares the other options. Close afterwards brings
    // nothing back.
    void resetColumnsDeletesAtOnce() {
        const QStringList gone = {"chT", "chC", "chP", "chS", "chI", "chIT", "chH", "chR",
                                  "chL", "chL0", "chL1", "ColNo", "ColSort", "Dates"};
        for (const QString& n : gone) putSetting(n, QStringLiteral("1|2"));
        putSetting("Grid", "0");
        FrmOptions f;
        f.cmdColumns->click();
        QCOMPARE(script->last().text, QStringLiteral("All column widths have now been reset."));
        f.cmdCancel->click();
        QCOMPARE(storedNames(), QStringList{QStringLiteral("Grid")});
    }

    void colourButtonsTakeTheChosenColour() {
        FrmOptions f;
        QList<QColor> customs;
        // Runs while the colour dialog is open, which is when its starting colour and custom
        // colours can be looked at.
        setModalHook([&](QDialog& d) {
            auto* c = qobject_cast<QColorDialog*>(&d);
            QVERIFY(c);
            // Alt1 defaults to 16383743, which is 0xF9FEFF with red in the lowest byte, hence red
            // 0xFF, green 0xFE and blue 0xF9.
            QCOMPARE(c->currentColor(), QColor(0xFF, 0xFE, 0xF9)); // Alt1 as red, green, blue
            for (int k = 0; k < 16; ++k) customs << QColorDialog::customColor(k);
            c->setCurrentColor(QColor(1, 2, 3));
            c->accept();
        });
        f.cmdBackground1->click();
        // The chosen colour is in use before any Accept, both in the global and on the button. Red
        // 1 is the lowest byte and blue 3 the highest, which gives 0x030201.
        QCOMPARE(mod::BackgroundColour1, 0x030201L);
        QCOMPARE(FrmOptions::ButtonColour(f.cmdBackground1), 0x030201L);
        QCOMPARE(customs.size(), 16);
        // The first and last custom colours are greys that fit steps of 15 over the 16 places: 1 *
        // 15 = 15 and 16 * 15 = 240.
        QCOMPARE(customs.first(), QColor(15, 15, 15));
        QCOMPARE(customs.last(), QColor(240, 240, 240));
        // Cancelling keeps the colour.
        setModalHook([](QDialog& d) {
            // A different colour is selected before the dialog is rejected, so the check would
            // notice if the selection were taken regardless of the result.
            static_cast<QColorDialog&>(d).setCurrentColor(Qt::green);
            d.reject();
        });
        f.cmdCleared->click();
        QCOMPARE(mod::ClearedColour, 0xFF0000L);
        f.cmdAccept->click();
        QCOMPARE(setting("Alt1"), QStringLiteral("197121"));
    }

    // Options open in two Corvantas at once (one user, two data files): each
    // Accept writes what its own dialog changed and leaves the other's
    // change alone, whether the values were stored or still missing.
    void twoDialogsKeepEachOthersChanges_data() {
        QTest::addColumn<bool>("storedFirst");
        QTest::newRow("values stored") << true;
        QTest::newRow("empty key") << false;
    }
    // Traced for stored values: Ledger is 1, a unticks it and stores 0, while b still shows the 1
    // it loaded. When b accepts, it must store its Overdue and not put that old 1 back.
    void twoDialogsKeepEachOthersChanges() {
        QFETCH(bool, storedFirst);
        if (storedFirst) {
            FrmOptions first;
            first.chkLedger->setChecked(true);
            first.cmdAccept->click();
        }
        // Both dialogs load before either accepts; opened later, b would simply see the change
        // made by a and the test would prove nothing.
        FrmOptions a;
        FrmOptions b;
        QCOMPARE(b.chkLedger->isChecked(), storedFirst);
        a.chkLedger->setChecked(!storedFirst);
        a.cmdAccept->click();
        b.chkOverDue->setChecked(true);
        b.cmdAccept->click();
        QCOMPARE(setting("Ledger"), storedFirst ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(setting("Overdue"), QStringLiteral("1"));
        QCOMPARE(storedOnDisk("Ledger"), setting("Ledger"));
        // The 26 names are those of the default table; more would mean that the second Accept had
        // added names of its own.
        QCOMPARE(storedNames().size(), 26); // every value stored once
        FrmOptions again;
        QCOMPARE(again.chkLedger->isChecked(), !storedFirst);
        QVERIFY(again.chkOverDue->isChecked());
        QCOMPARE(script->countStartingWith(kUnsaved), 0);
    }

    // Another program holds the settings folder's lock and never lets go:
    // Accept ends within a few seconds and says once that the settings
    // could not be saved, naming the holder; the program keeps the values
    // (the option variables, and the next opening of Options shows them),
    // and saves them once the holder has let go.
    void acceptWithTheSettingsFolderHeldTellsOnceAndKeepsTheValues() {
        // Stored before the lock is taken, so Grid has an old 1 on disk that the delayed save must
        // later turn into 0.
        putSetting("Grid", "1");
        cvtest::LockHolder holder(env->configHome() + QStringLiteral("/corvanta"));
        QVERIFY(holder.holding());
        FrmOptions f;
        f.chkLedger->setChecked(true);
        f.chkGrids->setChecked(false);
        QElapsedTimer clock;
        // Started just before the click, so the limit of 4000 milliseconds covers Accept alone and
        // not the building of the dialog.
        clock.start();
        f.cmdAccept->click();
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(script->count(), 1);
        // Together with the count of one above, this shows that the single box is the one about
        // saving, not one per option.
        QCOMPARE(script->countStartingWith(kUnsaved), 1);
        QVERIFY2(script->last().text.contains(QString::number(holder.pid())), qPrintable(script->last().text));
        QVERIFY(mod::UseLedgerColours);
        QVERIFY(!mod::ShowGridLines);
        // Nothing reached the file yet, so what the next dialog shows comes from the running
        // program.
        QCOMPARE(storedOnDisk("Ledger"), QStringLiteral("<missing>"));
        {
            FrmOptions again;
            QVERIFY(again.chkLedger->isChecked());
            QVERIFY(!again.chkGrids->isChecked());
        }
        holder.letGo();
        // Storing an unrelated value is enough to bring the kept ones to disk with it, and it
        // raises no second message.
        putSetting("View", "0");
        QCOMPARE(storedOnDisk("Ledger"), QStringLiteral("1"));
        QCOMPARE(storedOnDisk("Grid"), QStringLiteral("0"));
        QCOMPARE(script->count(), 1);
    }

    // A settings folder that cannot be written: Accept says so and why, and
    // the dialog's values stay in the running program.
    void acceptWithAReadOnlySettingsFolderTellsWhy() {
        // Leaves an old 0 on disk, so that a failed save can be told from a value that was never
        // there.
        putSetting("Ledger", "0");
        const QString folder = env->configHome() + QStringLiteral("/corvanta");
        cvtest::AnotherUser user({env->root()}); // root writes anywhere: the test plays a user
        // Without the write right no file can be created or replaced in the folder, while read and
        // execute still let the check below open the settings in it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        {
            FrmOptions f;
            f.chkLedger->setChecked(true);
            f.cmdAccept->click();
            QCOMPARE(f.result(), int(QDialog::Accepted));
        }
        QCOMPARE(script->countStartingWith(kUnsaved), 1);
        QVERIFY2(script->last().text.contains(QStringLiteral("Permission denied")), qPrintable(script->last().text));
        // The file keeps the old value while a new dialog in the same program shows the new one.
        QCOMPARE(storedOnDisk("Ledger"), QStringLiteral("0"));
        {
            FrmOptions again;
            QVERIFY(again.chkLedger->isChecked());
        }
        // Gives the write right back, so the folder can be changed and removed again afterwards.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    // The first Accept with the box ticked creates both files, the second with it unticked removes
    // both. Checking them after each one shows that the files follow the box and not just the
    // stored setting.
    void associationFollowsTheBoxAtEveryAccept() {
        {
            FrmOptions f;
            f.chkAssociate->setChecked(true);
            f.cmdAccept->click();
        }
        QVERIFY(QFile::exists(MimePackagePath()));
        QVERIFY(QFile::exists(DesktopEntryPath()));
        QCOMPARE(setting("Association"), QStringLiteral("1"));
        {
            FrmOptions f;
            QVERIFY(f.chkAssociate->isChecked());
            f.chkAssociate->setChecked(false);
            f.cmdAccept->click();
        }
        QVERIFY(!QFile::exists(MimePackagePath()));
        QVERIFY(!QFile::exists(DesktopEntryPath()));
        QCOMPARE(setting("Association"), QStringLiteral("0"));
    }
};

// Creates the QApplication the dialogs need and runs the private slots. The moc file is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOptions)
#include "test_options.moc"
