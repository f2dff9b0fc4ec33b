/*
 * Shows the scheduled transactions in a list with a calendar and a narrow clickable bar beside it.
 * The overrides addColumns, query and addRow supply the ListPane base with columns, records and
 * rows, while the shared period panel, when one is set, provides dates and filters and sends its
 * button presses here. Clicking a row computes that schedule's due dates and marks them in the
 * calendar. mod::ShowCalendar holds whether the calendar is wanted, and the layout follows the
 * calendar's actual state.
 */
#include "registers/SchedulePane.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

#include <exception>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModForms.h"
#include "controls/ucCalendar.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "registers/RegisterCommon.h"
#include "store/PaneQueries.h"

namespace cv {

SchedulePane::SchedulePane(IRegisterHost& host, IPaneHost& panes)
    : ListPane(host, panes,
               {QStringLiteral("lvSchedule"), QStringLiteral("fraReports"), QStringLiteral("mnuSch"),
                &ListSortState::siSCol, &ListSortState::sbSOrder, HelpSchedule}) {
    // Tool tip events arrive at the viewport, not at the list itself, so the filter has to sit
    // there.
    m_list->viewport()->installEventFilter(this);

    QWidget* frame = panes.listFrame();
    m_calendar = new ucCalendar(frame);
    m_calendar->setObjectName(QStringLiteral("ucSchedule"));
    m_calendar->resize(twipsToPixels(3375), twipsToPixels(4035));
    m_calendar->hide();

    m_split = new QFrame(frame);
    m_split->setObjectName(QStringLiteral("pSplit"));
    m_split->setToolTip(tr("Click to Hide/Show Calendar"));
    m_split->resize(twipsToPixels(80), 10);
    m_split->setCursor(Qt::PointingHandCursor);
    m_split->setStyleSheet(QStringLiteral("QFrame#pSplit { background: #c9d1dc; border-radius: 2px; }"
                                          "QFrame#pSplit:hover { background: #7aa7d9; }"));
    m_split->installEventFilter(this);
    m_split->hide();
}

// The calendar is included only if the user wants it, whereas hidePane hides all three widgets
// regardless.
QList<QWidget*> SchedulePane::shownWidgets() const {
    QList<QWidget*> shown{m_list, m_split};
    if (mod::ShowCalendar) shown << m_calendar;
    return shown;
}

void SchedulePane::pSplitClick() {
    // isHidden reads the widget's own flag, so the toggle stays right even while a parent is not
    // on screen.
    m_calendar->setVisible(m_calendar->isHidden());
    mod::ShowCalendar = !m_calendar->isHidden();
    m_panes.calendarToggled(mod::ShowCalendar, panelName());
}

// The list is placed first because the bar and the calendar take their positions from its width.
// Example with W 10000, a calendar of 3375 and a bar of 80, pixel rounding aside: the list gets
// 6305, the bar starts at 6335 and the calendar at 6445, ending at 9820. With the calendar hidden
// the list gets 9700.
void SchedulePane::layoutPane(double W, double H) {
    using namespace twips;
    setTop(m_split, 0);
    const bool calendarVisible = !m_calendar->isHidden();
    place(m_list, 0, 0,
          calendarVisible ? W - (Width(m_calendar) + 240) - Width(m_split) : W - 220 - Width(m_split), H - 120);
    if (calendarVisible) {
        setLeft(m_calendar, Width(m_list) + 60 + Width(m_split));
        setTop(m_calendar, 0);
    }
    setLeft(m_split, Width(m_list) + 30);
    setTop(m_split, 0);
    setHeight(m_split, Height(m_list));
}

void SchedulePane::hidePane() {
    for (QWidget* w : std::initializer_list<QWidget*>{m_list, m_calendar, m_split}) w->hide();
}

bool SchedulePane::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_split && e->type() == QEvent::MouseButtonRelease) {
        pSplitClick();
        return true;
    }
    if (watched == m_list->viewport() && e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The event position is relative to the viewport and is mapped to the list's coordinates
        // for the lookup. Where there is no row, the event goes on to the base class.
        if (ListItem* it = m_list->itemAtPixel(m_list->viewport()->mapTo(m_list, help->pos()))) {
            QToolTip::showText(help->globalPos(), ScheduleToolTip(*it), m_list->viewport());
            return true;
        }
    }
    return ListPane::eventFilter(watched, e);
}

QString SchedulePane::ScheduleToolTip(const ListItem& row) { return row.tag(); }

void SchedulePane::ReloadlvScheduleColH() { ReloadColH(); }

void SchedulePane::onItemClick() {
    ListPane::onItemClick();
    ListItem* sel = m_list->count() > 0 ? m_list->selectedItem() : nullptr;
    if (!sel) return;
    // Stays invalid, meaning no end date is given, unless the months setting lies within 1 to 120.
    QDate end;
    if (mod::ScheduleMonthsAhead >= 1 && mod::ScheduleMonthsAhead <= 120)
        end = cv::today().addMonths(mod::ScheduleMonthsAhead);
    QStringList dates;
    try {
        m_data.GetScheduleArray(KeyId(sel->key()), dates, end);
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    // No instances (a single empty entry): the marks stay.
    bool any = false;
    for (const QString& d : dates) any = any || !d.isEmpty();
    if (any) m_calendar->SetDateArray(dates);
}

void SchedulePane::setScheduleMode() {
    if (m_bar) m_bar->showScheduleMode();
}

void SchedulePane::setEditButtons(bool enabled) {
    if (m_bar) m_bar->setScheduleButtons(enabled);
}

void SchedulePane::LoadlvSchedule() {
    m_host.setBusy(true);
    try {
        setScheduleMode();
        loadRows();
        // Recorded only after the rows have loaded; an exception skips it.
        m_host.addHistory(QStringLiteral("LoadSchedule"));
        m_host.setBusy(false);
    } catch (const std::exception& e) {
        // The rows so far stay; no history entry.
        m_host.setBusy(false);
        reportError(e);
    }
}

// The order must match the sub-item numbers in addRow: Account is the row's own text, Date is 1
// and Amount is 7. The widths add up to about 85 percent of the list.
void SchedulePane::addColumns() {
    const double w = m_list->widthTwips();
    m_list->addColumn(QStringLiteral("Account"), w / 9);
    m_list->addColumn(QStringLiteral("Date"), w / 10)->setTag(QStringLiteral("Date"));
    m_list->addColumn(QStringLiteral("Period"), w / 10);
    m_list->addColumn(QStringLiteral("Payee"), w / 9);
    m_list->addColumn(QStringLiteral("Category"), w / 8);
    m_list->addColumn(QStringLiteral("Ref"), w / 13);
    m_list->addColumn(QStringLiteral("Description"), w / 8);
    m_list->addColumn(QStringLiteral("Amount"), w / 10, lvwColumnRight)->setTag(QStringLiteral("Numeric"));
}

// Without a panel the filters and the date range keep their defaults, and only the closed accounts
// option is applied.
db::RecordsetPtr SchedulePane::query() {
    const ReportFilters none;
    const ReportFilters& f = m_bar ? m_bar->periodFilters() : none;
    store::ScheduleListFilter filter;
    filter.showClosed = mod::ShowClosedAccounts;
    filter.filterDate = f.FilterDate;
    if (m_bar) {
        filter.from = m_bar->periodStart();
        filter.to = m_bar->periodEnd();
    }
    filter.accounts = f.FilterAccount;
    filter.categories = f.FilterCategory;
    filter.payees = f.FilterPayee;
    return store::GetScheduleList(filter);
}

void SchedulePane::addRow(const db::Recordset& rs) {
    const int id = rs.value(QStringLiteral("ScheduleID")).toInt();
    // One row per schedule makes the id alone unique, so nothing follows the asterisk, unlike in
    // the reminder keys.
    ListItem* it = m_list->addItem(QString::number(id) + QStringLiteral("*"), cellText(rs.value(QStringLiteral("Account"))));
    it->setSubItem(1, formatShortDate(rs.value(QStringLiteral("DateFrom")).toDate()));
    it->setSubItem(2, cellText(rs.value(QStringLiteral("Period"))));
    QString party = cellText(rs.value(QStringLiteral("Payee")));
    // For a transfer the destination account takes the payee's place, both in the column and in
    // the tool tip; if its name is empty the payee stays.
    if (rs.value(QStringLiteral("TfrAccountID")).toInt() != 0) {
        const QString destination = m_data.GetTransferAccount(id, 1);
        if (!destination.isEmpty()) party = destination;
    }
    it->setSubItem(3, party);
    // Two separate fields: sDesc goes into the tool tip, Description into column 6.
    const QString description = cellText(rs.value(QStringLiteral("sDesc")));
    // The row's tool tip rides in its tag (shown by the event filter).
    it->setTag(description.isEmpty() ? party : party + QStringLiteral(" | ") + description);
    QString category = cellText(rs.value(QStringLiteral("Category")));
    const QString sub = cellText(rs.value(QStringLiteral("SubCategory")));
    // Category Home with subcategory Rent reads "Home:Rent"; without a subcategory no colon is
    // added.
    if (!sub.isEmpty()) category += QStringLiteral(":") + sub;
    it->setSubItem(4, category);
    it->setSubItem(5, cellText(rs.value(QStringLiteral("Reference"))));
    it->setSubItem(6, cellText(rs.value(QStringLiteral("Description"))));
    it->setSubItem(7, FormatRegionalNumber(rs.value(QStringLiteral("Amount")).toDouble()));
}

void SchedulePane::ScheduleShow() {
    showList();
    LoadlvSchedule();
    // Resets the calendar to today, so marks of a schedule clicked earlier don't linger after the
    // reload.
    m_calendar->SetDateArray({formatShortDate(cv::today())});
}

void SchedulePane::ScheduleAdd() { Add(); }

// Tells the shared panel whether its changes concern this pane, judged by the list's own hidden
// flag.
bool SchedulePane::periodUserShown() { return m_list && !m_list->isHidden(); }

void SchedulePane::periodButton(Button button) {
    try {
        switch (button) {
        case Button::Add: ScheduleAdd(); break;
        case Button::Edit: ScheduleEdit(); break;
        case Button::Delete: ScheduleDelete(); break;
        }
    } catch (...) {
        // The panel's handler reports the failure; the busy cursor the
        // command had set goes with it.
        m_host.setBusy(false);
        throw;
    }
}

void SchedulePane::openEditor(DialogMode mode, int id) { m_host.scheduleDialogs().ScheduleDialog(mode, id); }

void SchedulePane::ScheduleEdit() {
    // The key is taken before ScheduleShow rebuilds the rows, so that the same schedule can be
    // selected again afterwards. The reload happens even when nothing was selected and no editor
    // opened.
    const QString key = selectedKey();
    // Rows without a selection: there is no schedule to open.
    if (!key.isEmpty()) openEditor(DialogMode::Edit, KeyId(key));
    ScheduleShow();
    if (m_list->count() > 0 && !key.isEmpty()) SelectListItemByKey(m_list, key);
    ReloadlvScheduleColH();
}

void SchedulePane::ScheduleDelete() { askAndDeleteSelected(QString(), QString()); }

void SchedulePane::deleteRecord(int id) { m_data.DeleteSchedule(id); }

} // namespace cv
