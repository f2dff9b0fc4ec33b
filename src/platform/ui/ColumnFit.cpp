#include "platform/ui/ColumnFit.h"

#include "platform/ui/ListView.h"

#include <algorithm>

namespace cv {

QString shortenedName(const QString& name, const QFontMetricsF& metrics, double room) {
    if (metrics.horizontalAdvance(name) <= room) return name;
    // The last word kept whole after the ellipsis, the start as long as the
    // room allows (a few characters at least); else cut evenly.
    const QString ellipsis(QChar(0x2026));
    const QString text = name.trimmed();
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    if (space > 0) {
        const QString end = text.mid(space);
        const double left = room - metrics.horizontalAdvance(ellipsis + end);
        // The longest start that fits (found by halves: a list measures
        // this for every cut cell it paints).
        qsizetype keep = 0, over = space + 1;
        while (over - keep > 1) {
            const qsizetype mid = (keep + over) / 2;
            if (metrics.horizontalAdvance(text.left(mid)) <= left) keep = mid;
            else over = mid;
        }
        const QString start = text.left(keep).trimmed();
        if (start.size() >= 3) return start + ellipsis + end;
    }
    return metrics.elidedText(name, NameElideMode, std::max(room, 0.0));
}

namespace {

const QChar kEllipsis(0x2026);

bool piecesReadAs(const QStringList& pieces, const QString& name) {
    if (pieces.size() == 1) return pieces.first() == name;
    const QString& first = pieces.first();
    const QString& last = pieces.last();
    if (name.size() < first.size() + last.size() || !name.startsWith(first) || !name.endsWith(last)) return false;
    qsizetype from = first.size();
    const qsizetype until = name.size() - last.size();
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        const qsizetype at = name.indexOf(pieces.at(i), from);
        if (at < 0 || at + pieces.at(i).size() > until) return false;
        from = at + pieces.at(i).size();
    }
    return true;
}

// True when no other name than `name` itself reads as the text.
bool standsAlone(const QString& text, const QString& name, const QStringList& others) {
    const QStringList pieces = text.split(kEllipsis);
    for (const QString& other : others)
        if (other != name && piecesReadAs(pieces, other)) return false;
    return true;
}

qsizetype commonStart(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a.at(i) == b.at(i)) ++i;
    return i;
}

} // namespace

bool readsAs(const QString& shortened, const QString& name) { return piecesReadAs(shortened.split(kEllipsis), name); }

QString shortenedApart(const QString& name, const QStringList& others, const QFontMetricsF& metrics, double room) {
    if (metrics.horizontalAdvance(name) <= room) return name;
    const QString plain = shortenedName(name, metrics, room);
    if (standsAlone(plain, name, others)) return plain;
    // Where it parts from the name that shares the longest start with it.
    const QString text = name.trimmed();
    qsizetype parts = 0;
    for (const QString& other : others)
        if (other != name) parts = std::max(parts, commonStart(text, other.trimmed()));
    // The start of another name: its start and end are all that tell it.
    if (parts >= text.size()) return plain;
    // That word whole; before it as much of the start as fits, after it
    // the last word (joined to it when it follows at once).
    const qsizetype wordStart = text.lastIndexOf(QLatin1Char(' '), parts) + 1;
    qsizetype wordEnd = text.indexOf(QLatin1Char(' '), std::max(parts, wordStart));
    if (wordEnd < 0) wordEnd = text.size();
    const qsizetype lastSpace = text.lastIndexOf(QLatin1Char(' '));
    const bool endApart = lastSpace > wordEnd;
    const QString middle = endApart ? text.mid(wordStart, wordEnd - wordStart) : text.mid(wordStart);
    const QString end = endApart ? kEllipsis + text.mid(lastSpace) : QString();
    auto form = [&](qsizetype keep) {
        return keep >= wordStart ? text.left(wordStart) + middle + end
                                 : text.left(keep).trimmed() + kEllipsis + middle + end;
    };
    const qsizetype least = std::min<qsizetype>(3, wordStart);
    if (metrics.horizontalAdvance(form(least)) > room) return plain;
    // The longest start that fits, found by halves.
    qsizetype keep = least, over = wordStart + 1;
    while (over - keep > 1) {
        const qsizetype mid = (keep + over) / 2;
        if (metrics.horizontalAdvance(form(mid)) <= room) keep = mid;
        else over = mid;
    }
    return form(keep);
}

bool holdsFigures(const ColumnHeader& column) {
    return column.alignment() != lvwColumnLeft || column.leastWidth() > 0
           || column.tag().compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0;
}

std::vector<double> widthsWithinTotal(const std::vector<double>& wanted, const std::vector<double>& floors,
                                      double total) {
    std::vector<double> widths(wanted.size());
    if (wanted.empty()) return widths;
    auto widthAt = [&](size_t i, double level) { return std::max(floors[i], std::min(wanted[i], level)); };
    auto sumAt = [&](double level) {
        double sum = 0;
        for (size_t i = 0; i < wanted.size(); ++i) sum += widthAt(i, level);
        return sum;
    };
    // The highest common level at which the columns still fit.
    double low = 0;
    double high = *std::max_element(wanted.begin(), wanted.end());
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        if (sumAt(mid) > total) high = mid;
        else low = mid;
    }
    for (size_t i = 0; i < wanted.size(); ++i) widths[i] = widthAt(i, low);
    return widths;
}

} // namespace cv
