// The shared dialog pieces: columns that fit their list without a
// horizontal scroll bar, and the description box with its limit and its
// hold on the default button.
#include <QtTest>

#include "platform/ui/DialogLayout.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"

using cv::ListView;

class TestDialogLayout : public QObject {
    Q_OBJECT

private slots:
    void columnsFitTheList_data() {
        QTest::addColumn<QList<double>>("twips");
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("rows");
        // Columns far wider than the list, as the default widths of a new
        // settings file give them (each a share of the whole list).
        QTest::newRow("too wide, long list") << QList<double>{2500, 2500, 2500, 2500} << 460 << 40;
        // Narrower than the list: they grow to fill it.
        QTest::newRow("too narrow, short list") << QList<double>{900, 600} << 320 << 2;
        // Nine uneven columns: rounding each one must not add up past the width.
        QTest::newRow("nine uneven") << QList<double>{1667, 1167, 1458, 1167, 1167, 1167, 1167, 1167, 1167} << 701
                                     << 60;
        // A hidden column stays hidden.
        QTest::newRow("hidden column") << QList<double>{1500, 0, 3000, 1200} << 500 << 40;
    }
    void columnsFitTheList() {
        QFETCH(QList<double>, twips);
        QFETCH(int, listWidth);
        QFETCH(int, rows);
        ListView lv;
        for (int i = 0; i < twips.size(); ++i) lv.addColumn(QStringLiteral("C%1").arg(i + 1), twips[i]);
        for (int r = 1; r <= rows; ++r) {
            cv::ListItem* it = lv.addItem(QStringLiteral("%1*").arg(r), QStringLiteral("row %1").arg(r));
            for (int c = 1; c < twips.size(); ++c) it->setSubItem(c, QStringLiteral("cell"));
        }
        lv.resize(listWidth, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        cv::fitColumnsToWidth(lv);
        QCoreApplication::processEvents();

        const int bar = lv.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lv.verticalScrollBar());
        const int room = listWidth - 2 * lv.frameWidth() - bar;
        int sum = 0;
        for (int i = 1; i <= lv.columnCount(); ++i) {
            const int px = lv.header()->sectionSize(i - 1);
            // The column's twips are what it shows.
            QCOMPARE(cv::twipsToPixels(lv.column(i)->width()), px);
            if (twips[i - 1] == 0) QCOMPARE(px, 0);
            sum += px;
        }
        // The columns fill the room to the pixel and no more.
        QVERIFY2(sum <= room && sum >= room - 1, qPrintable(QStringLiteral("%1 of %2").arg(sum).arg(room)));
        QVERIFY(!lv.horizontalScrollBar()->isVisible());
        // Their proportions are kept (to a pixel or two of rounding).
        double total = 0;
        for (double t : twips) total += t;
        for (int i = 1; i <= lv.columnCount(); ++i)
            QVERIFY(std::abs(lv.header()->sectionSize(i - 1) - twips[i - 1] * room / total) <= 1.0);
    }

    void listWithoutWidthsIsLeftAlone() {
        ListView lv;
        lv.addColumn("A", 0);
        lv.addColumn("B", 0);
        lv.resize(300, 200);
        cv::fitColumnsToWidth(lv);
        QCOMPARE(lv.column(1)->width(), 0.0);
        QCOMPARE(lv.column(2)->width(), 0.0);
    }

    void descriptionBoxLimitAndDefaultButton() {
        QDialog d;
        auto* save = new QPushButton("Save", &d);
        save->setDefault(true);
        QPlainTextEdit* box = cv::descriptionBox(&d, 200, 60);
        cv::releaseDefaultWhileFocused(box, save);
        // Pasted text over the limit is cut at it.
        box->setPlainText(QString(250, QLatin1Char('x')));
        QCOMPARE(box->toPlainText().size(), 200);
        box->setPlainText(QStringLiteral("short"));
        QCOMPARE(box->toPlainText(), QStringLiteral("short"));
        QVERIFY(box->tabChangesFocus());
        // Enter makes a new line while the box has the focus: the button
        // gives up the default, and takes it back on leaving.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &in);
        QVERIFY(!save->isDefault());
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
        QVERIFY(save->isDefault());
        // The button may go before the box; the box then leaves it alone.
        delete save;
        QCoreApplication::sendEvent(box, &in);
    }
};

QTEST_MAIN(TestDialogLayout)
#include "test_dialoglayout.moc"
