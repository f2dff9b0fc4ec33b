/*
 * Drives a calendar widget with synthetic mouse and key events and checks the resulting dates,
 * captions, cell rectangles and drawn pixels. A fixed clock and a British English locale are in
 * place before a widget is built, so the literal expectations hold on any day and machine. Most
 * tests take a shown widget at its preferred size, act on it, then compare its state or read its
 * grid picture. Cell positions come in twips from the grid's corner or in widget pixels, and the
 * picture has its own origin at that corner.
 */
#include <QtTest>

#include "controls/ucCalendar.h"
#include "platform/Clock.h"
#include "platform/Locale.h"

namespace {

// Literal expectations such as "March 2026" and 18 April after one page forward follow from this
// date, so changing it means reworking them.
const QDate kToday(2026, 3, 18); // a Wednesday

// Events go out through sendEvent, so the widget has handled both press and release by the time
// this returns and callers can compare at once. The position is in widget pixels.
void press(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), w.mapToGlobal(QPointF(at)), button, button,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &down);
    // The release carries Qt::NoButton as its held buttons, because the button in question is
    // already up by then.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), w.mapToGlobal(QPointF(at)), button, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &up);
}

void doubleClick(QWidget& w, QPoint at)
{
    // Follows Qt's order for a double click: press, release, double-click event, release. The
    // second press arrives as MouseButtonDblClick, not as another MouseButtonPress.
    press(w, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &dbl);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &up);
}

QString dateText(const QDate& d) { return cv::formatShortDate(d); }

// Shows another month the way a user does: page from the shown one.
void showMonth(cv::ucCalendar& c, const QDate& date)
{
    c.GetDate(date);      // the selection moves without a redraw
    // The empty array also drops marks set earlier, and it costs a month redraw, so redraw counts
    // must be read after this helper.
    c.SetDateArray({});   // which the next redraw shows
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each data row. A slot ending in _data supplies the rows for the slot of the same name without
// it.
class TestCalendar : public QObject {
    Q_OBJECT

    std::unique_ptr<cv::ucCalendar> make()
    {
        // The size is set before showing, since the pixel literals hold only at sizeHint(). The
        // caller owns the widget, which is destroyed when the test function returns and so before
        // cleanup() resets the clock and locale.
        auto c = std::make_unique<cv::ucCalendar>();
        c->resize(c->sizeHint());
        c->show();
        return c;
    }

private slots:
    void init()
    {
        cv::setTestLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        cv::setFixedNow(QDateTime(kToday, QTime(9, 30)));
    }
    void cleanup()
    {
        cv::setFixedNow(QDateTime());
        cv::clearTestLocale();
    }

    void layoutAndCells()
    {
        auto c = make();
        QCOMPARE(c->sizeHint(), QSize(222, 269));
        QCOMPARE(c->prevRect(), QRect(4, 4, 12, 12));
        QCOMPARE(c->nextRect(), QRect(200, 4, 12, 12));
        // The grid (3195 x 3495 twips, 213 x 233 pixels) inside its one-pixel
        // border is 211 x 231 pixels, 3165 x 3465 twips. Less one pixel (15
        // twips) and divided by 7: cells of 3150 / 7 = 450 by 3450 / 7 = 492
        // twips (492.86, the whole part).
        QCOMPARE(c->gridInnerRect(), QRect(5, 29, 211, 231));
        QCOMPARE(c->CellWidth(), 450);
        QCOMPARE(c->CellHeight(), 492);
        // 1 March 2026 is a Sunday (column 6, row 1), the 31st a Tuesday
        // (position 7 + 5 + 31 = 43: column 1, row 6); in pixels of the
        // widget from the grid's corner (5, 29), 450 twips are 30 pixels and
        // 492 twips 33 (32.8), row 6 starts at 2952 twips, 197 pixels (196.8).
        QCOMPARE(c->cellRectTwips(1), QRect(2700, 492, 450, 492));
        QCOMPARE(c->cellRectTwips(31), QRect(450, 2952, 450, 492));
        // Twips divided by 15 plus the grid's corner: day 1 gives 5 + 180 = 185 and 29 + 33 = 62,
        // day 31 gives 5 + 30 = 35 and 29 + 197 = 226.
        QCOMPARE(c->dayCellRect(1), QRect(185, 62, 30, 33));
        QCOMPARE(c->dayCellRect(31), QRect(35, 226, 30, 33));
        // The outer parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(c->weekdayLetters(), (QStringList{"M", "T", "W", "T", "F", "S", "S"}));
        QCOMPARE(c->monthCaption(), QString("March 2026"));
        QCOMPARE(c->CurrentDate(), kToday);
    }

    void monthGridStartsOnMonday_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("lastRow");
        // The first and the last day's cells in twips: day d at position
        // W + 5 + d (W the first day's weekday, Monday 1), column p mod 7 and
        // row p div 7, cells of 450 x 492 twips.
        QTest::addColumn<QRect>("firstCell");
        QTest::addColumn<QRect>("lastCell");
        QTest::newRow("June 2026 begins on a Monday") // 1 + 5 + 30 = 36
            << QDate(2026, 6, 1) << 0 << 5 << QRect(0, 492, 450, 492) << QRect(450, 2460, 450, 492);
        QTest::newRow("February 2026 begins on a Sunday") // 7 + 5 + 28 = 40
            << QDate(2026, 2, 1) << 6 << 5 << QRect(2700, 492, 450, 492) << QRect(2250, 2460, 450, 492);
        QTest::newRow("31 days from a Sunday") // 7 + 5 + 31 = 43
            << QDate(2026, 3, 1) << 6 << 6 << QRect(2700, 492, 450, 492) << QRect(450, 2952, 450, 492);
        QTest::newRow("31 days from a Saturday") // 6 + 5 + 31 = 42
            << QDate(2026, 8, 1) << 5 << 6 << QRect(2250, 492, 450, 492) << QRect(0, 2952, 450, 492);
        QTest::newRow("30 days from a Sunday") // 7 + 5 + 30 = 42
            << QDate(2026, 11, 1) << 6 << 6 << QRect(2700, 492, 450, 492) << QRect(0, 2952, 450, 492);
        // One day shorter than the other Saturday case, the month ends on a Sunday: 41 = 5 * 7 +
        // 6, so row 6 stays empty.
        QTest::newRow("30 days from a Saturday") // 6 + 5 + 30 = 41
            << QDate(2025, 11, 1) << 5 << 5 << QRect(2250, 492, 450, 492) << QRect(2700, 2460, 450, 492);
        // The shortest possible grid: 34 = 4 * 7 + 6, so 28 days from a Monday fill exactly four
        // rows.
        QTest::newRow("February from a Monday") // 1 + 5 + 28 = 34
            << QDate(2021, 2, 1) << 0 << 4 << QRect(0, 492, 450, 492) << QRect(2700, 1968, 450, 492);
    }
    void monthGridStartsOnMonday()
    {
        QFETCH(QDate, month);
        QFETCH(int, firstColumn);
        QFETCH(int, lastRow);
        auto c = make();
        showMonth(*c, month);
        QCOMPARE(c->columnOf(1), firstColumn);
        QCOMPARE(c->rowOf(1), 1);
        QCOMPARE(c->rowOf(month.daysInMonth()), lastRow);
        // QTEST fetches the named column itself, which is why these two have no QFETCH above.
        QTEST(c->cellRectTwips(1), "firstCell");
        QTEST(c->cellRectTwips(month.daysInMonth()), "lastCell");
        QCOMPARE(c->monthCaption(), cv::regionalMonthName(month.month()) + " " + QString::number(month.year()));
        // The digits drawn in the first day's cell are there in the picture.
        const QImage grid = c->gridImage();
        // dayCellRect() counts from the widget's corner and the picture from the grid's, so for
        // March 2026 the cell at (185, 62) becomes (180, 33).
        const QRect cell = c->dayCellRect(1).translated(-c->gridInnerRect().topLeft());
        bool ink = false;
        // Day 1 is also the selected day here, so its cell carries the red frame. Pure red has a
        // qGray of 87, below the limit of 100, and would pass for digits without this inset.
        for (int y = cell.top() + 3; y < cell.bottom() - 2 && !ink; ++y)
            for (int x = cell.left() + 3; x < cell.right() - 2 && !ink; ++x)
                ink = qGray(grid.pixel(x, y)) < 100;
        QVERIFY(ink);
    }

    void todayAndMarkedDates()
    {
        auto c = make();
        QVERIFY(c->dayLook(18).bold);
        QVERIFY(!c->dayLook(17).bold);
        QCOMPARE(c->dayLook(17).color, c->palette().color(QPalette::Text));

        const QDate shown = c->CurrentDate();
        // Mixes usable and unusable entries: empty and unreadable text are passed over, midnight
        // counts as a plain date, and an ISO date is understood too. The 18th is both today and
        // marked, and must turn blue.
        c->SetDateArray({"", dateText(QDate(2026, 3, 5)), dateText(kToday), dateText(QDate(2026, 4, 7)),
                         "not a date", dateText(QDate(2026, 3, 9)) + " 10:15:00",
                         dateText(QDate(2026, 3, 10)) + " 00:00:00", "2026-03-12"});
        QCOMPARE(c->CurrentDate(), shown); // month and selection kept
        const QColor blue(0, 0, 255);
        for (int d : {5, 18, 10, 12}) {
            QVERIFY2(c->dayLook(d).bold, qPrintable(QString::number(d)));
            QCOMPARE(c->dayLook(d).color, blue);
        }
        QVERIFY(!c->dayLook(9).bold); // a time of day never matches
        // 7 April is in the array, but March is shown: a mark matches the full date, not the day
        // number.
        QVERIFY(!c->dayLook(7).bold);
        // The blue ink is in the picture.
        const QRect cell = c->dayCellRect(5).translated(-c->gridInnerRect().topLeft());
        bool blueInk = false;
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
                blueInk |= QColor(c->gridImage().pixel(x, y)) == blue;
        QVERIFY(blueInk);

        // April: the marked 7th shows; today's day number is plain.
        QTest::keyClick(c.get(), Qt::Key_PageDown);
        QCOMPARE(c->monthCaption(), QString("April 2026"));
        QVERIFY(c->dayLook(7).bold);
        QCOMPARE(c->dayLook(7).color, blue);
        // Paging moved the selection to 18 April, so being selected does not make a day bold
        // either.
        QVERIFY(!c->dayLook(18).bold);
        // A new array replaces the old one whole.
        c->SetDateArray({dateText(QDate(2026, 4, 8))});
        QVERIFY(!c->dayLook(7).bold);
        QVERIFY(c->dayLook(8).bold);
    }

    void marksGivenBeforeShowing()
    {
        // Built by hand instead of with make(), because the marks have to arrive before the first
        // show. The 25th lies in the month that showing opens, so no paging is needed.
        cv::ucCalendar c;
        c.SetDateArray({dateText(QDate(2026, 3, 25))});
        c.resize(c.sizeHint());
        c.show();
        QVERIFY(c.dayLook(25).bold);
        QCOMPARE(c.dayLook(25).color, QColor(0, 0, 255));
        const QRect cell = c.dayCellRect(25).translated(-c.gridInnerRect().topLeft());
        bool blueInk = false;
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
                blueInk |= QColor(c.gridImage().pixel(x, y)) == QColor(0, 0, 255);
        QVERIFY(blueInk);
    }

    void keysMoveTheSelection_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("selected");
        // True where the key leaves the shown month, which must cost exactly one month redraw; a
        // move inside the month must cost none.
        QTest::addColumn<bool>("wholeMonth");
        QTest::newRow("right within the month") << QDate(2026, 3, 15) << int(Qt::Key_Right) << QDate(2026, 3, 16) << false;
        QTest::newRow("left from the first") << QDate(2026, 3, 1) << int(Qt::Key_Left) << QDate(2026, 2, 28) << true;
        QTest::newRow("up from the first week") << QDate(2026, 3, 5) << int(Qt::Key_Up) << QDate(2026, 2, 26) << true;
        QTest::newRow("down a week") << QDate(2026, 3, 5) << int(Qt::Key_Down) << QDate(2026, 3, 12) << false;
        // Paging keeps the day number where it can and otherwise takes the target month's last
        // day: 31 March becomes 28 February, or 29 in a leap year.
        QTest::newRow("page up from the 31st") << QDate(2026, 3, 31) << int(Qt::Key_PageUp) << QDate(2026, 2, 28) << true;
        QTest::newRow("page up into a leap February") << QDate(2024, 3, 31) << int(Qt::Key_PageUp) << QDate(2024, 2, 29) << true;
        QTest::newRow("page down from 31 January") << QDate(2026, 1, 31) << int(Qt::Key_PageDown) << QDate(2026, 2, 28) << true;
        QTest::newRow("right past the year") << QDate(2026, 12, 31) << int(Qt::Key_Right) << QDate(2027, 1, 1) << true;
        QTest::newRow("other keys do nothing") << QDate(2026, 3, 15) << int(Qt::Key_Home) << QDate(2026, 3, 15) << false;
    }
    void keysMoveTheSelection()
    {
        QFETCH(QDate, start);
        QFETCH(int, key);
        QFETCH(QDate, selected);
        QFETCH(bool, wholeMonth);
        auto c = make();
        showMonth(*c, start);
        const int draws = c->monthDrawCount();
        // Sent by hand rather than with QTest::keyClick, so that the event's accepted flag can be
        // read afterwards. A key event starts out accepted, so the Home row passes only if the
        // widget ignores it.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(c.get(), &e);
        QCOMPARE(c->CurrentDate(), selected);
        QCOMPARE(c->monthDrawCount() - draws, wholeMonth ? 1 : 0);
        QCOMPARE(e.isAccepted(), key != Qt::Key_Home);
    }

    void frameFollowsTheSelection()
    {
        auto c = make();
        const QPoint origin = c->gridInnerRect().topLeft();
        auto frameAt = [&](int day) {
            const QRect r = c->dayCellRect(day).translated(-origin);
            const QImage& g = c->gridImage();
            // Samples the middle of the left, top, right and bottom edges. The last two lie one
            // pixel beyond the cell, as QRect::right() is left + width - 1. The cells of the 18th
            // (column 2, row 4) and the 26th (column 3, row 5) touch at a corner, which mid-edge
            // points avoid.
            return QList<QColor>{g.pixelColor(r.left(), r.center().y()), g.pixelColor(r.center().x(), r.top()),
                                 g.pixelColor(r.right() + 1, r.center().y()),
                                 g.pixelColor(r.center().x(), r.bottom() + 1)};
        };
        const QColor red(255, 0, 0), dark(192, 0, 0), white(255, 255, 255);
        QCOMPARE(frameAt(18), (QList<QColor>{red, red, dark, dark}));
        press(*c, c->dayCellRect(26).center());
        QCOMPARE(c->CurrentDate(), QDate(2026, 3, 26));
        QCOMPARE(frameAt(26), (QList<QColor>{red, red, dark, dark}));
        // The old frame has to be wiped back to the white background when the selection moves.
        QCOMPARE(frameAt(18), (QList<QColor>{white, white, white, white}));
    }

    void mouseOnTheGrid()
    {
        auto c = make();
        const int draws = c->monthDrawCount();
        // Any button selects the day under the pointer.
        press(*c, c->dayCellRect(2).center(), Qt::RightButton);
        QCOMPARE(c->CurrentDate(), QDate(2026, 3, 2));
        // The weekday row and the empty cells change nothing.
        const QRect grid = c->gridInnerRect();
        press(*c, QPoint(grid.left() + 10, grid.top() + 10));
        const QRect first = c->dayCellRect(1); // Sunday: six empty cells before it
        // Day 1 sits in column 6, so three cell widths to the left is column 3 of the same row,
        // before the month begins. The next press lands just after the 31st.
        press(*c, first.center() - QPoint(3 * first.width(), 0));
        press(*c, c->dayCellRect(31).center() + QPoint(first.width(), 0));
        QCOMPARE(c->CurrentDate(), QDate(2026, 3, 2));
        QCOMPARE(c->monthDrawCount(), draws);
        // Single presses select a day without choosing it; the double click below does both.
        QVERIFY(!c->DateChosen());
        doubleClick(*c, c->dayCellRect(20).center());
        QCOMPARE(c->CurrentDate(), QDate(2026, 3, 20));
        QVERIFY(c->DateChosen());
        QVERIFY(c->GetDate(QDate(2026, 3, 22)));
        QCOMPARE(c->CurrentDate(), QDate(2026, 3, 22));
        // Showing the control again opens today and forgets the choice.
        c->hide();
        // The hide comes first because show() on a visible widget sends no new show event.
        c->show();
        QCOMPARE(c->CurrentDate(), kToday);
        QVERIFY(!c->DateChosen());
    }

    void arrowsPageTheMonths()
    {
        auto c = make();
        press(*c, c->nextRect().center());
        QCOMPARE(c->CurrentDate(), QDate(2026, 4, 18));
        QCOMPARE(c->monthCaption(), QString("April 2026"));
        press(*c, c->prevRect().center());
        press(*c, c->prevRect().center());
        QCOMPARE(c->CurrentDate(), QDate(2026, 2, 18));
        // Every press of a double click moves one month.
        doubleClick(*c, c->nextRect().center());
        // The plain press and the double-click event each page once, taking 18 February to 18
        // April.
        QCOMPARE(c->CurrentDate(), QDate(2026, 4, 18));
        // Only the left button pages.
        press(*c, c->nextRect().center(), Qt::RightButton);
        QCOMPARE(c->CurrentDate(), QDate(2026, 4, 18));
    }
};

// Supplies main() with the application object that widgets need. The moc include has to follow the
// class, since Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestCalendar)
#include "test_calendar.moc"
