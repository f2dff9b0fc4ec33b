/*
 * Drives real Qt message, input, file and modal dialogs and checks what they show and what the
 * calling code gets back. A modal call blocks its caller, so each test first arranges what will
 * happen inside it: whenModal polls for a Qt dialog and acts on it from the dialog's own event
 * loop, while setModalHook handles a ModalDialog as it is shown. The results are checked after the
 * call returns. The installed services and the hook outlast a single test, so a hook has to be
 * cleared before the locals it captures go away.
 */
#include <QtTest>

#include <QComboBox>

#include "platform/MessageService.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/Twips.h"
#include "support/TempEnv.h"

#include <QFileSystemModel>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace cv;

namespace {

// Runs `act` on the next modal widget of the given type once it is up (and,
// when asked, once it is the active window, as a user would see it).
template <typename T>
void whenModal(std::function<void(T*)> act, bool active = false) {
    // Allocated on the heap because this function returns before the dialog exists. The ticks
    // arrive later, through the event loop that the modal call runs, so whenModal has to come
    // before the call that opens the dialog. If no matching widget appears, the timer goes on
    // polling and would act on a later one.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act, active] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            w && w->isVisible() && (!active || w->isActiveWindow())) {
            // Stopped before `act` runs, since `act` may spin an event loop of its own and another
            // tick would run it a second time. The deletion is deferred because this lambda
            // belongs to a connection of the timer being deleted.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

// Makes the protected onActivate hook countable. The count is never reset, so it adds up over
// repeated showings of the same dialog.
class CountingDialog : public ModalDialog {
public:
    using ModalDialog::ModalDialog;
    int activations = 0;

protected:
    void onActivate() override { ++activations; }
};

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    // Has to come before the tests, which expect MsgBox, InputBox and messages().fileDialog to
    // open Qt dialogs that whenModal can find.
    void initTestCase() { installQtServices(); }

    void messageBoxes_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("click"); // a standard button, or 0 for Escape
        QTest::addColumn<int>("answer");
        // A style is a sum: 68 is 4 for Yes/No plus 64 for the information icon. Adding 256 or 512
        // moves the default to the second or third button.
        QTest::newRow("68 yes") << 68 << int(QMessageBox::Information) << int(QMessageBox::Yes | QMessageBox::No)
                                << int(QMessageBox::Yes) << int(QMessageBox::Yes) << int(vbYes);
        QTest::newRow("68 no") << 68 << int(QMessageBox::Information) << int(QMessageBox::Yes | QMessageBox::No)
                               << int(QMessageBox::Yes) << int(QMessageBox::No) << int(vbNo);
        QTest::newRow("48 ok") << 48 << int(QMessageBox::Warning) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                               << int(QMessageBox::Ok) << int(vbOK);
        QTest::newRow("question default no") << (4 + 32 + 256) << int(QMessageBox::Question)
                                             << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
                                             << int(QMessageBox::Yes) << int(vbYes);
        // Escape has to answer Cancel although Yes is the default button, so closing the box is
        // not mistaken for agreeing.
        QTest::newRow("yes/no/cancel escape") << (3 + 16) << int(QMessageBox::Critical)
                                              << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                              << int(QMessageBox::Yes) << 0 << int(vbCancel);
        QTest::newRow("retry/cancel") << 5 << int(QMessageBox::NoIcon) << int(QMessageBox::Retry | QMessageBox::Cancel)
                                      << int(QMessageBox::Retry) << int(QMessageBox::Retry) << int(vbRetry);
        // 2 gives Abort, Retry and Ignore, and 512 makes Ignore the default. Abort is clicked
        // instead, which shows that the answer follows the click and not the default.
        QTest::newRow("abort/retry/ignore third") << (2 + 512) << int(QMessageBox::NoIcon)
                                                  << int(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore)
                                                  << int(QMessageBox::Ignore) << int(QMessageBox::Abort) << int(vbAbort);
    }
    void messageBoxes() {
        QFETCH(int, style);
        QFETCH(int, click);
        QFETCH(int, answer);
        QString seenText, seenTitle;
        // -1 matches no row, so a value that was not read from the box fails the comparison.
        int seenIcon = -1, seenButtons = -1, seenDefault = -1;
        Qt::TextFormat seenFormat = Qt::AutoText;
        // Capturing by reference is sound here because MsgBox does not return until the box is
        // closed, so the locals outlive the lambda's run.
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
        // The text carries markup and a Windows line end. The tags must come through literally, as
        // plain text, and \r\n must arrive as a single \n.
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
        // `ok` is still true from the accepted prompt, so the check below proves that cancelling
        // clears it. The default "Savings" must not come back as the answer.
        QCOMPARE(InputBox("Name?", "New Account", "Savings", &ok), QString());
        QVERIFY(!ok);
    }

    void windowsFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The filter alternates descriptions and patterns, split by bars. "Text (*.txt)" already
        // names its pattern and must not get it twice, while "All" has it appended. *.* becomes *
        // because Qt's wildcard would otherwise demand a dot in the name.
        QTest::newRow("two") << "Text (*.txt)|*.txt|All|*.*" << QStringList({"Text (*.txt)", "All (*)"});
        // Semicolons between patterns become the spaces that Qt expects inside the parentheses.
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
        // The file is created first so that the dialog has an existing one to select.
        QFile f(env.path("Corvanta.dat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        FileDialogRequest req;
        req.title = "Select File to Open";
        req.filter = "Data Files (*.dat)|*.dat|All Files|*.*";
        req.initialFolder = env.root();
        QStringList filters;
        QString dir, title;
        // Starts true, so the final check holds only if the lambda ran and found an open dialog.
        bool save = true;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            filters = d->nameFilters();
            dir = d->directory().absolutePath();
            title = d->windowTitle();
            save = d->acceptMode() == QFileDialog::AcceptSave;
            d->selectFile(env.path("Corvanta.dat"));
            // QFileDialog declares accept() protected while QDialog has it public. The call is
            // virtual, so the file dialog's own version still runs through the base pointer.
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

    // A process-wide record lock goes as soon as the process closes any
    // descriptor of its file: a file dialog that opened the files it lists
    // to tell their types would let go of the locks the program holds on
    // them (the program folder's, the engine's on the data file).
    void fileDialogLeavesTheListedFilesUnopened() {
        cvtest::TempEnv env;
        // The names and contents are mixed on purpose: known and unknown suffixes, none at all,
        // binary and plain text. Files whose name does not settle the type are those a lookup
        // would want to open.
        const QStringList names{"corvanta.lock", "corvanta", "Corvanta.dat", "notes.txt"};
        std::vector<int> fds;
        for (const QString& name : names) {
            QFile f(env.path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(name == "notes.txt" ? "plain words\n" : "\x7f" "ELF\x02\x01\x01 binary");
            f.close();
            // Opened and locked after the QFile is closed, since closing that one later would
            // itself drop the lock. A read lock needs no more than a read-only descriptor, and
            // these stay open until the end of the test.
            const int fd = ::open(QFile::encodeName(env.path(name)).constData(), O_RDONLY | O_CLOEXEC);
            QVERIFY(fd >= 0);
            struct flock lock {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            QCOMPARE(::fcntl(fd, F_SETLK, &lock), 0);
            fds.push_back(fd);
        }
        FileDialogRequest req;
        req.title = "Save As";
        req.save = true;
        req.filter = "All Files|*.*";
        req.initialFolder = env.root();
        int listed = 0;
        whenModal<QFileDialog>([&](QFileDialog* d) {
            d->setViewMode(QFileDialog::Detail);
            // The model fills in the background, so the rows are waited for before they are read.
            // Column 0 supplies the icon and column 2 the type text, the two values that could
            // lead to a look inside the file.
            auto* model = d->findChild<QFileSystemModel*>();
            QVERIFY(model);
            // Every file listed, with its type and icon asked for as the
            // view draws them.
            QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(model->index(env.root())) >= names.size(), 5000);
            const QModelIndex folder = model->index(env.root());
            for (int row = 0; row < model->rowCount(folder); ++row) {
                model->data(model->index(row, 0, folder), Qt::DecorationRole);
                model->data(model->index(row, 2, folder), Qt::DisplayRole);
                ++listed;
            }
            // Grabbing forces the view to paint, and the wait gives queued and background work
            // time to touch the files before the dialog closes.
            d->grab();
            QTest::qWait(300);
            d->reject();
        });
        QCOMPARE(messages().fileDialog(req), QString());
        // Without this, the lock checks below would also pass for a dialog that listed nothing.
        QVERIFY(listed >= names.size());
        // Another process finds each file still locked.
        for (const QString& name : names) {
            // F_GETLK does not report locks held by the asking process, and a forked child does
            // not inherit them, so the question has to come from a child. It asks about a write
            // lock because a read lock would not conflict with the ones held. F_UNLCK in the reply
            // means nothing stands in the way, hence a lost lock. The child leaves through _exit
            // so that it runs none of the parent's exit handlers.
            const pid_t child = ::fork();
            if (child == 0) {
                const int fd = ::open(QFile::encodeName(env.path(name)).constData(), O_RDWR);
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(name + " lost its lock"));
        }
        for (int fd : fds) ::close(fd);
    }

    void saveFileDialogAddsTheDefaultExtension() {
        cvtest::TempEnv env;
        FileDialogRequest req;
        req.save = true;
        req.title = "Save File As";
        req.filter = "Data Files (*.dat)|*.dat";
        req.initialFolder = env.root();
        // Given without a dot: "Books" plus "dat" has to come back as Books.dat in the initial
        // folder.
        req.defaultExtension = "dat";
        whenModal<QFileDialog>([&](QFileDialog* d) {
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
            d->selectFile("Books");
            static_cast<QDialog*>(d)->accept();
        });
        QCOMPARE(messages().fileDialog(req), env.path("Books.dat"));
    }

    // With no default extension, a name typed without one gets the type
    // chosen in the dialog: "savings" under "(*.xlsx)" is savings.xlsx; a
    // name with its own extension keeps it.
    void saveFileDialogAddsTheChosenTypesExtension() {
        cvtest::TempEnv env;
        FileDialogRequest req;
        req.save = true;
        req.title = "Save File As";
        req.filter = "ASCII Text File (*.csv)|*.csv|Excel Worksheet (*.xlsx)|*.xlsx";
        req.initialFolder = env.root();
        for (const auto& [typed, expected] : {std::pair<QString, QString>{"savings", "savings.xlsx"},
                                              std::pair<QString, QString>{"savings.csv", "savings.csv"}}) {
            QString chosen;
            whenModal<QFileDialog>([&](QFileDialog* d) {
                // Looks up the type list of Qt's own widget dialog by its object name. One Down
                // key moves from the first entry, csv, to the second, xlsx, as a user would do it.
                auto* types = d->findChild<QComboBox*>("fileTypeCombo");
                QVERIFY(types);
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
                chosen = d->selectedNameFilter();
                d->selectFile(typed);
                static_cast<QDialog*>(d)->accept();
            });
            QCOMPARE(messages().fileDialog(req), env.path(expected));
            QCOMPARE(chosen, QStringLiteral("Excel Worksheet (*.xlsx)"));
        }
        // The first type holds until another is chosen.
        whenModal<QFileDialog>([&](QFileDialog* d) {
            d->selectFile("savings");
            static_cast<QDialog*>(d)->accept();
        });
        QCOMPARE(messages().fileDialog(req), env.path("savings.csv"));
    }

    // Each step waits for the activation itself: Activate runs while the
    // window's WindowActivate event is delivered (the first one from the
    // event queue right after the show), so once the window is active again
    // its count is final.
    void activateRule() {
        QWidget main;
        main.setWindowTitle("main");
        main.show();
        main.activateWindow();
        // The main window is active first, so showing the dialog is a real change of activation.
        QVERIFY(QTest::qWaitForWindowActive(&main));

        CountingDialog dlg(&main);
        dlg.setWindowTitle("dialog");
        int afterShow = -1, afterMsgBox = -1, afterChild = -1, afterInput = -1;
        bool childWasActive = false;
        // The hook is called for the outer dialog and again for the child opened from within it,
        // so it tells them apart by address. The child's call runs nested inside the outer one.
        setModalHook([&](QDialog& d) {
            if (&d != &dlg) { // the child dialog: closed once it is the active window
                QTRY_VERIFY(d.isActiveWindow());
                childWasActive = true;
                d.accept();
                return;
            }
            QTRY_VERIFY(dlg.isActiveWindow());
            QTRY_COMPARE(dlg.activations, 1);
            afterShow = dlg.activations;
            // A message box over the dialog closes: no Activate.
            whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }, true);
            MsgBox("Saved", 64, "Info");
            QTRY_VERIFY(dlg.isActiveWindow());
            afterMsgBox = dlg.activations;
            whenModal<QInputDialog>([](QInputDialog* i) { i->accept(); }, true);
            InputBox("Name?");
            QTRY_VERIFY(dlg.isActiveWindow());
            afterInput = dlg.activations;
            // Another window of the program over it closes: Activate runs.
            ModalDialog child(&dlg);
            child.setWindowTitle("child");
            child.showModal();
            QTRY_VERIFY(dlg.isActiveWindow());
            afterChild = dlg.activations;
            d.accept();
        });
        QCOMPARE(dlg.showModal(), int(QDialog::Accepted));
        // The lambda refers to locals of this test, so it is removed before they go out of scope.
        setModalHook({});
        QCOMPARE(afterShow, 1);
        QCOMPARE(afterMsgBox, 1);
        QCOMPARE(afterInput, 1);
        QVERIFY(childWasActive);
        // One activation from the show plus one from the child closing; the message box and the
        // input box added none.
        QCOMPARE(afterChild, 2);

        // Shown again later: its first Activate again, once.
        setModalHook([&](QDialog& d) {
            QTRY_VERIFY(d.isActiveWindow());
            // The count carries on from 2, so one more activation on the second showing makes 3.
            QTRY_COMPARE(dlg.activations, 3);
            d.accept();
        });
        dlg.showModal();
        setModalHook({});
        QCOMPARE(dlg.activations, 3);
    }

    void activateBetweenTheProgramsWindows() {
        QWidget a, b;
        a.setWindowTitle("a");
        b.setWindowTitle("b");
        // Here the watcher sits on a plain QWidget, so the rule is tested without ModalDialog. The
        // count goes to 1 when `a` is shown, stays at 1 while `b` takes over and reaches 2 when
        // `a` is active again.
        ActivateWatcher watcher(&a);
        int count = 0;
        connect(&watcher, &ActivateWatcher::activated, [&] { ++count; });
        a.show();
        a.activateWindow();
        QTRY_VERIFY(a.isActiveWindow());
        QTRY_COMPARE(count, 1); // the first Activate comes from the event queue
        b.show();
        b.activateWindow();
        QTRY_VERIFY(b.isActiveWindow());
        QCOMPARE(count, 1);
        a.activateWindow();
        QTRY_VERIFY(a.isActiveWindow());
        QCOMPARE(count, 2);
    }

    void hookRejectsADialogLeftOpen() {
        ModalDialog dlg;
        // A hook that returns without closing the dialog would leave nobody to end it. showModal
        // then warns and returns Rejected instead of waiting. The expected warning is registered
        // beforehand, and the test fails if it does not come.
        setModalHook([](QDialog&) {});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left the dialog"));
        QCOMPARE(dlg.showModal(), int(QDialog::Rejected));
        setModalHook({});
    }

    void twips() {
        // 15 twips make a pixel, so 1200 gives 80. Results round to the nearest pixel: 7 / 15 is
        // 0.47 and gives 0, 8 / 15 is 0.53 and gives 1.
        QCOMPARE(twipsToPixels(1200), 80);
        QCOMPARE(twipsToPixels(7), 0);
        QCOMPARE(twipsToPixels(8), 1);
        QCOMPARE(pixelsToTwips(80), 1200.0);
        // Position and size are converted separately; the width 2000 / 15 is 133.3 and becomes
        // 133.
        QCOMPARE(twipsRect(1200, 600, 2000, 300), QRect(80, 40, 133, 20));
    }
};

// Widgets need a full QApplication, which this macro creates when Qt Widgets is in use.
QTEST_MAIN(TestQtDialogs)
#include "test_qtdialogs.moc"
