#include "reportframe/ReportHeaders.h"

#include <QStringList>

#include <cmath>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModListView.h"
#include "platform/ui/ListView.h"

namespace cv {

namespace {

QList<double> currentWidths(const ListView& lv) {
    QList<double> widths;
    for (int i = 1; i <= lv.columnCount(); ++i) widths << lv.column(i)->width();
    return widths;
}

// The three columns the options may hide, by their exact title in any case.
bool optionHides(const QString& title) {
    const QString t = title.toLower();
    if (!mod::ShowDescColumn && t == QLatin1String("description")) return true;
    if (!mod::ShowRefColumn && t == QLatin1String("ref")) return true;
    if (!mod::ShowStatusColumn && t == QLatin1String("status")) return true;
    return false;
}

bool optionColumn(const QString& title) {
    const QString t = title.toLower();
    return t == QLatin1String("description") || t == QLatin1String("ref") || t == QLatin1String("status");
}

// Columns from the two lists; false (after the error box) when they do not fit.
bool addColumns(ListView& lv, const QString& names, const QString& types) {
    const double listWidth = lv.widthTwips();
    if (names.isEmpty()) {
        lv.addColumn(QString(), listWidth, lvwColumnLeft);
        return true;
    }
    const QStringList title = names.split(QLatin1Char(','));
    const QStringList type = types.split(QLatin1Char(','));
    const int last = int(title.size()) - 1;
    if (last == 0) {
        // One title and no closing ",": there is no share to divide by.
        ShowError(QStringLiteral("Division by zero"));
        return false;
    }
    const int n = std::min(last, 12);
    for (int i = 0; i <= last; ++i) {
        ColumnHeader* c = lv.addColumn(title.at(i), double(float(listWidth / n)), lvwColumnLeft);
        if (i >= type.size()) {
            ShowError(QStringLiteral("Subscript out of range"));
            return false;
        }
        const QString& t = type.at(i);
        if (t == QLatin1String("D")) {
            c->setTag(QStringLiteral("Date"));
            c->setAlignment(lvwColumnLeft);
        } else if (t == QLatin1String("N")) {
            c->setTag(QStringLiteral("Numeric"));
            c->setAlignment(lvwColumnRight);
        } else if (t == QLatin1String("T")) {
            c->setWidth(double(float(listWidth / last)));
        } else {
            c->setAlignment(lvwColumnLeft);
        }
    }
    return true;
}

// Every column whose trimmed title matches an entry of ColumnExclude
// (without regard to case) gets the width 0; entries are not trimmed.
void hideExcluded(ListView& lv, const QString& columnExclude) {
    if (columnExclude.isEmpty()) return;
    const QStringList entries = columnExclude.split(QLatin1Char(','));
    for (int i = 1; i <= lv.columnCount(); ++i) {
        ColumnHeader* c = lv.column(i);
        const QString title = c->text().trimmed().toLower();
        for (const QString& e : entries)
            if (e.toLower() == title) c->setWidth(0);
    }
}

} // namespace

QString ReportWidthsText(const QList<double>& widths) {
    QStringList parts;
    for (double w : widths) parts << QString::number(double(float(w)), 'g', 7);
    return parts.join(QLatin1Char('|'));
}

std::optional<double> ReportWidthValue(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

void AddReportHeader(ListView& lv, const QString& names, const QString& types, const ReportFilters& state,
                     const ReportWidthsOwner& owner) {
    if (!addColumns(lv, names, types)) return;
    hideExcluded(lv, state.ColumnExclude);
    lv.setTag(QStringLiteral("0"));
    int band = 1;
    SetListViewStyle(lv, band, false);
    // Apply mode writes nothing into the state.
    ReportFilters copy = state;
    SetReportColumnHeaders(lv, false, copy, owner);
}

void SetReportColumnHeaders(ListView& lv, bool record, ReportFilters& state, const ReportWidthsOwner& owner) {
    const QList<double> widths = currentWidths(lv);
    const int columns = lv.columnCount();
    if (record) {
        for (int i = 1; i <= columns; ++i) {
            ColumnHeader* c = lv.column(i);
            if (optionColumn(c->text()) && c->width() == 0) c->setWidth(lv.widthTwips() / 10);
        }
        // A hidden column is recorded at 0 although it shows again now.
        if (columns > 0) state.ColumnWidths = ReportWidthsText(widths);
        return;
    }
    if (columns == 0) return;
    const bool stored = !state.ColumnWidths.isEmpty() && owner.shownReport == owner.widthsReport;
    const QStringList entries = stored ? state.ColumnWidths.split(QLatin1Char('|')) : QStringList();
    for (int i = 1; i <= columns; ++i) {
        ColumnHeader* c = lv.column(i);
        if (i - 1 < entries.size())
            if (const std::optional<double> w = ReportWidthValue(entries.at(i - 1))) c->setWidth(*w);
        if (optionHides(c->text())) c->setWidth(0);
    }
}

} // namespace cv
