/*
 * Keeps one month drawn in the image m_grid and shows it with the caption and arrows in
 * paintEvent. Keys, mouse and showing the control end in SelectDate, which moves only the red
 * frame within the month and calls DrawMonth when the month changes. Cell positions, for drawing
 * and for hit testing, follow from m_currentDate, which names both the shown month and the framed
 * day. The grid is reckoned in twips and turned into pixels at the last step.
 */
#include "controls/ucCalendar.h"

#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/Twips.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace cv {

namespace {

constexpr int kCalendarTwipsPerPixel = int(TwipsPerPixel);

int px(int twips) { return twipsToPixels(twips); }

QRect pxRect(const QRect& twips)
{
    return QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
}

QFont verdana(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Verdana"));
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

const QColor kMarked(0, 0, 255);
const QColor kFrameLight(255, 0, 0);
const QColor kFrameDark(192, 0, 0);
const QColor kErase(255, 255, 255);

} // namespace

ucCalendar::ucCalendar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_currentDate = cv::today();
    computeCells(); // marks may be given before the control is first shown
}

void ucCalendar::computeCells()
{
    const QRect inner = gridInnerRect();
    // One pixel is held back for the frame's closing line: the inner area is 211 pixels wide, so a
    // column gets (3165 - 15) / 7 = 450 twips and the seventh ends at pixel 210, the last one in
    // the image.
    m_cellWidth = (inner.width() * kCalendarTwipsPerPixel - kCalendarTwipsPerPixel) / 7;
    m_cellHeight = (inner.height() * kCalendarTwipsPerPixel - kCalendarTwipsPerPixel) / 7;
}

QSize ucCalendar::sizeHint() const
{
    return QSize(px(DesignWidth), px(DesignHeight));
}

// ---------------------------------------------------------------- geometry

QRect ucCalendar::prevRect() const { return pxRect(imgPrevTwips); }
QRect ucCalendar::nextRect() const { return pxRect(imgNextTwips); }

QRect ucCalendar::gridInnerRect() const
{
    return pxRect(picMonthTwips).adjusted(1, 1, -1, -1); // inside its one-pixel border
}

int ucCalendar::firstWeekday() const
{
    return QDate(m_currentDate.year(), m_currentDate.month(), 1).dayOfWeek(); // Monday 1
}

QRect ucCalendar::cellRectForPosition(int position) const
{
    // Positions run from 0, row by row: 0 to 6 hold the weekday letters and the days begin at 7.
    return QRect((position % 7) * m_cellWidth, (position / 7) * m_cellHeight, m_cellWidth, m_cellHeight);
}

QRect ucCalendar::cellRectTwips(int day) const
{
    // A month that starts on Monday puts day 1 at 1 + 5 + 1 = 7, the first cell under the letters.
    // One of 31 days that starts on Sunday ends at 7 + 5 + 31 = 43, which is row 6, so seven rows
    // are enough for any month.
    return cellRectForPosition(firstWeekday() + 5 + day);
}

int ucCalendar::columnOf(int day) const { return (firstWeekday() + 5 + day) % 7; }
int ucCalendar::rowOf(int day) const { return (firstWeekday() + 5 + day) / 7; }

QRect ucCalendar::dayCellRect(int day) const
{
    const QRect c = cellRectTwips(day);
    const QPoint origin = gridInnerRect().topLeft();
    return QRect(origin.x() + px(c.x()), origin.y() + px(c.y()), px(c.width()), px(c.height()));
}

ucCalendar::DayLook ucCalendar::dayLook(int day) const
{
    // Looks exist only for the days of the month last drawn; another number gets the default look.
    return day >= 1 && day <= m_looks.size() ? m_looks.at(day - 1) : DayLook{};
}

QStringList ucCalendar::weekdayLetters() const
{
    QStringList letters;
    for (int i = 1; i <= 7; ++i)
        letters << regionalDayName(i, QLocale::LongFormat).left(1);
    return letters;
}

// ---------------------------------------------------------------- interface

void ucCalendar::SetDateArray(const QStringList& mDateArr)
{
    m_markedDates = mDateArr;
    // Until the first call DrawMonth skips the search for marks.
    m_markedDatesSet = true;
    DrawMonth();
}

bool ucCalendar::GetDate(const QDate& UserDate, const QVariant& Title)
{
    Q_UNUSED(Title);
    m_currentDate = UserDate; // shows at the next drawing of the month
    return m_dateChosen;
}

// ---------------------------------------------------------------- drawing

bool ucCalendar::IsMarkedDate(const QDate& date) const
{
    // The whole list is parsed again for each day DrawMonth draws, so the cost is the length of
    // the list times the days of the month.
    bool marked = false;
    for (const QString& text : m_markedDates) {
        if (text.isEmpty())
            continue;
        // A text that is not a date marks nothing; a time of day other
        // than midnight never equals a day.
        const QDateTime when = parseRegionalDateTime(text);
        if (when.isValid() && when.time() == QTime(0, 0) && when.date() == date)
            marked = true;
    }
    return marked;
}

void ucCalendar::DrawMonth()
{
    ++m_monthDraws;
    const QDate today = cv::today();
    const bool todaysMonth = m_currentDate.year() == today.year() && m_currentDate.month() == today.month();
    const QDate first(m_currentDate.year(), m_currentDate.month(), 1);
    // The distance to the first of the next month is the month's length, 28 to 31.
    const int days = int(first.daysTo(first.addMonths(1)));
    const int w = first.dayOfWeek();

    m_monthCaption = regionalMonthName(m_currentDate.month(), QLocale::LongFormat) + QLatin1Char(' ')
                     + QString::number(m_currentDate.year());

    const QRect inner = gridInnerRect();
    m_grid = QImage(inner.size(), QImage::Format_RGB32);
    const QColor windowText = palette().color(QPalette::Text);
    m_grid.fill(palette().color(QPalette::Base));
    QPainter p(&m_grid);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Draws a text centred in a cell, measured in the current font.
    auto centred = [&](const QString& s, const QRect& cellTwips) {
        const QFontMetrics fm(p.font());
        const int tw = fm.horizontalAdvance(s) * kCalendarTwipsPerPixel;
        const int th = fm.height() * kCalendarTwipsPerPixel;
        const int x = cellTwips.x() + (m_cellWidth - tw) / 2;
        const int y = cellTwips.y() + (m_cellHeight - th) / 2;
        // drawText takes the baseline, so the ascent is added to the top of the text.
        p.drawText(QPoint(px(x), px(y) + fm.ascent()), s);
    };

    p.setPen(windowText);
    p.setFont(verdana(16, true));
    const QStringList letters = weekdayLetters();
    for (int i = 1; i <= 7; ++i)
        centred(letters.at(i - 1), cellRectForPosition(i - 1));

    m_looks.clear();
    for (int d = 1; d <= days; ++d) {
        DayLook look{false, windowText};
        if (todaysMonth && d == today.day())
            look.bold = true;
        // The mark is applied after the test for today, so a marked today is bold and blue.
        if (m_markedDatesSet && IsMarkedDate(QDate(m_currentDate.year(), m_currentDate.month(), d))) {
            look.bold = true;
            look.color = kMarked;
        }
        m_looks.append(look);
        p.setFont(verdana(16, look.bold));
        p.setPen(look.color);
        centred(QString::number(d), cellRectForPosition(w + 5 + d));
    }
    // The painter must be closed first, since DrawDayFrame opens its own on the same image and Qt
    // allows one at a time.
    p.end();
    DrawDayFrame(true);
    update();
}

// Draws the frame of m_currentDate into the image, or paints over the same four lines to take it
// away. Call it with false before m_currentDate changes, or the lines painted over are those of
// the new day.
void ucCalendar::DrawDayFrame(bool show)
{
    if (m_grid.isNull() || !m_currentDate.isValid())
        return;
    const QRect c = cellRectForPosition(firstWeekday() + 5 + m_currentDate.day());
    const int l = px(c.left()), t = px(c.top());
    const int r = px(c.left() + m_cellWidth), b = px(c.top() + m_cellHeight);
    QPainter p(&m_grid);
    p.setPen(show ? kFrameLight : kErase);
    p.drawLine(l, b, l, t); // up the left edge
    p.drawLine(l, t, r, t); // along the top
    p.setPen(show ? kFrameDark : kErase);
    p.drawLine(r, t, r, b); // down the right edge
    p.drawLine(r, b, l, b); // back along the bottom
    update();
}

void ucCalendar::SelectDate(const QDate& date)
{
    if (!date.isValid())
        return;
    // Within the shown month the numbers stay as drawn and only the frame moves: erase, change the
    // date, draw, in that order.
    if (date.year() == m_currentDate.year() && date.month() == m_currentDate.month() && !m_grid.isNull()) {
        DrawDayFrame(false);
        m_currentDate = date;
        DrawDayFrame(true);
    } else {
        m_currentDate = date;
        DrawMonth();
    }
}

void ucCalendar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setRenderHint(QPainter::Antialiasing);

    // The two arrows: dark triangles, 10 x 11 pictures stretched to their boxes.
    const QColor arrow(0x30, 0x30, 0x30);
    for (int dir : {-1, 1}) {
        const QRectF r = dir < 0 ? prevRect() : nextRect();
        QPainterPath tri;
        if (dir < 0) {
            tri.moveTo(r.left() + r.width() * 0.15, r.center().y());
            tri.lineTo(r.right() - r.width() * 0.1, r.top() + 0.5);
            tri.lineTo(r.right() - r.width() * 0.1, r.bottom() + 0.5);
        } else {
            tri.moveTo(r.right() - r.width() * 0.15 + 1, r.center().y());
            tri.lineTo(r.left() + r.width() * 0.1 + 1, r.top() + 0.5);
            tri.lineTo(r.left() + r.width() * 0.1 + 1, r.bottom() + 0.5);
        }
        tri.closeSubpath();
        p.fillPath(tri, arrow);
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(verdana(13, true));
    p.drawText(pxRect(lblMonthTwips), Qt::AlignHCenter | Qt::AlignTop, m_monthCaption);

    const QRect outer = pxRect(picMonthTwips);
    p.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws one pixel beyond width and height, hence the rectangle is smaller by
    // one.
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    if (!m_grid.isNull())
        p.drawImage(gridInnerRect().topLeft(), m_grid);
}

// ---------------------------------------------------------------- input

void ucCalendar::showEvent(QShowEvent*)
{
    computeCells();
    if (m_grid.isNull())
        m_currentDate = QDate(); // the first showing draws the whole month
    // Each showing, not just the first, selects today again and clears the chosen flag, so the
    // host has to read the choice before it shows the control again.
    SelectDate(cv::today());
    m_dateChosen = false;
}

void ucCalendar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right: SelectDate(m_currentDate.addDays(1)); break;
    case Qt::Key_Left: SelectDate(m_currentDate.addDays(-1)); break;
    // A step may leave the month, as 28 March goes to 4 April, and SelectDate then draws the new
    // one.
    case Qt::Key_Down: SelectDate(m_currentDate.addDays(7)); break;
    case Qt::Key_Up: SelectDate(m_currentDate.addDays(-7)); break;
    // addMonths shortens the day where needed: 31 January goes to the last day of February.
    case Qt::Key_PageDown: SelectDate(m_currentDate.addMonths(1)); break;
    case Qt::Key_PageUp: SelectDate(m_currentDate.addMonths(-1)); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void ucCalendar::selectAt(const QPoint& widgetPos)
{
    const QPoint in = widgetPos - gridInnerRect().topLeft();
    const int x = in.x() * kCalendarTwipsPerPixel, y = in.y() * kCalendarTwipsPerPixel;
    // A press on the one-pixel border gives -1 pixel here and selects nothing.
    if (x < 0 || y < 0 || m_cellWidth <= 0 || m_cellHeight <= 0)
        return;
    const int column = x / m_cellWidth, row = y / m_cellHeight;
    if (column > 6 || row > 6)
        return; // the sliver right of or below the seventh cell
    const int w = firstWeekday();
    // The inverse of cellRectTwips: in a month starting on Wednesday (w = 3), row 1 and column 2
    // give 0 + 2 + 1 - 2 = 1. The letter row comes out at 0 or below and is dropped by the range
    // check.
    const int d = (row - 1) * 7 + column + 1 - (w - 1);
    const QDate first(m_currentDate.year(), m_currentDate.month(), 1);
    if (d >= 1 && d <= first.daysInMonth())
        SelectDate(QDate(first.year(), first.month(), d));
}

void ucCalendar::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (pxRect(picMonthTwips).contains(pos)) {
        selectAt(pos);
    } else if (event->button() == Qt::LeftButton && nextRect().contains(pos)) {
        SelectDate(m_currentDate.addMonths(1));
    } else if (event->button() == Qt::LeftButton && prevRect().contains(pos)) {
        SelectDate(m_currentDate.addMonths(-1));
    }
}

void ucCalendar::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (pxRect(picMonthTwips).contains(pos)) {
        m_dateChosen = true; // the press before it has selected the day
    } else if (event->button() == Qt::LeftButton && nextRect().contains(pos)) {
        // Qt sends the second press of a quick pair as a double click, so it pages here too;
        // otherwise fast clicking would lose every other step.
        SelectDate(m_currentDate.addMonths(1));
    } else if (event->button() == Qt::LeftButton && prevRect().contains(pos)) {
        SelectDate(m_currentDate.addMonths(-1));
    }
}

} // namespace cv
