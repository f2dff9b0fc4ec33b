// The report filters' status labels under their captions: each "Yes"/"No"
// beside the name of its filter, in one column, the caption showing and
// hiding with its label as the reports and schedule pages switch.
#include <QtTest>

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "reportframe/FilterStatusPanel.h"

using namespace cv;

class TestFilterStatusPanel : public QObject {
    Q_OBJECT

private slots:
    void captionsBesideTheirLabels() {
        QWidget frame;
        auto* l = new QVBoxLayout(&frame);
        const QStringList names = {"lblAccountFilter", "lblCategoryFilter", "lblPayeeFilter",
                                   "lblInvestmentFilter", "lblKeywordFilter", "lblTextFilter"};
        QList<QLabel*> labels;
        QList<FilterStatusRow> rows;
        const QList<QString> captions = ReportFilterCaptions();
        QCOMPARE(captions.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            auto* s = new QLabel("No", &frame);
            s->setObjectName(names.at(i));
            s->setToolTip("Show All");
            labels << s;
            rows.append({s, captions.at(i)});
        }
        labels.at(4)->hide();
        l->addWidget(FilterStatusPanel(&frame, rows));
        frame.resize(260, 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        const QStringList expected = {"Account Filter:", "Category Filter:", "Payee Filter:",
                                      "Investment Filter:", "Keyword Filter:", "Text Filter:"};
        int statusX = -1;
        for (int i = 0; i < labels.size(); ++i) {
            QLabel* s = labels.at(i);
            // The label is still found by its name and keeps its text and tip.
            QCOMPARE(frame.findChild<QLabel*>(names.at(i)), s);
            QCOMPARE(s->text(), QStringLiteral("No"));
            QCOMPARE(s->toolTip(), QStringLiteral("Show All"));
            QLabel* c = FilterStatusCaption(s);
            QVERIFY(c);
            QCOMPARE(c->text(), expected.at(i));
            if (i == 4) continue;
            // Caption on the left of its own label, on the same line; the
            // statuses in one column.
            QVERIFY(c->isVisible() && s->isVisible());
            QVERIFY(c->geometry().right() < s->geometry().left());
            QVERIFY(qAbs(c->geometry().center().y() - s->geometry().center().y()) <= 2);
            if (statusX < 0) statusX = s->x();
            QCOMPARE(s->x(), statusX);
            // The whole caption is shown.
            QVERIFY(c->width() >= c->sizeHint().width());
        }
        // A label hidden before the panel was built keeps its caption hidden.
        QVERIFY(FilterStatusCaption(labels.at(4))->isHidden());

        // The schedule page hides three labels; their captions go with them
        // and come back with them.
        for (int i : {3, 4, 5}) labels.at(i)->hide();
        for (int i : {3, 4, 5}) QVERIFY(FilterStatusCaption(labels.at(i))->isHidden());
        QVERIFY(FilterStatusCaption(labels.at(0))->isVisible());
        for (int i : {3, 4, 5}) labels.at(i)->show();
        for (int i : {3, 4, 5}) QVERIFY(FilterStatusCaption(labels.at(i))->isVisible());

        // Hidden while the whole frame is hidden, still shown after.
        frame.hide();
        labels.at(5)->hide();
        frame.show();
        QVERIFY(FilterStatusCaption(labels.at(5))->isHidden());
        QVERIFY(FilterStatusCaption(labels.at(1))->isVisible());
    }

    void aLabelWithoutPanelHasNoCaption() {
        QLabel bare("No");
        QCOMPARE(FilterStatusCaption(&bare), nullptr);
        QCOMPARE(FilterStatusCaption(nullptr), nullptr);
    }
};

QTEST_MAIN(TestFilterStatusPanel)
#include "test_filterstatuspanel.moc"
