/*
 * Checks the message and clock layer without showing a window. Boxes and input prompts go to a
 * ScriptedMessages object that stands in as the current service while it is in scope, hands back
 * queued answers and records what was asked. The service and the fixed clock are state of the
 * whole process, so a test that changes either has to put it back.
 */
#include <QtTest>

#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "support/ScriptedMessages.h"

class TestMessageService : public QObject {
    Q_OBJECT
private slots:
    void defaultAnswers_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok") << 0 << int(cv::vbOK);
        QTest::newRow("exclamation ok") << 48 << int(cv::vbOK);
        QTest::newRow("yes/no info") << 68 << int(cv::vbYes);
        // 4 asks for Yes/No, 32 is the question icon and 256 makes the second button the default,
        // so the answer is No. In the next row 512 picks the third of Yes, No and Cancel.
        QTest::newRow("yes/no default no") << (4 + 32 + 256) << int(cv::vbNo);
        QTest::newRow("yes/no/cancel third") << (3 + 512) << int(cv::vbCancel);
        QTest::newRow("ok/cancel second") << (1 + 256) << int(cv::vbCancel);
    }
    void defaultAnswers() {
        QFETCH(int, style);
        QFETCH(int, answer);
        QCOMPARE(cv::defaultAnswer(style), answer);
    }

    void scriptedBoxesAreRecordedAndAnswered() {
        cvtest::ScriptedMessages script;
        script.answer(cv::vbNo);
        QCOMPARE(cv::MsgBox("Do you wish to delete this item?", 68, "Delete Item?"), int(cv::vbNo));
        // An empty title gets the application's title.
        QCOMPARE(cv::MsgBox("Done"), int(cv::vbOK));
        QCOMPARE(script.count(), 2);
        QCOMPARE(script.boxes()[0].title, QString("Delete Item?"));
        QCOMPARE(script.boxes()[0].style, 68);
        QCOMPARE(script.last().title, cv::appTitle());

        bool ok = true;
        // No input is queued yet, so the prompt counts as cancelled. `ok` starts true so that the
        // false can only come from the call.
        QVERIFY(cv::InputBox("Name?", QString(), QString(), &ok).isEmpty());
        QVERIFY(!ok);
        script.answerInput("Savings");
        QCOMPARE(cv::InputBox("Name?", QString(), QString(), &ok), QString("Savings"));
        QVERIFY(ok);
    }

    void serviceIsRestoredAfterScript() {
        cv::IMessageService* before = &cv::messages();
        {
            cvtest::ScriptedMessages script;
            QVERIFY(&cv::messages() == &script);
        }
        QVERIFY(&cv::messages() == before);
    }

    void clockCanBeFixed() {
        cv::setFixedNow(QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
        QCOMPARE(cv::today(), QDate(2024, 2, 29));
        // An invalid QDateTime brings the real clock back; the five seconds allow for a slow run.
        cv::setFixedNow(QDateTime());
        QVERIFY(qAbs(cv::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_GUILESS_MAIN(TestMessageService)
#include "test_messageservice.moc"
