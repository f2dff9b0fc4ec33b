#include "reportframe/ReportHeaders.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ui/ModListView.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "reports/ReportTable.h"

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

// Room around a cell's text: the item's margins and the focus frame.
constexpr int CellPadding = 14;
// The untitled, empty column after the last title.
constexpr int EmptyColumn = 4;
// The narrowest a long text column is squeezed to before the scroll bar shows.
constexpr int LongTextMinimum = 60;
// Texts measured per column: the longest by character count. A report of
// 100 000 rows is not measured cell by cell; among the longest texts the
// widest in pixels is all but always found.
constexpr size_t MeasuredPerColumn = 24;

bool isLongText(const QString& title) {
    const QString t = title.trimmed();
    return t.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("Payee"), Qt::CaseInsensitive) == 0;
}

// A text column that names something (account, category, payee, ...),
// which may be cut short; codes (currency, reference, status, symbol),
// dates, numbers and the untitled trailing column are always shown whole.
bool isNamingText(const QString& type, const QString& title) {
    if (type == QLatin1String("D") || type == QLatin1String("N") || title.isEmpty()) return false;
    for (const char* code : {"Currency", "Ref", "Status", "Symbol"})
        if (title.compare(QLatin1String(code), Qt::CaseInsensitive) == 0) return false;
    return true;
}

struct Candidate {
    int length;
    const QString* text;
    bool bold;
};

// The widest of a column's texts, in pixels, found among its longest ones.
int widestText(const std::vector<Candidate>& longest, const QFontMetrics& plain, const QFontMetrics& bold) {
    int widest = 0;
    for (const Candidate& c : longest)
        widest = std::max(widest, (c.bold ? bold : plain).horizontalAdvance(*c.text));
    return widest;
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

bool StoredWidthsApply(const ReportFilters& state, const ReportWidthsOwner& owner) {
    return !state.ColumnWidths.isEmpty() && owner.shownReport == owner.widthsReport;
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
    const bool stored = StoredWidthsApply(state, owner);
    const QStringList entries = stored ? state.ColumnWidths.split(QLatin1Char('|')) : QStringList();
    for (int i = 1; i <= columns; ++i) {
        ColumnHeader* c = lv.column(i);
        if (i - 1 < entries.size())
            if (const std::optional<double> w = ReportWidthValue(entries.at(i - 1))) c->setWidth(*w);
        if (optionHides(c->text())) c->setWidth(0);
    }
}

void FitReportColumns(ListView& lv, const ReportTable& table) {
    const int columns = lv.columnCount();
    if (columns == 0) return;

    // The longest texts of each column, by character count.
    std::vector<std::vector<Candidate>> longest(static_cast<size_t>(columns));
    auto consider = [&](int column, const QString& text, bool bold) {
        std::vector<Candidate>& list = longest[size_t(column)];
        const int length = int(text.size());
        if (length == 0) return;
        if (list.size() == MeasuredPerColumn && list.back().length >= length) return;
        const auto at = std::upper_bound(list.begin(), list.end(), length,
                                         [](int l, const Candidate& c) { return l > c.length; });
        list.insert(at, {length, &text, bold});
        if (list.size() > MeasuredPerColumn) list.pop_back();
    };
    const ReportRowsView& rows = table.rowsView();
    // A store's rows offer the few texts that may be the longest of a
    // column, so that not every row's text is made to fit the columns.
    std::vector<std::vector<QString>> offered;
    if (const ReportRowStore* store = rows.store()) {
        offered.resize(size_t(std::min(columns, store->cellCount())));
        for (int k = 0; k < int(offered.size()); ++k) {
            offered[size_t(k)] = store->longestTexts(k, MeasuredPerColumn);
            for (const QString& text : offered[size_t(k)]) consider(k, text, false);
        }
    }
    const QFontMetrics plain(lv.font());
    QFont boldFont = lv.font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    // The widest bold text of each column: a total's label ("Total (EUR)")
    // is never cut, or two totals look alike.
    std::vector<int> labels(static_cast<size_t>(columns), 0);
    if (const std::vector<ReportRow>* whole = rows.wholeRows())
        for (const ReportRow& row : *whole) {
            const int cells = std::min(int(row.cells.size()), columns);
            for (int k = 0; k < cells; ++k) {
                const QString& text = row.cells[size_t(k)].text;
                const bool isBold = k == 0 ? row.bold : row.cells[size_t(k)].bold;
                consider(k, text, isBold);
                if (isBold && !text.isEmpty())
                    labels[size_t(k)] = std::max(labels[size_t(k)], bold.horizontalAdvance(text));
            }
        }

    const int iconRoom = lv.iconSize().width() + 6;
    const int headerPadding = 2 * lv.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lv.header()) + 4;
    // The sort mark takes the end of the title's space on the column the
    // list is sorted by: room for it beside every title while there is room.
    const int sortMarkRoom = lv.header()->sizeHint().height() / 2;

    struct Fit {
        int need = 0;      // what the longest text needs
        int bare = 0;      // the same without room for the sort mark
        int minimum = 0;   // the header's own width
        int label = 0;     // what its widest bold text (a total's label) needs
        bool shown = false;
        bool stretch = false;     // a long text: takes the spare room
        bool shortText = false;   // a naming text: gives way with the long texts
    };
    std::vector<Fit> fit(static_cast<size_t>(columns));
    bool anyLongText = false;
    for (int i = 0; i < columns; ++i) {
        const ColumnHeader* c = lv.column(i + 1);
        Fit& f = fit[size_t(i)];
        f.shown = c->width() > 0;
        if (!f.shown) continue;
        // The header's title whole, and beside the sort mark while there is room.
        f.minimum = lv.header()->fontMetrics().horizontalAdvance(c->text()) + headerPadding;
        int need = widestText(longest[size_t(i)], plain, bold) + CellPadding;
        if (i == 0) need += iconRoom;
        if (labels[size_t(i)] > 0) f.label = labels[size_t(i)] + CellPadding + (i == 0 ? iconRoom : 0);
        need = std::max(need, f.label);
        f.bare = std::max(need, f.minimum);
        f.need = std::max(need, f.minimum + sortMarkRoom);
        // The untitled column after the last title holds nothing.
        if (c->text().trimmed().isEmpty() && longest[size_t(i)].empty()) f.need = f.bare = f.minimum = EmptyColumn;
        f.stretch = isLongText(c->text());
        anyLongText = anyLongText || f.stretch;
    }
    if (!anyLongText) {
        // The naming columns (account, category, payee, ...) share the room.
        for (int i = 0; i < columns; ++i) {
            const QString& type = i < int(table.columns().size()) ? table.columns()[size_t(i)].type : QString();
            const QString title = lv.column(i + 1)->text().trimmed();
            Fit& f = fit[size_t(i)];
            f.stretch = f.shown && isNamingText(type, title);
        }
    }

    // The room inside the frame, less a vertical scroll bar when the rows
    // will need one (the row height taken generously, so that a bar that
    // shows after all never pushes the last column out of sight).
    const int rowHeight = std::max({lv.rowHeightPixels(), lv.iconSize().height(), bold.height()}) + 4;
    const int rowsHeight = rowHeight * lv.count();
    const int headerHeight = lv.header()->sizeHint().height();
    const bool needsBar = rowsHeight > lv.height() - 2 * lv.frameWidth() - headerHeight - 4;
    const int scrollBar = needsBar ? lv.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &lv) : 0;
    const int room = lv.width() - 2 * lv.frameWidth() - scrollBar - 2;
    // A list not laid out yet keeps the columns' shares of its width.
    if (room < 200) return;
    // Any other naming column (account, category) that holds one long name
    // takes no more than a quarter of the room.
    for (int i = 0; i < columns; ++i) {
        Fit& f = fit[size_t(i)];
        const QString& type = i < int(table.columns().size()) ? table.columns()[size_t(i)].type : QString();
        const QString title = lv.column(i + 1)->text().trimmed();
        f.shortText = f.shown && !f.stretch && isNamingText(type, title);
        if (f.shortText) f.need = std::max({f.minimum, f.label, std::min(f.need, room / 4)});
        f.bare = std::min(f.bare, f.need);
    }

    std::vector<int> width(static_cast<size_t>(columns), 0);
    int total = 0, stretchCount = 0;
    for (int i = 0; i < columns; ++i) {
        const Fit& f = fit[size_t(i)];
        if (!f.shown) continue;
        width[size_t(i)] = f.need;
        total += f.need;
        if (f.stretch) ++stretchCount;
    }
    if (total > room) {
        // No room for the sort mark beside every title: the titles alone.
        total = 0;
        for (int i = 0; i < columns; ++i) {
            if (!fit[size_t(i)].shown) continue;
            width[size_t(i)] = fit[size_t(i)].bare;
            total += width[size_t(i)];
        }
    }
    if (total <= room) {
        // Everything fits: the long texts share the spare room evenly;
        // without one it stays at the right.
        if (stretchCount > 0) {
            const int each = (room - total) / stretchCount;
            for (int i = 0; i < columns; ++i)
                if (fit[size_t(i)].stretch) width[size_t(i)] += each;
        }
    } else {
        // Too wide: the text columns give way, each in proportion to what
        // it can give above its floor, so that a long account name and a
        // long description are cut alike. Dates, amounts and the currency
        // are never cut.
        const int over = total - room;
        auto floorOf = [&](const Fit& f) {
            return std::max({f.minimum, f.label, std::min(f.need, LongTextMinimum)});
        };
        int capacity = 0;
        for (int i = 0; i < columns; ++i) {
            const Fit& f = fit[size_t(i)];
            if (f.stretch || f.shortText) capacity += width[size_t(i)] - floorOf(f);
        }
        if (capacity > 0) {
            const int take = std::min(over, capacity);
            for (int i = 0; i < columns; ++i) {
                const Fit& f = fit[size_t(i)];
                if (!f.stretch && !f.shortText) continue;
                // Rounded up, so that the room is not missed by a pixel.
                const int can = width[size_t(i)] - floorOf(f);
                width[size_t(i)] -= std::min(can, int((qint64(take) * can + capacity - 1) / capacity));
            }
        }
    }

    for (int i = 0; i < columns; ++i)
        if (fit[size_t(i)].shown) lv.column(i + 1)->setWidth(pixelsToTwips(std::max(1, width[size_t(i)])));
}

} // namespace cv
