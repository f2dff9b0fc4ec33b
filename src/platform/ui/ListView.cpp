/*
 * Shows a list of rows and columns on a QTableView, numbering items and columns from 1 in item()
 * and column() while the model counts from 0. The rows live in the ListViewModel, the columns in
 * m_columns. Column widths follow one path: texts are measured into m_textWidths and
 * m_labelWidths, shownColumnPixels weighs them against the set widths and the viewport, and
 * layoutColumns applies the result to the header. Changes of rows, font, size or sort mark start
 * that path again, at once or through queueLayoutColumns. Key and mouse events are passed on as
 * signals with numeric codes and twips.
 */
#include "platform/ui/ListView.h"

#include "platform/ui/ColumnFit.h"
#include "platform/ui/ListDelegate.h"
#include "platform/ui/ListViewModel.h"
#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace cv {

// ---------------------------------------------------------------- list view

ListView::ListView(QWidget* parent) : QTableView(parent) {
    // minimumColumnPixels casts the horizontal header to ListHeader without a check, so no other
    // kind of header may be set.
    setHorizontalHeader(new ListHeader(this));
    m_model = new ListViewModel(this);
    setModel(m_model);
    // Rows added raise the widths of the figure columns' widest texts; rows
    // removed or replaced have them measured again.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // With true only widths already known are raised; a column not measured yet is left for
        // shownColumnPixels to measure.
        measureTextWidths(first, last, true);
        layoutColumns();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                // An empty role list means that anything may have changed, so only a list naming
                // neither text nor font is passed over.
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::FontRole)) return;
                // Up to 64 rows are read at once and can only raise the widths; a larger change
                // drops the widths for a new measurement.
                if (to.row() - from.row() < 64) measureTextWidths(from.row(), to.row(), true);
                else forgetTextWidths();
                // Queued, so that many single changes in a row cost one layout.
                queueLayoutColumns();
            });
    for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::columnsInserted,
                        &QAbstractItemModel::columnsRemoved})
        connect(m_model, signal, this, [this] {
            forgetTextWidths();
            layoutColumns();
        });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        forgetTextWidths();
        layoutColumns();
    });
    setItemDelegate(new ListDelegate(this));
    setShowGrid(false); // the delegate draws grid lines when asked
    setWordWrap(false);
    setTabKeyNavigation(false); // Tab leaves the list, as from any control
    setCornerButtonEnabled(false);
    // A list fills its whole place: a widget under it (the report page
    // keeps its lists one over the other) is then not drawn in vain.
    setAutoFillBackground(true);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    header()->setHighlightSections(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    // Zero lets a column of width 0 disappear and lets the user drag a column as narrow as they
    // like.
    header()->setMinimumSectionSize(0);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    applySelectionMode();
    // The sort mark needs room beside its title, so moving it changes the least width of the
    // columns concerned.
    connect(header(), &QHeaderView::sortIndicatorChanged, this, [this] { layoutColumns(); });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (ColumnHeader* c = column(section + 1)) emit columnClick(c);
    });
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        // Set while layoutColumns resizes the sections: without this test its own widths would be
        // stored as the user's and the columns marked as dragged.
        if (m_settingWidth) return;
        if (ColumnHeader* c = column(section + 1)) {
            c->m_width = pixelsToTwips(newSize);
            // From now on the layout keeps this width, even when it is narrower than the heading.
            c->m_dragged = true;
        }
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& idx) {
        if (ListItem* it = item(idx.row() + 1)) emit itemDblClick(it);
    });
    updateRowHeight();
}

ListView::~ListView() = default;

// ---- columns

ColumnHeader* ListView::addColumn(const QString& text, double widthTwips, int alignment,
                                  const QString& key) {
    auto col = std::make_unique<ColumnHeader>();
    col->m_list = this;
    col->m_text = text;
    // A negative width counts as 0, which hides the column.
    col->m_width = std::max(0.0, widthTwips);
    col->m_alignment = alignment;
    col->m_key = key;
    ColumnHeader* raw = col.get();
    const int at = int(m_columns.size());
    // The model is called with true before the change and with false after it, because Qt's views
    // must hear of a column change on both sides of it. m_columns has to change in between: the
    // columnsInserted handler sizes its width arrays by it.
    m_model->insertColumnsAt(at, at, true);
    m_columns.push_back(std::move(col));
    m_model->insertColumnsAt(at, at, false);
    applyColumnWidth(at);
    return raw;
}

int ListView::columnCount() const { return int(m_columns.size()); }

// Outside 1 to columnCount() the answer is null; the header's signal handlers rely on that instead
// of testing the section themselves.
ColumnHeader* ListView::column(int index) const {
    return index >= 1 && index <= int(m_columns.size()) ? m_columns[size_t(index - 1)].get() : nullptr;
}

ColumnHeader* ListView::columnByKey(const QString& key) const {
    for (const auto& c : m_columns)
        if (c->m_key.compare(key, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

void ListView::clearColumns() {
    // Without columns the model would be given a range from 0 to -1.
    if (m_columns.empty()) return;
    const int last = int(m_columns.size()) - 1;
    m_model->removeColumnsAt(0, last, true);
    // The list owns its columns, so pointers got from addColumn() or column() are invalid from
    // here on.
    m_columns.clear();
    m_model->removeColumnsAt(0, last, false);
}

void ListView::removeColumn(int index) {
    if (index < 1 || index > int(m_columns.size())) return;
    m_model->removeColumnsAt(index - 1, index - 1, true);
    m_columns.erase(m_columns.begin() + (index - 1));
    m_model->removeColumnsAt(index - 1, index - 1, false);
    for (int i = index - 1; i < int(m_columns.size()); ++i) applyColumnWidth(i);
}

// One column's width affects the room of the others, so all are laid out; the number only serves
// to refuse a column that does not exist.
void ListView::applyColumnWidth(int column) {
    if (column < 0 || column >= int(m_columns.size())) return;
    layoutColumns();
}

namespace {

// A column's longest texts: the digits of a figure are as wide as one
// another in nearly every font, so its widest text is among its longest,
// and only those are measured (for a text column, a close estimate).
class LongestTexts {
public:
    // A text more than Slack characters shorter than the longest is dropped. With a longest of 10,
    // a text of 7 is still kept and one of 6 is not; when a text of 12 arrives, those under 9 go.
    void offer(const QString& text, bool bold) {
        const qsizetype n = text.size();
        if (n + Slack < m_longest) return;
        if (n > m_longest) {
            m_longest = n;
            m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(),
                                        [n](const Kept& k) { return k.text.size() + Slack < n; }),
                         m_kept.end());
        }
        // The same text has different widths in plain and in bold, so it may be kept once in each.
        for (const Kept& k : m_kept)
            if (k.bold == bold && k.text == text) return;
        if (m_kept.size() < Most) {
            m_kept.push_back({text, bold});
            return;
        }
        // With the list full, a longer text takes the place of the shortest one kept; a text of
        // the same length or less is dropped.
        auto shortest = std::min_element(m_kept.begin(), m_kept.end(),
                                         [](const Kept& a, const Kept& b) { return a.text.size() < b.text.size(); });
        if (shortest->text.size() < n) *shortest = {text, bold};
    }
    struct Kept {
        QString text;
        bool bold;
    };
    const std::vector<Kept>& kept() const { return m_kept; }

private:
    // In a font of uneven letter widths a slightly shorter text can be the wider one, so near
    // misses are measured too.
    static constexpr qsizetype Slack = 3;
    static constexpr size_t Most = 16;
    qsizetype m_longest = 0;
    std::vector<Kept> m_kept;
};

// A text column that gives up room to a figure keeps at least its heading,
// or this much when its heading is shorter.
constexpr int LeastTextPixels = 30;
// At most so many cells are read to find the columns' widest texts.
constexpr qint64 MeasuredCells = 6000;

} // namespace

void ListView::forgetTextWidths() {
    // -1 means not measured yet, 0 means measured without finding a text. The label widths have no
    // such mark and start at 0.
    m_textWidths.assign(m_columns.size(), -1);
    m_labelWidths.assign(m_columns.size(), 0);
}

void ListView::textCut(int column, int pixels) {
    // Called while a cell is being painted. A column not measured yet is skipped, since its
    // measurement is still to come; the layout is queued because the sections should not be
    // resized in the middle of painting.
    if (column < 0 || size_t(column) >= m_textWidths.size() || m_textWidths[size_t(column)] < 0) return;
    if (pixels <= m_textWidths[size_t(column)]) return;
    m_textWidths[size_t(column)] = pixels;
    queueLayoutColumns();
}

void ListView::labelCut(int column, int pixels) {
    // Unlike textCut this does not ask whether the column was measured: a label width starts at 0
    // and is raised from there.
    if (column < 0 || size_t(column) >= m_labelWidths.size()) return;
    if (pixels <= m_labelWidths[size_t(column)]) return;
    m_labelWidths[size_t(column)] = pixels;
    queueLayoutColumns();
}

// With onlyKnown, the rows from first to last raise the widths of columns already measured;
// without it, the columns still at -1 get their first widths. shownColumnPixels can therefore call
// it on each layout and pays only for columns that have lost their widths.
void ListView::measureTextWidths(int first, int last, bool onlyKnown) {
    if (m_textWidths.size() != m_columns.size()) m_textWidths.assign(m_columns.size(), -1);
    if (m_labelWidths.size() != m_columns.size()) m_labelWidths.assign(m_columns.size(), 0);
    std::vector<int> columns;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c]->m_width > 0 && (m_textWidths[c] >= 0) == onlyKnown)
            columns.push_back(int(c));
    if (columns.empty()) return;
    first = std::max(first, 0);
    // An empty model makes last -1: no row is read, and the columns count as measured with a width
    // of 0.
    last = std::min(last, m_model->rowCount() - 1);
    std::vector<LongestTexts> longest(columns.size());
    // The bold texts of a text column (the labels of its totals) apart: the
    // column keeps them whole.
    std::vector<LongestTexts> labels(columns.size());
    std::vector<bool> figures(columns.size());
    for (size_t k = 0; k < columns.size(); ++k) figures[k] = holdsFigures(*m_columns[size_t(columns[k])]);
    auto offerRow = [&](int row) {
        for (size_t k = 0; k < columns.size(); ++k) {
            const QString text = m_model->cellText(row, columns[k]);
            if (text.isEmpty()) continue;
            const bool bold = m_model->cellBold(row, columns[k]);
            longest[k].offer(text, bold);
            if (bold && !figures[k]) labels[k].offer(text, true);
        }
    };
    // A long list is read in part: rows spread evenly over it, and those in
    // view. A figure cut in a row not read widens its column when it is
    // drawn (textCut).
    const qint64 cells = qint64(last - first + 1) * qint64(columns.size());
    // Rounded up, so that the spread rows stay near the limit: 5000 rows of 4 columns are 20000
    // cells, which gives a step of 4, and 1250 rows or 5000 cells are read.
    const int step = cells > MeasuredCells ? int((cells + MeasuredCells - 1) / MeasuredCells) : 1;
    for (int row = first; row <= last; row += step) offerRow(row);
    if (step > 1 && rowAt(0) >= 0) {
        // rowAt gives -1 when the rows end above the bottom of the viewport; the loop then runs to
        // the last row.
        const int bottom = rowAt(viewport()->height() - 1);
        for (int row = std::max(first, rowAt(0)); row <= std::min(last, bottom < 0 ? last : bottom); ++row)
            offerRow(row);
    }
    // Each kept text is measured in the weight it was offered with, since bold and plain letters
    // differ in width.
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetricsF plain(font()), bold(boldFont);
    auto widestOf = [&](const LongestTexts& texts) {
        double widest = 0;
        for (const LongestTexts::Kept& kept : texts.kept())
            widest = std::max(widest, (kept.bold ? bold : plain).horizontalAdvance(kept.text));
        return int(std::ceil(widest));
    };
    for (size_t k = 0; k < columns.size(); ++k) {
        const size_t c = size_t(columns[k]);
        const int pixels = widestOf(longest[k]);
        // A reading of some rows may only raise a known width, because the widest text may be in a
        // row not read now.
        m_textWidths[c] = onlyKnown ? std::max(m_textWidths[c], pixels) : pixels;
        const int label = widestOf(labels[k]);
        m_labelWidths[c] = onlyKnown ? std::max(m_labelWidths[c], label) : label;
    }
}

// Uses the same margin as ListDelegate::drawPlainText and has to stay equal to it: with a smaller
// one here, a column fitted to its text would still cut it. A focus margin of 2 gives 3 on each
// side and, with the grid line, 7 pixels.
int ListView::cellChromePixels(int column) const {
    // The delegate's margins either side of a cell's text, the grid line,
    // and in the first column the row's icon and check box with theirs.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int chrome = 2 * margin + 1;
    if (column == 0 && !m_images.isEmpty()) chrome += iconSize().width() + 2 * margin;
    if (column == 0 && m_checkboxes)
        chrome += style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2 * margin;
    return chrome;
}

// Returns a pixel width for each column, 0 for a hidden one. The set widths are used when they fit
// and cut no figure or label; failing that, the wanted widths when those fit; only then are text
// columns narrowed. Nothing is written back to m_width, so a list made wider gets its set widths
// back.
std::vector<int> ListView::shownColumnPixels() {
    const size_t n = m_columns.size();
    std::vector<int> set(n, 0);
    for (size_t c = 0; c < n; ++c) {
        const int wanted = twipsToPixels(m_columns[c]->m_width);
        // A dragged column keeps the user's width; any other shown column is raised to the least
        // width its heading allows.
        set[c] = wanted > 0 && !m_columns[c]->m_dragged ? std::max(wanted, minimumColumnPixels(int(c))) : wanted;
    }
    // A hidden list is shown as set: its room is known when it shows.
    if (!isVisible() || n == 0) return set;
    measureTextWidths(0, m_model->rowCount() - 1, false);
    // Text columns give the room their own texts leave first, and only
    // then the room their texts need, down to their headings.
    std::vector<double> wanted(n, 0.0), spare(n, 0.0), floors(n, 0.0);
    // Becomes true when a figure or a label would be cut at its set width; the widths are then
    // worked out anew even if the columns fit the room.
    bool cut = false;
    int total = 0;
    for (size_t c = 0; c < n; ++c) {
        if (set[c] == 0) continue;
        total += set[c];
        if (m_columns[c]->m_dragged) {
            // As the user left it.
            wanted[c] = spare[c] = floors[c] = set[c];
            continue;
        }
        const int heading = minimumColumnPixels(int(c));
        if (holdsFigures(*m_columns[c])) {
            // A column without texts gets no margins either, so its heading alone decides.
            const int texts = m_textWidths[c] > 0 ? m_textWidths[c] + cellChromePixels(int(c)) : 0;
            const int need = std::max(texts, heading);
            cut = cut || need > set[c];
            wanted[c] = std::max(set[c], need);
            // Spare and floor are the same, so a figure column offers no room below what it needs.
            spare[c] = floors[c] = need;
        } else {
            const int texts = m_textWidths[c] > 0 ? m_textWidths[c] + cellChromePixels(int(c)) : 0;
            // The label of a total row ("Total (EUR)" beside "Total (USD)")
            // is kept whole as a figure is: cut, two totals look alike.
            const int label = m_labelWidths[c] > 0 ? m_labelWidths[c] + cellChromePixels(int(c)) : 0;
            cut = cut || label > set[c];
            wanted[c] = std::max(set[c], label);
            // A text column set to 200 pixels, with a heading of 50, texts of 120 and no label,
            // has a wanted width of 200, a floor of 50 and a spare width of 120. A label of 80
            // would raise the floor to 80.
            floors[c] = std::max<double>(std::min(set[c], std::max(heading, LeastTextPixels)), label);
            spare[c] = std::max(floors[c], std::min<double>(wanted[c], texts));
        }
    }
    const int room = viewport()->width();
    // Nothing needs correcting: the set widths stand, and room left over at the right stays empty.
    if (!cut && total <= room) return set;
    double wantedTotal = 0;
    for (double w : wanted) wantedTotal += w;
    std::vector<int> shown(n, 0);
    if (wantedTotal <= room) {
        for (size_t c = 0; c < n; ++c) shown[c] = int(wanted[c]);
        return shown;
    }
    double spareTotal = 0;
    for (double w : spare) spareTotal += w;
    // Text columns are narrowed toward their texts when that is enough, otherwise toward their
    // floors. In a room of 250, spare widths of 120 and 100 will do; in a room of 210 the floors
    // are passed instead.
    const std::vector<double> widths = widthsWithinTotal(wanted, spareTotal <= room ? spare : floors, room);
    // Rounded down, so that the whole pixels never add up to more than the computed widths.
    for (size_t c = 0; c < n; ++c) shown[c] = int(std::floor(widths[c]));
    return shown;
}

void ListView::layoutColumns() {
    // Updating the geometry can resize the viewport and so lead back here through resizeEvent; the
    // inner call only leaves a note for the pass that is running.
    if (m_layingOut) {
        m_layoutAgain = true;
        return;
    }
    m_layingOut = true;
    // Resizing the columns can bring or take away a scroll bar, and with it
    // the room: laid out again then, a few times at most.
    for (int pass = 0; pass < 3; ++pass) {
        // Cleared before each pass, so that it tells only of changes which this pass caused.
        m_layoutAgain = false;
        const std::vector<int> widths = shownColumnPixels();
        m_settingWidth = true;
        for (size_t c = 0; c < widths.size(); ++c)
            if (header()->sectionSize(int(c)) != widths[c]) header()->resizeSection(int(c), widths[c]);
        m_settingWidth = false;
        // The scroll range follows at once (the table would wait for a timer).
        updateGeometries();
        // When nothing asked for a layout during the pass, the widths hold. After the third pass
        // the last result stays, which ends the case of a scroll bar coming and going by turns.
        if (!m_layoutAgain) break;
    }
    m_layingOut = false;
}

void ListView::queueLayoutColumns() {
    // Requests made before the event loop gets to the call share one layout.
    if (m_layoutQueued) return;
    m_layoutQueued = true;
    // With the list as its context, the call is dropped by Qt when the list is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a request made during the layout queues another one instead
            // of being lost.
            m_layoutQueued = false;
            layoutColumns();
        },
        Qt::QueuedConnection);
}

void ListView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // While hidden, the list was not fitted to its texts or its room; now both can be taken into
    // account.
    layoutColumns();
}

void ListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    layoutColumns();
}

int ListView::minimumColumnPixels(int column) const {
    // A column the code sizes is never narrower than its heading (with the
    // header's margins, as the report lists fit theirs): a narrow list
    // scrolls sideways rather than cutting every title. The user may still
    // drag a column narrower.
    const ColumnHeader& c = *m_columns[size_t(column)];
    const int least = twipsToPixels(c.m_leastWidth);
    // Without a title neither padding nor sort mark counts, only the least width set for the
    // column.
    if (c.m_text.isEmpty()) return least;
    const int pad = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) + 4;
    // The sort mark beside a title has its own room.
    const int mark = static_cast<const ListHeader*>(horizontalHeader())->markPixels(column);
    // The padded title counts for at most 200 pixels and the mark comes on top: a title of 150
    // with a pad of 12 and a mark of 15 needs 177, a title of 260 needs 215.
    return std::max(least, std::min(header()->fontMetrics().horizontalAdvance(c.m_text) + pad, 200) + mark);
}

// ---- items

ListItem* ListView::addItem(const QString& key, const QString& text, const QString& smallIcon) {
    return m_model->append(key, text, smallIcon);
}

QString ListView::cellText(int index, int cell) const {
    // Items count from 1 but cells from 0, so cell 0 is the text in the first column.
    if (index < 1 || index > count() || cell < 0) return QString();
    return m_model->cellText(index - 1, cell);
}

QString ListView::keyOf(int index) const {
    if (index < 1 || index > count()) return QString();
    return m_model->keyOf(index - 1);
}

int ListView::cellCount(int index) const {
    if (index < 1 || index > count()) return 0;
    return m_model->cellCount(index - 1);
}

ListItem* ListView::addRow(const QString& key, QStringList cells, const QString& smallIcon) {
    return m_model->append(key, std::move(cells), smallIcon);
}

ListItem* ListView::insertItem(int index, const QString& key, const QString& text,
                               const QString& smallIcon) {
    return m_model->insertAt(index - 1, key, text, smallIcon);
}

// This is the model's total(), whereas measuring and cursor moves use rowCount(). The selection
// methods call flush() before they turn a row into a model index.
int ListView::count() const { return m_model->total(); }

ListItem* ListView::item(int index) const {
    return index >= 1 && index <= count() ? m_model->at(index - 1) : nullptr;
}

ListItem* ListView::findKey(const QString& key) const { return m_model->find(key); }

void ListView::removeItem(int index) { m_model->removeAt(index - 1); }

void ListView::clear() { m_model->clearRows(); }

void ListView::setRowSource(std::shared_ptr<const ListRowSource> source) { m_model->setSource(std::move(source)); }

// ---- selection

ListItem* ListView::selectedItem() const {
    m_model->flush();
    // Answers with the current row, which in a multiple selection need not be a selected one, and
    // which clearSelection() leaves in place.
    const QModelIndex cur = selectionModel()->currentIndex();
    return cur.isValid() ? item(cur.row() + 1) : nullptr;
}

void ListView::setSelectedItem(ListItem* it) {
    m_model->flush();
    if (!it) {
        // A null item takes away the current row only; NoUpdate leaves the selection as it is.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex idx = m_model->index(it->m_row, 0);
    // With multiple selection the row is added to those already selected; otherwise it replaces
    // the selected one.
    selectionModel()->setCurrentIndex(idx, (m_multiSelect ? QItemSelectionModel::Select
                                                           : QItemSelectionModel::ClearAndSelect)
                                               | QItemSelectionModel::Rows);
}

int ListView::selectedCount() const { return int(selectedRows().size()); }

// Gives row numbers from 0 in ascending order. The ranges of a selection come in no fixed order
// and may touch a row more than once, hence the sorting and the removal of duplicates.
QList<int> ListView::selectedRows() const {
    m_model->flush();
    QList<int> rows;
    const QItemSelection sel = selectionModel()->selection();
    for (const QItemSelectionRange& r : sel)
        for (int row = r.top(); row <= r.bottom(); ++row) rows.append(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QList<ListItem*> ListView::selectedItems() const {
    QList<ListItem*> items;
    // Rows count from 0 here, while item() counts from 1.
    for (int row : selectedRows()) items.append(item(row + 1));
    return items;
}

void ListView::selectAllItems() {
    m_model->flush();
    if (count() == 0) return;
    if (!m_multiSelect) {
        // A single-selection list keeps one selected row: the last one wins.
        item(count())->setSelected(true);
        return;
    }
    // Two corners in column 0 are enough, as the Rows flag extends the selection over every
    // column.
    const QItemSelection all(m_model->index(0, 0), m_model->index(count() - 1, 0));
    selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ListView::clearSelection() {
    m_model->flush();
    // The current row stays where it is; only the selection goes.
    selectionModel()->clearSelection();
}

QPoint ListView::pixelPoint(double xTwips, double yTwips) const {
    return QPoint(int(std::lround(xTwips / TwipsPerPixel)), int(std::lround(yTwips / TwipsPerPixel)));
}

ListItem* ListView::hitTest(double xTwips, double yTwips) const {
    return itemAtPixel(pixelPoint(xTwips, yTwips));
}

ListItem* ListView::itemAtPixel(const QPoint& listPoint) const {
    m_model->flush();
    // The point is relative to the whole list, heading and frame included, while indexAt wants
    // viewport coordinates. A point on the heading or on a scroll bar lies outside the viewport
    // and gives null.
    const QPoint vp = viewport()->mapFrom(this, listPoint);
    if (!viewport()->rect().contains(vp)) return nullptr;
    const QModelIndex idx = indexAt(vp);
    return idx.isValid() ? item(idx.row() + 1) : nullptr;
}

void ListView::twipsOf(const QPoint& viewportPoint, double& x, double& y) const {
    // Goes the opposite way to itemAtPixel, so the x and y sent with the mouse signals can be
    // handed to hitTest as they are.
    const QPoint p = viewport()->mapTo(this, viewportPoint);
    x = pixelsToTwips(p.x());
    y = pixelsToTwips(p.y());
}

// ---- look

void ListView::setMultiSelect(bool on) {
    m_multiSelect = on;
    applySelectionMode();
}

void ListView::applySelectionMode() {
    setSelectionMode(m_multiSelect ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

void ListView::setFullRowSelect(bool on) {
    m_fullRowSelect = on;
    viewport()->update();
}

void ListView::setGridLines(bool on) {
    m_gridLines = on;
    viewport()->update();
}

void ListView::setCheckboxes(bool on) {
    m_checkboxes = on;
    updateRowHeight();
    // Sent without roles, which the dataChanged handler takes as a change of text: the columns are
    // laid out again with the check box's room in the first one.
    if (count() > 0) emit m_model->dataChanged(m_model->index(0, 0), m_model->index(m_model->rowCount() - 1, 0));
    viewport()->update();
}

void ListView::setHideSelection(bool on) {
    if (m_hideSelection == on) return;
    m_hideSelection = on;
    viewport()->update();
}

void ListView::addSmallImage(const QString& key, const QIcon& icon) {
    m_images.insert(key, icon);
    // The first image can make the rows higher, because an icon is then part of the measured row.
    updateRowHeight();
}

double ListView::widthTwips() const { return pixelsToTwips(width()); }
double ListView::heightTwips() const { return pixelsToTwips(height()); }

void ListView::setPicture(const QPixmap& picture) {
    m_picture = picture;
    viewport()->update();
}

void ListView::setRowHeightPixels(int pixels) {
    // 0 or less means no fixed height: updateRowHeight then takes it from the style.
    m_rowHeight = std::max(0, pixels);
    updateRowHeight();
    viewport()->update();
}

void ListView::updateRowHeight() {
    int height = m_rowHeight;
    if (height <= 0) {
        // What the delegate asks for a row of one line of text, with an
        // icon when the list has images and a box when it has check boxes.
        QStyleOptionViewItem opt;
        initViewItemOption(&opt);
        opt.features = QStyleOptionViewItem::HasDisplay;
        opt.text = QStringLiteral("Xg");
        if (!m_images.isEmpty()) {
            opt.features |= QStyleOptionViewItem::HasDecoration;
            opt.decorationSize = iconSize();
        }
        if (m_checkboxes) opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).height();
    }
    // The row header is in Fixed mode, so this one size holds for all rows and no row is measured
    // by itself.
    if (verticalHeader()->defaultSectionSize() != height) verticalHeader()->setDefaultSectionSize(height);
}

void ListView::updateRow(int row) {
    // Without a current row the focus handlers pass -1, and nothing is repainted.
    if (row >= 0) viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The focus frame in paintEvent spans the whole row, so both the row left and the row entered
    // are repainted across their full width.
    if (previous.isValid()) updateRow(previous.row());
    if (current.isValid()) updateRow(current.row());
}

void ListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // A hidden selection comes back with the focus, on every selected row.
    if (m_hideSelection) viewport()->update();
    else updateRow(currentIndex().row());
}

void ListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (m_hideSelection) viewport()->update();
    else updateRow(currentIndex().row());
}

void ListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Row height and text widths were measured with the old font or margins; the queued layout
        // reads the forgotten widths anew.
        updateRowHeight();
        forgetTextWidths();
        queueLayoutColumns();
    }
}

// The list is worked by rows: Home and End go to the first and last row in the same column, where
// QTableView would stay within the row, and Left and Right scroll sideways without moving the
// current cell.
QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    switch (action) {
    case MoveHome:
    case MoveEnd: {
        const int rows = m_model->rowCount();
        if (rows == 0) return current;
        return m_model->index(action == MoveHome ? 0 : rows - 1, current.isValid() ? current.column() : 0);
    }
    case MoveLeft:
    case MoveRight: {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + (action == MoveLeft ? -1 : 1) * bar->singleStep());
        return current;
    }
    default: return QTableView::moveCursor(action, modifiers);
    }
}

void ListView::beginUpdate() {
    // Calls may be nested: only the outermost pair switches painting off and on.
    if (m_updateDepth++ == 0) setUpdatesEnabled(false);
}

void ListView::endUpdate() {
    // A call without its beginUpdate is ignored, so the depth never goes below 0.
    if (m_updateDepth == 0) return;
    if (--m_updateDepth == 0) {
        // Flushed while painting is still off, so that the changes show in one repaint.
        m_model->flush();
        setUpdatesEnabled(true);
    }
}

// Writes one line per row with its cells joined by a vertical bar, the key first when asked for.
// Cells are written as they are, without escaping. A list without columns still gives the first
// cell of each row.
QString ListView::dump(bool withKeys) const {
    QStringList lines;
    lines.reserve(count());
    const int cols = std::max(1, columnCount());
    for (int r = 0; r < count(); ++r) {
        QStringList cells;
        if (withKeys) cells << item(r + 1)->key();
        for (int c = 0; c < cols; ++c) cells << m_model->cellText(r, c);
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

// ---- events

int ListView::vbKeyCode(int qtKey) {
    // The results are Windows virtual key codes. Qt's letters and digits share them, and the
    // function keys count on from F1 at 112, so F5 gives 116. A key that is not listed gives 0.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;        // same codes
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Plus and minus get the codes of the numeric keypad, wherever they were typed.
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    default: return 0;
    }
}

int ListView::vbShift(Qt::KeyboardModifiers modifiers) {
    // The modifiers add up as bits: Shift together with Alt gives 5.
    int s = 0;
    if (modifiers & Qt::ShiftModifier) s |= 1;
    if (modifiers & Qt::ControlModifier) s |= 2;
    if (modifiers & Qt::AltModifier) s |= 4;
    return s;
}

int ListView::vbButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

void ListView::keyPressEvent(QKeyEvent* event) {
    // Sent before the table acts on the key, so a listener still sees the old current row. That
    // row is noted only afterwards, so that a move made by the listener is not taken for one made
    // by the key.
    emit keyDown(vbKeyCode(event->key()), vbShift(event->modifiers()));
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    // Only the first character is sent, and only when its code is below 256; a key without text
    // sends no keyPress.
    if (!event->text().isEmpty() && event->text().at(0).unicode() < 256)
        emit keyPress(event->text().at(0).unicode());
    const QModelIndex after = currentIndex();
    // Without a current row before, row() was -1, so the first move into the list is reported too.
    if (after.isValid() && after.row() != before.row())
        if (ListItem* it = item(after.row() + 1)) emit itemSelect(it);
}

void ListView::mousePressEvent(QMouseEvent* event) {
    // The table handles the press first, so that the selection is already up to date when
    // mouseDown and itemClick are sent.
    QTableView::mousePressEvent(event);
    double x = 0, y = 0;
    twipsOf(event->position().toPoint(), x, y);
    emit mouseDown(vbButton(event->button()), vbShift(event->modifiers()), x, y);
    if (event->button() == Qt::LeftButton) {
        // Looked up only after mouseDown was sent, since a listener may have changed the rows.
        const QModelIndex idx = indexAt(event->position().toPoint());
        if (idx.isValid())
            if (ListItem* it = item(idx.row() + 1)) emit itemClick(it);
    }
}

void ListView::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    double x = 0, y = 0;
    twipsOf(event->position().toPoint(), x, y);
    emit mouseUp(vbButton(event->button()), vbShift(event->modifiers()), x, y);
    if (event->button() == Qt::RightButton) {
        const QModelIndex idx = indexAt(event->position().toPoint());
        // Sent for a click beside the rows too, with a null item, so a receiver must test it.
        emit rightClick(idx.isValid() ? item(idx.row() + 1) : nullptr, x, y);
    }
}

void ListView::initViewItemOption(QStyleOptionViewItem* option) const {
    QTableView::initViewItemOption(option);
    // The view marks selected cells itself (the row's panel first, then
    // the delegate): the selection is hidden by its colours, the mark drawn
    // in none (a ledger list's bands show through as on any row).
    if (!m_hideSelection || hasFocus()) return;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setBrush(group, QPalette::Highlight, QBrush(Qt::transparent));
        // With the mark gone, highlighted text would stand on the plain background and might not
        // be readable, so it takes the ordinary text colour.
        option->palette.setBrush(group, QPalette::HighlightedText, option->palette.brush(group, QPalette::Text));
    }
}

void ListView::paintEvent(QPaintEvent* event) {
    if (!m_picture.isNull()) {
        // Kept in a block of its own, so that this painter has ended before the table opens
        // another one on the same viewport.
        QPainter p(viewport());
        // The brush starts at the scroll position, so the picture moves along with the rows.
        p.setBrushOrigin(-horizontalOffset(), -verticalOffset());
        p.fillRect(viewport()->rect(), QBrush(m_picture));
    }
    QTableView::paintEvent(event);
    // The current row's focus frame goes across every column, as a list
    // shows it (the table would frame the one cell).
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !hasFocus() || m_columns.empty()) return;
    const int last = int(m_columns.size()) - 1;
    const QRect cell = visualRect(m_model->index(current.row(), 0));
    const int left = columnViewportPosition(0);
    // The sections cannot be moved by the user, so the first and last columns mark the two ends of
    // the row.
    const int right = columnViewportPosition(last) + columnWidth(last);
    if (cell.isEmpty() || right <= left) return;
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = QRect(left, cell.top(), right - left, cell.height());
    // Some styles draw no focus frame unless the keyboard state is set as well.
    frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    const bool selected = selectionModel()->isRowSelected(current.row(), QModelIndex());
    frame.backgroundColor = palette().color(selected ? QPalette::Highlight : QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}


} // namespace cv
