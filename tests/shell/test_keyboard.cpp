// The main window's access keys on the sample data file: within every menu
// no two items share one, the pane the user sees takes none of the menu
// bar's, and Alt with a menu's letter opens that menu whatever the pane.
#include <QtTest>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ModalDialog.h"
#include "registers/AccountsPane.h"
#include "registers/RegisterPane.h"
#include "shell/FrmMain.h"
#include "shell/ProgramEnd.h"
#include "support/DataFileFixture.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedMessages.h"

using namespace cv;

namespace {

// The access key of a caption ("&&" is a plain "&"), upper case; none: a null char.
QChar accessKey(const QString& caption) {
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&')) continue;
        if (caption.at(i + 1) != QLatin1Char('&')) return caption.at(i + 1).toUpper();
        ++i;
    }
    return QChar();
}

// "key: caption, caption" for every key that more than one caption marks.
QStringList clashes(const QStringList& captions) {
    QMap<QChar, QStringList> byKey;
    for (const QString& c : captions)
        if (const QChar k = accessKey(c); !k.isNull()) byKey[k] << c;
    QStringList out;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1) out << QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    return out;
}

QStringList captionsOf(const QWidget* menuOrBar) {
    QStringList out;
    for (const QAction* a : menuOrBar->actions())
        if (!a->isSeparator()) out << a->text();
    return out;
}

// The captions that give a key to the controls of a window the user can
// see: buttons and boxes, labels that lead to a control, group titles and
// the tabs of a tab bar. Enabled or not yet, each counts.
QStringList controlCaptions(const QWidget* window) {
    QStringList out;
    auto seen = [window](const QWidget* w) { return w->isVisibleTo(window); };
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (seen(b)) out << b->text();
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (seen(l) && l->buddy()) out << l->text();
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        if (seen(g)) out << g->title();
    for (const QTabBar* t : window->findChildren<QTabBar*>())
        if (seen(t))
            for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
    return out;
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<cvtest::DataFileFixture> fx;
    std::unique_ptr<cvtest::ScriptedMessages> script;
    FrmMain* m = nullptr;

    void showAccounts() { m->registers().AccountShow(); }
    void showRegister() {
        m->registers().LoadAccountMenu();
        m->registers().LoadMnuAccounts(0);
    }

private slots:
    void init() {
        setTestLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        fx = std::make_unique<cvtest::DataFileFixture>(true);
        script = std::make_unique<cvtest::ScriptedMessages>();
        shell::setProgramEndHandler([] {});
        setModalHook([](QDialog& d) { d.reject(); });
        mod::CurrentAccountID = 0;
        m = &FrmMain::instance();
        m->show();
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
    }
    void cleanup() {
        cvtest::tearDownMainWindow();
        setModalHook({});
        shell::setProgramEndHandler(nullptr);
        clearTestLocale();
        script.reset();
        fx.reset();
    }

    // Every menu of the window: the menu bar, its menus and the pop-up
    // menus of the window and its panes.
    void noMenuSharesAnAccessKey() {
        QStringList found;
        auto check = [&](const QString& where, const QWidget* w) {
            for (const QString& c : clashes(captionsOf(w))) found << where + QStringLiteral(" - ") + c;
        };
        check(QStringLiteral("menu bar"), m->menuBar());
        const QList<QMenu*> menus = m->findChildren<QMenu*>();
        QVERIFY(menus.size() >= 16);   // the seven menus, the window's and the panes' pop-ups, the submenus
        for (const QMenu* menu : menus)
            check(menu->objectName().isEmpty() ? menu->parentWidget()->objectName() + QStringLiteral(" pop-up")
                                               : menu->objectName(),
                  menu);
        QCOMPARE(found, QStringList());
    }

    // The pane in view and the menu bar share the Alt keys of the window.
    void thePaneTakesNoneOfTheMenuBarsKeys_data() {
        QTest::addColumn<QString>("pane");
        QTest::newRow("accounts") << "accounts";
        QTest::newRow("register") << "register";
        QTest::newRow("payees") << "mnuPayees";
        QTest::newRow("categories") << "mnuCategory";
        QTest::newRow("reports") << "mnuReports";
        QTest::newRow("schedule") << "mnuSchedule";
        QTest::newRow("payment types") << "mnuViewPayment";
        QTest::newRow("investments") << "mnuViewInvestment";
        QTest::newRow("investment transactions") << "investTrans";
    }
    void thePaneTakesNoneOfTheMenuBarsKeys() {
        QFETCH(QString, pane);
        if (pane == QLatin1String("register")) showRegister();
        else if (pane == QLatin1String("accounts")) showAccounts();
        else if (pane == QLatin1String("investTrans")) {
            m->menuItem(QStringLiteral("mnuViewInvestment"))->trigger();
            m->invest().selectTab(2);
        } else m->menuItem(pane)->trigger();
        if (pane == QLatin1String("register")) QVERIFY(m->findChild<RegisterPane*>()->isVisible());
        if (pane == QLatin1String("accounts")) QVERIFY(m->findChild<AccountsPane*>()->isVisible());
        // Every button counts, enabled or not yet.
        const QStringList controls = controlCaptions(m);
        const int keyed = int(std::count_if(controls.begin(), controls.end(),
                                            [](const QString& c) { return !accessKey(c).isNull(); }));
        QVERIFY(keyed >= 4);
        QCOMPARE(clashes(captionsOf(m->menuBar()) + controls), QStringList());
    }

    // Every window the menus and the panes open: no two of its controls in
    // view share a key.
    void noDialogSharesAnAccessKey() {
        QStringList found;
        QStringList opened;
        auto check = [&](QWidget& w) {
            const QString name = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className())
                                                           : w.objectName();
            opened << name;
            for (const QString& c : clashes(controlCaptions(&w))) found << name + QStringLiteral(" - ") + c;
        };
        setModalHook([&](QDialog& d) {
            check(d);
            d.reject();
        });
        auto trigger = [&](QAction* a) {
            a->trigger();
            QCoreApplication::processEvents();
            // Tool windows open without blocking: looked at, then closed.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != m && w->isVisible() && !qobject_cast<QMenu*>(w)) {
                    check(*w);
                    w->close();
                }
        };
        auto run = [&](const QString& item) {
            QAction* a = m->menuItem(item);
            QVERIFY2(a, qPrintable(item));
            trigger(a);
        };
        for (const char* item : {"mnuEditFind", "mnuFileArchive", "mnuViewAccType", "mnuAccAddAcc", "mnuViewBanks",
                                 "mnuRepCustom", "mnuToolsCur", "mnuToolsShar", "mnuToolsLoan", "mnuToolsMort",
                                 "mnuFilePassword", "mnuFileBackup", "mnuToolsKeywords", "mnuFileOptions",
                                 "mnuHTips", "mnuHelpAbout"})
            run(QString::fromLatin1(item));
        showRegister();
        trigger(m->findChild<RegisterPane*>()->mnuTransAdd);
        run(QStringLiteral("mnuViewReconcile"));
        for (const auto& [view, add] : {std::pair{"mnuPayees", "mnuPayeeNew"}, {"mnuCategory", "mnuCatAdd"},
                                        {"mnuSchedule", "mnuSchAdd"}, {"mnuViewInvestment", "mnuInvestAdd"},
                                        {"mnuViewInvestment", "mnuInvestTransAdd"}}) {
            run(QString::fromLatin1(view));
            run(QString::fromLatin1(add));
        }
        QVERIFY2(opened.size() >= 15, qPrintable(opened.join(QStringLiteral(", "))));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    // Alt+T opens Tools each time, also with the accounts pane's buttons in view.
    void altWithAMenusLetterOpensIt() {
        showAccounts();
        // An account chosen: the pane's buttons are enabled.
        auto* accounts = m->findChild<AccountsPane*>();
        QVERIFY(accounts->lvAccounts->selectedItem());
        emit accounts->lvAccounts->itemClick(accounts->lvAccounts->selectedItem());
        QVERIFY(accounts->cmdAccountTrans->isEnabled());
        QMenu* tools = m->menu(QStringLiteral("mnuTools"));
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(m->windowHandle(), Qt::Key_T, Qt::AltModifier);
            QTRY_VERIFY2(tools->isVisible(), qPrintable(QStringLiteral("press %1").arg(i + 1)));
            tools->hide();
            m->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m));
        }
    }

    // An account's name is shown in the Accounts menu as it is: an "&" in
    // it marks no key, and choosing it opens that account's register.
    void accountNamesKeepTheirAmpersand() {
        DataConnection().Execute(QStringLiteral("UPDATE tblAccounts SET Account = 'Bills & Savings'"));
        m->registers().LoadAccountMenu();
        QAction* item = m->menuItem(QStringLiteral("mnuAccountList"));
        QCOMPARE(item->text(), QStringLiteral("Bills && Savings"));
        item->trigger();
        auto* reg = m->findChild<RegisterPane*>();
        QVERIFY(reg->isVisible());
        QCOMPARE(mod::CurrentAccountName, QStringLiteral("Bills & Savings"));
        QVERIFY(reg->lvBank->count() > 0);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
