#pragma once
// The list view every pane and dialog uses: a report-style list with the
// vocabulary of the Windows list view (items with a key, text, sub-items,
// small icon, check box, bold, fore colour and tag; column headers with
// text, width in twips, alignment and tag; sort key and order; the selected
// item and the selected set; hit test) on Qt's model/view classes, so that
// lists of a hundred thousand rows fill and sort quickly.
//
// Indexes follow the Windows collections: items and columns count from 1,
// sub-items from 1 (sub-item k is the text of column k + 1).
//
// In four files: the items and a source's rows (ListViewModel), the sort
// (ListViewSort.cpp), the drawing of a cell (ListDelegate), and the view
// (ListView.cpp: columns, items, selection, look, keys and mouse).
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QHeaderView>
#include <QTableView>

#include <memory>
#include <vector>

namespace cv {

class ListView;
class ListViewModel;

// Rows a list shows without holding each as a ListItem (a report of a
// hundred thousand rows): the list reads a row's texts when it paints it and
// makes the ListItem of a row only when code asks for that item. Rows count
// from 0 here; cell 0 is the item text, cell k sub-item k. Keys are unique
// (without regard to case). The source must not change while a list shows it.
class ListRowSource {
public:
    virtual ~ListRowSource() = default;
    virtual int rowCount() const = 0;
    virtual QString key(int row) const = 0;
    virtual int cellCount(int row) const = 0;
    virtual QString text(int row, int cell) const = 0;
    virtual bool bold(int row, int cell) const = 0;
    virtual QColor foreColor(int row) const = 0;   // invalid: the list's own colour
    // True when foreColor is the colour of every cell of the row (as
    // ListItem::setRowForeColor gives it), not only of the item text.
    virtual bool foreColorWholeRow() const { return false; }
    virtual QString smallIcon(int row) const = 0;  // an image key, "" for none
};

enum ListColumnAlignment { lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2 };
enum ListViewMode { lvwIcon = 0, lvwSmallIcon = 1, lvwList = 2, lvwReport = 3 };
enum ListSortOrder { lvwAscending = 0, lvwDescending = 1 };

class ColumnHeader {
public:
    int index() const;               // 1-based position
    QString key() const { return m_key; }
    QString text() const { return m_text; }
    void setText(const QString& text);
    double width() const { return m_width; }   // twips
    void setWidth(double twips);
    int alignment() const { return m_alignment; }
    void setAlignment(int alignment);
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    // The least width (twips) a width set by code is shown with, beside the
    // heading's own: a column whose values must show whole (a date) names it.
    // The width is what the code or the user set and what is kept; the list
    // shows a column of figures or dates wider when its texts would be cut,
    // taking the room from its text columns (see ListView).
    double leastWidth() const { return m_leastWidth; }
    void setLeastWidth(double twips);

private:
    friend class ListView;
    friend class ListViewModel;
    ListView* m_list = nullptr;
    QString m_key;
    QString m_text;
    double m_width = 1440;
    double m_leastWidth = 0;
    // Last sized by the user's drag: shown as dragged until code sets it.
    bool m_dragged = false;
    int m_alignment = lvwColumnLeft;
    QString m_tag;
};

class ListItem {
public:
    ListView* listView() const;
    int index() const { return m_row + 1; }   // 1-based position

    QString key() const { return m_key; }
    QString text() const { return m_cells.isEmpty() ? QString() : m_cells.front(); }
    void setText(const QString& text) { setCell(0, text); }

    // Sub-item k (k >= 1) is the text of column k + 1; missing ones are empty.
    QString subItem(int k) const { return k >= 1 && k < m_cells.size() ? m_cells[k] : QString(); }
    void setSubItem(int k, const QString& text);
    // The number of sub-items the item has (the highest one set).
    int subItemCount() const { return int(m_cells.size()) - 1; }
    QString subItemTag(int k) const;
    void setSubItemTag(int k, const QString& tag);
    QColor subItemForeColor(int k) const;
    void setSubItemForeColor(int k, const QColor& colour);
    bool subItemBold(int k) const;
    void setSubItemBold(int k, bool bold);

    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    bool bold() const { return m_bold; }
    void setBold(bool bold);
    QColor foreColor() const { return m_fore; }
    void setForeColor(const QColor& colour);
    // One colour for the item and every sub-item (those set later too),
    // held once for the row; a sub-item's own colour still wins.
    void setRowForeColor(const QColor& colour);
    // Key of an image added with ListView::addSmallImage (empty: none).
    QString smallIcon() const { return m_icon; }
    void setSmallIcon(const QString& imageKey);

    bool selected() const;
    void setSelected(bool selected);
    void ensureVisible();

private:
    friend class ListView;
    friend class ListViewModel;
    struct SubExtra { QString tag; QColor fore; bool bold = false; bool foreSet = false; };
    void setCell(int column, const QString& text);
    SubExtra& extra(int k);
    void changed(int firstColumn, int lastColumn);

    ListViewModel* m_model = nullptr;
    int m_row = 0;
    QString m_key;
    QStringList m_cells;                     // item text, then the sub-items
    std::unique_ptr<std::vector<SubExtra>> m_extras;  // per sub-item, when used
    QString m_tag;
    QString m_icon;
    QColor m_fore;
    bool m_checked = false;
    bool m_bold = false;
    bool m_rowFore = false;   // m_fore is every cell's colour
};

// A table view rather than a tree: a tree view keeps a record of every
// row it lays out (64 MB for a million rows), a table only its rows'
// heights, all one size here.
//
// Columns show at the widths set (never narrower than their headings),
// except where that would cut a figure or a date (a right-aligned or
// centred column, one with a least width, one tagged "Date"), or push
// columns past the list's right edge: then such a column is shown as wide
// as its widest text, and the room comes from the widest columns, lowered
// to a common level: first none below its own texts (the room an empty or
// short text column leaves), then none below its heading (a figure: below
// its texts), so that the columns end inside the list where they can. A
// bold text in a text column (the label of a total row) is kept whole as a
// figure is, so that "Total (EUR)" and "Total (USD)" stay apart. The widths set
// stay as they were, to be kept in the settings and shown again on a wider
// list.
class ListView : public QTableView {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // The column headings, and whether they show.
    QHeaderView* header() const { return horizontalHeader(); }
    void setHeaderHidden(bool hidden) { horizontalHeader()->setHidden(hidden); }

    // ---- column headers
    ColumnHeader* addColumn(const QString& text, double widthTwips = 1440,
                            int alignment = lvwColumnLeft, const QString& key = QString());
    int columnCount() const;
    ColumnHeader* column(int index) const;   // 1-based; nullptr when out of range
    ColumnHeader* columnByKey(const QString& key) const;
    void clearColumns();
    void removeColumn(int index);

    // ---- items
    // Adds an item at the end (or at the 1-based position). A key that
    // another item already has (keys compare without regard to case) is
    // refused: nullptr. The empty key is allowed any number of times.
    ListItem* addItem(const QString& key, const QString& text, const QString& smallIcon = QString());
    ListItem* insertItem(int index, const QString& key, const QString& text,
                         const QString& smallIcon = QString());
    // Adds an item at the end with its text and sub-items in one go (cell 0
    // the text, cell k sub-item k): what addItem and setSubItem do, without
    // a change notice per cell. nullptr for a key another item has.
    ListItem* addRow(const QString& key, QStringList cells, const QString& smallIcon = QString());
    int count() const;
    ListItem* item(int index) const;         // 1-based; nullptr when out of range
    ListItem* findKey(const QString& key) const;
    // The text of cell c (0 the item text, k sub-item k) of the item at the
    // 1-based index, and the number of cells it has, read without making
    // the item of a source's row: printing, copying and exporting a list of
    // a million rows hold one row's texts at a time.
    QString cellText(int index, int cell) const;
    int cellCount(int index) const;
    QString keyOf(int index) const;
    void removeItem(int index);
    void clear();                            // all items (the columns stay)
    // Replaces all items with the rows of a source, which the list keeps
    // until it is cleared or filled again. Items added afterwards come after
    // them; inserting, removing or sorting first makes items of every row.
    void setRowSource(std::shared_ptr<const ListRowSource> source);

    // ---- selection
    // The current (focused) item, selected or not; nullptr when none.
    ListItem* selectedItem() const;
    // Makes the item current and selects it (alone, in a single-selection list).
    void setSelectedItem(ListItem* item);
    int selectedCount() const;
    QList<int> selectedRows() const;         // 0-based, ascending
    QList<ListItem*> selectedItems() const;  // in list order
    void selectAllItems();
    void clearSelection();

    // The item under a point given in twips relative to the list's top-left
    // corner (the header included); nullptr over the header or empty space.
    ListItem* hitTest(double xTwips, double yTwips) const;
    ListItem* itemAtPixel(const QPoint& listPoint) const;

    // ---- look and behaviour
    bool multiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool on);
    bool fullRowSelect() const { return m_fullRowSelect; }
    void setFullRowSelect(bool on);
    bool gridLines() const { return m_gridLines; }
    void setGridLines(bool on);
    bool checkboxes() const { return m_checkboxes; }
    void setCheckboxes(bool on);
    // A list that hides its selection shows it only while it has the focus;
    // otherwise (as every list starts) it stays highlighted without it.
    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool on);
    int view() const { return m_view; }
    void setView(int mode) { m_view = mode; }
    void addSmallImage(const QString& key, const QIcon& icon);
    QIcon smallImage(const QString& key) const { return m_images.value(key); }

    // The list's own tag and its index in a control array (0 when alone).
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    int controlIndex() const { return m_controlIndex; }
    void setControlIndex(int index) { m_controlIndex = index; }

    double widthTwips() const;
    double heightTwips() const;

    // Background picture tiled under the rows (scrolls with them); a null
    // pixmap removes it.
    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
    // Fixed row height in pixels (0: from the font and icons).
    int rowHeightPixels() const { return m_rowHeight; }
    void setRowHeightPixels(int pixels);

    // ---- sort
    bool sorted() const { return m_sorted; }
    int sortKey() const { return m_sortKey; }       // 0 = the item text, k = sub-item k
    int sortOrder() const { return m_sortOrder; }
    void setSortKey(int key) { m_sortKey = key; }
    void setSortOrder(int order) { m_sortOrder = order; }
    // Switching the sort on sorts the rows now by the texts of the sort key's
    // column (the empty text first, then without regard to case).
    void setSorted(bool on);
    // Sorts by one text per row (in the rows' present order) instead of the
    // cells' own texts; the cells are left as they are.
    void sortByKeys(const std::vector<QString>& keys, int order);
    // The same by one number per row; NaN (no value) sorts before every number.
    void sortByNumbers(const std::vector<double>& keys, int order);

    // Holds back repainting and row notifications while a list is filled.
    void beginUpdate();
    void endUpdate();

    // Rows as text for tests: one line per row, cells joined by "|".
    QString dump(bool withKeys = false) const;

    // Windows key codes for Qt keys (Delete 46, Backspace 8, Return 13, ...).
    static int vbKeyCode(int qtKey);
    static int vbShift(Qt::KeyboardModifiers modifiers);
    static int vbButton(Qt::MouseButton button);

signals:
    // A left click on a row; the mouse's alone.
    void itemClick(cv::ListItem* item);
    // The current row moved to the item by a key (an arrow, Page Up or Down,
    // Home, End), the selection with it. A key move is no click: a list whose
    // click acts (a report's drill-down) browses by keys.
    void itemSelect(cv::ListItem* item);
    void itemDblClick(cv::ListItem* item);
    void columnClick(cv::ColumnHeader* column);
    void itemCheck(cv::ListItem* item);
    void keyDown(int keyCode, int shift);
    void keyPress(int keyAscii);
    // Mouse position in twips relative to the list, as the mouse events give it.
    void mouseDown(int button, int shift, double xTwips, double yTwips);
    void mouseUp(int button, int shift, double xTwips, double yTwips);
    void rightClick(cv::ListItem* item, double xTwips, double yTwips);

protected:
    // Home and End go to the first and last row, Left and Right scroll the
    // columns sideways, as in a list (not from cell to cell).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;
    // The row's whole width is repainted when its focus frame comes or goes.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The viewport's size (QAbstractScrollArea's convention).
    void resizeEvent(QResizeEvent* event) override;
    // Cells are drawn with the list's palette; a hidden selection is drawn
    // as the rows around it are.
    void initViewItemOption(QStyleOptionViewItem* option) const override;

private:
    friend class ColumnHeader;
    friend class ListDelegate;
    friend class ListItem;
    friend class ListViewModel;
    void applySelectionMode();
    // Every row is as high as a row of the list's font (and icons, check
    // boxes) needs, or as set.
    void updateRowHeight();
    void updateRow(int row);
    void applyColumnWidth(int column);
    // The least width in pixels a column the code sizes is shown with.
    int minimumColumnPixels(int column) const;
    // Shows every column at its width (see the class comment); again at
    // once when that changed the room inside the list.
    void layoutColumns();
    void queueLayoutColumns();
    std::vector<int> shownColumnPixels();
    // The widths of the columns' widest texts, measured again from every
    // row (forget), or raised by the rows first to last.
    void forgetTextWidths();
    void measureTextWidths(int first, int last, bool onlyKnown);
    int cellChromePixels(int column) const;
    // A figure drawn cut, needing so many pixels: its column is laid out
    // again, wider.
    void textCut(int column, int pixels);
    // The same for a bold text (a total's label) in a text column.
    void labelCut(int column, int pixels);
    QPoint pixelPoint(double xTwips, double yTwips) const;
    void twipsOf(const QPoint& viewportPoint, double& x, double& y) const;

    ListViewModel* m_model = nullptr;
    std::vector<std::unique_ptr<ColumnHeader>> m_columns;
    QHash<QString, QIcon> m_images;
    QPixmap m_picture;
    QString m_tag;
    int m_controlIndex = 0;
    int m_view = lvwReport;
    int m_rowHeight = 0;
    int m_sortKey = 0;
    int m_sortOrder = lvwAscending;
    int m_updateDepth = 0;
    bool m_sorted = false;
    bool m_multiSelect = false;
    bool m_fullRowSelect = true;
    bool m_gridLines = false;
    bool m_checkboxes = false;
    bool m_hideSelection = false;
    bool m_settingWidth = false;
    // Per column: the width in pixels of its widest text, -1 when not
    // measured.
    std::vector<int> m_textWidths;
    // Per column of text: the width in pixels of its widest bold text (the
    // label of a total row, kept whole as a figure is), 0 when none.
    std::vector<int> m_labelWidths;
    bool m_layoutQueued = false;
    bool m_layingOut = false;
    bool m_layoutAgain = false;
};

} // namespace cv
