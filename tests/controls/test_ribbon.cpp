/*
 * Drives the ribbon control through its public interface and compares its tables, errors, skin,
 * element positions in twips, and reactions to synthetic mouse events. Each test builds its own
 * ribbon, adds tabs, categories and buttons, calls Refresh() where positions matter, then reads
 * elements back by kind and index. Mouse tests turn an element's rectangle into pixels, send
 * events there and check which pieces are visible and which signals arrive. The image list is the
 * one object the tests share; it is filled once before them, and its three pictures differ in size
 * so that a size tells which picture was used.
 */
#include <QtTest>

#include "controls/ControlError.h"
#include "controls/ImageList.h"
#include "controls/ucRibbon.h"

using cv::RibbonEl;

namespace {

// Sends one mouse event to the ribbon at a pixel position.
void mouse(cv::ucRibbon& r, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton)
{
    // Qt's buttons() holds the state after the event: a press includes its own button, while a
    // release no longer does. Moves are sent with nothing held, so they count as plain hovering,
    // not dragging.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(at), r.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    // sendEvent delivers synchronously, so the ribbon has finished reacting when this returns and
    // callers may check visibility at once. It also makes the stack-allocated event sound.
    QCoreApplication::sendEvent(&r, &e);
}
// QApplication drops moves with no button held for a widget without mouse tracking, so the hover
// tests depend on the ribbon having tracking switched on.
void moveTo(cv::ucRibbon& r, QPoint at) { mouse(r, QEvent::MouseMove, at); }

// The colour hardly matters to the tests; they recognise a picture by its size.
QPixmap solid(int w, int h, QColor c = Qt::darkGreen)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

// A missing element and a hidden one both give false. A negated check therefore also passes for an
// index that was never created, so pair it with a check that the element exists where that
// matters.
bool visible(const cv::ucRibbon& r, RibbonEl a, int i)
{
    const cv::RibbonElement* e = r.element(a, i);
    return e && e->visible;
}

// Turns a thrown ControlError into its number so that it can be compared in a data row. 0 means
// nothing was thrown; any other exception type passes through and fails the test run.
template <typename F> int errorNumber(F&& f)
{
    try {
        f();
    } catch (const cv::ControlError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Signal connections use this object as context but capture locals
// of the test by reference, which holds because the ribbon is destroyed when that test returns.
class TestRibbon : public QObject {
    Q_OBJECT

    cv::ImageList images; // 1: 48 x 48, 2: 20 x 20, 3: 100 x 30

    // Theme 0 is used because setTheme() throws for themes 1 and 2. The ribbon receives the
    // address of the shared list, which outlives every ribbon made here. The width leaves ample
    // room: the panels worked out in layoutInTwips end at 5130 twips, or 342 pixels.
    std::unique_ptr<cv::ucRibbon> make()
    {
        auto r = std::make_unique<cv::ucRibbon>();
        r->setTheme(0);
        r->setImageList(&images);
        r->resize(1200, 400);
        return r;
    }

private slots:
    // Qt Test calls this once before the first test. The order of the Add calls fixes the picture
    // numbers 1 to 3 that the AddButton and UpdateButton calls pass.
    void initTestCase()
    {
        images.Add(solid(48, 48));
        images.Add(solid(20, 20));
        images.Add(solid(100, 30));
    }

    // ------------------------------------------------------------ model

    void currentTabIsFirstNonEmptyKey_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("current");
        QTest::newRow("first added") << QStringList{"1", "2"} << "1";
        QTest::newRow("empty key skipped") << QStringList{"", "2", "3"} << "2";
        QTest::newRow("none yet") << QStringList{""} << "";
    }
    // The current tab must be settled by the AddTab calls alone, as nothing is refreshed before it
    // is read. A later tab does not displace the first one accepted.
    void currentTabIsFirstNonEmptyKey()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, current);
        cv::ucRibbon r;
        for (const QString& k : keys)
            QCOMPARE(r.AddTab(k, "Caption\r\nTwo"), false);
        QCOMPARE(r.CurrentTab(), current);
        // The line break pair collapses into a single space, not two, and the row numbers of the
        // tables start at 1.
        QCOMPARE(r.tabRow(1).TabCaption, QString("Caption Two"));
    }

    // Category captions and tool tips are flattened to one line, but a button caption keeps its
    // break because the layout draws it on two lines. A button added without a tip gets its own
    // flattened caption as the tip.
    void captionsAndToolTips()
    {
        cv::ucRibbon r;
        // The list has to be set before buttons are added, since AddButton fetches the picture
        // during the call and throws errObjectNotSet without a list.
        r.setImageList(&images);
        r.AddCat("c", "t", "Two\r\nWords", true);
        QCOMPARE(r.catRow(1).CatCaption, QString("Two Words"));
        QVERIFY(r.catRow(1).CatDlgButton);
        r.AddButton("a", "c", "Two\r\nLines", 1);
        r.AddButton("b", "c", "Cap", 2, true, "Tip\r\nhere");
        QCOMPARE(r.butRow(1).ButCaption, QString("Two\r\nLines"));
        QCOMPARE(r.butRow(1).ButToolTip, QString("Two Lines"));
        QCOMPARE(r.butRow(2).ButToolTip, QString("Tip here"));
        QVERIFY(r.butRow(2).ButMore);
        // 20 x 20 is the size of picture 2, which shows that the number was looked up from 1.
        QCOMPARE(r.butRow(2).ButPicture.size(), QSize(20, 20));
    }

    void tablesRefuseTheRowPastTheirSize_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        QTest::newRow("tabs") << 0 << 31;
        QTest::newRow("categories") << 1 << 31;
        QTest::newRow("buttons") << 2 << 91;
    }
    // Fills one table to its last row, then adds once more. The extra call has to throw before the
    // count moves, so the count reads the same before and after; this differs from a picture
    // error, which leaves the new row counted.
    void tablesRefuseTheRowPastTheirSize()
    {
        QFETCH(int, kind);
        QFETCH(int, size);
        cv::ucRibbon r;
        r.setImageList(&images);
        // Keys are the running number, so no duplicates blur the result. For buttons, picture 1
        // exists, which leaves the row number as the only possible cause of an error.
        auto add = [&](int n) {
            const QString key = QString::number(n);
            if (kind == 0)
                r.AddTab(key, key);
            else if (kind == 1)
                r.AddCat(key, "1", key, false);
            else
                r.AddButton(key, "1", key, 1);
        };
        auto count = [&] { return kind == 0 ? r.TabCount() : kind == 1 ? r.CatCount() : r.ButCount(); };
        for (int n = 1; n <= size; ++n)
            add(n);
        QCOMPARE(count(), size);
        QCOMPARE(errorNumber([&] { add(size + 1); }), int(cv::errSubscriptOutOfRange));
        QCOMPARE(count(), size);
    }

    // Positions count from 0 while table rows count from 1, so id n addresses row n + 1. With 91
    // rows, 90 is the last valid position: it reaches row 91, unused here, and is accepted without
    // effect, while 91 would need row 92 and is out of range.
    void updateButtonAddressesByPosition_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("picture");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("changedRow"); // 0: nothing changes
        QTest::newRow("0 is the first added") << "0" << 3 << 0 << 1;
        // Blanks around the number are accepted: \" 2 \" converts to position 2, which is row 3.
        QTest::newRow("2 is the third added") << " 2 " << 3 << 0 << 3;
        QTest::newRow("90 beyond the rows in use") << "90" << 3 << 0 << 0;
        QTest::newRow("91 out of range") << "91" << 3 << int(cv::errSubscriptOutOfRange) << 0;
        QTest::newRow("negative") << "-1" << 3 << int(cv::errSubscriptOutOfRange) << 0;
        QTest::newRow("not a number") << "Back" << 3 << int(cv::errTypeMismatch) << 0;
        QTest::newRow("empty") << "" << 3 << int(cv::errTypeMismatch) << 0;
        // The position is valid here, but the list holds three pictures, so the error comes from
        // the picture lookup and row 2 keeps its old picture.
        QTest::newRow("no such picture") << "1" << 14 << int(cv::errIndexOutOfBounds) << 0;
    }
    // The keys k9, k8 and k7 match none of the ids, so a lookup by key could not produce the
    // expected changes by accident.
    void updateButtonAddressesByPosition()
    {
        QFETCH(QString, id);
        QFETCH(int, picture);
        QFETCH(int, error);
        QFETCH(int, changedRow);
        cv::ucRibbon r;
        r.setImageList(&images);
        r.AddButton("k9", "c", "A", 1);
        r.AddButton("k8", "c", "B", 1);
        r.AddButton("k7", "c", "C", 1);
        QCOMPARE(errorNumber([&] { r.UpdateButton(id, picture); }), error);
        // All three buttons start with the 48 x 48 picture, and picture 3 is 100 x 30, so the size
        // shows which row was changed. A changedRow of 0 never equals a row number, so every row
        // must then still be 48 x 48.
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(r.butRow(row).ButPicture.size(), row == changedRow ? QSize(100, 30) : QSize(48, 48));
    }

    // AddButton counts the row and stores key and tip before it fetches the picture, and stores
    // ButMore after it. A picture error therefore leaves a half-filled row behind: two failed
    // calls give a count of 2, and ButMore reads false although true was passed.
    void pictureErrorsLeaveTheButtonCounted()
    {
        cv::ucRibbon r;
        QCOMPARE(errorNumber([&] { r.AddButton("0", "1", "No list", 1, true); }), int(cv::errObjectNotSet));
        QCOMPARE(errorNumber([&] { r.UpdateButton("0", 1); }), int(cv::errObjectNotSet));
        r.setImageList(&images);
        // Picture numbers start at 1, so 0 is out of bounds even with a list set.
        QCOMPARE(errorNumber([&] { r.AddButton("1", "1", "Bad", 0, true, "tip"); }),
                 int(cv::errIndexOutOfBounds));
        QCOMPARE(r.ButCount(), 2);
        QCOMPARE(r.butRow(2).ButKey, QString("1"));
        QCOMPARE(r.butRow(2).ButToolTip, QString("tip"));
        QVERIFY(r.butRow(2).ButPicture.isNull());
        QVERIFY(!r.butRow(2).ButMore);
        // Laid out with an empty icon, also before any skin is loaded.
        r.AddTab("t", "");
        r.AddCat("1", "t", "", false);
        r.Refresh();
        QCOMPARE(r.highestIndex(RibbonEl::ButMouse), 2);
        const auto* body = r.element(RibbonEl::Button_center, 2);
        // A null picture gives an icon of zero width, so the wider of icon and caption is the
        // caption, and the button body takes its width from that.
        QCOMPARE(r.element(RibbonEl::Button_Icon, 2)->width, 0.0);
        QCOMPARE(body->width, r.element(RibbonEl::Button_Caption, 2)->width);
    }

    // Text and numbers are converted to a truth value: any of \"True\", \"-1\" and 0 is accepted,
    // with numeric text read as a number and non-zero meaning true.
    void buttonCenterConversion()
    {
        cv::ucRibbon r;
        r.setButtonCenter(QVariant("True"));
        QVERIFY(r.ButtonCenter());
        r.setButtonCenter(QVariant(0));
        QVERIFY(!r.ButtonCenter());
        r.setButtonCenter(QVariant("-1"));
        QVERIFY(r.ButtonCenter());
        // The conversion fails before the property is assigned, so the earlier value, true, is
        // still there afterwards.
        QCOMPARE(errorNumber([&] { r.setButtonCenter(QVariant("maybe")); }), int(cv::errTypeMismatch));
        QVERIFY(r.ButtonCenter());
    }

    // ------------------------------------------------------------ skins

    void themeZeroLoadsTheBlackSkin_data()
    {
        QTest::addColumn<int>("assigned");
        QTest::newRow("0") << 0;
        QTest::newRow("7 becomes 0") << 7;
        QTest::newRow("-1 becomes 0") << -1;
    }
    // Values outside the known themes are replaced by 0, and Theme() reads back the replacement,
    // not the assigned number. All three rows must therefore end with the same colours and
    // pictures.
    void themeZeroLoadsTheBlackSkin()
    {
        QFETCH(int, assigned);
        cv::ucRibbon r;
        r.setTheme(assigned);
        QCOMPARE(r.Theme(), 0);
        QCOMPARE(r.element(RibbonEl::Cat_Caption)->foreColor, 0xFFFFFFu);
        QCOMPARE(r.element(RibbonEl::Button_Caption)->foreColor, 0x80000008u);
        QCOMPARE(r.BackColor(), 0x464646u);
        QCOMPARE(r.ForeColor(), 0xFFFFFFu);
        // Every skin picture in its template, at the size the layout relies on.
        const struct { RibbonEl el; int w, h; } sizes[] = {
            {RibbonEl::Barra2, 11, 142}, {RibbonEl::BarraLeft, 11, 142}, {RibbonEl::BarraRight, 11, 142},
            {RibbonEl::Cat_Dlg, 15, 14}, {RibbonEl::Cat_Dlg_on, 15, 14}, {RibbonEl::Cat_Dlg_over, 15, 14},
            {RibbonEl::Cat_Left_off, 4, 89}, {RibbonEl::Cat_Center_off, 5, 89}, {RibbonEl::Cat_Right_off, 5, 89},
            {RibbonEl::Cat_Left_on, 4, 89}, {RibbonEl::Cat_Center_on, 4, 89}, {RibbonEl::Cat_Right_on, 5, 89},
            {RibbonEl::Tab_left, 10, 24}, {RibbonEl::Tab_center, 18, 24}, {RibbonEl::Tab_right, 10, 24},
            {RibbonEl::Tab_left_over, 10, 24}, {RibbonEl::Tab_center_over, 37, 24},
            {RibbonEl::Tab_right_over, 10, 24}, {RibbonEl::Glip_off, 5, 4}, {RibbonEl::Glip_on, 5, 4},
            {RibbonEl::Button_left_over, 3, 66}, {RibbonEl::Button_center_over, 49, 66},
            {RibbonEl::Button_right_over, 3, 66}, {RibbonEl::Button_left, 3, 66},
            {RibbonEl::Button_center, 49, 66}, {RibbonEl::Button_right, 3, 66},
        };
        // The layout derives twip positions from these pixel sizes, so a skin picture of another
        // size would shift the figures in the geometry tests too.
        for (const auto& s : sizes)
            QCOMPARE(r.element(s.el)->picture.size(), QSize(s.w, s.h));
        // Pictures that are not stretched take their own size, in twips.
        QCOMPARE(r.element(RibbonEl::Cat_Left_off)->width, 60.0);
        QCOMPARE(r.element(RibbonEl::Cat_Left_off)->height, 1335.0);
        QCOMPARE(r.element(RibbonEl::Cat_Dlg)->width, 225.0);
        // The transparent edges of the button frames and the glyph.
        QCOMPARE(r.element(RibbonEl::Button_left)->picture.toImage().pixelColor(0, 0).alpha(), 0);
        QCOMPARE(r.element(RibbonEl::Glip_off)->picture.toImage().pixelColor(0, 3).alpha(), 0);
        // A picture without an alpha channel is opaque by nature. One that has a channel must
        // still be opaque at the probed point, which lies in the middle column of the 11 pixel
        // wide bar.
        QVERIFY(!r.element(RibbonEl::Barra2)->picture.hasAlphaChannel()
                || r.element(RibbonEl::Barra2)->picture.toImage().pixelColor(5, 100).alpha() == 255);
    }

    void missingThemesFailAfterTheirColours_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<uint>("back");
        QTest::addColumn<uint>("catCaption");
        QTest::newRow("blue") << 1 << 0xDAB08Eu << 0xB86A3Eu;
        QTest::newRow("silver") << 2 << 0xDDD4D0u << 0x6A625Cu;
    }
    // setTheme() stores the theme number and the colours first and loads pictures afterwards. When
    // loading throws, the ribbon is left with the new number and colours but the old pictures, and
    // callers that catch the error see that mix.
    void missingThemesFailAfterTheirColours()
    {
        QFETCH(int, theme);
        QFETCH(uint, back);
        QFETCH(uint, catCaption);
        cv::ucRibbon r;
        r.setTheme(0);
        // The cache key changes when a pixmap's contents are replaced, so an equal key later
        // proves the bar picture of theme 0 is still in place. Theme 0 is loaded first to have a
        // picture to compare.
        const qint64 blackBar = r.element(RibbonEl::Barra2)->picture.cacheKey();
        try {
            r.setTheme(theme);
            // QFAIL records the failure and returns from the test function; it does not throw, so
            // the handler below cannot swallow it.
            QFAIL("the theme is not shipped");
        } catch (const cv::ControlError& e) {
            QCOMPARE(e.number(), int(cv::errResourceNotFound));
            QVERIFY(e.source().endsWith(".cLoadResPicture"));
            QVERIFY(e.description().contains("101"));
        }
        QCOMPARE(r.Theme(), theme);
        QCOMPARE(r.BackColor(), back);
        QCOMPARE(r.element(RibbonEl::Cat_Caption)->foreColor, catCaption);
        QCOMPARE(r.element(RibbonEl::Barra2)->picture.cacheKey(), blackBar);
    }

    void backgroundPictureIsNotShipped()
    {
        cv::ucRibbon r;
        // Themes 1 and 2 throw from setTheme(), yet the theme number is kept, so the error is
        // dropped on purpose and LoadBackground() is still tried under each theme.
        for (int theme : {0, 1, 2}) {
            try {
                r.setTheme(theme);
            } catch (const cv::ControlError&) {
            }
            try {
                r.LoadBackground();
                QFAIL("resource 141 is not shipped");
            } catch (const cv::ControlError& e) {
                QCOMPARE(e.number(), int(cv::errResourceNotFound));
                QVERIFY(e.source().endsWith(".cLoadResPicture"));
            }
        }
    }

    void heightRule()
    {
        // The host must be declared before the ribbon. Locals are destroyed in reverse order, so
        // the ribbon leaves its parent first; the other way round, the host would try to delete a
        // child living on the stack.
        QWidget host;
        cv::ucRibbon r(&host);
        r.setGeometry(0, 0, 700, 400);
        r.Resize();
        QCOMPARE(r.height(), 98); // 2200 - 728 = 1472 twips, 98.1 pixels
        // No explicit Resize() call follows: a plain resize has to restore the fixed height by
        // itself, while the requested width of 500 is kept.
        r.resize(500, 10);
        QCOMPARE(r.height(), 98);
        QCOMPARE(r.width(), 500);
    }

    // ------------------------------------------------------------ layout

    void panelsOfTheCurrentTab()
    {
        // Three of the five categories belong to the current tab, so a, b and c become panels 0, 1
        // and 2. Panels are numbered among those drawn, not by their row in the category table.
        auto r = make();
        r->AddTab("t", "Tab");
        r->AddCat("a", "t", "A", false);     // two buttons wider than the caption
        r->AddCat("x", "other", "X", false); // another tab: skipped
        r->AddCat("y", "T", "Y", false);     // letter case differs: skipped
        r->AddCat("b", "t", "A very long category caption", true); // one narrow button
        r->AddCat("c", "t", "Empty", true);  // no buttons
        r->AddButton("0", "a", "One", 1);
        r->AddButton("1", "a", "Two", 2);
        r->AddButton("2", "b", "B", 2);
        r->AddButton("3", "nowhere", "Lost", 1);
        r->Refresh();

        QCOMPARE(r->highestIndex(RibbonEl::CatMouse), 2);
        // Button elements are numbered from 1, unlike panels, which start at 0. Index 0 of a
        // button element is a hidden template, so three drawn buttons give a highest index of 3.
        QCOMPARE(r->highestIndex(RibbonEl::ButMouse), 3); // the lost button is never drawn
        const auto* left0 = r->element(RibbonEl::Cat_Left_off, 0);
        QCOMPARE(left0->left, 30.0);
        QCOMPARE(left0->top, 40.0);
        for (int k = 0; k < 3; ++k) {
            const auto* left = r->element(RibbonEl::Cat_Left_off, k);
            const auto* body = r->element(RibbonEl::Cat_Center_off, k);
            const auto* right = r->element(RibbonEl::Cat_Right_off, k);
            const auto* caption = r->element(RibbonEl::Cat_Caption, k);
            const auto* hit = r->element(RibbonEl::CatMouse, k);
            if (k > 0) // no gap between panels
                QCOMPARE(left->left, r->element(RibbonEl::Cat_Right_off, k - 1)->right());
            QCOMPARE(body->left, left->right());
            QCOMPARE(right->left, body->right());
            // The panel frame ends at 40 + 1335 = 1375, so the caption starts 25 twips below it.
            QCOMPARE(caption->top, 1400.0);
            QCOMPARE(hit->left, left->left);
            QCOMPARE(hit->width, left->width + body->width + right->width);
            QCOMPARE(hit->top, 40.0);
            // The lit pieces lie exactly over the plain ones, hidden.
            QCOMPARE(r->element(RibbonEl::Cat_Center_on, k)->rect(), body->rect());
            QCOMPARE(r->element(RibbonEl::Cat_Right_on, k)->left, right->left);
            QVERIFY(!visible(*r, RibbonEl::Cat_Center_on, k));
            for (RibbonEl e : {RibbonEl::Cat_Left_off, RibbonEl::Cat_Center_off, RibbonEl::Cat_Right_off,
                               RibbonEl::Cat_Caption, RibbonEl::CatMouse})
                QVERIFY(visible(*r, e, k));
            // Launcher: bottom right corner, shown only when asked for.
            const auto* dlg = r->element(RibbonEl::Cat_Dlg, k);
            // The launcher reaches one pixel, 15 twips, into the right edge piece. Vertically it
            // starts at 1105 and, being 210 high, ends at 1315, which is 60 above the bottom of
            // the frame at 1375.
            QCOMPARE(dlg->left, right->left - 225 + 15);
            QCOMPARE(dlg->top, 40.0 + 1335 - (210 + 60));
            QCOMPARE(dlg->visible, k > 0);
            QCOMPARE(r->element(RibbonEl::Cat_Dlg_over, k)->rect(), dlg->rect());
        }
        // Panel 0: the buttons are wider than the caption; the body spans
        // the buttons and the caption is centred on it (half not rounded).
        const auto* body0 = r->element(RibbonEl::Cat_Center_off, 0);
        const auto* cap0 = r->element(RibbonEl::Cat_Caption, 0);
        // The body starts where the first button starts and ends where the last one ends, so the
        // extent is measured from the body's left edge to the right side of button 2.
        const double extent = r->element(RibbonEl::ButMouse, 2)->right() - body0->left;
        QCOMPARE(body0->width, extent);
        QCOMPARE(cap0->left, body0->left + (body0->width - cap0->width) / 2);
        // Panel 1: the caption plus launcher is wider than its button.
        const auto* body1 = r->element(RibbonEl::Cat_Center_off, 1);
        const auto* cap1 = r->element(RibbonEl::Cat_Caption, 1);
        // 225 is the launcher's width, reserved beside the caption. The caption then starts at the
        // body's left edge instead of being centred, so that it does not run into that space.
        QCOMPARE(body1->width, cap1->width + 225);
        QCOMPARE(cap1->left, body1->left);
        // The tag of a button body holds the number of the panel it sits on, whereas the tag of
        // its hit area holds the button's key.
        QCOMPARE(r->element(RibbonEl::Button_center, 3)->tag, QString("1"));
        // Panel 2 has no buttons: as wide as its caption and launcher.
        QCOMPARE(r->element(RibbonEl::Cat_Center_off, 2)->width,
                 r->element(RibbonEl::Cat_Caption, 2)->width + 225);

        // Every button element lies above every panel element; the hit
        // area lies above the rest of its button.
        quint64 panelTop = 0;
        for (RibbonEl e : {RibbonEl::Cat_Center_on, RibbonEl::CatMouse, RibbonEl::Cat_Dlg_over})
            for (int k = 0; k < 3; ++k)
                panelTop = std::max(panelTop, r->element(e, k)->z);
        for (int i = 1; i <= 3; ++i) {
            const quint64 hitZ = r->element(RibbonEl::ButMouse, i)->z;
            for (RibbonEl e : {RibbonEl::Button_left, RibbonEl::Button_center_over, RibbonEl::Button_Icon,
                               RibbonEl::Button_Caption, RibbonEl::Glip_on}) {
                QVERIFY(r->element(e, i)->z > panelTop);
                QVERIFY(r->element(e, i)->z < hitZ);
            }
        }
        // The launcher lies above its panel's hit area, so the mouse can reach it although it sits
        // inside the panel.
        QVERIFY(r->element(RibbonEl::Cat_Dlg, 1)->z > r->element(RibbonEl::CatMouse, 1)->z);

        // A second run with fewer panels leaves nothing of the first.
        r->AddTab("u", "Other");
        r->AddCat("only", "t", "", false);
        r->Refresh();
        QCOMPARE(r->highestIndex(RibbonEl::CatMouse), 3);
        QCOMPARE(r->highestIndex(RibbonEl::ButMouse), 3); // recreated, not added
        QCOMPARE(r->element(RibbonEl::ButMouse, 1)->tag, QString("0"));
        // Without a tab or category the layout still leaves index 0 of each element in place,
        // hidden, so the highest index is 0 rather than -1.
        cv::ucRibbon empty;
        empty.setTheme(0);
        empty.Refresh();
        QCOMPARE(empty.highestIndex(RibbonEl::CatMouse), 0);
        QCOMPARE(empty.highestIndex(RibbonEl::ButMouse), 0);
        QVERIFY(!visible(empty, RibbonEl::Cat_Left_off, 0));
        QVERIFY(!visible(empty, RibbonEl::ButMouse, 0));
    }

    void buttonGeometry_data()
    {
        QTest::addColumn<bool>("centre");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("picture");
        QTest::newRow("top aligned") << false << "Accounts" << 1;
        QTest::newRow("centred") << true << "Accounts" << 1;
        QTest::newRow("centred two lines") << true << "Two\r\nlines" << 1;
        QTest::newRow("icon wider than caption") << false << "B" << 3;
    }
    // Both buttons share caption and picture and differ only in the glyph for more options, so any
    // difference in their vertical placement comes from that glyph. Expected values are computed
    // from measured caption sizes because these depend on the font.
    void buttonGeometry()
    {
        QFETCH(bool, centre);
        QFETCH(QString, caption);
        QFETCH(int, picture);
        auto r = make();
        r->setButtonCenter(centre);
        r->AddTab("1", "");
        r->AddCat("1", "1", "", false);
        r->AddButton("first", "1", caption, picture);
        r->AddButton("more", "1", caption, picture, true);
        r->Refresh();

        const auto* hit1 = r->element(RibbonEl::ButMouse, 1);
        const auto* hit2 = r->element(RibbonEl::ButMouse, 2);
        const double bodyLeft = r->element(RibbonEl::Cat_Center_off, 0)->left;
        QCOMPARE(hit1->left, bodyLeft);
        QCOMPARE(hit1->top, 40.0 + 60);
        QCOMPARE(hit1->height, 1000.0);
        // Neighbouring buttons are 60 twips apart; the gap lies between the hit areas.
        QCOMPARE(hit2->left, hit1->right() + 60);
        QCOMPARE(hit1->tag, QString("first"));
        // The panel body spans the buttons exactly.
        QCOMPARE(r->element(RibbonEl::Cat_Center_off, 0)->width, hit2->right() - bodyLeft);

        for (int i : {1, 2}) {
            const auto* hit = r->element(RibbonEl::ButMouse, i);
            const auto* l = r->element(RibbonEl::Button_left, i);
            const auto* body = r->element(RibbonEl::Button_center, i);
            const auto* rt = r->element(RibbonEl::Button_right, i);
            const auto* icon = r->element(RibbonEl::Button_Icon, i);
            const auto* cap = r->element(RibbonEl::Button_Caption, i);
            const auto* glyph = r->element(RibbonEl::Glip_off, i);
            QCOMPARE(l->left, hit->left);
            QCOMPARE(l->width, 45.0);
            QCOMPARE(body->left, hit->left + 45);
            // The wider of icon and caption sets the body width, and the two edge pieces of 45
            // twips each bring the hit area to 90 more than that.
            QCOMPARE(body->width, std::max(icon->width, cap->width));
            QCOMPARE(body->height, 1000.0);
            QCOMPARE(rt->left, body->right());
            QCOMPARE(hit->width, 90 + body->width);
            QCOMPARE(r->element(RibbonEl::Button_center_over, i)->rect(), body->rect());
            QCOMPARE(r->element(RibbonEl::Button_right_over, i)->left, rt->left);
            QCOMPARE(body->tag, QString("0"));
            QCOMPARE(cap->top, icon->top + icon->height);
            // The glyph is centred in an imaginary line as tall as the caption and directly below
            // it. 60 and 75 are the glyph's height and width in twips, from 4 and 5 pixels.
            QCOMPARE(glyph->top, cap->top + cap->height + (cap->height - 60) / 2);
            QCOMPARE(glyph->left, cap->left + (cap->width - 75) / 2);
            // The wider element starts at the body's left edge and the narrower one is centred
            // against it. Equal widths take the second branch, where both offsets come out as
            // zero.
            if (cap->width > icon->width) {
                QCOMPARE(cap->left, body->left);
                QCOMPARE(icon->left, cap->left + (cap->width - icon->width) / 2);
            } else {
                QCOMPARE(icon->left, body->left);
                QCOMPARE(cap->left, icon->left + (icon->width - cap->width) / 2);
            }
            // The space left over in the 1000 high frame. With an icon of 720 and a caption of,
            // say, 240, the gap is 40: a plain centred icon starts 20 below the frame's top, and
            // one with the glyph starts 20 - 60, or 40 above it. Without centring, the icon sits
            // 90 below the top whatever the gap.
            const double gap = 1000 - (icon->height + cap->height);
            if (!centre)
                QCOMPARE(icon->top, body->top + 90);
            else if (i == 1)
                QCOMPARE(icon->top, body->top + gap / 2);
            else // room for the glyph: a quarter caption higher
                QCOMPARE(icon->top, body->top + gap / 2 - cap->height / 4);
            QVERIFY(visible(*r, RibbonEl::Button_Icon, i));
            QVERIFY(visible(*r, RibbonEl::Button_Caption, i));
            QVERIFY(!visible(*r, RibbonEl::Button_left, i));
            QVERIFY(!visible(*r, RibbonEl::Button_center_over, i));
            QCOMPARE(visible(*r, RibbonEl::Glip_off, i), i == 2);
            QVERIFY(!visible(*r, RibbonEl::Glip_on, i));
        }
        if (caption.contains("\r\n")) {
            const auto* cap = r->element(RibbonEl::Button_Caption, 1);
            QFontMetrics fm(cap->font);
            // The font height is in pixels and covers one line, so it is doubled for two lines and
            // multiplied by 15 for twips, with no extra spacing between the lines.
            QCOMPARE(cap->height, 2.0 * fm.height() * 15);
        }
    }

    // Two panels whose buttons all have an icon (100 x 30 pixels: 1500 x 450
    // twips) wider than their caption, so every position follows from the
    // skin's sizes and the layout constants alone. Worked out by hand:
    //   panel 0: left edge at 30 (4 pixels: 60 wide), body from 90;
    //     button 1: hit area 90..1680 (45 + 1500 + 45), 100 down (40 + 60),
    //       frame edge 90, body 135..1635, right edge 1635, icon at
    //       (135, 190) (90 below the frame), caption at 640 (190 + 450);
    //     button 2: 60 further, hit area 1740..3330, body 1785..3285;
    //     body 90..3330 (3240 wide), right edge at 3330 (5 pixels: 75 wide),
    //     hit area 30..3405; launcher (15 x 14 pixels: 225 x 210) at
    //     3330 - 225 + 15 = 3120, top 40 + 1335 - (210 + 60) = 1105;
    //   panel 1 from 3405: body from 3465; button 3: hit area 3465..5055,
    //     body 3510..5010; body 1590 wide (more than the 225 of the
    //     launcher and an empty caption); right edge at 5055; launcher at 4845.
    void layoutInTwips()
    {
        // Picture 3 is chosen for all buttons because it is wider than the caption B, which keeps
        // the font out of every horizontal figure.
        auto r = make();
        r->AddTab("1", "");
        r->AddCat("a", "1", "", false);
        r->AddCat("b", "1", "", true);
        r->AddButton("0", "a", "B", 3);
        r->AddButton("1", "a", "B", 3, true);
        r->AddButton("2", "b", "B", 3);
        r->Refresh();

        auto at = [&](RibbonEl e, int i) { return r->element(e, i)->rect(); };
        QCOMPARE(at(RibbonEl::Cat_Left_off, 0), QRectF(30, 40, 60, 1335));
        QCOMPARE(at(RibbonEl::Cat_Center_off, 0), QRectF(90, 40, 3240, 1335));
        QCOMPARE(at(RibbonEl::Cat_Right_off, 0), QRectF(3330, 40, 75, 1335));
        QCOMPARE(at(RibbonEl::CatMouse, 0).left(), 30.0);
        // 60 for the left edge, 3240 for the body and 75 for the right edge add up to 3375; for
        // panel 1 the sum is 60 + 1590 + 75 = 1725.
        QCOMPARE(at(RibbonEl::CatMouse, 0).width(), 3375.0);
        QCOMPARE(at(RibbonEl::Cat_Dlg, 0), QRectF(3120, 1105, 225, 210));
        QCOMPARE(at(RibbonEl::Cat_Left_off, 1), QRectF(3405, 40, 60, 1335));
        QCOMPARE(at(RibbonEl::Cat_Center_off, 1), QRectF(3465, 40, 1590, 1335));
        QCOMPARE(at(RibbonEl::Cat_Right_off, 1), QRectF(5055, 40, 75, 1335));
        QCOMPARE(at(RibbonEl::CatMouse, 1).left(), 3405.0);
        QCOMPARE(at(RibbonEl::CatMouse, 1).width(), 1725.0);
        QCOMPARE(at(RibbonEl::Cat_Dlg, 1), QRectF(4845, 1105, 225, 210));
        // The launcher of panel 0 is positioned like the other one but stays hidden, since its
        // category was added without one.
        QVERIFY(!visible(*r, RibbonEl::Cat_Dlg, 0));
        QVERIFY(visible(*r, RibbonEl::Cat_Dlg, 1));

        const struct { int i; double hit, body; } buttons[] = {{1, 90, 135}, {2, 1740, 1785}, {3, 3465, 3510}};
        for (const auto& b : buttons) {
            QCOMPARE(at(RibbonEl::ButMouse, b.i), QRectF(b.hit, 100, 1590, 1000));
            QCOMPARE(at(RibbonEl::Button_left, b.i).topLeft(), QPointF(b.hit, 100));
            QCOMPARE(at(RibbonEl::Button_center, b.i), QRectF(b.body, 100, 1500, 1000));
            QCOMPARE(at(RibbonEl::Button_right, b.i).topLeft(), QPointF(b.body + 1500, 100));
            QCOMPARE(at(RibbonEl::Button_Icon, b.i), QRectF(b.body, 190, 1500, 450));
            // Only the top is compared: the caption's left side and width depend on the font.
            QCOMPARE(at(RibbonEl::Button_Caption, b.i).top(), 640.0);
        }
    }

    // ------------------------------------------------------------ mouse

    void hoverFramesFollowTheMouse()
    {
        // Buttons 1 and 2 share panel 0 and carry the glyph; button 3 sits on panel 1 without it.
        // That allows a move within one panel to be told from a move across panels.
        auto r = make();
        r->AddTab("1", "");
        r->AddCat("1", "1", "", false);
        r->AddCat("2", "1", "", false);
        r->AddButton("0", "1", "A", 1, true);
        r->AddButton("1", "1", "B", 1, true);
        r->AddButton("2", "2", "C", 1);
        r->Refresh();
        r->show();

        moveTo(*r, r->pixelRect(RibbonEl::ButMouse, 1).center());
        // The pieces without a suffix, such as Button_center, form the hover frame, while those
        // ending in _over form the pressed frame. Panels and glyphs use _on for their lit state.
        QVERIFY(visible(*r, RibbonEl::Button_center, 1));
        QVERIFY(visible(*r, RibbonEl::Button_left, 1));
        QVERIFY(visible(*r, RibbonEl::Glip_on, 1));
        QVERIFY(visible(*r, RibbonEl::Cat_Center_on, 0));

        // Straight onto the next button: frames move, the panel stays lit.
        moveTo(*r, r->pixelRect(RibbonEl::ButMouse, 2).center());
        QVERIFY(!visible(*r, RibbonEl::Button_center, 1));
        QVERIFY(!visible(*r, RibbonEl::Glip_on, 1));
        QVERIFY(visible(*r, RibbonEl::Button_center, 2));
        QVERIFY(visible(*r, RibbonEl::Glip_on, 2));
        QVERIFY(visible(*r, RibbonEl::Cat_Center_on, 0));

        // Onto the other panel's button: the first panel goes out.
        moveTo(*r, r->pixelRect(RibbonEl::ButMouse, 3).center());
        QVERIFY(!visible(*r, RibbonEl::Cat_Center_on, 0));
        QVERIFY(visible(*r, RibbonEl::Cat_Center_on, 1));
        QVERIFY(visible(*r, RibbonEl::Cat_Left_on, 1));

        // The drawn picture shows the hover frame where the body lies.
        const QRect edge = r->pixelRect(RibbonEl::Button_left, 3);
        // The left edge is 3 pixels wide, so an offset of 2 probes its innermost column, well away
        // from icon and caption. The same point is read again after the mouse has left, so the
        // difference shows that the frame was drawn and then removed.
        const QPoint probe(edge.left() + 2, edge.top() + 50);
        const QColor framed = r->grab().toImage().pixelColor(probe);
        QVERIFY2(framed.red() > 200 && framed.blue() < 160, qPrintable(framed.name()));

        // Onto the bar: nothing lit remains.
        const QRect last = r->pixelRect(RibbonEl::Cat_Right_off, 1);
        // 20 pixels to the right of the last panel there is neither a panel nor a button, so
        // leaving must clear frames, lit panel and glyph together.
        moveTo(*r, QPoint(last.right() + 20, 40));
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!visible(*r, RibbonEl::Button_center, i));
        QVERIFY(!visible(*r, RibbonEl::Cat_Center_on, 1));
        QVERIFY(!visible(*r, RibbonEl::Glip_on, 2));
        const QColor plain = r->grab().toImage().pixelColor(probe);
        QVERIFY(plain != framed);
    }

    // A click is a press and a release on the same button. The pressed frame is taken down and the
    // hover frame restored before ButtonClick is emitted, so a handler sees the ribbon in its
    // normal state.
    void clickIsReportedAfterRelease()
    {
        auto r = make();
        r->AddTab("1", "");
        r->AddCat("1", "1", "", false);
        r->AddButton("0", "1", " Back ", 1);
        r->AddButton("7", "1", " Investments ", 2, true);
        r->Refresh();
        r->show();

        QList<QStringList> clicks;
        // Both start at the opposite of the expected value, so the checks fail if the signal never
        // arrives.
        bool pressedFrameShownAtClick = true, hoverShownAtClick = false;
        connect(r.get(), &cv::ucRibbon::ButtonClick, this, [&](const QString& id, const QString& caption) {
            clicks << QStringList{id, caption};
            pressedFrameShownAtClick = visible(*r, RibbonEl::Button_center_over, 2);
            hoverShownAtClick = visible(*r, RibbonEl::Button_center, 2);
        });
        const QPoint at = r->pixelRect(RibbonEl::ButMouse, 2).center();
        moveTo(*r, at);
        mouse(*r, QEvent::MouseButtonPress, at, Qt::LeftButton);
        QVERIFY(visible(*r, RibbonEl::Button_left_over, 2));
        QVERIFY(visible(*r, RibbonEl::Button_center_over, 2));
        QVERIFY(visible(*r, RibbonEl::Button_right_over, 2));
        const QColor pressed = r->grab().toImage().pixelColor(r->pixelRect(RibbonEl::Button_center, 2).topLeft()
                                                              + QPoint(1, 40));
        QVERIFY(clicks.isEmpty());
        mouse(*r, QEvent::MouseButtonRelease, at, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
        // The id is the button's key, not its position, and the caption arrives with its outer
        // blanks untouched.
        QCOMPARE(clicks[0], (QStringList{"7", " Investments "}));
        QVERIFY(!pressedFrameShownAtClick);
        QVERIFY(hoverShownAtClick);
        QVERIFY(!visible(*r, RibbonEl::Button_center_over, 2));
        const QColor hovered = r->grab().toImage().pixelColor(r->pixelRect(RibbonEl::Button_center, 2).topLeft()
                                                              + QPoint(1, 40));
        QVERIFY(pressed != hovered);

        // Released elsewhere: the pressed frame goes, no click.
        mouse(*r, QEvent::MouseButtonPress, at, Qt::RightButton);
        // The event is sent directly to the ribbon, so it receives this release although the point
        // lies far from the button. It has to clear the pressed frame without emitting a click.
        mouse(*r, QEvent::MouseButtonRelease, QPoint(r->width() - 5, 50), Qt::RightButton);
        QVERIFY(!visible(*r, RibbonEl::Button_center_over, 2));
        QCOMPARE(clicks.size(), 1);

        // Any mouse button clicks.
        mouse(*r, QEvent::MouseButtonPress, r->pixelRect(RibbonEl::ButMouse, 1).center(), Qt::RightButton);
        mouse(*r, QEvent::MouseButtonRelease, r->pixelRect(RibbonEl::ButMouse, 1).center(), Qt::RightButton);
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(clicks[1], (QStringList{"0", " Back "}));
    }

    // A launcher has three looks: plain, Cat_Dlg_on while the mouse is on its panel, and
    // Cat_Dlg_over while the mouse is on the launcher itself. A click there emits CatClick with
    // the category's key and caption and must not also count as a button click.
    void launcherArmsThenClicks()
    {
        auto r = make();
        r->AddTab("1", "");
        r->AddCat("plain", "1", "Plain", false);
        r->AddCat("dlg", "1", "Options", true);
        r->AddButton("0", "plain", "A", 1);
        r->AddButton("1", "dlg", "B", 1);
        r->Refresh();
        r->show();
        QList<QStringList> cats;
        connect(r.get(), &cv::ucRibbon::CatClick, this,
                [&](const QString& id, const QString& caption) { cats << QStringList{id, caption}; });
        int buttonClicks = 0;
        connect(r.get(), &cv::ucRibbon::ButtonClick, this, [&] { ++buttonClicks; });

        const QRect panel = r->pixelRect(RibbonEl::CatMouse, 1);
        // Three pixels are 45 twips: inside the left edge piece, which is 60 wide, and above the
        // buttons, which start 60 below the panel's top. The point therefore hits the panel and
        // nothing else.
        moveTo(*r, QPoint(panel.left() + 3, panel.top() + 3));
        QVERIFY(visible(*r, RibbonEl::Cat_Dlg_on, 1));
        QVERIFY(!visible(*r, RibbonEl::Cat_Dlg_over, 1));
        const QPoint launcher = r->pixelRect(RibbonEl::Cat_Dlg, 1).center();
        moveTo(*r, launcher);
        QVERIFY(visible(*r, RibbonEl::Cat_Dlg_over, 1));
        mouse(*r, QEvent::MouseButtonPress, launcher, Qt::LeftButton);
        mouse(*r, QEvent::MouseButtonRelease, launcher, Qt::LeftButton);
        QCOMPARE(cats.size(), 1);
        QCOMPARE(cats[0], (QStringList{"dlg", "Options"}));
        QCOMPARE(buttonClicks, 0);
        // Back onto the panel: the armed launcher goes.
        moveTo(*r, QPoint(panel.left() + 3, panel.top() + 3));
        QVERIFY(!visible(*r, RibbonEl::Cat_Dlg_over, 1));
        QVERIFY(visible(*r, RibbonEl::Cat_Dlg_on, 1));

        // A category without a launcher never shows one.
        const QRect plain = r->pixelRect(RibbonEl::CatMouse, 0);
        // Aims near the corner where a launcher would sit. The panel lights up, but its hidden
        // launcher must not react, and leaving panel 1 also puts out the launcher that was lit
        // there.
        moveTo(*r, QPoint(plain.right() - 3, plain.bottom() - 3));
        QVERIFY(visible(*r, RibbonEl::Cat_Center_on, 0));
        QVERIFY(!visible(*r, RibbonEl::Cat_Dlg_on, 0));
        QVERIFY(!visible(*r, RibbonEl::Cat_Dlg_over, 0));
        QVERIFY(!visible(*r, RibbonEl::Cat_Dlg_on, 1));
    }

    void toolTipOfTheButtonUnderTheMouse()
    {
        auto r = make();
        r->AddTab("1", "");
        r->AddCat("1", "1", "", false);
        r->AddButton("0", "1", "Two\r\nLines", 1);
        r->Refresh();
        QCOMPARE(r->element(RibbonEl::ButMouse, 1)->toolTip, QString("Two Lines"));
        RibbonEl el;
        int index = -1;
        // The point is the centre of the icon, yet the hit area is reported because it lies above
        // the other pieces of its button. Tool tips are stored on that hit area, so the topmost
        // element under the mouse is the one that carries the text.
        QVERIFY(r->elementAt(r->pixelRect(RibbonEl::Button_Icon, 1).center(), &el, &index));
        QCOMPARE(int(el), int(RibbonEl::ButMouse));
        QCOMPARE(index, 1);
    }
};

// Creates the application object before the test object, which the pixmaps and widgets need. The
// moc output is included below because a class with Q_OBJECT is defined in this source file rather
// than in a header.
QTEST_MAIN(TestRibbon)
#include "test_ribbon.moc"
