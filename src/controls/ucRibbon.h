#pragma once
// The ribbon bar: a self-drawn bar of category panels holding large buttons,
// drawn from skin pictures. The host fills it with tabs, categories and
// buttons, then calls Refresh; clicks come back as ButtonClick(key, caption)
// and CatClick(key, caption).
//
// All positions and sizes inside the control are in twips (15 to a pixel).
// The surface is made of child elements (pictures and labels) kept in
// indexed arrays: element 0 of each array is a hidden template; the layout
// creates further elements as copies of it for every panel and button it
// draws. The elements are records drawn by the control itself; tests read
// them through element().
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <map>

namespace cv {

class ImageList;

// The element arrays of the ribbon's surface.
enum class RibbonEl : int {
    Barra2, BarraLeft, BarraRight,
    Tab_left, Tab_center, Tab_right, Tab_left_over, Tab_center_over, Tab_right_over,
    Tab_caption, TabMouse,
    Cat_Left_off, Cat_Center_off, Cat_Right_off,
    Cat_Left_on, Cat_Center_on, Cat_Right_on,
    Cat_Caption, CatMouse,
    Cat_Dlg, Cat_Dlg_on, Cat_Dlg_over,
    Button_left, Button_center, Button_right,
    Button_left_over, Button_center_over, Button_right_over,
    Button_Icon, Button_Caption,
    Glip_off, Glip_on,
    ButMouse,
    Count_
};

// One child element: a picture (sized to it, or stretched to its own size)
// or a label (text in a font and colour on a transparent background).
struct RibbonElement {
    double left = 0, top = 0, width = 0, height = 0; // twips
    bool visible = false;
    bool isLabel = false;
    bool stretch = false;        // pictures: stretched to width x height
    bool autoSize = true;        // labels: sized to their text
    bool transparentHit = false; // draws nothing, only takes the mouse
    bool centred = false;        // labels: lines centred
    QPixmap picture;
    QString caption;
    quint32 foreColor = 0x80000008; // 0x00BBGGRR or a system colour
    QFont font;
    QString tag;
    QString toolTip;
    quint64 z = 0; // stacking order: higher lies on top
    QRectF rect() const { return QRectF(left, top, width, height); }
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

class ucRibbon : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxTabs = 31;
    static constexpr int MaxCats = 31;
    static constexpr int MaxButtons = 91;

    struct TabRow { QString TabKey, TabCaption; };
    struct CatRow { QString CatKey, CatTab, CatCaption; bool CatDlgButton = false; };
    struct ButRow {
        QString ButKey, ButCat, ButCaption, ButToolTip;
        QPixmap ButPicture;
        bool ButMore = false;
    };

    explicit ucRibbon(QWidget* parent = nullptr);
    ~ucRibbon() override;

    // Applies the height rule, then lays out and draws the current tab.
    void Refresh();
    // The table operations return false; a failure is thrown as ControlError.
    bool AddTab(const QString& zID, const QString& zCaption);
    bool AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton);
    bool AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption,
                   int zPicture, bool zMore = false, const QString& zToolTip = QString());
    // Replaces the icon of the button at position zID + 1 (adding order).
    bool UpdateButton(const QString& zID, int zPicture);

    int Theme() const { return m_theme; }
    // 0 black, 1 blue, 2 silver; anything else becomes 0. Loads the skin
    // at once and throws when a picture of the theme is missing.
    void setTheme(int newTheme);
    bool ButtonCenter() const { return m_buttonCenter; }
    void setButtonCenter(const QVariant& newBC);
    // The theme's background picture (resource 141; not shipped: throws).
    QPixmap LoadBackground() const;
    // Applies the height rule.
    void Resize();
    // Keeps a reference to the host's image list (not owned).
    void setImageList(const ImageList* imageList) { m_imageList = imageList; }
    quint32 BackColor() const { return m_backColor; }
    quint32 ForeColor() const { return m_foreColor; }

    // The model, for the host and for tests (rows numbered from 1).
    int TabCount() const { return m_tabCount; }
    int CatCount() const { return m_catCount; }
    int ButCount() const { return m_butCount; }
    QString CurrentTab() const { return m_currentTab; }
    const TabRow& tabRow(int n) const { return m_tabs.at(size_t(n - 1)); }
    const CatRow& catRow(int n) const { return m_cats.at(size_t(n - 1)); }
    const ButRow& butRow(int n) const { return m_buts.at(size_t(n - 1)); }

    // Child elements: nullptr when the element does not exist.
    const RibbonElement* element(RibbonEl array, int index = 0) const;
    // Highest index in use in an array (0: only the template).
    int highestIndex(RibbonEl array) const;
    // An element's rectangle in pixels of the widget, as drawn.
    QRect pixelRect(RibbonEl array, int index) const;
    // The element that takes the mouse at a pixel position (topmost shown).
    bool elementAt(const QPoint& pos, RibbonEl* array, int* index) const;

    // Colour of a 0x00BBGGRR value (system colours from the palette).
    QColor toQColor(quint32 value) const;

    // Source name of the errors the skin loader raises: "<program>.cLoadResPicture".
    static QString loaderErrorSource();

signals:
    void ButtonClick(const QString& ID, const QString& Caption);
    void CatClick(const QString& ID, const QString& Caption);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    bool event(QEvent*) override;

private:
    using ElementArray = std::map<int, RibbonElement>;

    RibbonElement& el(RibbonEl array, int index);
    bool has(RibbonEl array, int index) const;
    void createElement(RibbonEl array, int index);
    void destroyAbove0(RibbonEl array);
    void bringToFront(RibbonEl array, int index);
    void applyHeightRule();
    void applyTheme(int theme);
    QPixmap loadResourcePicture(int id, const QString& type) const;
    void setPicture(RibbonEl array, const QPixmap& picture);
    void sizeLabel(RibbonElement& label) const;
    void drawCategories();
    int drawButtons(const QString& catKey, int left, int catIndex);
    void paintCategoryHover(int k);
    void paintButtonHover(int k);
    void showEl(RibbonEl array, int index, bool visible);
    bool shown(RibbonEl array, int index) const;
    void handleMove(RibbonEl array, int k);
    QPixmap imageListPicture(int index) const;

    std::array<ElementArray, size_t(RibbonEl::Count_)> m_elements;
    quint64 m_zCounter = 0;

    std::array<TabRow, MaxTabs> m_tabs;
    std::array<CatRow, MaxCats> m_cats;
    std::array<ButRow, MaxButtons> m_buts;
    int m_tabCount = 0, m_catCount = 0, m_butCount = 0;
    QString m_currentTab;
    int m_theme = 0;
    bool m_buttonCenter = false;
    const ImageList* m_imageList = nullptr;
    quint32 m_backColor = 0x464646;
    quint32 m_foreColor = 0xFFFFFF;

    // Mouse: the hit area pressed and not yet released.
    bool m_pressed = false;
    RibbonEl m_pressedArray = RibbonEl::Count_;
    int m_pressedIndex = -1;
};

} // namespace cv
