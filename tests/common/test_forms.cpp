/*
 * Checks the helpers that act on windows: caption and icon, selecting a row by key, finding an
 * entry by its number, scaling fonts to the screen, and opening help pages. They run on real
 * widgets, while the desktop and the message boxes are replaced by recorders so that nothing is
 * opened or shown to the user. The screen DPI, the program folder and the desktop are overrides
 * shared by the whole process, so each test that sets one also puts it back.
 */
#include <QtTest>

#include "common/Help.h"
#include "common/ui/HelpKey.h"
#include "common/ui/ModForms.h"
#include "platform/Desktop.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ListView.h"
#include "store/clsCorvanta.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"

using namespace cv;

namespace {

// Takes the place of the desktop for as long as it lives: it collects the addresses to open and
// reports success. The constructor keeps the desktop it replaced and the destructor restores that
// one, so nested instances must end in reverse order of creation, as local variables do.
class RecordingDesktop : public IDesktop {
public:
    RecordingDesktop() { m_previous = setDesktop(this); }
    ~RecordingDesktop() override { setDesktop(m_previous); }
    bool openUrl(const QUrl& url) override { urls << url; return true; }
    bool startProgram(const QString&, const QStringList&, const QString&) override { return true; }
    QList<QUrl> urls;

private:
    IDesktop* m_previous = nullptr;
};

// The smallest list behind the IItemList interface. It lets GetComboIndexByItemData be checked on
// a list that is no widget.
class VectorList : public IItemList {
public:
    void clear() override { items.clear(); }
    void addItem(const QString& text, int data) override { items.append({text, data}); }
    int count() const override { return int(items.size()); }
    QString itemText(int i) const override { return items[i].first; }
    int itemData(int i) const override { return items[i].second; }
    QList<QPair<QString, int>> items;
};

// Returns the keys of all selected rows, so that a comparison with the expected list also fails on
// a row left selected by mistake.
QStringList selectedKeys(ListView& lv) {
    QStringList keys;
    for (ListItem* item : lv.selectedItems()) keys << item->key();
    return keys;
}

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    // Zero drops the DPI override. Done here as well as in scaleForDpi, because a failed check
    // there returns before its own reset.
    void cleanup() { setTestScreenDPI(0); }

    void captionAndIcon() {
        QWidget main;
        // The owners form a chain, inner to dlg to main, which the icon has to climb.
        QDialog dlg(&main);
        QDialog inner(&dlg);
        // An empty title gives the program name alone, without the dash. The text set is also the
        // return value.
        QCOMPARE(SetFormCaption(&dlg, ""), QString("Corvanta Personal Finance"));
        QCOMPARE(dlg.windowTitle(), QString("Corvanta Personal Finance"));
        QCOMPARE(SetFormCaption(&inner, "Print Preview"), QString("Corvanta Personal Finance - Print Preview"));
        QCOMPARE(inner.windowTitle(), QString("Corvanta Personal Finance - Print Preview"));
        // The icon went to the dialog and to the top of its owner chain.
        QVERIFY(!inner.windowIcon().isNull());
        // main was never passed to SetFormCaption, so its icon can only have come through the
        // chain.
        QVERIFY(!main.windowIcon().isNull());
        QVERIFY(inner.windowIcon().availableSizes().contains(QSize(16, 16)));
        QVERIFY(inner.windowIcon().availableSizes().contains(QSize(32, 32)));
        QCOMPARE(inner.windowIcon().pixmap(32).size(), QSize(32, 32));

        QWidget other;
        SetWindowIcon(&other, "NOSUCH", true); // no error, no icon
        // QWidget reports the application's icon when it has none of its own, so either that one
        // or an icon without sizes means nothing was set.
        QVERIFY(other.windowIcon().cacheKey() == QApplication::windowIcon().cacheKey() ||
                other.windowIcon().availableSizes().isEmpty());
    }

    void selectListItemByKey() {
        ListView lv;
        lv.setMultiSelect(true);
        lv.addColumn("Name");
        for (const char* key : {"1*", "2*", "3*", "4*", "5*"}) lv.addItem(key, key);
        lv.resize(200, 60);
        // Two rows are selected beforehand, so the call must clear a multiple selection and not
        // just add to it. Rows count from 1 here.
        lv.item(1)->setSelected(true);
        lv.item(5)->setSelected(true);
        SelectListItemByKey(&lv, "3*");
        QCOMPARE(selectedKeys(lv), QStringList({"3*"}));
        QCOMPARE(lv.selectedItem()->key(), QString("3*"));
        SelectListItemByKey(&lv, "3*"); // again: still the one row
        QCOMPARE(selectedKeys(lv), QStringList({"3*"}));
        // Keys match exactly; nothing matching leaves nothing selected.
        lv.addItem("a7", "x");
        SelectListItemByKey(&lv, "A7");
        QVERIFY(selectedKeys(lv).isEmpty());
        SelectListItemByKey(&lv, "a7");
        QCOMPARE(selectedKeys(lv), QStringList({"a7"}));
        // A row far down is scrolled into view.
        ListView longList;
        longList.addColumn("Name");
        for (int i = 1; i <= 100; ++i) longList.addItem(QString("%1*").arg(i), QString("row %1").arg(i));
        // At 80 pixels high the list shows just a few of its 100 rows, so row 80 and row 1 can't
        // be in view together.
        longList.resize(200, 80);
        longList.show();
        SelectListItemByKey(&longList, "80*");
        // Key "80*" belongs to the 80th row added, which is index 79 in the model.
        const QRect rect = longList.visualRect(longList.model()->index(79, 0));
        QVERIFY(longList.viewport()->rect().intersects(rect));
        // The first row has left the view, which proves that the list scrolled.
        QVERIFY(!longList.viewport()->rect().intersects(longList.visualRect(longList.model()->index(0, 0))));

        // A list without columns or rows is accepted, and nothing becomes selected.
        ListView empty;
        SelectListItemByKey(&empty, "1*");
        QCOMPARE(empty.selectedCount(), 0);
    }

    void selectByKeyInAPlainView() {
        QTreeWidget tree;
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (const char* key : {"10", "20", "30"}) {
            auto* item = new QTreeWidgetItem(&tree, {QString("row ") + key});
            // In a plain tree the key is looked up in the user data of column 0. The visible text
            // is "row 20", so a match on "20" must come from the data.
            item->setData(0, Qt::UserRole, QString(key));
        }
        tree.topLevelItem(0)->setSelected(true);
        SelectListItemByKey(&tree, "20");
        QCOMPARE(tree.selectedItems().size(), 1);
        QCOMPARE(tree.selectedItems()[0]->text(0), QString("row 20"));
        // The current row has to move along with the selection; otherwise the arrow keys would go
        // on from the old row.
        QCOMPARE(tree.currentItem()->text(0), QString("row 20"));
    }

    void comboIndexByItemData() {
        QComboBox combo;
        QCOMPARE(GetComboIndexByItemData(&combo, 7), -1);
        combo.addItem("a", 7);
        combo.addItem("b", 3);
        // The number 7 occurs twice on purpose: the first entry, index 0, is the one returned.
        combo.addItem("c", 7);
        QCOMPARE(GetComboIndexByItemData(&combo, 7), 0);
        QCOMPARE(GetComboIndexByItemData(&combo, 3), 1);
        QCOMPARE(GetComboIndexByItemData(&combo, 4), -1);
        QListWidget list;
        auto* item = new QListWidgetItem("x", &list);
        // QComboBox::addItem stores its data under Qt::UserRole too, so both widgets keep the
        // number in the same role.
        item->setData(Qt::UserRole, 42);
        QCOMPARE(GetComboIndexByItemData(&list, 42), 0);
        VectorList v;
        v.addItem("x", 5);
        v.addItem("y", 9);
        QCOMPARE(GetComboIndexByItemData(v, 9), 1);
        QCOMPARE(GetComboIndexByItemData(v, 1), -1);
    }

    void scaleForDpi() {
        QDialog dlg;
        dlg.resize(400, 300);
        QFont base = dlg.font();
        base.setPointSizeF(8);
        dlg.setFont(base);
        auto* edit = new QLineEdit(&dlg);
        edit->setGeometry(80, 40, 133, 20);
        auto* label = new QLabel("Amount", &dlg);
        QFont big = label->font();
        big.setPointSizeF(10);
        // The label gets a font size of its own, while the edit inherits the dialog's. Scaling has
        // to handle both kinds.
        label->setFont(big);

        // 96 DPI is the base at which sizes stay as they are, so the next call still starts from 8
        // and 10 points.
        setTestScreenDPI(96);
        ScaleFormForDPI(&dlg);
        QCOMPARE(edit->font().pointSizeF(), 8.0);
        QCOMPARE(label->font().pointSizeF(), 10.0);

        // The factor is 96 / 120 = 0.8, so 8 points become 6.4 and 10 become 8.
        setTestScreenDPI(120);
        ScaleFormForDPI(&dlg);
        QCOMPARE(edit->font().pointSizeF(), 6.4); // inherited font scaled once, not twice
        QCOMPARE(label->font().pointSizeF(), 8.0);
        QCOMPARE(dlg.font().pointSizeF(), 6.4);
        QCOMPARE(edit->geometry(), QRect(80, 40, 133, 20)); // pixel layout stays
        QCOMPARE(dlg.size(), QSize(400, 300));
        QVERIFY(GetScreenDPI() == 120);
        setTestScreenDPI(0);
        QVERIFY(GetScreenDPI() > 0);
    }

    void helpPages() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        RecordingDesktop desk;
        setProgramFolder(env.root());
        QDir().mkpath(env.path("help"));
        // Empty files will do: a page only has to exist under the help folder, named by its topic
        // number.
        for (const char* name : {"help/1400.html", "help/Contents.html"}) {
            QFile f(env.path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ShowHelpContext(HelpKeywords);
        ShowHelpContents();
        QCOMPARE(desk.urls, QList<QUrl>({QUrl::fromLocalFile(env.path("help/1400.html")),
                                         QUrl::fromLocalFile(env.path("help/Contents.html"))}));
        QCOMPARE(script.count(), 0);
        // A missing page is reported, not silently ignored.
        ShowHelpContext(1700);
        // Still two: the desktop isn't asked to open a page that has no file.
        QCOMPARE(desk.urls.size(), 2);
        QCOMPARE(script.count(), 1);
        // It names the topic, never a path of the machine.
        QCOMPARE(script.last().text, QStringLiteral("The help on Options could not be found. Please install "
                                                    "Corvanta Personal Finance again to restore its help pages."));
        QVERIFY(!script.last().text.contains(env.root()));
        QCOMPARE(script.last().style, 48);
        setProgramFolder(QString());
    }

    // A window's Help buttons and F1 in it open one page, set in one call;
    // a window that serves several kinds of record changes it for both.
    void helpButtonsAndF1OpenTheWindowsPage() {
        cvtest::TempEnv env;
        cvtest::ScriptedMessages script;
        RecordingDesktop desk;
        setProgramFolder(env.root());
        QDir().mkpath(env.path("help"));
        for (const char* name : {"help/300.html", "help/500.html", "help/Contents.html"}) {
            QFile f(env.path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Has to be in place before the F1 presses below, which are sent to the field and not to
        // the window.
        installHelpKey();
        QDialog window;
        auto* field = new QLineEdit(&window);
        auto* help = new QPushButton(QStringLiteral("&Help"), &window);
        auto* other = new QPushButton(QStringLiteral("&Help"), &window);
        // Ties both buttons and the window itself to one page number.
        setWindowHelp(&window, {help, other}, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Runs one action and returns the names of the pages it opened. The log is cleared first,
        // so a page opened twice would show up as two entries.
        auto opened = [&](auto press) {
            desk.urls.clear();
            press();
            QStringList pages;
            for (const QUrl& url : desk.urls) pages << url.fileName();
            return pages;
        };
        auto f1 = [&] {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_F1);
        };
        QCOMPARE(opened([&] { help->click(); }), QStringList{"300.html"});
        QCOMPARE(opened([&] { other->click(); }), QStringList{"300.html"});
        QCOMPARE(opened(f1), QStringList{"300.html"});
        // With no buttons listed, those from the first call stay connected and follow the new
        // number.
        setWindowHelp(&window, {}, 500);
        QCOMPARE(opened([&] { help->click(); }), QStringList{"500.html"}); // once, not once a call
        QCOMPARE(opened(f1), QStringList{"500.html"});
        // No page: F1 opens the contents, the button nothing.
        setWindowHelp(&window, {}, 0);
        QCOMPARE(opened([&] { help->click(); }), QStringList());
        QCOMPARE(opened(f1), QStringList{"Contents.html"});
        QCOMPARE(script.count(), 0);
        setProgramFolder(QString());
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates and the GUI-less main of the other tests
// does not.
QTEST_MAIN(TestForms)
#include "test_forms.moc"
