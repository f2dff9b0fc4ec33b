#pragma once
// A month calendar that marks dates: one month as a grid of days, weeks
// from Monday, today in bold, the marked dates in bold blue and a red frame
// round the selected day. The user moves the selection with the mouse and
// the arrow and page keys and pages through the months with two arrows.
// It raises no events; the host hands it the dates to mark (SetDateArray).
//
// Layout in twips (15 to a pixel), fixed whatever size the host gives it:
// the previous arrow, the month caption, the next arrow, and the day grid
// below them.
#include <QDate>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace cv {

class ucCalendar : public QWidget {
    Q_OBJECT
public:
    // Parts of the control (twips, from its top left corner).
    static constexpr QRect imgPrevTwips{60, 60, 180, 180};
    static constexpr QRect lblMonthTwips{420, 60, 2445, 300};
    static constexpr QRect imgNextTwips{3000, 60, 180, 180};
    static constexpr QRect picMonthTwips{60, 420, 3195, 3495};
    static constexpr int DesignWidth = 3330;
    static constexpr int DesignHeight = 4035;

    explicit ucCalendar(QWidget* parent = nullptr);

    // Marks the given dates (texts in the user's date format; empty ones
    // are skipped) and redraws the month; the month and selection stay.
    void SetDateArray(const QStringList& mDateArr);
    // Sets the selection without redrawing; returns whether a day was
    // chosen by a double click since the control was last shown.
    bool GetDate(const QDate& UserDate, const QVariant& Title = QVariant());

    // State, for the host and for tests.
    QDate CurrentDate() const { return m_currentDate; }
    bool DateChosen() const { return m_dateChosen; }
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    QString monthCaption() const { return m_monthCaption; }
    // The cell of a day of the shown month in the grid (twips, relative to
    // the grid's inner area), and its column and row.
    QRect cellRectTwips(int day) const;
    int columnOf(int day) const;
    int rowOf(int day) const;
    // Grid and arrows in pixels of the widget.
    QRect gridInnerRect() const;
    QRect prevRect() const;
    QRect nextRect() const;
    // A day's cell in pixels of the widget.
    QRect dayCellRect(int day) const;
    // How a day of the shown month was drawn last.
    struct DayLook { bool bold = false; QColor color; };
    DayLook dayLook(int day) const;
    // The weekday letters of the header row, Monday first.
    QStringList weekdayLetters() const;
    // How many times the whole month was drawn (a move within the month
    // only moves the frame).
    int monthDrawCount() const { return m_monthDraws; }
    // The picture of the grid's inner area as drawn.
    const QImage& gridImage() const { return m_grid; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    void DrawMonth();
    void SelectDate(const QDate& date);
    bool IsMarkedDate(const QDate& date) const;
    void DrawDayFrame(bool show);
    int firstWeekday() const; // of the shown month, Monday 1 .. Sunday 7
    QRect cellRectForPosition(int position) const;
    void selectAt(const QPoint& widgetPos);
    void computeCells();

    QDate m_currentDate;
    bool m_dateChosen = false;
    QStringList m_markedDates;
    bool m_markedDatesSet = false;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    QString m_monthCaption;
    QImage m_grid;
    QList<DayLook> m_looks; // index day - 1
    int m_monthDraws = 0;
};

} // namespace cv
