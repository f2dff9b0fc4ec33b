/*
 * Runs the Options dialog from one table, kOptions, whose rows tie a stored setting to the control
 * that shows it and, where there is one, to an option variable in mod. The constructor builds the
 * controls, fills them with the defaults and lays the stored texts over those, remembering both
 * what was read and what was then shown. Accept sets the variables from the controls and compares
 * the controls with these two records to decide what to write. Colours go straight to their
 * variables, while Browse and Reset Columns change the stored settings at once.
 */
#include "shell/FrmOptions.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "common/FileDialogs.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "common/ModPaths.h"
#include "common/ui/ModForms.h"
#include "platform/ui/FormCaption.h"
#include "shell/FileCommands.h"
#include "platform/MessageService.h"
#include "platform/SafeFiles.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Colour.h"
#include "shell/FrmMain.h"
#include "shell/ShellSettings.h"

namespace cv {

namespace {

const char* const kOptionsTitle = "Options Selection";

// A system colour has its top bit set, so it is negative as a signed 32-bit number. The cast
// restores the bit pattern: -2147483643 becomes 0x80000005.
QColor screenColour(long colour) { return oleColour(quint32(colour)); }

// Packs a colour with red in the lowest byte and blue in the third, the reverse of the usual
// RRGGBB. Red 255, green 128, blue 0 gives 128 * 256 + 255 = 33023. Alpha is dropped.
long windowsColour(const QColor& c) {
    return static_cast<long>((c.blue() << 16) | (c.green() << 8) | c.red());
}

void msg(const QString& text) { MsgBox(text, vbOKOnly | vbInformation, QString::fromLatin1(kOptionsTitle)); }

// The number beside each text becomes the item data. That number, not the row, is what gets
// stored, so items can be moved without changing the meaning of saved settings.
void addItems(QComboBox* combo, std::initializer_list<std::pair<const char*, int>> items) {
    for (const auto& [text, data] : items) combo->addItem(QString::fromLatin1(text), data);
}

// Leaves the selection alone when no item carries the number, so the caller must have made a
// sensible selection beforehand.
void selectData(QComboBox* combo, int data) {
    const int i = GetComboIndexByItemData(combo, data);
    if (i >= 0) combo->setCurrentIndex(i);
}

// Gives 0 when nothing is selected, which is also the number of "None" in the reminder and
// schedule lists.
int selectedData(const QComboBox* combo) {
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

QString onOff(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// How an option's control shows its stored text and gives it back.
enum class OptionKind {
    Colour, // a colour button; the stored text is the colour as a signed number
    Box,    // a check box: "1" ticked, "0" not
    Code,   // a combo box: the item data of the selected item
    Path,   // a text box, written trimmed
    Status, // the three status options: 0, 1 or 2
};

// One setting of the dialog: its stored name, the text a missing (empty)
// value stands for, the text the Default button shows (none: Default leaves
// it alone), the control that shows it and the option variable that Accept
// sets from it. Load reads, and Accept writes, exactly these, in
// this order, so no setting can be read without being written or written
// without being read.
struct OptionField {
    const char* key;
    OptionKind kind;
    const char* missing = "";
    // A null pointer and an empty text differ here. With null the Default button skips the row,
    // while an empty text is still shown, which for a colour means its defaultColour.
    const char* byDefault = nullptr;
    // Pointers to members let the static table name controls before any dialog exists. A row must
    // fill the one that its kind uses, because showOption and optionText follow it without a test.
    // Status rows need none, as they work on opPayment.
    QCheckBox* FrmOptions::*box = nullptr;
    QComboBox* FrmOptions::*combo = nullptr;
    QLineEdit* FrmOptions::*line = nullptr;
    QPushButton* FrmOptions::*button = nullptr;
    // May stay null, as it does for Association. applyOption then leaves the row out.
    bool* flag = nullptr;         // Box
    int* code = nullptr;          // Code, Status
    // Required in a Colour row, since both showing and storing go through it without a test.
    long* colour = nullptr;       // Colour: set at once on load, Default and the colour dialog
    long defaultColour = 0;       // Colour: what a stored 0 (or nothing) stands for
};

using F = FrmOptions;
// The options in the order the dialog reads and Accept writes them. Missing
// and Default differ only for Association (off when missing, on by Default)
// and Backup (Default leaves the location alone).
const OptionField kOptions[] = {
    {.key = "FUcleared", .kind = OptionKind::Colour, .byDefault = "",
     .button = &F::cmdUncleared, .colour = &mod::UnclearedColour, .defaultColour = shell::DefaultUnclearedColour},
    {.key = "Fcleared", .kind = OptionKind::Colour, .byDefault = "",
     .button = &F::cmdCleared, .colour = &mod::ClearedColour, .defaultColour = shell::DefaultClearedColour},
    {.key = "Alt1", .kind = OptionKind::Colour, .byDefault = "",
     .button = &F::cmdBackground1, .colour = &mod::BackgroundColour1, .defaultColour = shell::DefaultBackgroundColour1},
    {.key = "Alt2", .kind = OptionKind::Colour, .byDefault = "",
     .button = &F::cmdBackground2, .colour = &mod::BackgroundColour2, .defaultColour = shell::DefaultBackgroundColour2},
    {.key = "ShowDesc", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkDescription, .flag = &mod::ShowDescColumn},
    {.key = "ShowRef", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkRef, .flag = &mod::ShowRefColumn},
    {.key = "ShowStatus", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkStatus, .flag = &mod::ShowStatusColumn},
    {.key = "Grid", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkGrids, .flag = &mod::ShowGridLines},
    {.key = "Ledger", .kind = OptionKind::Box, .byDefault = "0", .box = &F::chkLedger, .flag = &mod::UseLedgerColours},
    {.key = "SkipBackup", .kind = OptionKind::Box, .byDefault = "0",
     .box = &F::chkSkipBackup, .flag = &mod::SkipAutoBackup},
    {.key = "BFreq", .kind = OptionKind::Code, .byDefault = "1",
     .combo = &F::cmbBackup, .code = &mod::AutoBackupFrequency},
    {.key = "Backup", .kind = OptionKind::Path, .line = &F::txtBackup},
    {.key = "NoReminders", .kind = OptionKind::Code, .byDefault = "0",
     .combo = &F::cmbReminders, .code = &mod::ReminderAdvance},
    {.key = "NoShedule", .kind = OptionKind::Code, .byDefault = "1",
     .combo = &F::cmbScheduled, .code = &mod::ScheduleMonthsAhead},
    {.key = "NoDecimal", .kind = OptionKind::Code, .byDefault = "4",
     .combo = &F::cmbInvestmentDecimal, .code = &mod::InvestmentDecimals},
    {.key = "Payment", .kind = OptionKind::Status, .missing = "2", .byDefault = "2",
     .code = &mod::DefaultTransactionStatus},
    {.key = "Investment", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkInvestment, .flag = &mod::IncludeInvestments},
    {.key = "Calendar", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkCalendar, .flag = &mod::ShowCalendar},
    {.key = "Closed", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkClosed, .flag = &mod::ShowClosedAccounts},
    {.key = "UpdateSchedule", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkUpdateScheduleDate, .flag = &mod::UpdateScheduleDate},
    {.key = "Overdue", .kind = OptionKind::Box, .byDefault = "0", .box = &F::chkOverDue, .flag = &mod::ShowOverdue},
    {.key = "AccountNo", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkAccountNo, .flag = &mod::ShowAccountNo},
    {.key = "AutoFill", .kind = OptionKind::Box, .byDefault = "0", .box = &F::chkAutofil, .flag = &mod::UseAutoFill},
    {.key = "LocalFS", .kind = OptionKind::Box, .missing = "1", .byDefault = "1",
     .box = &F::chkLocalstore, .flag = &mod::UseFileStore},
    {.key = "BackupFS", .kind = OptionKind::Box, .byDefault = "0",
     .box = &F::chkBackupstore, .flag = &mod::BackupFileStore},
    // No option variable: Accept registers or removes the file types.
    {.key = "Association", .kind = OptionKind::Box, .byDefault = "1", .box = &F::chkAssociate},
};


// The status option selected: 1 Cleared, 2 Reconciled, else 0 Uncleared.
int statusShown(const FrmOptions& f) { return f.opPayment[1]->isChecked() ? 1 : f.opPayment[2]->isChecked() ? 2 : 0; }

// Shows a stored text (already given its missing default) in the option's control.
void showOption(FrmOptions& f, const OptionField& o, const QString& text) {
    // Changing a control from here emits the same signals as a change by the user. The handlers
    // connected in buildDesign therefore run during a load as well, which is why loadSettings
    // raises m_loading.
    switch (o.kind) {
    case OptionKind::Colour:
        *o.colour = shell::SettingColour(text, o.defaultColour);
        // The button is painted from the variable just set, so the two agree from the start, as
        // colourClick expects.
        FrmOptions::SetButtonColour(f.*o.button, *o.colour);
        break;
    case OptionKind::Box:
        (f.*o.box)->setChecked(shell::SettingOn(text));
        break;
    case OptionKind::Code:
        // A stored code that matches no item keeps the default selection.
        if (!text.isEmpty()) selectData(f.*o.combo, int(shell::SettingNumber(text)));
        break;
    case OptionKind::Path:
        (f.*o.line)->setText(text);
        break;
    case OptionKind::Status: {
        // Anything but 1 or 2 counts as Uncleared. A stored "7" selects button 0, and Accept would
        // then write "0", because that differs from the text read. Ticking one radio button
        // unticks the other two.
        const long long status = shell::SettingNumber(text);
        f.opPayment[status == 1 ? 1 : status == 2 ? 2 : 0]->setChecked(true);
        break;
    }
    }
}

// The text Accept stores for the option, from its control (a colour from its
// option variable, which the colour button has set).
QString optionText(const FrmOptions& f, const OptionField& o) {
    // The counterpart of showOption. It gives the normal form of a setting, which need not be the
    // text that was stored, so texts may be compared only when both came from here.
    switch (o.kind) {
    case OptionKind::Colour: return shell::ColourText(*o.colour);
    case OptionKind::Box: return onOff((f.*o.box)->isChecked());
    case OptionKind::Code: return QString::number(selectedData(f.*o.combo));
    // A typed name is stored absolute: the exit backup runs from whatever
    // folder the program was started in.
    case OptionKind::Path: return absoluteUserPath((f.*o.line)->text().trimmed());
    case OptionKind::Status: return QString::number(statusShown(f));
    }
    // Reached only with a value outside the enumeration.
    return QString();
}

// Sets the option's variable from its control (colours are set at once, not here).
void applyOption(const FrmOptions& f, const OptionField& o) {
    // A row with a flag must also have a box, and one with a code a combo box unless it is a
    // Status row. Colour and Path rows have neither flag nor code, so nothing happens for them
    // here.
    if (o.flag) *o.flag = (f.*o.box)->isChecked();
    if (o.code) *o.code = o.kind == OptionKind::Status ? statusShown(f) : selectedData(f.*o.combo);
}

} // namespace

// Gives sixteen greys for k from 0 to 15: k = 0 makes all three bytes 15, and k = 15 makes them
// 240. With equal bytes the order of red and blue does not matter.
long FrmOptions::CustomColour(int k) {
    const int g = 15 * (k + 1);
    return static_cast<long>((g << 16) | (g << 8) | g);
}

// Reads back the number SetButtonColour left on the button. A button that was never given one
// yields 0, which is black.
long FrmOptions::ButtonColour(const QPushButton* button) {
    return static_cast<long>(button->property("BackColor").toLongLong());
}

// The property keeps the exact number, while the style sheet holds only the colour it resolves to
// on screen. A system colour could not be recovered from the painted button, so ButtonColour reads
// the property.
void FrmOptions::SetButtonColour(QPushButton* button, long colour) {
    button->setProperty("BackColor", static_cast<qlonglong>(colour));
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }")
                              .arg(screenColour(colour).name()));
}

// The order matters: loadSettings works through the controls, so all of them must exist by then.
FrmOptions::FrmOptions(QWidget* parent) : ModalDialog(parent) {
    setObjectName(QStringLiteral("FrmOptions"));
    buildDesign();
    // Load.
    SetFormCaption(this, QStringLiteral("Options"));
    loadSettings();
}

FrmOptions::~FrmOptions() = default;

// Creates every control, arranges them in four group boxes and connects the events last. The lists
// stay empty here, because LoadData fills them. A control that a kOptions row names must be
// created here, or loading would follow an unset pointer.
void FrmOptions::buildDesign() {
    auto check = [this](const char* name, const char* caption, const char* tip) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setToolTip(QString::fromLatin1(tip));
        return c;
    };
    auto button = [this](const char* name, const char* caption, const char* tip) {
        return dialogButton(this, caption, tip, name);
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };

    chkDescription = check("chkDescription", "Show Description", "Show Description column in all views");
    chkRef = check("chkRef", "Show Ref", "Show Ref column in all views");
    chkStatus = check("chkStatus", "Show Status", "Show Status column in all views");
    chkGrids = check("chkGrids", "Show Grids", "Show Grids in all tables");
    chkLedger = check("chkLedger", "Show Ledger View", "Show tables in alternative colours");
    chkOverDue = check("chkOverDue", "Show Overdue Reminders", "Show Overdue Reminders on the account summary");
    chkAccountNo = check("chkAccountNo", "Show Account Numbers", "Show account numbers on the account summary");
    chkClosed = check("chkClosed", "Show Closed Accounts", "Show Closed accounts");
    chkInvestment = check("chkInvestment", "Add Investment Value to Account Balance",
                          "Add Investment value to the account balance");
    chkCalendar = check("chkCalendar", "Show Calendar for Schedules", "Show the calendar on the schedule transactions");
    chkUpdateScheduleDate = check("chkUpdateScheduleDate", "Update Schedule Date",
                                  "Update schedule date to next payment date after adding transaction to account");
    chkAutofil = check("chkAutofil", "Always Use AutoFill",
                       "Use the AutoFill feature when adding/editing account transactions");
    chkLocalstore = check("chkLocalstore", "Add Attachments to Local File Store",
                          "Save the attachments to a file store (keeps link if original file removed)");
    chkBackupstore = check("chkBackupstore", "Backup Attachments File Store", "Backup attachments file store");
    chkSkipBackup = check("chkSkipBackup", "Skip Backup", "Skip automated backup");
    chkAssociate = check("chkAssociate", "Associate QIF and OFX file types",
                         "Associate QIF and OFX file types with Corvanta Personal Finance");

    cmbBackup = combo("cmbBackup");
    cmbReminders = combo("cmbReminders");
    cmbScheduled = combo("cmbScheduled");
    cmbInvestmentDecimal = combo("cmbInvestmentDecimal");
    txtBackup = new QLineEdit(this);
    txtBackup->setObjectName(QStringLiteral("txtBackup"));

    // The position of a button is the stored status code: 0, 1 and 2. Putting the captions in
    // another order would change the meaning of saved settings. All three share one object name
    // and are told apart by the Index property.
    static const char* const payment[] = {"Uncleared", "Cleared", "Reconciled"};
    for (int i = 0; i < 3; ++i) {
        opPayment[i] = new QRadioButton(QString::fromLatin1(payment[i]), this);
        opPayment[i]->setObjectName(QStringLiteral("opPayment"));
        opPayment[i]->setProperty("Index", i);
    }

    cmdUncleared = button("cmdUncleared", "", nullptr);
    cmdCleared = button("cmdCleared", "", nullptr);
    cmdBackground1 = button("cmdBackground1", "", nullptr);
    cmdBackground2 = button("cmdBackground2", "", nullptr);
    // These buttons have no caption to give them a width, as their face is only the colour.
    for (QPushButton* b : {cmdUncleared, cmdCleared, cmdBackground1, cmdBackground2}) b->setFixedSize(48, 22);

    cmdAccept = button("cmdAccept", "&Accept", "Accept");
    cmdCancel = button("cmdCancel", "&Close", "Close");
    cmdHelp = button("cmdHelp", "&Help", "Help");
    cmdDefault = button("cmdDefault", "&Default", "Default Settings");
    cmdBrowse = button("cmdBrowse", "&Browse...", "Select Backup file location");
    cmdColumns = button("cmdColumns", "&Reset Columns", "Reset All Column Widths");

    // ---- layout
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    auto* views = new QGroupBox(QStringLiteral("Views"), this);
    auto* gv = new QGridLayout(views);
    QCheckBox* viewBoxes[] = {chkDescription, chkRef,      chkStatus,    chkGrids,     chkLedger,
                              chkOverDue,     chkAccountNo, chkClosed,   chkInvestment, chkCalendar,
                              chkUpdateScheduleDate, chkAutofil};
    // Fills the grid column by column, six boxes to a column. Box 7, chkClosed, lands in row 7 % 6
    // = 1 and column 7 / 6 = 1. The bound must follow the length of the array above.
    for (int i = 0; i < 12; ++i) gv->addWidget(viewBoxes[i], i % 6, i / 6);

    auto* colours = new QGroupBox(QStringLiteral("Colours"), this);
    auto* gc = new QGridLayout(colours);
    gc->addWidget(label("Uncleared Funds Font Colour"), 0, 0);
    gc->addWidget(cmdUncleared, 0, 1);
    gc->addWidget(label("Cleared Funds Font Colour"), 1, 0);
    gc->addWidget(cmdCleared, 1, 1);
    gc->addWidget(label("Table Background Colour 1"), 0, 2);
    gc->addWidget(cmdBackground1, 0, 3);
    gc->addWidget(label("Table Background Colour 2"), 1, 2);
    gc->addWidget(cmdBackground2, 1, 3);

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* gg = new QGridLayout(general);
    gg->addWidget(label("Show Reminders in Advance for"), 0, 0);
    gg->addWidget(cmbReminders, 0, 1);
    gg->addWidget(label("Show Schedule Transactions in Advance for"), 1, 0);
    gg->addWidget(cmbScheduled, 1, 1);
    gg->addWidget(label("No. of Digits After Decimal for Currency and Investments"), 2, 0);
    gg->addWidget(cmbInvestmentDecimal, 2, 1);
    gg->addWidget(label("Select Default Selection for New Transactions"), 3, 0);
    auto* pay = new QHBoxLayout;
    // Radio buttons exclude one another when they share a parent. The layout moves all three into
    // the General box, which makes them one group.
    for (QRadioButton* r : opPayment) pay->addWidget(r);
    gg->addLayout(pay, 3, 1);

    auto* backup = new QGroupBox(QStringLiteral("Backup and Files"), this);
    auto* gb = new QGridLayout(backup);
    gb->addWidget(label("Enable Backup"), 0, 0);
    gb->addWidget(cmbBackup, 0, 1);
    gb->addWidget(chkSkipBackup, 0, 2);
    gb->addWidget(label("Backup Location"), 1, 0);
    gb->addWidget(txtBackup, 1, 1, 1, 2);
    gb->addWidget(cmdBrowse, 1, 3);
    gb->addWidget(chkLocalstore, 2, 0, 1, 2);
    gb->addWidget(chkBackupstore, 2, 2, 1, 2);
    gb->addWidget(chkAssociate, 3, 0, 1, 2);
    gb->addWidget(cmdColumns, 3, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDefault);
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);

    auto* top = new QVBoxLayout(this);
    top->addWidget(views);
    top->addWidget(colours);
    top->addWidget(general);
    top->addWidget(backup);
    top->addLayout(buttons);

    // ---- events
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAcceptClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    setWindowHelp(this, {cmdHelp}, HelpOptions);
    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefaultClick(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowseClick(); });
    connect(cmdColumns, &QPushButton::clicked, this, [this] { cmdColumnsClick(); });
    connect(cmdUncleared, &QPushButton::clicked, this, [this] { colourClick(cmdUncleared, mod::UnclearedColour); });
    connect(cmdCleared, &QPushButton::clicked, this, [this] { colourClick(cmdCleared, mod::ClearedColour); });
    connect(cmdBackground1, &QPushButton::clicked, this,
            [this] { colourClick(cmdBackground1, mod::BackgroundColour1); });
    connect(cmdBackground2, &QPushButton::clicked, this,
            [this] { colourClick(cmdBackground2, mod::BackgroundColour2); });
    // A box ticked or unticked (also from code, as the Windows box did).
    connect(chkSkipBackup, &QCheckBox::toggled, this, [this](bool on) { cmbBackup->setEnabled(!on); });
    // A stored tick shown while loading must not open a message before the dialog is even on
    // screen. Ticks set by the Default button are not held back, since m_loading is false by then.
    connect(chkUpdateScheduleDate, &QCheckBox::toggled, this, [this] {
        if (!m_loading) warnUpdateSchedule();
    });
    // QComboBox has no signal for losing the focus, so the dialog watches the events of the list
    // itself.
    cmbScheduled->installEventFilter(this);
}

// The warning comes when the user leaves the months list, whether or not the choice changed. The
// event is then passed on, so the list still handles its loss of focus.
bool FrmOptions::eventFilter(QObject* watched, QEvent* e) {
    if (watched == cmbScheduled && e->type() == QEvent::FocusOut) warnUpdateSchedule();
    return ModalDialog::eventFilter(watched, e);
}

// Both callers rely on the test in here: the toggle handler also calls this when the box is
// unticked, and the focus handler calls it without looking at the box.
void FrmOptions::warnUpdateSchedule() {
    if (chkUpdateScheduleDate->isChecked())
        msg(QStringLiteral("Update Schedule Date is checked - we suggest this is unchecked during forecasting."));
}

// Clears first because it runs more than once: twice during a load, where SetDefaultOptions calls
// it again, and once for each press of Default. Without that, every entry would appear again. Each
// list ends up on its first item until a code is selected.
void FrmOptions::LoadData() {
    for (QComboBox* c : {cmbBackup, cmbReminders, cmbScheduled, cmbInvestmentDecimal}) c->clear();
    // The numbers are the codes kept in the settings, so an existing one must not be given another
    // meaning.
    addItems(cmbBackup, {{"Every Time", 1}, {"Once a Day", 2}, {"Once a Week", 3}});
    addItems(cmbReminders, {{"None", 0}, {"1 Day", 1}, {"1 Week", 2}, {"2 Weeks", 3}, {"3 Weeks", 4},
                            {"4 Weeks", 5}, {"3 Months", 6}});
    cmbScheduled->addItem(QStringLiteral("None"), 0);
    cmbScheduled->addItem(QStringLiteral("1 Month"), 1);
    for (int m = 2; m <= 11; ++m) cmbScheduled->addItem(QStringLiteral("%1 Months").arg(m), m);
    cmbScheduled->addItem(QStringLiteral("1 Year"), 12);
    // The whole list counts in months, so "3 Years" carries 36 and the longest entry, "10 Years",
    // carries 120.
    for (int y = 2; y <= 10; ++y) cmbScheduled->addItem(QStringLiteral("%1 Years").arg(y), 12 * y);
    for (int d = 2; d <= 9; ++d) cmbInvestmentDecimal->addItem(QString::number(d), d);
}

// Shows the defaults in the controls without storing anything. Refilling the lists loses their
// selections, so every Code row needs a byDefault text. Without one, the Default button would
// leave that list on its first item.
void FrmOptions::SetDefaultOptions() {
    // The colour option variables take the default colours at once.
    LoadData();
    for (const OptionField& o : kOptions)
        if (o.byDefault) showOption(*this, o, QString::fromLatin1(o.byDefault));
    // The toggled signal comes only when a box really changes, so the state of the list is set
    // here directly instead of being left to the handler.
    cmbBackup->setEnabled(!chkSkipBackup->isChecked());
}

// Leaves two records for Accept: m_read holds the texts as stored, and m_shown the texts the
// controls give back once everything is loaded.
void FrmOptions::loadSettings() {
    m_loading = true;
    LoadData();
    // The defaults must be in place before the stored texts, because a stored code that no list
    // knows leaves the selection as it stands.
    SetDefaultOptions();

    m_read.clear();
    for (const OptionField& o : kOptions) {
        const QString key = QString::fromLatin1(o.key);
        // The optional keeps a setting that was never stored apart from one stored empty. Both are
        // shown through the missing text, but m_read remembers which it was.
        const std::optional<QString> stored = shell::StoredSetting(key);
        m_read.insert(key, stored);
        QString text = stored.value_or(QString());
        if (text.isEmpty()) text = QString::fromLatin1(o.missing);
        showOption(*this, o, text);
    }
    cmbBackup->setEnabled(!chkSkipBackup->isChecked());
    m_shown.clear();
    // Taken from the controls, not from the stored texts, so that Accept compares like with like.
    // With BFreq stored as "0", no item matches and "Every Time" stays selected: m_read holds "0"
    // and m_shown holds "1".
    for (const auto& [name, text] : settingTexts()) m_shown.insert(name, text);
    m_loading = false;
}

// Gives one name and text for each row, in table order. Loading and Accept both use it, so a
// difference between the two results is a change made in the dialog.
QList<QPair<QString, QString>> FrmOptions::settingTexts() const {
    QList<QPair<QString, QString>> out;
    for (const OptionField& o : kOptions) out.append({QString::fromLatin1(o.key), optionText(*this, o)});
    return out;
}

void FrmOptions::cmdDefaultClick() {
    SetDefaultOptions();
    msg(QStringLiteral("Default settings have now been applied."));
}

// If the colour dialog is cancelled, the button keeps its number and the assignment puts the same
// value back. The variable is a reference to the one in mod, which is also where optionText takes
// the text to store.
void FrmOptions::colourClick(QPushButton* button, long& variable) {
    GetColourDilogue(button);
    variable = ButtonColour(button);
}

// Changes only the button, and only when a colour was accepted. Custom colours belong to the whole
// program in Qt, so the greys are set again each time and replace any the user had added there.
void FrmOptions::GetColourDilogue(QPushButton* objControl) {
    for (int k = 0; k < 16; ++k) {
        const long c = CustomColour(k);
        QColorDialog::setCustomColor(k, screenColour(c));
    }
    QColorDialog dialog(screenColour(ButtonColour(objControl)), this);
    dialog.setObjectName(QStringLiteral("ColourDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (execModal(dialog) == QDialog::Accepted && dialog.selectedColor().isValid())
        SetButtonColour(objControl, windowsColour(dialog.selectedColor()));
}

void FrmOptions::cmdBrowseClick() {
    QString folder = mod::DataFolder;
    QString extension = QStringLiteral("dat");
    const QString path = ShowSaveFileDialog(QStringLiteral("Save Backup File As"), {QStringLiteral("*.dat")},
                                            {QStringLiteral("Data Files")}, folder, extension);
    // A blank path ends the command with the text box and the stored setting as they were.
    if (path.trimmed().isEmpty()) return;
    // The two parts are joined without a separator, so DataFolder has to end with one. Both paths
    // are cleaned and compared without regard to case, so that another spelling of the same file
    // is still recognised. A backup written there would replace the data it is meant to protect.
    const QString dataFile = QDir::cleanPath(mod::DataFolder + mod::DataFileName);
    if (QDir::cleanPath(path).compare(dataFile, Qt::CaseInsensitive) == 0) {
        msg(QStringLiteral("The selected backup file is the same as your data file. Please reselect"));
        return;
    }
    // Stored at once, not at Accept. m_shown still holds the earlier location, so a later Accept
    // sees a difference and writes the text box again.
    shell::SaveSetting(QStringLiteral("Backup"), path);
    txtBackup->setText(path);
}

// Removes the stored entries instead of writing new widths, so the next read of them finds nothing
// stored. The list also covers the sort and date entries.
void FrmOptions::cmdColumnsClick() {
    for (const char* name : {"chT", "chC", "chP", "chS", "chI", "chIT", "chH", "chR", "chL", "chL0", "chL1",
                             "ColNo", "ColSort", "Dates"})
        shell::DeleteSetting(QString::fromLatin1(name));
    // The main window's register sort goes back to its first column, ascending.
    if (FrmMain::exists()) {
        // The main window writes its sort settings when it unloads, so clearing only the stored
        // ones would bring the old sort back. The exists() test comes first because instance()
        // would otherwise create the window.
        FrmMain::instance().listSort().siBCol = 0;
        FrmMain::instance().listSort().sbBOrder = false;
    }
    msg(QStringLiteral("All column widths have now been reset."));
}

// Sets the variables, writes the settings, then does the work outside the settings: the attachment
// folder and the file types. The dialog closes last.
void FrmOptions::cmdAcceptClick() {
    for (const OptionField& o : kOptions) applyOption(*this, o);

    // Only what this dialog changed is written, so that Options accepted
    // meanwhile in another Corvanta is not undone. A value the user left as
    // shown is still written when it was missing or read otherwise (such as
    // BFreq "0"), unless another program has changed it since. One batch:
    // one lock, one write, and one message when the settings cannot be saved
    // (the option variables keep the values all the same).
    SettingsBatch batch;
    // Take ShowDesc when it was never stored: it is shown as "1" and m_read holds no value.
    // Unticked, "0" differs from m_shown and is saved outright. Left alone, "1" equals m_shown but
    // not m_read, so it is saved only if the stored entry is still missing.
    for (const auto& [name, text] : settingTexts()) {
        if (text != m_shown.value(name)) shell::SaveSetting(name, text);
        else if (m_read.value(name) != text) shell::SaveSettingUnlessChanged(name, m_read.value(name), text);
    }
    // Ended here and not at the end of the function, so the settings are dealt with before the
    // folder and file type steps begin.
    batch.finish();

    // Already holds the new choice, because applyOption has run. The folder is created only when
    // it is not there yet, so attachments already kept in it are left alone.
    if (mod::UseFileStore) {
        const QString store = mod::DataFolder + QStringLiteral("FileStore");
        if (!QFileInfo(store).isDir()) makeOwnerOnlyFolder(store);
    }
    // Runs at every Accept, whether or not the box was changed. An unticked box therefore removes
    // both file types each time. The box is read directly because its row has no option variable.
    if (chkAssociate->isChecked()) {
        RegisterFileType(QStringLiteral("QIF"));
        RegisterFileType(QStringLiteral("OFX"));
    } else {
        UnregisterFileType(QStringLiteral("QIF"));
        UnregisterFileType(QStringLiteral("OFX"));
    }
    accept();
}

// The dialog lives on the stack, so showModal must not return before it is closed. Callers get no
// result and find the new choices in the option variables.
void ShowOptionsDialog(QWidget* owner) {
    FrmOptions dialog(owner);
    dialog.showModal();
}

} // namespace cv
