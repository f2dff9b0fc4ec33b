#include "common/ui/ModListView.h"

#include "common/ModCorvanta.h"
#include "platform/LeadingNumber.h"
#include "platform/ModRegAPI.h"
#include "platform/Locale.h"
#include "platform/ui/Colour.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <cmath>
#include <limits>
#include <vector>

namespace cv {

namespace {

enum class Special { None, Description, Ref, Status };

Special specialOf(const ColumnHeader& col) {
    const QString t = col.text().toLower();
    if (t == QLatin1String("description")) return Special::Description;
    if (t == QLatin1String("ref")) return Special::Ref;
    if (t == QLatin1String("status")) return Special::Status;
    return Special::None;
}

bool optionOn(Special s) {
    switch (s) {
    case Special::Description: return mod::ShowDescColumn;
    case Special::Ref: return mod::ShowRefColumn;
    case Special::Status: return mod::ShowStatusColumn;
    default: return true;
    }
}

// Numbers in the user's locale: its decimal separator, no grouping.
QString widthText(double value, int digits) {
    QString s = QString::number(value, 'g', digits);
    s.replace(QLatin1Char('.'), regionalDecimalSeparator());
    return s;
}

bool readWidth(const QString& text, double& value) {
    bool ok = false;
    const double v = regionalLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}


} // namespace

// ---------------------------------------------------------------- column widths

QString ColumnWidthsValueName(const ListView& lv) {
    const QString name = lv.objectName().toLower();
    static const struct { const char* list; const char* value; } table[] = {
        {"lvbank", "chT"},  {"lvcategory", "chC"},    {"lvpayee", "chP"}, {"lvschedule", "chS"},
        {"lvinvest", "chI"}, {"lvinvesttrans", "chIT"}, {"lvhistory", "chH"}, {"lvbalance", "chR"},
        {"lvlookup", "chL"},
    };
    if (name == QLatin1String("lvloan"))
        return lv.controlIndex() == 0 ? QStringLiteral("chL0") : QStringLiteral("chL1");
    for (const auto& row : table)
        if (name == QLatin1String(row.list)) return QString::fromLatin1(row.value);
    return QString();
}

void SetColumnWidths(ListView& lv, bool store) {
    const QString valueName = ColumnWidthsValueName(lv);
    if (valueName.isEmpty()) return;
    const int n = lv.columnCount();
    // A list without columns has no widths to keep or give.
    if (n == 0) return;
    if (store) {
        QStringList parts;
        for (int i = 1; i <= n; ++i) {
            ColumnHeader* col = lv.column(i);
            const Special s = specialOf(*col);
            if (s != Special::None && optionOn(s) && col->width() == 0) col->setWidth(lv.widthTwips() * 0.1);
            parts << widthText(double(float(col->width())), 7);
        }
        SetRegString(HKEY_CURRENT_USER, settingsKey(), valueName,
                     parts.join(QLatin1Char('|')));
        return;
    }
    // The columns share the room inside the frame, less a vertical scroll
    // bar's, in whole pixels: a list whose columns all fit never scrolls
    // sideways.
    const int room = lv.maximumViewportSize().width()
                     - lv.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &lv);
    QStringList defaults;
    for (int i = 1; i <= n; ++i) defaults << widthText(pixelsToTwips(std::max(room, 0) / n), 15);
    QString text = defaults.join(QLatin1Char('|'));
    QueryRegString(HKEY_CURRENT_USER, settingsKey(), valueName, text);
    const QStringList entries = text.split(QLatin1Char('|'));
    for (int i = 1; i <= n; ++i) {
        ColumnHeader* col = lv.column(i);
        const Special s = specialOf(*col);
        if (s != Special::None) {
            if (!optionOn(s)) col->setWidth(0);
            else if (col->width() == 0) col->setWidth(lv.widthTwips() * 0.1);
            continue;
        }
        double w = 0;
        if (i - 1 < entries.size() && readWidth(entries[i - 1], w)) col->setWidth(double(float(w)));
    }
}

void FitListViewColumns(ListView& lv) {
    const double available = lv.widthTwips() - 300;
    double total = 0;
    for (int i = 1; i <= lv.columnCount(); ++i) total += lv.column(i)->width();
    for (int i = 1; i <= lv.columnCount(); ++i) {
        ColumnHeader* col = lv.column(i);
        if (total == 0) {
            col->setWidth(lv.widthTwips() * 0.1);
            continue;
        }
        const Special s = specialOf(*col);
        if (s != Special::None) {
            if (!optionOn(s)) col->setWidth(0);
            else if (col->width() == 0) col->setWidth(lv.widthTwips() * 0.1);
            continue;
        }
        col->setWidth(col->width() * available / total);
    }
    // A column is never shown narrower than its title: when titles take
    // more than their share, the columns shown at their own width give the
    // difference, so that the last column still ends inside the list.
    const QHeaderView* header = lv.header();
    const int room = twipsToPixels(available);
    for (int pass = 0; pass < 4 && total > 0; ++pass) {
        int shown = 0;
        double giving = 0;
        for (int i = 1; i <= lv.columnCount(); ++i) {
            const ColumnHeader* col = lv.column(i);
            shown += header->sectionSize(i - 1);
            if (col->width() > 0 && header->sectionSize(i - 1) <= twipsToPixels(col->width())) giving += col->width();
        }
        const double excess = pixelsToTwips(shown - room);
        if (excess <= 0 || giving <= excess) break;
        for (int i = 1; i <= lv.columnCount(); ++i) {
            ColumnHeader* col = lv.column(i);
            if (col->width() > 0 && header->sectionSize(i - 1) <= twipsToPixels(col->width()))
                col->setWidth(col->width() - excess * col->width() / giving);
        }
    }
}

// ---------------------------------------------------------------- selection

int GetSelectedCount(const ListView& lv) { return lv.selectedCount(); }

int GetNextSelectedItem(const ListView& lv, int start, int flags) {
    if (!(flags & LVNI_SELECTED)) return start + 1 < lv.count() ? start + 1 : -1;
    for (int row : lv.selectedRows())
        if (row > start) return row;
    return -1;
}

int GetSelectedItems(const ListView& lv, QList<int>& rows) {
    const QList<int> selected = lv.selectedRows();
    if (selected.isEmpty()) return 0;
    rows = selected;
    return int(rows.size());
}

void ListViewHitTestSelect(ListView& lv, float x, float y) {
    ListItem* current = lv.selectedItem();
    if (current) current->setSelected(false);
    const int px = int(std::lround(x)) / int(TwipsPerPixel);
    const int py = int(std::lround(y)) / int(TwipsPerPixel);
    if (ListItem* hit = lv.itemAtPixel(QPoint(px, py))) {
        hit->setSelected(true);
    } else if (current && !current->key().isEmpty()) {
        current->setSelected(true);
    }
}

namespace {

// Moves the current cell to the row's first column before Space reaches the
// list: the list ticks the box of the current cell, and a click on another
// column made that cell current.
class SpaceTicks final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* lv = qobject_cast<ListView*>(watched);
        if (!lv || !lv->checkboxes() || key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
            return false;
        const QModelIndex current = lv->currentIndex();
        if (current.isValid() && current.column() != 0)
            lv->selectionModel()->setCurrentIndex(current.siblingAtColumn(0), QItemSelectionModel::NoUpdate);
        return false;
    }
};

} // namespace

void SpaceTicksCurrentRow(ListView& lv) { lv.installEventFilter(new SpaceTicks(&lv)); }

void SelectAllItems(ListView& lv) { lv.selectAllItems(); }

void ComboAutoComplete(QComboBox* combo, int keyCode) {
    if (!combo || !combo->isEditable() || !combo->lineEdit()) return;
    QLineEdit* edit = combo->lineEdit();
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString typed = edit->text();
    int index = -1;
    const int n = combo->count();
    if (!typed.isEmpty() || n > 0) {
        // From the second item to the last, then the first.
        for (int k = 1; k <= n; ++k) {
            const int i = k % n;
            if (combo->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
                index = i;
                break;
            }
        }
    }
    if (keyCode == 46 || keyCode == 8 || index < 0) return;
    const QString text = combo->itemText(index);
    combo->setEditText(text);
    edit->setSelection(caret, int(text.size()) - caret);
}

// ---------------------------------------------------------------- copy

void CopySelectedItems(ListView& lv) {
    QList<int> rows;
    if (lv.multiSelect()) {
        rows = lv.selectedRows();
    } else {
        rows.reserve(lv.count());
        for (int r = 0; r < lv.count(); ++r) rows << r;
    }
    QString text;
    QString keys;
    const int cols = lv.columnCount();
    // Cells read in place: copying a long report makes no item of its rows.
    for (int row : rows) {
        text += lv.cellText(row + 1, 0);
        for (int c = 2; c <= cols; ++c) {
            text += QLatin1Char('\t');
            text += lv.cellText(row + 1, c - 1);
        }
        text += QLatin1String("\r\n");
        keys += QString::number(leadingNumber(lv.keyOf(row + 1)), 'g', 15) + QLatin1Char(',');
    }
    text += QLatin1String("\r\n");
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(text);
    mod::CopiedKeys = keys;
}

// ---------------------------------------------------------------- sort

QString InvertDigits(const QString& text) {
    QString out = text;
    for (QChar& ch : out) {
        const char16_t u = ch.unicode();
        if (u >= '0' && u <= '9') ch = QChar(char16_t('9' - (u - '0')));
        else if (u == '-') ch = QLatin1Char(' ');
    }
    return out;
}

namespace {

// Order of day, month and year in the regional short date (0, 1, 2 for
// the fields' positions).
struct DateOrder {
    int day = 0, month = 1, year = 2;
    explicit DateOrder(const QString& format) {
        const qsizetype d = format.indexOf(QLatin1Char('d'));
        const qsizetype m = format.indexOf(QLatin1Char('M'));
        const qsizetype y = format.indexOf(QLatin1Char('y'));
        if (d < 0 || m < 0 || y < 0) return;
        day = int(d > m) + int(d > y);
        month = int(m > d) + int(m > y);
        year = int(y > d) + int(y > m);
    }
};

// The common case read quickly: the regional order with a four-digit year
// and an optional "H:mm" or "H:mm:ss"; seconds since day 0, or -1 when the
// text is not of that simple form (the full reader then decides).
double quickDate(const DateOrder& order, const QString& text) {
    int fields[6] = {0, 0, 0, 0, 0, 0};
    int digits[6] = {0, 0, 0, 0, 0, 0};
    int n = 0;
    const int len = int(text.size());
    int i = 0;
    QChar dateSep;
    while (i < len && n < 6) {
        if (!text[i].isDigit() || text[i].unicode() > '9') return -1;
        while (i < len && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            fields[n] = fields[n] * 10 + (text[i].unicode() - '0');
            ++digits[n];
            ++i;
        }
        if (digits[n] > 4) return -1;
        ++n;
        if (i == len) break;
        const QChar sep = text[i];
        if (n < 3) {
            if (sep != QLatin1Char('/') && sep != QLatin1Char('.') && sep != QLatin1Char('-')) return -1;
            if (n == 2 && sep != dateSep) return -1;
            dateSep = sep;
        } else if (n == 3) {
            if (sep != QLatin1Char(' ')) return -1;
        } else if (sep != QLatin1Char(':')) {
            return -1;
        }
        ++i;
        if (i == len) return -1;
    }
    if (i != len || (n != 3 && n != 5 && n != 6)) return -1;
    if (digits[order.year] != 4) return -1;
    const QDate d(fields[order.year], fields[order.month], fields[order.day]);
    if (!d.isValid()) return -1;
    const int h = fields[3], mi = fields[4], se = fields[5];
    if (h > 23 || mi > 59 || se > 59) return -1;
    return double(d.toJulianDay()) * 86400.0 + h * 3600 + mi * 60 + se;
}

// The value a DATE or NUMERIC cell sorts by; NaN when the cell does not
// qualify (its key is empty and sorts first).
double sortNumber(bool date, const LocaleNumberReader& numbers, const DateOrder& dateOrder, const QString& text) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    if (date) {
        const double quick = quickDate(dateOrder, text);
        if (quick >= 0) return quick;
        const QDateTime dt = parseRegionalDateTime(text);
        if (!dt.isValid()) return none;
        return double(dt.date().toJulianDay()) * 86400.0 + dt.time().msecsSinceStartOfDay() / 1000;
    }
    const QString t = text.trimmed();
    if (t.isEmpty()) return none;
    bool ok = false;
    double v = numbers.toDouble(t, &ok);
    if (!ok) v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : none;
}

} // namespace

QString SortKeyFor(const QString& tagUpper, const QString& text) {
    const bool date = tagUpper == QLatin1String("DATE");
    if (!date && tagUpper != QLatin1String("NUMERIC")) return text;
    const double v = sortNumber(date, LocaleNumberReader(regionalLocale()), DateOrder(regionalShortDateFormat()), text);
    if (std::isnan(v)) return QString();
    if (date) return parseRegionalDateTime(text).toString(QStringLiteral("yyyyMMddHHmmss"));
    // 30 integer digits, the point, 30 decimals; negative numbers "&" and
    // the digits inverted, so that the texts order as the numbers do.
    const QString digits = QString::asprintf("%061.30f", std::fabs(v));
    return v < 0 ? QLatin1Char('&') + InvertDigits(digits) : digits;
}

namespace {
const char* kMarkProperty = "cvSortMark";
const char* kMarkColumnProperty = "cvSortMarkColumn";
} // namespace

void MarkSortHeader(ListView& lv, int column, bool descending) {
    QHeaderView* h = lv.header();
    h->setSortIndicatorShown(true);
    // Qt draws an up arrow for ascending; the program's marks are "UP" for
    // descending and "DOWN" for ascending, drawn the same way here.
    h->setSortIndicator(column, descending ? Qt::AscendingOrder : Qt::DescendingOrder);
    lv.setProperty(kMarkProperty, descending ? QStringLiteral("UP") : QStringLiteral("DOWN"));
    lv.setProperty(kMarkColumnProperty, column);
}

QString SortHeaderMark(const ListView& lv, int column) {
    const QVariant col = lv.property(kMarkColumnProperty);
    if (!col.isValid() || col.toInt() != column) return QString();
    return lv.property(kMarkProperty).toString();
}

void SortListView(ListView& lv, int column, int order) {
    if (lv.columnCount() == 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ColumnHeader* header = lv.column(column + 1);
    const QString type = header ? header->tag().toUpper() : QString();
    const int sortOrder = std::abs(order);
    lv.setSortKey(column);
    lv.setSortOrder(sortOrder);
    const bool date = type == QLatin1String("DATE");
    if (date || type == QLatin1String("NUMERIC")) {
        // Sorted by the values the sort-key texts stand for: the same order
        // without making a text per cell.
        // Numbers are read with the regional signs taken once.
        const LocaleNumberReader numbers(regionalNumberLocale());
        const DateOrder dateOrder(regionalShortDateFormat());
        std::vector<double> keys;
        keys.reserve(size_t(lv.count()));
        for (int i = 1; i <= lv.count(); ++i) keys.push_back(sortNumber(date, numbers, dateOrder, lv.cellText(i, column)));
        lv.sortByNumbers(keys, sortOrder);
    } else {
        lv.setSorted(true);
    }
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- look

void SetListViewStyle(ListView& lv, int& bandCode, bool noGrid) {
    if (lv.tag().isEmpty() && lv.count() == 0) bandCode = 0;
    else lv.setTag(QStringLiteral("0"));
    lv.setGridLines(mod::ShowGridLines && !noGrid);
    if (!mod::UseLedgerColours) return;
    if (lv.view() != lvwReport) {
        lv.setPicture(QPixmap());
        return;
    }
    // Band height: the list font's text height plus room for the row's
    // icon or check box, as the list itself sizes its rows.
    const int p = int(TwipsPerPixel);
    int h = int(std::lround(QFontMetrics(lv.font()).height() * TwipsPerPixel));
    const int q = h / p;
    switch (bandCode) {
    case 0: h += p; break;
    case 1: h += (16 - q) * p + p; break;
    case 2: h += q > 18 ? p : (18 - q) * p + p; break;
    default: break;
    }
    const int bandPx = std::max(1, twipsToPixels(h));
    const int widthPx = std::max(1, twipsToPixels(double(int(lv.widthTwips()))));
    QPixmap bands(widthPx, 2 * bandPx);
    {
        QPainter painter(&bands);
        painter.fillRect(0, 0, widthPx, bandPx, oleColour(quint32(mod::BackgroundColour1)));
        painter.fillRect(0, bandPx, widthPx, bandPx, oleColour(quint32(mod::BackgroundColour2)));
    }
    lv.setRowHeightPixels(bandPx);
    lv.setPicture(bands);
    if (lv.isVisible() && lv.count() > 0) lv.raise();
}

} // namespace cv
