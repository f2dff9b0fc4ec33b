// The date box, driven with typed keys offscreen: whole dates typed in the
// regional short form are taken as typed, impossible ones are refused in
// sight, Tab leaves the box and the arrow keys still step its fields.
#include <QtTest>

#include <memory>

#include "platform/Locale.h"
#include "platform/ui/DateBox.h"

using cv::DateBox;

namespace {

QLocale localeNamed(const QString& name) { return QLocale(name); }

// A window with a text box before the date box and one after it.
struct Form {
    QWidget window;
    QLineEdit* before;
    DateBox* box;
    QLineEdit* after;
    explicit Form(const QDate& start) {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        box = new DateBox(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        box->setDate(start);
        window.show();
        window.activateWindow();
    }
    QLineEdit* edit() const { return box->findChild<QLineEdit*>(); }
    QString shown() const { return edit()->text(); }
    // Reaches the box as a user does: Tab from the box before it.
    void tabIn() {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
    }
};

} // namespace

class TestDateBox : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { cv::clearTestLocale(); }

    void typedDates_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");   // how the text is left: "tab" or "enter"
        QTest::addColumn<QDate>("expected"); // invalid: refused
        // 15 December: the month's "1" used to stay in front of a typed "2".
        QTest::newRow("US Feb 28") << "en_US" << "2/28/2026" << "tab" << QDate(2026, 2, 28);
        QTest::newRow("US Feb 28 by Enter") << "en_US" << "2/28/2026" << "enter" << QDate(2026, 2, 28);
        QTest::newRow("US Dec 5") << "en_US" << "12/5/2025" << "tab" << QDate(2025, 12, 5);
        QTest::newRow("US two-digit year") << "en_US" << "3/1/26" << "tab" << QDate(2026, 3, 1);
        QTest::newRow("US Feb 29 leap") << "en_US" << "2/29/2028" << "tab" << QDate(2028, 2, 29);
        QTest::newRow("US Feb 31") << "en_US" << "2/31/2026" << "tab" << QDate();
        QTest::newRow("US Feb 31 by Enter") << "en_US" << "2/31/2026" << "enter" << QDate();
        QTest::newRow("US Feb 29 no leap") << "en_US" << "2/29/2026" << "tab" << QDate();
        QTest::newRow("US month 13") << "en_US" << "13/1/2026" << "tab" << QDate();
        QTest::newRow("US half a date") << "en_US" << "2/28" << "tab" << QDate();
        QTest::newRow("US letters") << "en_US" << "soon" << "tab" << QDate();
        QTest::newRow("GB 28 Feb") << "en_GB" << "28/02/2026" << "tab" << QDate(2026, 2, 28);
        QTest::newRow("GB 2 Mar") << "en_GB" << "2/3/2026" << "enter" << QDate(2026, 3, 2);
        QTest::newRow("GB 31 Feb") << "en_GB" << "31/02/2026" << "tab" << QDate();
        QTest::newRow("GB month first") << "en_GB" << "2/28/2026" << "tab" << QDate();
    }

    void typedDates() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QDate, expected);
        cv::setTestLocale(localeNamed(locale));
        const QDate start(2026, 12, 15);
        Form f(start);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QSignalSpy refused(f.box, &DateBox::entryRefused);
        f.tabIn();
        QCOMPARE(QApplication::focusWidget(), f.box);
        QTest::keyClicks(f.box, typed);
        QCOMPARE(f.shown(), typed);
        QCOMPARE(f.box->date(), start); // nothing is read before the text is left
        QTest::keyClick(f.box, key == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Return);
        if (expected.isValid()) {
            QCOMPARE(f.box->date(), expected);
            QCOMPARE(f.shown(), cv::regionalLocale().toString(expected, cv::regionalShortDateFormat()));
            QVERIFY(!f.box->hasRefusedEntry());
            QCOMPARE(refused.count(), 0);
            if (key == QLatin1String("tab")) QCOMPARE(QApplication::focusWidget(), f.after);
        } else {
            // Refused in sight: the text stays, in red, the focus stays and
            // the box keeps its last date.
            QCOMPARE(f.box->date(), start);
            QCOMPARE(f.shown(), typed);
            QVERIFY(f.box->hasRefusedEntry());
            QCOMPARE(f.edit()->palette().color(QPalette::Text), QColor(255, 0, 0));
            QCOMPARE(QApplication::focusWidget(), f.box);
            QCOMPARE(refused.count(), 1);
            QCOMPARE(refused.at(0).at(0).toString(), typed);
        }
    }

    // A refused text is corrected where it stands and then taken.
    void refusedTextIsCorrected() {
        cv::setTestLocale(localeNamed(QStringLiteral("en_US")));
        Form f(QDate(2026, 12, 15));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.tabIn();
        QTest::keyClicks(f.box, QStringLiteral("2/31/2026"));
        QTest::keyClick(f.box, Qt::Key_Tab);
        QVERIFY(f.box->hasRefusedEntry());
        // The refused text is selected: typing replaces it.
        QTest::keyClicks(f.box, QStringLiteral("2/3/2026"));
        QVERIFY(!f.box->hasRefusedEntry());
        QCOMPARE(f.edit()->palette().color(QPalette::Text), f.after->palette().color(QPalette::Text));
        QTest::keyClick(f.box, Qt::Key_Backspace);
        QTest::keyClicks(f.box, QStringLiteral("7"));
        QTest::keyClick(f.box, Qt::Key_Tab);
        QCOMPARE(f.box->date(), QDate(2027, 2, 3));
        QCOMPARE(QApplication::focusWidget(), f.after);
    }

    // Leaving by other means keeps a refused text in sight; Escape or a date
    // set from code gives the box its date back.
    void refusedTextOutlivesTheFocus() {
        cv::setTestLocale(localeNamed(QStringLiteral("en_US")));
        Form f(QDate(2026, 12, 15));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.tabIn();
        QTest::keyClicks(f.box, QStringLiteral("2/30/2026"));
        f.after->setFocus(); // as a click elsewhere does
        QCOMPARE(QApplication::focusWidget(), f.after);
        QVERIFY(f.box->hasRefusedEntry());
        QCOMPARE(f.shown(), QStringLiteral("2/30/2026"));
        QCOMPARE(f.box->date(), QDate(2026, 12, 15));
        QVERIFY(!f.box->commitTyping());

        // Back by Tab: still the text being corrected, not the old date.
        f.tabIn();
        QCOMPARE(f.shown(), QStringLiteral("2/30/2026"));
        QVERIFY(f.box->hasRefusedEntry());
        QTest::keyClick(f.box, Qt::Key_Escape);
        QVERIFY(!f.box->hasRefusedEntry());
        QCOMPARE(f.shown(), QStringLiteral("12/15/2026"));

        QTest::keyClicks(f.box, QStringLiteral("1/2/3"));
        f.box->setDate(QDate(2024, 6, 1));
        QVERIFY(!f.box->hasRefusedEntry());
        QCOMPARE(f.shown(), QStringLiteral("6/1/2024"));
        QVERIFY(f.box->commitTyping());
        QCOMPARE(f.box->date(), QDate(2024, 6, 1));
    }

    // A text typed while the focus stays in the box is read by commitTyping
    // (a dialog's Save reached by its shortcut) or by Enter.
    void commitReadsATypedDate() {
        cv::setTestLocale(localeNamed(QStringLiteral("en_GB")));
        Form f(QDate(2026, 12, 15));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.tabIn();
        QTest::keyClicks(f.box, QStringLiteral("1/3/2026"));
        QVERIFY(f.box->commitTyping());
        QCOMPARE(f.box->date(), QDate(2026, 3, 1));
        QCOMPARE(f.shown(), QStringLiteral("01/03/2026"));
        // The next date typed replaces the one just read, after Enter too.
        QTest::keyClicks(f.box, QStringLiteral("2/3/2026"));
        QTest::keyClick(f.box, Qt::Key_Return);
        QCOMPARE(f.box->date(), QDate(2026, 3, 2));
        QTest::keyClicks(f.box, QStringLiteral("4/5/2026"));
        QTest::keyClick(f.box, Qt::Key_Return);
        QCOMPARE(f.box->date(), QDate(2026, 5, 4));
    }

    // Shift+Tab leaves backwards; the arrow keys still step the field.
    void keyboardStillSteps() {
        cv::setTestLocale(localeNamed(QStringLiteral("en_US")));
        Form f(QDate(2026, 3, 15));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.tabIn();
        QTest::keyClick(f.box, Qt::Key_Up); // the month is selected
        QCOMPARE(f.box->date(), QDate(2026, 4, 15));
        QTest::keyClick(f.box, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.before);
        QTest::keyClick(f.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.box);
        QTest::keyClick(f.box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.after);
    }
};

QTEST_MAIN(TestDateBox)
#include "test_datebox.moc"
