/*
 * Lists an account's transactions with tick boxes, sums the ticked rows against the balances in
 * the data file, and on Apply writes the ticks back as statuses in one transaction. Rows reach the
 * list through loadAccountDetails and fillList, which ends by calling GetStats. Sorting, adding
 * and editing rebuild the list, so they note the ticked keys first and put them back afterwards.
 * Sort order, list mode and the mMarksLoaded flag live in one ReconcileState shared by the whole
 * program, so the first two outlast a dialog, while done() clears the flag.
 */
#include "entry/FrmReconcile.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QStatusBar>

#include <cmath>
#include <exception>
#include <optional>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ModCorvanta.h"
#include "platform/EventYield.h"
#include "platform/LeadingNumber.h"
#include "platform/ModRegAPI.h"
#include "common/ui/ModForms.h"
#include "common/ui/ModListView.h"
#include "common/ui/AmountEdit.h"
#include "entry/EntryCombos.h"
#include "panes/DialogInterfaces.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "platform/ui/Colour.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/Twips.h"
#include "common/ui/LVPrint.h"
#include "store/InvestText.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

// Built on first use, so it can be set or read whatever the order of static initialisation. Any
// callback may be empty, which is why each one is tested before it is called.
ReconcileLinks& links() {
    static ReconcileLinks l;
    return l;
}

// Lets repaints and timers run in the middle of a loop while clicks and key presses wait, so no
// button command can start inside a half-finished pass.
void yieldOnce() { yieldToEvents(QEventLoop::ExcludeUserInputEvents); }

QString cellText(const db::Variant& v) { return v.isNull() ? QString() : v.toString(); }

// The record id at the start of a row key ("123*" gives 123).
int keyId(const QString& key) {
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined. A result of 0 stands for no record, and EditSelected opens nothing for it.
    const double n = leadingNumber(key);
    return n >= 1 && n <= 2147483647.0 ? int(n) : 0;
}

// The settings value of a size, as the text of a single-precision number.
QString sizeText(double twips) { return QString::number(double(float(twips)), 'g', 7); }

const QString kSettings = settingsKey();

// The size the window is designed at, used until a size is kept (twips).
constexpr double kDesignedHeight = 8400;
constexpr double kDesignedWidth = 12600;
// Geometry of the frame below the list, in twips.
constexpr double kFrameHeight = 1560;
constexpr double kButtonWidth = 1100;
constexpr double kButtonHeight = 375;

} // namespace

// Replaces the whole set: a callback left empty in the argument is switched off, not kept from
// before.
void setReconcileLinks(const ReconcileLinks& l) { links() = l; }
const ReconcileLinks& reconcileLinks() { return links(); }

// One state for all dialogs of this kind. The sort column, its direction and the list mode chosen
// in one dialog therefore greet the user in the next, until resetReconcileState() puts back the
// defaults.
ReconcileState& reconcileState() {
    static ReconcileState state;
    return state;
}

void resetReconcileState() { reconcileState() = ReconcileState(); }

// ---------------------------------------------------------------- window

FrmReconcile::FrmReconcile(QWidget* parent, int accountId) : ModalDialog(parent), m_accountId(accountId) {
    setObjectName(QStringLiteral("FrmReconcile"));
    setSizeGripEnabled(true);
    auto button = [](QWidget* parent, const char* name, const char* caption, const char* tip) {
        return dialogButton(parent, caption, tip, name);
    };
    // The two list modes and Select All each have a key of their own.
    cmdShowAll = button(this, "cmdShowAll", "Show A&ll", "Show All Transactions");
    cmdUnReconciled = button(this, "cmdUnReconciled", "Show &Unreconciled", "Show Unreconciled Transactions");
    cmdAddTransaction = button(this, "cmdAddTransaction", "Add &Transaction", "Add Transaction");

    lvBalance = new ListView(this);
    lvBalance->setObjectName(QStringLiteral("lvBalance"));
    lvBalance->setCheckboxes(true);
    lvBalance->setMultiSelect(true);
    lvBalance->setFullRowSelect(true);
    lvBalance->setHideSelection(false);
    SpaceTicksCurrentRow(*lvBalance);

    fraBalance = new QFrame(this);
    fraBalance->setObjectName(QStringLiteral("fraBalance"));
    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromLatin1(caption), fraBalance);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblBalInitial = label("lblBalInitial", "Statement Balance");
    lblBalNow = label("lblBalNow", "Statement Balance");
    lblBalRemaining = label("lblBalRemaining", "Statement Balance");
    lblNoPayIn = label("lblNoPayIn", "Pay In");
    lblNoPayOut = label("lblNoPayOut", "Pay Out");
    cmdPrint = button(fraBalance, "cmdPrint", "&Print", "Print");
    cmdSelect = button(fraBalance, "cmdSelect", "&Select All", "Select All");
    cmdDSelect = button(fraBalance, "cmdDSelect", "Clea&r All", "Clear All");
    cmdInvert = button(fraBalance, "cmdInvert", "&Invert", "Invert Selected");
    cmdHelp = button(fraBalance, "cmdHelp", "&Help", "Help");
    cmdAccept = button(fraBalance, "cmdAccept", "&Apply", "Apply");
    cmdCancel = button(fraBalance, "cmdCancel", "&Close", "Close");

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    connect(cmdShowAll, &QPushButton::clicked, this, [this] { ShowAll(); });
    connect(cmdUnReconciled, &QPushButton::clicked, this, [this] { ShowUnreconciled(); });
    connect(cmdAddTransaction, &QPushButton::clicked, this, [this] { AddTransaction(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { MarkAll(); });
    connect(cmdDSelect, &QPushButton::clicked, this, [this] { ClearAll(); });
    connect(cmdInvert, &QPushButton::clicked, this, [this] { InvertMarks(); });
    setWindowHelp(this, {cmdHelp}, HelpReconcile);
    connect(cmdAccept, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Column headers count from 1 while SortByColumn counts from 0, so a click on Date, the first
    // column, passes 0.
    connect(lvBalance, &ListView::columnClick, this, [this](ColumnHeader* c) { SortByColumn(c->index() - 1); });
    // Ticking a row only refreshes the figures; nothing reaches the data file before Apply.
    connect(lvBalance, &ListView::itemCheck, this, [this](ListItem*) { GetStats(); });
    connect(lvBalance, &ListView::itemDblClick, this, [this](ListItem*) { EditSelected(); });

    // Ctrl+A and Ctrl+C reach the dialog before any of its controls.
    qApp->installEventFilter(this);
    // Comes last because a resize leads to layoutControls, which moves every control made above.
    loadWindowSize();
}

FrmReconcile::~FrmReconcile() {
    // The filter sits on the application, not on this dialog. qApp is null once the application
    // object is gone, hence the test.
    if (qApp) qApp->removeEventFilter(this);
}

// Opened on first use and kept as long as the dialog. The callers here reach it from within a try
// block, so a failure to open it is reported to the user instead of leaving an event handler as an
// exception.
clsCorvanta& FrmReconcile::data() {
    if (!m_data) m_data = std::make_unique<clsCorvanta>();
    return *m_data;
}

int FrmReconcile::dialogAccount() const {
    // The callback is asked anew on each call, and while it is set the id given to the constructor
    // is not used.
    return links().dialogAccount ? links().dialogAccount() : m_accountId;
}

void FrmReconcile::loadWindowSize() {
    QString storedHeight, storedWidth;
    QueryRegString(HKEY_CURRENT_USER, kSettings, QStringLiteral("bHeight"), storedHeight);
    QueryRegString(HKEY_CURRENT_USER, kSettings, QStringLiteral("bWidth"), storedWidth);
    double h = storedHeight.isEmpty() ? kDesignedHeight : leadingNumber(storedHeight);
    double w = storedWidth.isEmpty() ? kDesignedWidth : leadingNumber(storedWidth);
    // One side below its minimum resets both, so a good height is dropped along with a width that
    // is too small.
    if (h < MinHeight || w < MinWidth) {
        h = MinHeight;
        w = MinWidth;
    }
    // At the top of the screen, centred across it; a size kept on a larger
    // screen is made to fit this one, frame and status bar included.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(twipsSize(w, h));
        return;
    }
    const WindowPlace fitted = fitWindowPlace(twipsSize(w, h), std::nullopt, windowFrame(this), screen->availableGeometry());
    resize(fitted.size);
    move(fitted.frameTopLeft);
}

void FrmReconcile::resizeEvent(QResizeEvent* event) {
    ModalDialog::resizeEvent(event);
    layoutControls();
}

void FrmReconcile::layoutControls() {
    const double W = pixelsToTwips(width());
    const double H = pixelsToTwips(height());
    // Only a window below both minimums is left as it stands. With one side too short the layout
    // still runs, which is why the list's width and height are held at zero or more below.
    if (H < MinHeight && W < MinWidth) return;
    const double statusHeight = pixelsToTwips(StatusBar1->sizeHint().height());
    moveTwips(StatusBar1, 0, H - statusHeight, W, statusHeight);

    double left = 180;
    for (QPushButton* b : {cmdShowAll, cmdUnReconciled, cmdAddTransaction}) {
        // At least 1100 + 500 = 1600 twips wide, and wider when the caption needs it; the next
        // button starts 60 twips further on.
        const double bw = std::max(kButtonWidth + 500, pixelsToTwips(b->sizeHint().width()));
        moveTwips(b, left, 120, bw, kButtonHeight);
        left += bw + 60;
    }

    const double frameWidth = W - 150;
    // The constants interlock. With H = 8400 and a status bar of 330 the list is 8400 - 1560 - 330
    // - 660 = 5850 high and ends at 6450. The frame starts at 5850 + 860 = 6710 and ends at 8270,
    // 200 below the top of the status bar, so the bar is raised over it at the end.
    const double listHeight = std::max(0.0, H - kFrameHeight - statusHeight - 660);
    moveTwips(lvBalance, 180, 600, std::max(0.0, W - 250), listHeight);
    moveTwips(fraBalance, 60, listHeight + 860, frameWidth, kFrameHeight);

    // The figures: balances on the first line, the marked money on the second.
    const double third = (frameWidth - 240) / 3;
    const double lineHeight = 300;
    moveTwips(lblBalInitial, 120, 60, third, lineHeight);
    moveTwips(lblBalNow, 120 + third, 60, third, lineHeight);
    moveTwips(lblBalRemaining, 120 + 2 * third, 60, third, lineHeight);
    moveTwips(lblNoPayIn, 120, 60 + lineHeight, third, lineHeight);
    moveTwips(lblNoPayOut, 120 + third, 60 + lineHeight, third, lineHeight);

    const double buttonTop = 60 + 2 * lineHeight + 120;
    double x = 120;
    for (QPushButton* b : {cmdPrint, cmdSelect, cmdDSelect, cmdInvert, cmdHelp}) {
        moveTwips(b, x, buttonTop, kButtonWidth, kButtonHeight);
        x += kButtonWidth + 60;
    }
    // Placed from the right edge: Close ends 1300 - 1100 = 200 twips before it, and Apply stands
    // 1200 further left, which leaves a gap of 100 between the two.
    const double closeLeft = frameWidth - 1300;
    moveTwips(cmdCancel, closeLeft, buttonTop, kButtonWidth, kButtonHeight);
    moveTwips(cmdAccept, closeLeft - 1200, buttonTop, kButtonWidth, kButtonHeight);
    StatusBar1->raise();
    FitListViewColumns(*lvBalance);
}

void FrmReconcile::onActivate() {
    // Back from a dialog opened here: the list is read again, and the marks
    // and the selection stay, whether this comes before or after the
    // command that opened the dialog has reloaded the list itself.
    const bool again = reconcileState().mMarksLoaded && lvBalance->count() > 0;
    // Ticks and selection are noted before the load below, which clears the list. On first
    // activation the list is still empty, so there is nothing to keep and the fill ticks the
    // reconciled rows itself.
    const QString marks = again ? rememberMarks() : QString();
    const ListItem* current = again ? lvBalance->selectedItem() : nullptr;
    const QString key = current ? current->key() : QString();
    // Caption and columns have to be ready before the load: fillList appends the account name to
    // mBaseCaption for the window title, and writes its cells and colours into the existing
    // columns.
    reconcileState().mBaseCaption = SetFormCaption(this, QStringLiteral("Balance Account"));
    SetlvBalanceColumns();
    if (!loadAccountDetails()) return;
    ReloadlvBalanceColH();
    // The selection and ticks go back last, on the freshly sorted list, and the figures are then
    // summed once more because fillList summed them before the ticks were restored.
    if (again) {
        if (!key.isEmpty()) SelectListItemByKey(lvBalance, key);
        restoreMarks(marks);
        GetStats();
    }
}

void FrmReconcile::done(int result) {
    // Settings are written once even if done() is entered again. Clearing mMarksLoaded makes the
    // next dialog tick the reconciled rows afresh from the data file.
    if (!m_closing) {
        m_closing = true;
        reconcileState().mMarksLoaded = false;
        const double h = pixelsToTwips(height());
        const double w = pixelsToTwips(width());
        if (h >= MinHeight || w >= MinWidth) {
            SetRegString(HKEY_CURRENT_USER, kSettings, QStringLiteral("bHeight"), sizeText(h));
            SetRegString(HKEY_CURRENT_USER, kSettings, QStringLiteral("bWidth"), sizeText(w));
            SetColumnWidths(*lvBalance, true);
        }
    }
    ModalDialog::done(result);
}

// The filter sees the events of the whole program, so it acts only on key presses sent to a widget
// of this window. A dialog opened from here is a window of its own and keeps its own shortcuts.
// Returning true stops the key from reaching the focused control.
bool FrmReconcile::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Key presses from the number pad carry an extra modifier, which is masked out so that it
        // cannot spoil the comparison with plain Ctrl.
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier && k->key() == Qt::Key_A) {
            SelectAll();
            return true;
        }
        if (mods == Qt::ControlModifier && k->key() == Qt::Key_C) {
            CopySelected();
            return true;
        }
        // Any other Ctrl+A (with Shift or Alt) does nothing, not even the list's own Select All.
        if ((mods & Qt::ControlModifier) && k->key() == Qt::Key_A) return true;
    }
    return ModalDialog::eventFilter(watched, event);
}

void FrmReconcile::SelectAll() { SelectAllItems(*lvBalance); }
void FrmReconcile::CopySelected() { CopySelectedItems(*lvBalance); }

// ---------------------------------------------------------------- list

void FrmReconcile::SetlvBalanceColumns() {
    // The columns are built once; later activations skip this block and only set and fit the
    // widths.
    if (lvBalance->columnCount() == 0) {
        const double w = lvBalance->widthTwips();
        struct Column { const char* header; double fraction; int alignment; const char* tag; };
        const Column columns[] = {
            {"Date", 1.0 / 5, lvwColumnLeft, "DATE"},        {"Payee", 1.0 / 7, lvwColumnLeft, ""},
            {"Category", 1.0 / 7, lvwColumnLeft, ""},        {"Ref", 1.0 / 12, lvwColumnLeft, ""},
            {"Description", 1.0 / 10, lvwColumnLeft, ""},    {"Status", 1.0 / 14, lvwColumnLeft, ""},
            {"Paid Out", 1.0 / 7, lvwColumnRight, "NUMERIC"}, {"Paid In", 1.0 / 7, lvwColumnRight, "NUMERIC"},
            {"Total", 1.0 / 7, lvwColumnRight, "NUMERIC"},
        };
        lvBalance->clearColumns();
        for (const Column& c : columns) {
            ColumnHeader* h = lvBalance->addColumn(QString::fromLatin1(c.header), w * c.fraction, c.alignment);
            h->setTag(QString::fromLatin1(c.tag));
        }
        // Before any widths are kept, the columns share the list in those
        // proportions (the option columns only while shown): equal widths
        // would leave the date, behind its check box and picture, cut off.
        QString stored;
        if (!QueryRegString(HKEY_CURRENT_USER, kSettings, ColumnWidthsValueName(*lvBalance), stored)) {
            auto shown = [](const QString& header) {
                if (header == QLatin1String("Ref")) return mod::ShowRefColumn;
                if (header == QLatin1String("Description")) return mod::ShowDescColumn;
                if (header == QLatin1String("Status")) return mod::ShowStatusColumn;
                return true;
            };
            double shares = 0;
            for (const Column& c : columns)
                if (shown(QString::fromLatin1(c.header))) shares += c.fraction;
            for (int i = 1; i <= lvBalance->columnCount(); ++i) {
                ColumnHeader* h = lvBalance->column(i);
                const double f = columns[i - 1].fraction;
                // Each shown column gets its part of the list less 300 twips, and a hidden one
                // gets zero. With the three option columns hidden the fractions add up to 1/5 +
                // 5/7 = 32/35, so a list of 12300 gives Date 12000 * 7/32 = 2625 and the five
                // others 1875 each.
                h->setWidth(shown(h->text()) ? (w - 300) * f / shares : 0.0);
            }
            SetColumnWidths(*lvBalance, true);
        }
    }
    SetColumnWidths(*lvBalance, false);
    // Widths kept from a window of another size share this list's width, as
    // every resize shares it: the Total column is never left off the edge.
    FitListViewColumns(*lvBalance);
}

bool FrmReconcile::loadAccountDetails() {
    // Held in an optional so that the wait cursor can be ended early, before a message box opens,
    // and otherwise ends with the function.
    std::optional<WaitCursor> wait(std::in_place);
    auto refuse = [&](const QString& text, const QString& title) {
        wait.reset();
        MsgBox(text, vbOKOnly | vbInformation, title);
        // Refusing also closes the dialog; the false it returns tells the callers to stop before
        // they touch the list.
        reject();
        return false;
    };
    try {
        const int account = dialogAccount();
        if (account == 0)
            return refuse(QStringLiteral("Please select an Account to continue."), QStringLiteral("Please Select Account"));
        // False from fillList means a closed account and nothing else; failures to read arrive as
        // exceptions.
        if (!fillList(account))
            return refuse(QStringLiteral("This Account is closed, Items cannot be amended"),
                          QStringLiteral("Balance Account"));
        return true;
    } catch (const std::exception& e) {
        // The rows read so far stay; the marks are not taken as loaded.
        wait.reset();
        reportError(e);
        return false;
    }
}

bool FrmReconcile::fillList(int account) {
    ReconcileState& st = reconcileState();
    clsCorvanta& d = data();
    double ascendingStart = 0;
    db::RecordsetPtr acc = d.GetAccount(account);
    if (acc && !acc->Eof()) {
        // Tested before the list is cleared, so a refusal leaves the rows already shown in place.
        if (acc->value(QStringLiteral("CloseAccount")).toInt() == 1) return false;
        const db::Variant opening = acc->value(QStringLiteral("OpeningBalance"));
        st.mOpeningBalance = opening.isNull() || opening.isEmpty() ? 0.0 : opening.toDouble();
        setWindowTitle(st.mBaseCaption + QStringLiteral(" (") + cellText(acc->value(QStringLiteral("Account")))
                       + QStringLiteral(")"));
        // The running total must start from what the rows do not show: the opening balance when
        // all rows are listed, or the balance of the reconciled rows when those are left out.
        ascendingStart = st.mShowAll ? st.mOpeningBalance
                                     : d.GetTotBalanceByAccount(account, QStringLiteral("BankRec = 1"));
    }
    const double total = d.GetTotBalanceByAccount(account, QStringLiteral("1 > 0"));
    db::RecordsetPtr rs = d.GetTransByAccount(account, st.mSortDescending, QStringLiteral("1 > 0"));

    const QStringList imageKeys = {QStringLiteral("SCHEDULE"), QStringLiteral("ALLOCATED"),
                                   QStringLiteral("TRANSFER"), QStringLiteral("BLANK")};
    if (links().rowIcon)
        for (const QString& k : imageKeys) lvBalance->addSmallImage(k, links().rowIcon(k));
    // Sorting is off while rows are added, so they stay in the order read, which the running total
    // depends on. ReloadlvBalanceColH sorts afterwards where a column asks for it.
    lvBalance->setSorted(false);
    lvBalance->clear();

    const QColor uncleared = oleColour(quint32(mod::UnclearedColour));
    const QColor cleared = oleColour(quint32(mod::ClearedColour));
    const int columns = lvBalance->columnCount();
    double running = st.mSortDescending ? total : ascendingStart;
    double previous = 0;
    QHash<qint64, QString> dateTexts;   // many rows share a date
    {
    // Repainting resumes however the loop ends.
    struct Updating {
        ListView* lv;
        explicit Updating(ListView* l) : lv(l) { lv->beginUpdate(); }
        ~Updating() { lv->endUpdate(); }
    } updating(lvBalance);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const int chk = rs->value(QStringLiteral("BankChk")).toInt();
        const int rec = rs->value(QStringLiteral("BankRec")).toInt();
        // Leaves before the running total is touched, so a hidden row does not move it.
        if (!st.mShowAll && rec == 1) continue;
        const int id = rs->value(QStringLiteral("TransactionID")).toInt();
        const int transferId = rs->value(QStringLiteral("TransferID")).toInt();
        const double amount = rs->value(QStringLiteral("Amount")).toDouble();
        QString icon = QStringLiteral("BLANK");
        // The first match wins: a scheduled row that is also allocated shows the schedule picture,
        // and the transfer picture appears only when neither of the others applies.
        if (rs->value(QStringLiteral("BankSch")).toInt() != 0) icon = QStringLiteral("SCHEDULE");
        else if (!cellText(rs->value(QStringLiteral("Allocated"))).isEmpty()) icon = QStringLiteral("ALLOCATED");
        else if (transferId != 0) icon = QStringLiteral("TRANSFER");

        const QDate date = rs->value(QStringLiteral("Date")).toDate();
        auto shown = dateTexts.constFind(date.toJulianDay());
        if (shown == dateTexts.constEnd()) shown = dateTexts.insert(date.toJulianDay(), formatShortDate(date));
        ListItem* it = lvBalance->addItem(QString::number(id) + QStringLiteral("*"), shown.value(), icon);
        if (!it) continue;

        // Ascending adds each amount before showing it; descending starts from the full balance
        // and takes off the amount of the row above. From a start of 70, amounts 30 and 50 show
        // 100 and 150. Descending from 150, the same rows come as 50 and 30 and show 150 - 0 =
        // 150, then 150 - 50 = 100.
        if (!st.mSortDescending) {
            running += amount;
        } else {
            running -= previous;
            previous = amount;
        }
        // Reconciled rows are ticked only on the first fill or after a change of mode or order. On
        // any other reload they come up unticked, and the caller restores the ticks the user had.
        if (chk == 1 && rec == 1 && !st.mMarksLoaded) it->setChecked(true);

        it->setSubItem(1, transferId != 0 ? d.GetTransferAccount(transferId, 0)
                                          : cellText(rs->value(QStringLiteral("Payee"))));
        QString category;
        // A nonzero Action marks an investment transaction, whose text is made from its id.
        // EditSelected uses the same test to choose the dialog.
        if (rs->value(QStringLiteral("Action")).toInt() != 0) {
            category = GetInvestTransText(id);
        } else {
            category = cellText(rs->value(QStringLiteral("Category")));
            const QString sub = cellText(rs->value(QStringLiteral("SubCategory")));
            if (!sub.isEmpty()) category += QStringLiteral(":") + sub;
        }
        it->setSubItem(2, category);
        it->setSubItem(3, cellText(rs->value(QStringLiteral("Reference"))));
        it->setSubItem(4, cellText(rs->value(QStringLiteral("Description"))));
        // Both flags set shows R, BankChk alone shows C, and any other pair leaves the cell empty.
        it->setSubItem(5, chk == 1 && rec == 0 ? QStringLiteral("C")
                          : chk == 1 && rec == 1 ? QStringLiteral("R")
                                                 : QString());
        // Each row fills one of the two amount cells and puts a blank in the other: -25 goes to
        // Paid Out as 25, while zero counts as Paid In. GetStats trims the cells and relies on the
        // blank one coming out empty.
        it->setSubItem(6, amount < 0 ? FormatAmount(std::abs(amount)) : QStringLiteral(" "));
        it->setSubItem(7, amount >= 0 ? FormatAmount(amount) : QStringLiteral(" "));
        it->setSubItem(8, FormatAmount(running));

        // Reconciled rows get an invalid colour and so keep the list's default one.
        const QColor colour = chk == 0 && rec == 0 ? uncleared : chk == 1 && rec == 0 ? cleared : QColor();
        if (colour.isValid()) {
            it->setForeColor(colour);
            for (int k = 1; k < columns; ++k) it->setSubItemForeColor(k, colour);
        }
    }
    }
    st.mMarksLoaded = true;
    // The inner block has ended and repainting is on again, so the new rows can be drawn before
    // the figures are summed.
    yieldOnce();
    GetStats();
    return true;
}

void FrmReconcile::ReloadlvBalanceColH() {
    const ReconcileState& st = reconcileState();
    // Column 0 needs no sort here, since the query was already given the direction. Sorting by
    // another column moves whole rows, so the Total cells keep the values worked out in the order
    // read.
    if (st.mSortColumn != 0) SortListView(*lvBalance, st.mSortColumn, st.mSortDescending ? 1 : 0);
    MarkSortHeader(*lvBalance, st.mSortColumn, st.mSortDescending);
    int band = 1;
    SetListViewStyle(*lvBalance, band, false);
}

QString FrmReconcile::headerMark(int column0) const { return SortHeaderMark(*lvBalance, column0); }

// ---------------------------------------------------------------- figures

void FrmReconcile::GetStats() {
    ReconcileState& st = reconcileState();
    // The balances come from the data file. When they cannot be read the
    // user is told, and the figures that rest on them show as not available
    // instead of sums built on a zero or on the last figures.
    const int account = dialogAccount();
    double initial = 0, listedBalance = 0;
    bool balancesRead = true;
    try {
        if (st.mShowAll) {
            initial = st.mOpeningBalance;
            listedBalance = data().GetTotBalanceByAccount(account, QStringLiteral("1 > 0"));
        } else {
            initial = data().GetTotBalanceByAccount(account, QStringLiteral("BankRec = 1"));
            listedBalance = data().GetTotBalanceByAccount(account, QStringLiteral("BankRec = 0"));
        }
    } catch (const std::exception& e) {
        balancesRead = false;
        reportError(e);
    }
    if (balancesRead) st.mInitialBalance = initial;
    // The balances read above are taken to include the opening balance. Taking it off leaves the
    // money of the listed rows alone.
    const double listed = listedBalance - st.mOpeningBalance;
    double current = initial, inTotal = 0, outTotal = 0;
    int inCount = 0, outCount = 0;
    for (int i = 1; i <= lvBalance->count(); ++i) {
        const ListItem* it = lvBalance->item(i);
        // Only ticked rows count. The amounts are read back from the cell texts that fillList
        // wrote, not from the data file.
        if (!it->checked()) continue;
        const QString out = it->subItem(6).trimmed();
        const QString in = it->subItem(7).trimmed();
        if (!out.isEmpty()) {
            const double v = AmountValue(out);
            ++outCount;
            outTotal += v;
            current -= v;
        }
        if (!in.isEmpty()) {
            const double v = AmountValue(in);
            ++inCount;
            inTotal += v;
            current += v;
        }
    }
    // What is still unticked. With an opening balance of 100, reconciled rows of 200 and open rows
    // of 50, the unreconciled list has initial 300 and listed 150 - 100 = 50. Ticking a receipt of
    // 30 makes current 330 and leaves 50 - 30 = 20; with every row ticked it reaches 0.
    const double outstanding = listed - (current - initial);
    const QString unknown = QStringLiteral("not available");
    lblBalInitial->setText(QStringLiteral("Initial Balance: ") + (balancesRead ? FormatAmount(initial) : unknown));
    lblBalNow->setText(QStringLiteral("Current Balance: ") + (balancesRead ? FormatAmount(current) : unknown));
    lblBalRemaining->setText(QStringLiteral("Outstanding: ") + (balancesRead ? FormatAmount(outstanding) : unknown));
    // The counts and sums of ticked rows come from the list itself, so they show even when the
    // balances could not be read.
    lblNoPayIn->setText(QStringLiteral("Paid In: %1 (%2)").arg(inCount).arg(FormatAmount(inTotal)));
    lblNoPayOut->setText(QStringLiteral("Paid Out: %1 (%2)").arg(outCount).arg(FormatAmount(outTotal)));
}

// ---------------------------------------------------------------- marks

QString FrmReconcile::rememberMarks() const {
    // Keys are noted instead of positions, because a reload may add, drop or reorder rows. The
    // result looks like "12*,15*,", with a comma after each key.
    QString marks;
    for (int i = 1; i <= lvBalance->count(); ++i) {
        const ListItem* it = lvBalance->item(i);
        if (it->checked()) marks += it->key() + QStringLiteral(",");
    }
    return marks;
}

void FrmReconcile::restoreMarks(const QString& marks) {
    // The marks the user had, no more: a reload may have marked reconciled
    // rows afresh, and a sort must not change what Apply writes.
    for (int i = 1; i <= lvBalance->count(); ++i) lvBalance->item(i)->setChecked(false);
    if (marks.isEmpty()) return;
    // The closing comma is cut first, since splitting with it would give an empty last key. A key
    // whose row has gone is passed over in the loop below.
    const QStringList keys = marks.left(marks.size() - 1).split(QLatin1Char(','));
    for (const QString& k : keys)
        if (ListItem* it = lvBalance->findKey(k)) it->setChecked(true);
}

// Runs over the rows, asks the given function for the new tick from the present one, and sums the
// figures when the pass is over.
void FrmReconcile::markEach(const std::function<bool(bool)>& mark) {
    for (int i = 1; i <= lvBalance->count(); ++i) {
        ListItem* it = lvBalance->item(i);
        if (!it) break;   // the list changed while yielding
        it->setChecked(mark(it->checked()));
        // Keeps the window painting during a long list; user input is held back, so a click cannot
        // alter a tick halfway through.
        yieldOnce();
    }
    GetStats();
}

void FrmReconcile::MarkAll() { markEach([](bool) { return true; }); }
void FrmReconcile::ClearAll() { markEach([](bool) { return false; }); }
void FrmReconcile::InvertMarks() { markEach([](bool was) { return !was; }); }

void FrmReconcile::ShowAll() {
    ReconcileState& st = reconcileState();
    // Clearing the flag makes the fill tick rows by their stored status. Ticks not yet applied are
    // not carried over when the list mode changes.
    st.mMarksLoaded = false;
    st.mShowAll = true;
    loadAccountDetails();
}

void FrmReconcile::ShowUnreconciled() {
    ReconcileState& st = reconcileState();
    st.mShowAll = false;
    st.mMarksLoaded = false;
    loadAccountDetails();
}

void FrmReconcile::SortByColumn(int column0) {
    ReconcileState& st = reconcileState();
    // The direction flips on each header click, also when another column is clicked than last
    // time.
    st.mSortDescending = !st.mSortDescending;
    st.mSortColumn = short(column0);
    const QString marks = rememberMarks();
    // The rows are read again because the running total depends on their direction. With the flag
    // cleared the fill ticks the reconciled rows, and restoreMarks then replaces those ticks with
    // the ones noted above.
    st.mMarksLoaded = false;
    if (!loadAccountDetails()) return;
    ReloadlvBalanceColH();
    restoreMarks(marks);
    GetStats();
}

// ---------------------------------------------------------------- commands

void FrmReconcile::setApplyButtons(bool enabled) {
    for (QPushButton* b : {cmdAccept, cmdCancel, cmdDSelect, cmdSelect}) b->setEnabled(enabled);
}

bool FrmReconcile::applyRows() {
    clsCorvanta& d = data();
    // All rows or none: a failure midway leaves every status as it was.
    store::TransactionGuard guard;
    for (int i = 1; i <= lvBalance->count(); ++i) {
        const ListItem* it = lvBalance->item(i);
        const int id = keyId(it->key());
        if (it->checked()) {
            d.UpdateCheckTrans(id, 1, 1, 0);
            d.UpdateCheckTrans(id, 1, 0, 1);
        } else {
            db::RecordsetPtr rs = d.GetTransaction(id);
            if (rs && !rs->Eof()) {
                // An unticked row that is cleared but not reconciled, shown as C, keeps its
                // status, since the tick box stands for reconciled only. An unticked row with both
                // flags set has them written back to 0. The flags are read afresh from the data
                // file, not from the list.
                const bool clearedOnly = rs->value(QStringLiteral("BankChk")).toInt() == 1 &&
                                         rs->value(QStringLiteral("BankRec")).toInt() == 0;
                if (!clearedOnly) {
                    d.UpdateCheckTrans(id, 0, 1, 0);
                    d.UpdateCheckTrans(id, 0, 0, 1);
                }
            }
        }
        // Gives the progress display a chance to repaint between rows while user input waits.
        yieldOnce();
        if (links().updateProgress) links().updateProgress(i);
    }
    // Reached only when the loop ran to its end; an exception leaves the function with the guard
    // uncommitted.
    guard.commit();
    return true;
}

void FrmReconcile::Apply() {
    const ReconcileLinks& l = links();
    // Neither Apply nor Close can be pressed while the rows are written. After success the buttons
    // stay disabled, as the dialog closes.
    setApplyButtons(false);
    QString failure;
    {
        WaitCursor wait;
        // The status text is noted before the progress display takes over and put back on success
        // and on failure alike, because the exception is caught in between.
        const QString saved = l.statusText ? l.statusText() : QString();
        if (l.showProgress) l.showProgress(lvBalance->count());
        if (l.setProgressMessage) l.setProgressMessage(QStringLiteral("Please wait processing records..."));
        try {
            applyRows();
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
        if (l.hideProgress) l.hideProgress();
        if (l.setStatusText) l.setStatusText(saved);
    }
    if (!failure.isEmpty()) {
        // Nothing was written: the user keeps the marks and may try again.
        setApplyButtons(true);
        // Shown only after the inner block has ended, so the wait cursor and the progress display
        // are gone before the message opens.
        ShowError(failure);
        return;
    }
    accept();
}

// The caller must note the key and the ticks before it opens another dialog, because activation on
// return may already have rebuilt the list. Selection and ticks follow the sort, and the figures
// come last so that they count the restored ticks.
void FrmReconcile::reloadKeeping(const QString& selectedKey, const QString& marks) {
    if (!loadAccountDetails()) return;
    ReloadlvBalanceColH();
    if (lvBalance->count() > 0) SelectListItemByKey(lvBalance, selectedKey);
    restoreMarks(marks);
    yieldOnce();
    GetStats();
}

void FrmReconcile::AddTransaction() {
    try {
        QString key;
        if (lvBalance->count() > 0)
            if (const ListItem* it = lvBalance->selectedItem()) key = it->key();
        const QString marks = rememberMarks();
        const int account = dialogAccount();
        // The account becomes the current one as choosing it does: with its
        // name and its closed flag.
        mod::CurrentAccountID = account;
        // Name and flag are reset first, so an account that cannot be found does not keep those of
        // the previous one.
        mod::CurrentAccountName.clear();
        mod::CurrentAccountClosed = false;
        if (account != 0) {
            db::RecordsetPtr rs = data().GetAccount(account);
            if (rs && !rs->Eof()) {
                mod::CurrentAccountName = cellText(rs->value(QStringLiteral("Account")));
                mod::CurrentAccountClosed = rs->value(QStringLiteral("CloseAccount")).toInt() == 1;
            }
            if (links().entry) links().entry->TransactionDialog(DialogMode::Add, 0);
        } else {
            MsgBox(QStringLiteral("There are no Accounts set up. Please add an Account to start"),
                   vbOKOnly | vbInformation, QStringLiteral("Please Add Account"));
        }
        // With no account this load refuses in its turn and closes the dialog.
        reloadKeeping(key, marks);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmReconcile::EditSelected() {
    try {
        if (lvBalance->count() == 0) return;
        ListItem* it = lvBalance->selectedItem();
        const QString key = it ? it->key() : QString();
        const QString marks = rememberMarks();
        // Gives 0 when the current row is not selected, and then no dialog opens and the list is
        // only read again.
        const int id = it && it->selected() ? keyId(key) : 0;
        if (id != 0) {
            db::RecordsetPtr rs = data().GetTransaction(id);
            // Investment transactions go to a dialog of their own; anything else is handed to the
            // entry dialogs by id.
            if (rs && !rs->Eof() && rs->value(QStringLiteral("Action")).toInt() != 0) {
                if (links().invest) links().invest->InvestTransDialog(DialogMode::Edit, id);
            } else if (links().entry) {
                links().entry->EditTransaction(id);
            }
        }
        reloadKeeping(key, marks);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void FrmReconcile::Print() {
    LVPrint printer;
    printer.LV = lvBalance;
    // The report is headed by the window title, which fillList made from the caption and the
    // account name.
    printer.ReportTitle = windowTitle();
    printer.PrintList(false);
}

// ---------------------------------------------------------------- opening

void ReconcileAccount(int accountId) {
    // The owner is asked for at the moment of opening, and without a callback the dialog has no
    // parent. The dialog lives on the stack until showModal returns, while the shared state stays
    // for the next call.
    QWidget* owner = links().owner ? links().owner() : nullptr;
    FrmReconcile dialog(owner, accountId);
    dialog.showModal();
}

} // namespace cv
