#pragma once
// How a list's columns share a width when some of them must hold their
// texts whole: the rule the list view follows on screen and the list
// printer on paper. Pure arithmetic, in whatever unit the caller measures.
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <vector>

namespace cv {

class ColumnHeader;

// A column of figures or dates, whose texts show whole rather than cut: it
// is right-aligned or centred, names the least width its values show whole
// in, or is tagged as dates.
bool holdsFigures(const ColumnHeader& column);

// The width each column is given: where a column wants more than it has,
// the room comes from the widest columns, lowered to a common level and
// none below its floor. The widths add up to total unless the floors alone
// are wider (then each column has its floor).
std::vector<double> widthsWithinTotal(const std::vector<double>& wanted, const std::vector<double>& floors,
                                      double total);

// A name too long for its room, cut in its middle with an ellipsis so that
// its start and its end stay: names that differ only at their ends (North
// and South, Limited and Ltd) still read apart. Every list column of names
// and every chart legend shortens names this one way.
constexpr Qt::TextElideMode NameElideMode = Qt::ElideMiddle;
QString shortenedName(const QString& name, const QFontMetricsF& metrics, double room);

// A name shortened among others it must be told from (the names beside it
// on a chart's axis): as shortenedName does where that reads as no other
// of them; else the word where it parts from the names most like it is
// kept whole, between as much of its start as the room leaves and its last
// word ("Northern Cou…023… Account"), so that it still names itself alone.
QString shortenedApart(const QString& name, const QStringList& others, const QFontMetricsF& metrics, double room);
// Whether a text shortened with "…" could stand for the name: the name
// starts with the text's first piece, ends with its last, and holds the
// pieces between in their order. A text without "…" stands for itself.
bool readsAs(const QString& shortened, const QString& name);

} // namespace cv
