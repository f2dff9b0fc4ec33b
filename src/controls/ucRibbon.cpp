/*
 * Draws a ribbon bar from elements kept in arrays by kind, and raises clicks on its buttons and
 * panel launchers. AddTab, AddCat and AddButton only fill tables; Refresh turns the rows of the
 * current tab into placed elements, and paintEvent draws the visible ones in the order of their z.
 * Index 0 of each array is a template: setTheme puts skin pictures and colours there and
 * createElement copies it. So the theme has to be loaded before Refresh, and Refresh called again
 * after a change of theme, tables or centring. Hover and press only show or hide elements laid out
 * beforehand.
 */
#include "controls/ucRibbon.h"

#include "controls/ControlError.h"
#include "controls/ControlResources.h"
#include "controls/ImageList.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Twips.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cv {

namespace {


// Design of the surface (twips).
constexpr double kBarTop = -728;
constexpr double kBarWidth = 30720;
constexpr double kBarHeight = 2200;
// Equal to the part of the bar above the top edge (kBarTop), so the control ends where the bar
// ends: 2200 - 728 = 1472 twips. Change the two together.
constexpr double kHeightCut = 728;   // the control is the bar less this
constexpr double kPanelTop = 40;
constexpr double kPanelHeight = 1335;
constexpr double kCaptionTop = 1400;
constexpr double kFirstPanelLeft = 30;
constexpr double kLauncherRightInset = 15;
constexpr double kLauncherBottomInset = 60;
constexpr double kButtonTopGap = 60;    // panel top to button top
constexpr double kButtonGap = 60;       // between neighbouring buttons
constexpr double kButtonHeight = 1000;  // frame body and hit area
constexpr double kIconTopGap = 90;      // frame top to icon without centring

int px(double twips) { return twipsToPixels(twips); }

// Verdana 8.25 pt at 96 dpi, 11 pixels; DejaVu Sans stands in where
// Verdana is not installed (both are wide humanist faces).
QFont captionFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setStyleHint(QFont::SansSerif);
    f.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(11);
    return f;
}

// Tab and category captions and tool tips are kept as single lines, so line breaks become blanks.
QString crlfToBlank(QString s) { return s.replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }

// drawCategories creates, deletes and hides panel parts by this list. A part left out of it would
// have no element beyond the template, and its pieces from the last layout would not be removed.
constexpr RibbonEl kPanelArrays[] = {
    RibbonEl::Cat_Left_off, RibbonEl::Cat_Left_on, RibbonEl::Cat_Right_off, RibbonEl::Cat_Right_on,
    RibbonEl::Cat_Center_off, RibbonEl::Cat_Center_on, RibbonEl::Cat_Caption, RibbonEl::CatMouse,
    RibbonEl::Cat_Dlg, RibbonEl::Cat_Dlg_on, RibbonEl::Cat_Dlg_over,
};
// Used the same way for each button, but button indexes start at 1 while panels start at 0.
constexpr RibbonEl kButtonArrays[] = {
    RibbonEl::ButMouse, RibbonEl::Button_left, RibbonEl::Button_center, RibbonEl::Button_right,
    RibbonEl::Button_left_over, RibbonEl::Button_center_over, RibbonEl::Button_right_over,
    RibbonEl::Button_Icon, RibbonEl::Button_Caption, RibbonEl::Glip_off, RibbonEl::Glip_on,
};

// Skin pictures 118 to 140 in id order, with the element each one goes to.
constexpr RibbonEl kSkinElements[] = {
    RibbonEl::Cat_Dlg, RibbonEl::Cat_Dlg_on, RibbonEl::Cat_Dlg_over,               // 118-120
    RibbonEl::Cat_Left_off, RibbonEl::Cat_Center_off, RibbonEl::Cat_Right_off,     // 121-123
    RibbonEl::Cat_Left_on, RibbonEl::Cat_Center_on, RibbonEl::Cat_Right_on,        // 124-126
    RibbonEl::Tab_left, RibbonEl::Tab_center, RibbonEl::Tab_right,                 // 127-129
    RibbonEl::Tab_left_over, RibbonEl::Tab_center_over, RibbonEl::Tab_right_over,  // 130-132
    RibbonEl::Glip_off, RibbonEl::Glip_on,                                         // 133-134
    RibbonEl::Button_left_over, RibbonEl::Button_center_over, RibbonEl::Button_right_over, // 135-137
    RibbonEl::Button_left, RibbonEl::Button_center, RibbonEl::Button_right,        // 138-140
};

struct ThemeRow {
    const char* type;
    quint32 catCaption, buttonCaption, back, fore;
};
// The row number is the theme number, and type is also the folder of the skin pictures.
constexpr ThemeRow kThemes[] = {
    {"BLACK", 0xFFFFFF, 0x80000008, 0x464646, 0xFFFFFF},
    {"BLUE", 0xB86A3E, 0x8B4215, 0xDAB08E, 0x8B4215},
    {"SILVER", 0x6A625C, 0x6A625C, 0xDDD4D0, 0x6A625C},
};

} // namespace

// Makes the templates at index 0 and sets the parts of their layout that no skin picture supplies.
// The pictures themselves come with setTheme.
ucRibbon::ucRibbon(QWidget* parent) : QWidget(parent)
{
    initControlResources();
    // Hover needs moves without a pressed button, which Qt sends only with mouse tracking on.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    const QFont font = captionFont();
    for (int a = 0; a < int(RibbonEl::Count_); ++a) {
        RibbonElement e;
        e.font = font;
        e.z = ++m_zCounter;
        m_elements[size_t(a)][0] = e;
    }
    // The background bars: shown, stretched, behind everything else.
    for (RibbonEl bar : {RibbonEl::Barra2, RibbonEl::BarraLeft, RibbonEl::BarraRight}) {
        RibbonElement& b = el(bar, 0);
        // A stretched element keeps the size given here when setPicture hands it a picture; the
        // others take the picture's own size.
        b.stretch = true;
        b.visible = true;
        b.top = kBarTop;
        b.height = kBarHeight;
        b.width = 11 * TwipsPerPixel;
    }
    el(RibbonEl::Barra2, 0).width = kBarWidth;
    // Stretched middle pieces keep their design size until laid out.
    for (RibbonEl mid : {RibbonEl::Cat_Center_off, RibbonEl::Cat_Center_on}) {
        el(mid, 0).stretch = true;
        el(mid, 0).height = kPanelHeight;
    }
    for (RibbonEl mid : {RibbonEl::Button_center, RibbonEl::Button_center_over}) {
        el(mid, 0).stretch = true;
        el(mid, 0).height = kButtonHeight;
    }
    // Labels.
    for (RibbonEl lab : {RibbonEl::Cat_Caption, RibbonEl::Button_Caption, RibbonEl::Tab_caption,
                         RibbonEl::CatMouse, RibbonEl::ButMouse, RibbonEl::TabMouse})
        el(lab, 0).isLabel = true;
    el(RibbonEl::Button_Caption, 0).centred = true;
    // Hit areas: transparent, they only take the mouse.
    for (RibbonEl hit : {RibbonEl::TabMouse, RibbonEl::CatMouse, RibbonEl::ButMouse}) {
        RibbonElement& h = el(hit, 0);
        h.transparentHit = true;
        h.autoSize = false;
    }
    el(RibbonEl::CatMouse, 0).height = kPanelHeight;
    el(RibbonEl::ButMouse, 0).height = kButtonHeight;

    applyHeightRule();
}

ucRibbon::~ucRibbon() = default;

// ---------------------------------------------------------------- elements

RibbonElement& ucRibbon::el(RibbonEl array, int index)
{
    // at() throws for an index that was not created, hence the has() test in showEl and
    // bringToFront.
    return m_elements[size_t(array)].at(index);
}

bool ucRibbon::has(RibbonEl array, int index) const
{
    const ElementArray& a = m_elements[size_t(array)];
    return a.find(index) != a.end();
}

const RibbonElement* ucRibbon::element(RibbonEl array, int index) const
{
    const ElementArray& a = m_elements[size_t(array)];
    auto it = a.find(index);
    return it == a.end() ? nullptr : &it->second;
}

int ucRibbon::highestIndex(RibbonEl array) const
{
    const ElementArray& a = m_elements[size_t(array)];
    return a.empty() ? -1 : a.rbegin()->first;
}

void ucRibbon::createElement(RibbonEl array, int index)
{
    if (index <= 0 || has(array, index))
        return; // creating an element that exists is skipped
    // The copy takes whatever the template holds at this moment. Panel 0 is the template itself,
    // so a later panel starts with the text, tag and place of the first one, and the layout must
    // set each value that differs.
    RibbonElement copy = el(array, 0);
    copy.visible = false;
    copy.z = ++m_zCounter;
    m_elements[size_t(array)][index] = copy;
}

void ucRibbon::destroyAbove0(RibbonEl array)
{
    ElementArray& a = m_elements[size_t(array)];
    // upper_bound(0) is the first index above the template, so index 0 survives.
    a.erase(a.upper_bound(0), a.end());
}

// The counter only grows, so no two elements share a z and the one raised last lies on top.
void ucRibbon::bringToFront(RibbonEl array, int index)
{
    if (has(array, index))
        el(array, index).z = ++m_zCounter;
}

void ucRibbon::showEl(RibbonEl array, int index, bool visible)
{
    if (has(array, index))
        el(array, index).visible = visible;
}

bool ucRibbon::shown(RibbonEl array, int index) const
{
    const RibbonElement* e = element(array, index);
    return e && e->visible;
}

void ucRibbon::sizeLabel(RibbonElement& label) const
{
    if (!label.autoSize)
        return;
    // The label gets the width of its widest line and the height of all its lines, both rounded up
    // to whole pixels; "One\r\nTwo" is two lines high.
    const QFontMetricsF fm(label.font);
    const QStringList lines = label.caption.split(QStringLiteral("\r\n"));
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    label.width = std::ceil(widest) * TwipsPerPixel;
    label.height = std::ceil(fm.height()) * lines.size() * TwipsPerPixel;
}

QRect ucRibbon::pixelRect(RibbonEl array, int index) const
{
    const RibbonElement* e = element(array, index);
    // An empty rectangle contains no point, so a missing element is never hit.
    if (!e)
        return {};
    return QRect(px(e->left), px(e->top), px(e->width), px(e->height));
}

// Searches the visible elements under the point for the one with the highest z, including the hit
// areas that are never painted. When nothing is found, array and index are left as they were.
bool ucRibbon::elementAt(const QPoint& pos, RibbonEl* array, int* index) const
{
    bool found = false;
    quint64 bestZ = 0;
    for (int a = 0; a < int(RibbonEl::Count_); ++a) {
        for (const auto& [i, e] : m_elements[size_t(a)]) {
            if (!e.visible || (found && e.z < bestZ))
                continue;
            if (pixelRect(RibbonEl(a), i).contains(pos)) {
                found = true;
                bestZ = e.z;
                *array = RibbonEl(a);
                *index = i;
            }
        }
    }
    return found;
}

QColor ucRibbon::toQColor(quint32 value) const { return oleColour(value, palette()); }

// ---------------------------------------------------------------- the tables

bool ucRibbon::AddTab(const QString& zID, const QString& zCaption)
{
    if (m_tabCount >= MaxTabs)
        throw ControlError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    TabRow& row = m_tabs[size_t(m_tabCount++)];
    row.TabKey = zID;
    row.TabCaption = crlfToBlank(zCaption);
    // The first tab added becomes the current one, whose categories drawCategories shows.
    if (m_currentTab.isEmpty())
        m_currentTab = zID;
    // The result is false on success as well; a full table is reported by ControlError.
    return false;
}

bool ucRibbon::AddCat(const QString& zID, const QString& zTab, const QString& zCaption, bool zDlgButton)
{
    if (m_catCount >= MaxCats)
        throw ControlError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    CatRow& row = m_cats[size_t(m_catCount++)];
    row.CatKey = zID;
    // Tied to the tab by its key alone: drawCategories compares this text with the current tab,
    // and no check is made here that the tab exists.
    row.CatTab = zTab;
    row.CatCaption = crlfToBlank(zCaption);
    row.CatDlgButton = zDlgButton;
    return false;
}

QPixmap ucRibbon::imageListPicture(int index) const
{
    // Without a list the error is 91; with one, index counts from 1 and ListImage throws when it
    // is out of range.
    if (!m_imageList)
        throw ControlError(errObjectNotSet,
                           QStringLiteral("Object variable or With block variable not set"));
    return m_imageList->ListImage(index);
}

bool ucRibbon::AddButton(const QString& zID, const QString& zSubCat, const QString& zCaption,
                         int zPicture, bool zMore, const QString& zToolTip)
{
    if (m_butCount >= MaxButtons)
        throw ControlError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    ButRow& row = m_buts[size_t(m_butCount++)];
    row.ButKey = zID;
    row.ButCat = zSubCat;
    row.ButCaption = zCaption;
    // An empty tool tip falls back to the caption. The caption itself keeps its line breaks and
    // makes a label of several lines; only the tip is flattened, so "New\r\nPayee" shows the tip
    // "New Payee".
    row.ButToolTip = crlfToBlank(zToolTip.isEmpty() ? zCaption : zToolTip);
    row.ButPicture = imageListPicture(zPicture); // a failure leaves the row counted, without icon
    row.ButMore = zMore;
    return false;
}

// zID is the button's row as a text, counted from 0 in the order of AddButton, not its key. The
// icon on the bar is a copy made by drawButtons, so it changes at the next Refresh.
bool ucRibbon::UpdateButton(const QString& zID, int zPicture)
{
    bool ok = false;
    const double value = zID.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw ControlError(errTypeMismatch, QStringLiteral("Type mismatch"));
    // "2.5" gives row 2 and "3.5" gives row 4.
    const double n = std::nearbyint(value); // halves to even, as the conversion always did
    if (n < 0 || n > MaxButtons - 1)
        throw ControlError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    // Read before the row is touched, so a bad picture index leaves the old icon in place.
    const QPixmap picture = imageListPicture(zPicture);
    m_buts[size_t(n)].ButPicture = picture;
    return false;
}

// ---------------------------------------------------------------- properties

void ucRibbon::setTheme(int newTheme)
{
    if (newTheme < 0 || newTheme > 2)
        newTheme = 0;
    // A number out of range has become 0, so m_theme is a valid row of kThemes from here on.
    m_theme = newTheme;
    applyTheme(newTheme);
}

// Takes the setting in several forms: nothing and null are false, a number is true unless it is 0,
// and a text is tried as a number first and then as True or False in any case. So "-1" and " true
// " are true and "0" is false, while "yes" throws Type mismatch and leaves the old setting.
void ucRibbon::setButtonCenter(const QVariant& newBC)
{
    bool value = false;
    if (!newBC.isValid() || newBC.isNull()) {
        value = false;
    } else if (newBC.typeId() == QMetaType::QString) {
        const QString s = newBC.toString().trimmed();
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            value = d != 0;
        else if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            value = true;
        else if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            value = false;
        else
            throw ControlError(errTypeMismatch, QStringLiteral("Type mismatch"));
    } else if (newBC.canConvert<double>()) {
        value = newBC.toDouble() != 0;
    } else {
        throw ControlError(errTypeMismatch, QStringLiteral("Type mismatch"));
    }
    m_buttonCenter = value;
}

QString ucRibbon::loaderErrorSource()
{
    QString program;
    // The file path needs an application object; without one the fixed name below stands in.
    if (QCoreApplication::instance())
        program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (program.isEmpty())
        program = QStringLiteral("corvanta");
    return program + QStringLiteral(".cLoadResPicture");
}

QPixmap ucRibbon::loadResourcePicture(int id, const QString& type) const
{
    // Skin pictures are compiled into the program, found by theme type and id.
    QFile file(QStringLiteral(":/skins/%1/%2.png").arg(type).arg(id));
    // A missing file and an empty type give the same error 326; data that is no picture gives 481
    // further down.
    if (type.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw ControlError(errResourceNotFound,
                           QStringLiteral("Resource with identifier '%1' not found").arg(id),
                           loaderErrorSource());
    QPixmap picture;
    if (!picture.loadFromData(file.readAll()))
        throw ControlError(errInvalidPicture, QStringLiteral("Invalid picture"), loaderErrorSource());
    return picture;
}

QPixmap ucRibbon::LoadBackground() const
{
    if (m_theme < 0 || m_theme > 2) // nothing to read: an empty picture
        throw ControlError(errInvalidPicture, QStringLiteral("Invalid picture"), loaderErrorSource());
    return loadResourcePicture(141, QString::fromLatin1(kThemes[m_theme].type));
}

// Changes only the template. Panel 0 is its own template and follows at once; higher indexes keep
// the old picture until drawCategories builds them again.
void ucRibbon::setPicture(RibbonEl array, const QPixmap& picture)
{
    RibbonElement& e = el(array, 0);
    e.picture = picture;
    if (!e.stretch) {
        e.width = picture.width() * TwipsPerPixel;
        e.height = picture.height() * TwipsPerPixel;
    }
}

void ucRibbon::applyTheme(int theme)
{
    QString type = QStringLiteral("BLACK");
    if (theme >= 0 && theme <= 2) {
        const ThemeRow& row = kThemes[theme];
        type = QString::fromLatin1(row.type);
        el(RibbonEl::Cat_Caption, 0).foreColor = row.catCaption;
        el(RibbonEl::Button_Caption, 0).foreColor = row.buttonCaption;
        m_backColor = row.back;
        m_foreColor = row.fore;
        update();
    }
    // The first failing picture ends the routine; what was loaded stays.
    for (RibbonEl bar : {RibbonEl::Barra2, RibbonEl::BarraLeft, RibbonEl::BarraRight})
        setPicture(bar, loadResourcePicture(101, type));
    // The ids count up with the list, 118 for Cat_Dlg to 140 for Button_right, so the order of
    // kSkinElements is the mapping.
    int id = 118;
    for (RibbonEl target : kSkinElements)
        setPicture(target, loadResourcePicture(id++, type));
    update();
}

// ---------------------------------------------------------------- layout

void ucRibbon::applyHeightRule()
{
    const RibbonElement* bar = element(RibbonEl::Barra2, 0);
    if (!bar)
        return;
    const int h = px(bar->height - kHeightCut);
    // setFixedHeight can bring another resizeEvent, which calls this method again; the test ends
    // that round.
    if (minimumHeight() != h || maximumHeight() != h)
        setFixedHeight(h);
}

void ucRibbon::Resize()
{
    applyHeightRule();
}

void ucRibbon::resizeEvent(QResizeEvent*)
{
    applyHeightRule();
    RibbonElement& right = el(RibbonEl::BarraRight, 0);
    // Keeps the right bar flush with the right edge: in a control 800 pixels wide the 11-pixel bar
    // starts at pixel 789. In a control narrower than the bar it stays at 0.
    right.left = std::max(0, width() - px(right.width)) * TwipsPerPixel;
}

void ucRibbon::Refresh()
{
    applyHeightRule();
    drawCategories();
    update();
}

// Rebuilds the panels and buttons of the current tab. Panel k uses index k, with the template
// itself as panel 0, and each panel starts where the one before it ends, so they have to be laid
// out from left to right.
void ucRibbon::drawCategories()
{
    // 1. Tops of the panel templates; created elements copy them.
    for (RibbonEl a : {RibbonEl::Cat_Center_off, RibbonEl::Cat_Center_on, RibbonEl::Cat_Left_off,
                       RibbonEl::Cat_Left_on, RibbonEl::Cat_Right_off, RibbonEl::Cat_Right_on,
                       RibbonEl::CatMouse})
        el(a, 0).top = kPanelTop;
    el(RibbonEl::Cat_Caption, 0).top = kCaptionTop;

    // 2. The categories of the current tab, in row order.
    std::vector<const CatRow*> list;
    for (int r = 0; r < m_catCount; ++r) {
        const CatRow& row = m_cats[size_t(r)];
        // A category with an empty tab key is left out, and so are all of them while there is no
        // current tab.
        if (!m_currentTab.isEmpty() && !row.CatTab.isEmpty() && row.CatTab == m_currentTab)
            list.push_back(&row);
    }

    // 3. Remove what the last run created; 4. hide the templates.
    for (RibbonEl a : kPanelArrays)
        destroyAbove0(a);
    for (RibbonEl a : kButtonArrays)
        destroyAbove0(a);
    for (RibbonEl a : {RibbonEl::Button_left, RibbonEl::Button_center, RibbonEl::Button_right,
                       RibbonEl::Button_Caption, RibbonEl::Button_Icon, RibbonEl::ButMouse})
        showEl(a, 0, false);
    // If the tab has no category, nothing below turns index 0 on again and the bar shows no panel.
    for (RibbonEl a : kPanelArrays)
        showEl(a, 0, false);
    // The pressed element may just have been destroyed, so a press under way is dropped and its
    // release makes no click.
    m_pressed = false;

    // 5. One panel for each category.
    for (int k = 0; k < int(list.size()); ++k) {
        const CatRow& entry = *list[size_t(k)];
        if (k > 0) {
            for (RibbonEl a : kPanelArrays)
                createElement(a, k);
            el(RibbonEl::Cat_Left_off, k).left = el(RibbonEl::Cat_Right_off, k - 1).right();
        } else {
            el(RibbonEl::Cat_Left_off, k).left = kFirstPanelLeft;
        }
        // These references hold through drawButtons, which adds elements only to the button
        // arrays.
        RibbonElement& leftOff = el(RibbonEl::Cat_Left_off, k);
        RibbonElement& centerOff = el(RibbonEl::Cat_Center_off, k);
        RibbonElement& rightOff = el(RibbonEl::Cat_Right_off, k);
        RibbonElement& caption = el(RibbonEl::Cat_Caption, k);
        RibbonElement& mouse = el(RibbonEl::CatMouse, k);
        RibbonElement& dlg = el(RibbonEl::Cat_Dlg, k);

        mouse.left = leftOff.left;
        caption.caption = entry.CatCaption;
        caption.tag = entry.CatKey;
        sizeLabel(caption);
        centerOff.left = leftOff.left + leftOff.width;

        // The buttons are placed before the panel's width is known, because their extent w sets
        // the least width of its middle.
        const int w = drawButtons(entry.CatKey, int(std::nearbyint(centerOff.left)), k);

        // The middle takes the wider of the buttons and the caption with its launcher. A caption
        // of 900 twips, a launcher of 225 and buttons of 2000 give 2000, with the caption starting
        // 550 in. With buttons of 1000 it stays at 1125, the caption at the left and the rest free
        // for the launcher.
        centerOff.width = entry.CatDlgButton ? caption.width + dlg.width : caption.width;
        if (centerOff.width < w) {
            centerOff.width = w;
            caption.left = centerOff.left + (centerOff.width - caption.width) / 2;
        } else {
            caption.left = centerOff.left;
        }
        rightOff.left = centerOff.left + centerOff.width;
        // The lit pieces lie exactly over the plain ones, so hover needs only to show or hide
        // them.
        el(RibbonEl::Cat_Center_on, k).width = centerOff.width;
        el(RibbonEl::Cat_Center_on, k).left = centerOff.left;
        el(RibbonEl::Cat_Left_on, k).left = leftOff.left;
        el(RibbonEl::Cat_Right_on, k).left = rightOff.left;
        mouse.width = leftOff.width + centerOff.width + rightOff.width;

        for (RibbonEl a : {RibbonEl::Cat_Caption, RibbonEl::Cat_Center_off, RibbonEl::Cat_Left_off,
                           RibbonEl::Cat_Right_off, RibbonEl::CatMouse})
            showEl(a, k, true);
        // Raised in this order so that the lit pieces cover the plain ones, the caption stays
        // readable on both, and the hit area takes the mouse for them all.
        for (RibbonEl a : {RibbonEl::Cat_Center_off, RibbonEl::Cat_Left_off, RibbonEl::Cat_Right_off,
                           RibbonEl::Cat_Center_on, RibbonEl::Cat_Left_on, RibbonEl::Cat_Right_on,
                           RibbonEl::Cat_Caption, RibbonEl::CatMouse})
            bringToFront(a, k);

        // The launcher reaches 15 twips, one pixel, into the right edge piece.
        dlg.left = rightOff.left - dlg.width + kLauncherRightInset;
        dlg.top = (rightOff.top + rightOff.height) - (dlg.height + kLauncherBottomInset);
        for (RibbonEl a : {RibbonEl::Cat_Dlg_on, RibbonEl::Cat_Dlg_over}) {
            el(a, k).left = dlg.left;
            el(a, k).top = dlg.top;
            showEl(a, k, false);
        }
        dlg.visible = entry.CatDlgButton;
        // Raised after CatMouse, so that the launcher and not the panel gets the mouse over its
        // own area; Cat_Dlg_over ends on top of the three.
        for (RibbonEl a : {RibbonEl::Cat_Dlg, RibbonEl::Cat_Dlg_on, RibbonEl::Cat_Dlg_over})
            bringToFront(a, k);
    }

    // 7. Every button element above every panel element; the hit area on top.
    const int highest = highestIndex(RibbonEl::ButMouse);
    for (int k = 0; k <= highest; ++k) {
        for (RibbonEl a : {RibbonEl::Button_left, RibbonEl::Button_right, RibbonEl::Button_center,
                           RibbonEl::Button_left_over, RibbonEl::Button_right_over,
                           RibbonEl::Button_center_over}) {
            showEl(a, k, false);
            bringToFront(a, k);
        }
        // Icon, caption and glyphs go above the frame, and ButMouse is raised last so that it wins
        // in elementAt.
        for (RibbonEl a : {RibbonEl::Button_Icon, RibbonEl::Button_Caption, RibbonEl::Glip_off,
                           RibbonEl::Glip_on, RibbonEl::ButMouse})
            bringToFront(a, k);
    }
}

// Lays the buttons of one category side by side, starting at left (twips), and returns the width
// they take, 0 when there are none. The numbering runs on through the categories: if the first has
// three buttons they are 1 to 3, and the next category starts at 4. Index 0 remains the hidden
// template.
int ucRibbon::drawButtons(const QString& catKey, int left, int catIndex)
{
    std::vector<const ButRow*> buttons;
    for (int r = 0; r < m_butCount; ++r)
        if (m_buts[size_t(r)].ButCat == catKey)
            buttons.push_back(&m_buts[size_t(r)]);
    if (buttons.empty())
        return 0;

    const int first = highestIndex(RibbonEl::ButMouse) + 1;
    const double panelTop = el(RibbonEl::Cat_Left_off, 0).top;
    for (int j = 0; j < int(buttons.size()); ++j) {
        const ButRow& b = *buttons[size_t(j)];
        const int i = first + j;
        for (RibbonEl a : kButtonArrays)
            createElement(a, i);
        RibbonElement& mouse = el(RibbonEl::ButMouse, i);
        RibbonElement& leftEdge = el(RibbonEl::Button_left, i);
        RibbonElement& body = el(RibbonEl::Button_center, i);
        RibbonElement& rightEdge = el(RibbonEl::Button_right, i);
        RibbonElement& icon = el(RibbonEl::Button_Icon, i);
        RibbonElement& caption = el(RibbonEl::Button_Caption, i);
        RibbonElement& glyph = el(RibbonEl::Glip_off, i);
        RibbonElement& glyphOn = el(RibbonEl::Glip_on, i);

        mouse.tag = b.ButKey;
        // The frame body carries the panel's index, from which handleMove finds the panel to light
        // together with the button.
        body.tag = QString::number(catIndex);

        mouse.top = panelTop + kButtonTopGap;
        for (RibbonEl a : {RibbonEl::Button_left, RibbonEl::Button_center, RibbonEl::Button_right,
                           RibbonEl::Button_left_over, RibbonEl::Button_center_over,
                           RibbonEl::Button_right_over})
            el(a, i).top = mouse.top;

        if (j == 0) {
            mouse.left = left;
        } else {
            // The previous hit area got its width at the end of the last turn, so the buttons must
            // be placed in order.
            const RibbonElement& prev = el(RibbonEl::ButMouse, i - 1);
            mouse.left = prev.left + prev.width + kButtonGap;
        }
        leftEdge.left = mouse.left;
        el(RibbonEl::Button_left_over, i).left = mouse.left;
        body.left = leftEdge.left + leftEdge.width;
        el(RibbonEl::Button_center_over, i).left = body.left;

        caption.caption = b.ButCaption;
        sizeLabel(caption);
        icon.picture = b.ButPicture;
        icon.width = b.ButPicture.width() * TwipsPerPixel;
        icon.height = b.ButPicture.height() * TwipsPerPixel;

        if (m_buttonCenter) {
            // The free height is shared above and below: a body of 1000 with an icon of 480 and a
            // caption of 210 leaves 310, so the icon starts 155 down. With a glyph, half a caption
            // height is held back for it: (310 - 105) / 2 = 102.5.
            const double gap = body.height - (icon.height + caption.height);
            icon.top = b.ButMore ? body.top + (gap - caption.height / 2) / 2 : body.top + gap / 2;
        } else {
            icon.top = body.top + kIconTopGap;
        }
        caption.top = icon.top + icon.height;
        // The glyph is centred in a strip as high as the caption, directly under it.
        glyph.top = caption.top + caption.height + (caption.height - glyph.height) / 2;
        glyphOn.top = glyph.top;

        double content = 0;
        // The wider of caption and icon gives the body its width and the other is centred on it: a
        // caption of 900 and an icon of 720 put the icon 90 in.
        if (caption.width > icon.width) {
            caption.left = body.left;
            icon.left = caption.left + (caption.width - icon.width) / 2;
            content = caption.width;
        } else {
            icon.left = body.left;
            caption.left = icon.left + (icon.width - caption.width) / 2;
            content = icon.width;
        }
        glyph.left = caption.left + (caption.width - glyphOn.width) / 2;
        glyphOn.left = glyph.left;

        body.width = content;
        el(RibbonEl::Button_center_over, i).width = content;
        rightEdge.left = body.left + body.width;
        el(RibbonEl::Button_right_over, i).left = rightEdge.left;
        // Counts the left edge as wide as the right one.
        mouse.width = 2 * rightEdge.width + body.width;
        mouse.toolTip = b.ButToolTip;

        // The frame pieces stay hidden here; they appear when the mouse is over the button.
        icon.visible = true;
        caption.visible = true;
        mouse.visible = true;
        if (b.ButMore) {
            glyph.visible = true;
            bringToFront(RibbonEl::Glip_off, i);
            bringToFront(RibbonEl::Glip_on, i);
        }
    }
    // The buttons' real extent: from the first button's left edge to the
    // right edge of the last hit area.
    const RibbonElement& last = el(RibbonEl::ButMouse, first + int(buttons.size()) - 1);
    // Three buttons of 1000 twips each give 3 * 1000 + 2 * 60 = 3120.
    return int(std::ceil(last.right() - left));
}

// ---------------------------------------------------------------- mouse

void ucRibbon::paintCategoryHover(int k)
{
    // Lights panel k and puts out the others; -1 matches no panel and puts out all. The launcher
    // pictures change only where Cat_Dlg is visible, that is where the category has a launcher.
    const int highest = highestIndex(RibbonEl::CatMouse);
    for (int i = 0; i <= highest; ++i) {
        if (i == k) {
            for (RibbonEl a : {RibbonEl::Cat_Center_on, RibbonEl::Cat_Left_on, RibbonEl::Cat_Right_on})
                showEl(a, i, true);
            if (shown(RibbonEl::Cat_Dlg, i)) {
                showEl(RibbonEl::Cat_Dlg_on, i, true);
                // Moving from the launcher to the rest of its panel passes here and takes the over
                // picture back.
                showEl(RibbonEl::Cat_Dlg_over, i, false);
            }
        } else if (shown(RibbonEl::Cat_Center_on, i)) {
            for (RibbonEl a : {RibbonEl::Cat_Center_on, RibbonEl::Cat_Left_on, RibbonEl::Cat_Right_on})
                showEl(a, i, false);
            if (shown(RibbonEl::Cat_Dlg, i)) {
                showEl(RibbonEl::Cat_Dlg_on, i, false);
                showEl(RibbonEl::Cat_Dlg_over, i, false);
            }
        }
    }
}

void ucRibbon::paintButtonHover(int k)
{
    // Works like paintCategoryHover, for the frame round a button. Testing one piece of the frame
    // is enough, because its three pieces are shown and hidden together.
    const int highest = highestIndex(RibbonEl::ButMouse);
    for (int i = 0; i <= highest; ++i) {
        if (i == k) {
            if (!shown(RibbonEl::Button_left, i)) {
                for (RibbonEl a : {RibbonEl::Button_left, RibbonEl::Button_center, RibbonEl::Button_right})
                    showEl(a, i, true);
                if (shown(RibbonEl::Glip_off, i))
                    showEl(RibbonEl::Glip_on, i, true);
            }
        } else if (shown(RibbonEl::Button_center, i)) {
            for (RibbonEl a : {RibbonEl::Button_left, RibbonEl::Button_right, RibbonEl::Button_center})
                showEl(a, i, false);
            if (shown(RibbonEl::Glip_off, i))
                showEl(RibbonEl::Glip_on, i, false);
        }
    }
}

// The launcher lights in steps: a move onto Cat_Dlg lights the panel and shows Cat_Dlg_on, and the
// next move finds that on top and shows Cat_Dlg_over. Cat_Dlg_over has no case of its own, so
// further moves over it change nothing.
void ucRibbon::handleMove(RibbonEl array, int k)
{
    switch (array) {
    case RibbonEl::Barra2:
    case RibbonEl::BarraLeft:
    case RibbonEl::BarraRight:
        paintCategoryHover(-1);
        paintButtonHover(-1);
        break;
    case RibbonEl::CatMouse:
    case RibbonEl::Cat_Dlg:
        paintCategoryHover(k);
        paintButtonHover(-1);
        break;
    case RibbonEl::Cat_Dlg_on:
        paintCategoryHover(k);
        paintButtonHover(-1);
        showEl(RibbonEl::Cat_Dlg_over, k, true);
        break;
    case RibbonEl::ButMouse: {
        bool ok = false;
        const RibbonElement* body = element(RibbonEl::Button_center, k);
        const int cat = body ? body->tag.toInt(&ok) : 0;
        paintCategoryHover(ok ? cat : -1);
        paintButtonHover(k);
        break;
    }
    default:
        return; // elements without a mouse handler
    }
    update();
}

void ucRibbon::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the element pressed keeps the mouse.
    if (m_pressed) {
        handleMove(m_pressedArray, m_pressedIndex);
        return;
    }
    RibbonEl array;
    int k = -1;
    if (elementAt(event->position().toPoint(), &array, &k))
        handleMove(array, k);
}

void ucRibbon::mousePressEvent(QMouseEvent* event)
{
    RibbonEl array;
    int k = -1;
    if (!elementAt(event->position().toPoint(), &array, &k))
        return;
    // The element is remembered for mouseMoveEvent and mouseReleaseEvent; whichever mouse button
    // went down counts as a press.
    m_pressed = true;
    m_pressedArray = array;
    m_pressedIndex = k;
    if (array == RibbonEl::ButMouse) {
        for (RibbonEl a : {RibbonEl::Button_left_over, RibbonEl::Button_center_over,
                           RibbonEl::Button_right_over})
            showEl(a, k, true);
        update();
    }
}

void ucRibbon::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    const RibbonEl array = m_pressedArray;
    const int k = m_pressedIndex;
    if (array == RibbonEl::ButMouse) {
        for (RibbonEl a : {RibbonEl::Button_left_over, RibbonEl::Button_center_over,
                           RibbonEl::Button_right_over})
            showEl(a, k, false);
        update();
    }
    // A click: released over the element that was pressed.
    if (!pixelRect(array, k).contains(event->position().toPoint()) || !shown(array, k))
        return;
    if (array == RibbonEl::ButMouse) {
        const RibbonElement* caption = element(RibbonEl::Button_Caption, k);
        emit ButtonClick(el(array, k).tag, caption ? caption->caption : QString());
    } else if (array == RibbonEl::Cat_Dlg_over) {
        // The launcher answers only when Cat_Dlg_over took the press, that is after moves have
        // brought it up.
        const RibbonElement* caption = element(RibbonEl::Cat_Caption, k);
        emit CatClick(caption ? caption->tag : QString(), caption ? caption->caption : QString());
    }
}

void ucRibbon::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click is no press of its own and makes
    // no second click; nothing on the bar answers double clicks.
}

bool ucRibbon::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        RibbonEl array;
        int k = -1;
        if (elementAt(help->pos(), &array, &k) && array == RibbonEl::ButMouse
            && !el(array, k).toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), el(array, k).toolTip, this, pixelRect(array, k));
        else
            QToolTip::hideText();
        // Handled in both cases, so QWidget shows no tip of its own.
        return true;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- painting

void ucRibbon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(m_backColor));
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Collected array by array and then sorted, since the z order runs across the arrays. Each z
    // is unique, so the sort need not be stable.
    std::vector<std::pair<quint64, std::pair<RibbonEl, int>>> order;
    for (int a = 0; a < int(RibbonEl::Count_); ++a)
        for (const auto& [i, e] : m_elements[size_t(a)])
            if (e.visible && !e.transparentHit)
                order.push_back({e.z, {RibbonEl(a), i}});
    std::sort(order.begin(), order.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });

    for (const auto& item : order) {
        const RibbonElement& e = el(item.second.first, item.second.second);
        const QRect r = pixelRect(item.second.first, item.second.second);
        if (e.isLabel) {
            if (e.caption.isEmpty())
                continue;
            p.setFont(e.font);
            p.setPen(toQColor(e.foreColor));
            QString text = e.caption;
            // drawText starts a new line at a single \n, and sizeLabel has allowed for those lines
            // in the height.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            const int align = (e.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
            p.drawText(r.adjusted(0, 0, 2, 0), align, text);
        } else if (!e.picture.isNull()) {
            // A stretched piece fills its rectangle; the others are drawn at the picture's own
            // size, from which their width and height came.
            if (e.stretch)
                p.drawPixmap(r, e.picture);
            else
                p.drawPixmap(r.topLeft(), e.picture);
        }
    }
}

} // namespace cv
