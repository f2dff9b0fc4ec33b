#include <QtTest>

#include "platform/MessageService.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/Twips.h"
#include "support/TempEnv.h"

#include <functional>

using namespace cv;

namespace {

// Runs `act` on the next modal widget of the given type once it is up.
template <typename T>
void whenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

class CountingDialog : public ModalDialog {
public:
    using ModalDialog::ModalDialog;
    int activations = 0;

protected:
    void onActivate() override { ++activations; }
};

// Waits until the queued activation events are delivered.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installQtServices(); }

    void messageBoxes_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("click"); // a standard button, or 0 for Escape
        QTest::addColumn<int>("answer");
        QTest::newRow("68 yes") << 68 << int(QMessageBox::Information) << int(QMessageBox::Yes | QMessageBox::No)
                                << int(QMessageBox::Yes) << int(QMessageBox::Yes) << int(vbYes);
        QTest::newRow("68 no") << 68 << int(QMessageBox::Information) << int(QMessageBox::Yes | QMessageBox::No)
                               << int(QMessageBox::Yes) << int(QMessageBox::No) << int(vbNo);
        QTest::newRow("48 ok") << 48 << int(QMessageBox::Warning) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                               << int(QMessageBox::Ok) << int(vbOK);
        QTest::newRow("question default no") << (4 + 32 + 256) << int(QMessageBox::Question)
                                             << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
                                             << int(QMessageBox::Yes) << int(vbYes);
        QTest::newRow("yes/no/cancel escape") << (3 + 16) << int(QMessageBox::Critical)
                                              << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                              << int(QMessageBox::Yes) << 0 << int(vbCancel);
        QTest::newRow("retry/cancel") << 5 << int(QMessageBox::NoIcon) << int(QMessageBox::Retry | QMessageBox::Cancel)
                                      << int(QMessageBox::Retry) << int(QMessageBox::Retry) << int(vbRetry);
        QTest::newRow("abort/retry/ignore third") << (2 + 512) << int(QMessageBox::NoIcon)
                                                  << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore)
                                                  << int(QMessageBox::Ignore) << int(QMessageBox::Abort) << int(vbAbort);
    }
    void messageBoxes() {
        QFETCH(int, style);
        QFETCH(int, click);
        QFETCH(int, answer);
        QString seenText, seenTitle;
        int seenIcon = -1, seenButtons = -1, seenDefault = -1;
        Qt::TextFormat seenFormat = Qt::AutoText;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            seenButtons = int(box->standardButtons());
            seenDefault = box->defaultButton() ? int(box->standardButton(box->defaultButton())) : 0;
            seenFormat = box->textFormat();
            if (click) box->button(QMessageBox::StandardButton(click))->click();
            else QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(MsgBox("Line <b>one</b>\r\nLine two", style, "Delete Item?"), answer);
        QCOMPARE(seenText, QString("Line <b>one</b>\nLine two"));
        QCOMPARE(seenFormat, Qt::PlainText);
        QCOMPARE(seenTitle, QString("Delete Item?"));
        QTEST(seenIcon, "icon");
        QTEST(seenButtons, "buttons");
        QTEST(seenDefault, "defaultButton");
    }

    void inputBox() {
        whenModal<QInputDialog>([](QInputDialog* d) {
            QCOMPARE(d->textValue(), QString("Savings"));
            QCOMPARE(d->labelText(), QString("Name?"));
            d->setTextValue("Holiday");
            static_cast<QDialog*>(d)->accept();
        });
        bool ok = false;
        QCOMPARE(InputBox("Name?", "New Account", "Savings", &ok), QString("Holiday"));
        QVERIFY(ok);
        whenModal<QInputDialog>([](QInputDialog* d) { d->reject(); });
        QCOMPARE(InputBox("Name?", "New Account", "Savings", &ok), QString());
        QVERIFY(!ok);
    }

    void windowsFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two") << "Text (*.txt)|*.txt|All|*.*" << QStringList({"Text (*.txt)", "All (*)"});
        QTest::newRow("several patterns") << "All Supported Files (*.ofx;*.qif;*.csv)|*.ofx;*.qif;*.csv"
                                          << QStringList({"All Supported Files (*.ofx *.qif *.csv)"});
        QTest::newRow("bare description") << "Data Files|*.dat" << QStringList({"Data Files (*.dat)"});
        QTest::newRow("empty") << "" << QStringList();
    }
    void windowsFilters() {
        QFETCH(QString, filter);
        QTEST(qtNameFilters(filter), "expected");
    }

    void openFileDialog() {
        cvtest::TempEnv env;
        QFile f(env.path("Corvanta.dat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        FileDialogRequest req;
        req.title = "Select File to Open";
        req.filter = "Data Files (*.dat)|*.dat|All Files|*.*";
        req.initialFolder = env.root();
        QStringList filters;
        QString dir, title;
        bool save = true;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            filters = d->nameFilters();
            dir = d->directory().absolutePath();
            title = d->windowTitle();
            save = d->acceptMode() == QFileDialog::AcceptSave;
            d->selectFile(env.path("Corvanta.dat"));
            static_cast<QDialog*>(d)->accept();
        });
        QCOMPARE(messages().fileDialog(req), env.path("Corvanta.dat"));
        QCOMPARE(filters, QStringList({"Data Files (*.dat)", "All Files (*)"}));
        QCOMPARE(dir, env.root());
        QCOMPARE(title, QString("Select File to Open"));
        QVERIFY(!save);

        whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
        QCOMPARE(messages().fileDialog(req), QString());
    }

    void saveFileDialogAddsTheDefaultExtension() {
        cvtest::TempEnv env;
        FileDialogRequest req;
        req.save = true;
        req.title = "Save File As";
        req.filter = "Data Files (*.dat)|*.dat";
        req.initialFolder = env.root();
        req.defaultExtension = "dat";
        whenModal<QFileDialog>([&](QFileDialog* d) {
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
            d->selectFile("Books");
            static_cast<QDialog*>(d)->accept();
        });
        QCOMPARE(messages().fileDialog(req), env.path("Books.dat"));
    }

    void activateRule() {
        QWidget main;
        main.setWindowTitle("main");
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        CountingDialog dlg(&main);
        dlg.setWindowTitle("dialog");
        int afterShow = -1, afterMsgBox = -1, afterChild = -1, afterInput = -1;
        setModalHook([&](QDialog& d) {
            if (&d != &dlg) { d.accept(); return; } // the child dialog: closed at once
            settle();
            afterShow = dlg.activations;
            // A message box over the dialog closes: no Activate.
            whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
            MsgBox("Saved", 64, "Info");
            settle();
            afterMsgBox = dlg.activations;
            whenModal<QInputDialog>([](QInputDialog* i) { i->accept(); });
            InputBox("Name?");
            settle();
            afterInput = dlg.activations;
            // Another window of the program over it closes: Activate runs.
            ModalDialog child(&dlg);
            child.setWindowTitle("child");
            child.showModal();
            settle();
            afterChild = dlg.activations;
            d.accept();
        });
        QCOMPARE(dlg.showModal(), int(QDialog::Accepted));
        setModalHook({});
        QCOMPARE(afterShow, 1);
        QCOMPARE(afterMsgBox, 1);
        QCOMPARE(afterInput, 1);
        QCOMPARE(afterChild, 2);

        // Shown again later: its first Activate again, once.
        setModalHook([&](QDialog& d) { settle(); d.accept(); });
        dlg.showModal();
        setModalHook({});
        QCOMPARE(dlg.activations, 3);
    }

    void activateBetweenTheProgramsWindows() {
        QWidget a, b;
        a.setWindowTitle("a");
        b.setWindowTitle("b");
        ActivateWatcher watcher(&a);
        int count = 0;
        connect(&watcher, &ActivateWatcher::activated, [&] { ++count; });
        a.show();
        a.activateWindow();
        settle();
        QCOMPARE(count, 1);
        b.show();
        b.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b));
        settle();
        QCOMPARE(count, 1);
        a.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&a));
        settle();
        QCOMPARE(count, 2);
    }

    void hookRejectsADialogLeftOpen() {
        ModalDialog dlg;
        setModalHook([](QDialog&) {});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left the dialog"));
        QCOMPARE(dlg.showModal(), int(QDialog::Rejected));
        setModalHook({});
    }

    void twips() {
        QCOMPARE(twipsToPixels(1200), 80);
        QCOMPARE(twipsToPixels(7), 0);
        QCOMPARE(twipsToPixels(8), 1);
        QCOMPARE(pixelsToTwips(80), 1200.0);
        QCOMPARE(twipsRect(1200, 600, 2000, 300), QRect(80, 40, 133, 20));
    }
};

QTEST_MAIN(TestQtDialogs)
#include "test_qtdialogs.moc"
