// Renders the ribbon bar and the month calendar offscreen into one PNG,
// for looking at the skin and the layout:
//   QT_QPA_PLATFORM=offscreen cv_controlsdemo out.png
#include "controls/ImageList.h"
#include "controls/ucCalendar.h"
#include "controls/ucRibbon.h"
#include "platform/Clock.h"
#include "platform/Locale.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// Stacks a ribbon over a calendar in a plain widget, fills both, sends the ribbon one made-up
// mouse move and saves a grab of the whole widget. The event loop is never entered, so the two
// processEvents calls are what let queued show, layout and paint work run between the steps.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("controls.png");

    QWidget window;
    window.setStyleSheet(QString());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* ribbon = new cv::ucRibbon(&window);
    layout->addWidget(ribbon);
    auto* lower = new QWidget(&window);
    auto* lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(12, 12, 12, 12);
    auto* calendar = new cv::ucCalendar(lower);
    calendar->setFixedSize(calendar->sizeHint());
    lowerLayout->addWidget(calendar);
    lowerLayout->addStretch();
    layout->addWidget(lower);

    // The ribbon gets this list by address. Being static, it outlives the window; a plain local
    // declared here would be destroyed before it.
    static const cv::ImageList images = cv::ImageList::toolbarImages();
    ribbon->setTheme(0);
    ribbon->setImageList(&images);
    ribbon->setButtonCenter(false);
    ribbon->AddTab("1", "");
    // Captions start below the panels, at the control's lower edge, so the
    // demo leaves them empty as the main window does.
    const QString caption = qEnvironmentVariableIsSet("CV_DEMO_CAPTIONS") ? "Navigate" : "";
    ribbon->AddCat("nav", "1", caption, false);
    ribbon->AddCat("panes", "1", caption.isEmpty() ? "" : "Panes", true);
    ribbon->AddCat("web", "1", caption.isEmpty() ? "" : "Support", false);
    const char* nav[][2] = {{" Back ", "1"}, {" Forward ", "4"}, {" Home ", "5"}};
    // One counter runs through all three groups, so keys stay unique: nav takes 0 to 2, panes 3 to
    // 8, web 9 and 10.
    int key = 0;
    for (auto& b : nav)
        ribbon->AddButton(QString::number(key++), "nav", b[0], QString(b[1]).toInt());
    const char* panes[][2] = {{" Accounts ", "6"}, {" Payees ", "7"}, {" Categories ", "8"},
                              {" Schedule ", "9"}, {" Investments ", "10"}, {" Reports ", "11"}};
    for (auto& b : panes) {
        const bool more = QString(b[0]) == " Reports ";
        ribbon->AddButton(QString::number(key++), "panes", b[0], QString(b[1]).toInt(), more);
    }
    ribbon->AddButton(QString::number(key++), "web", " Website ", 12);
    ribbon->AddButton(QString::number(key++), "web", " Help ", 13);
    ribbon->Refresh();

    window.resize(1000, 400);
    window.show();
    calendar->setFocus();
    app.processEvents();
    QStringList marks;
    const QDate today = cv::today();
    // These days exist in every month, so each QDate is valid whatever today is.
    for (int d : {3, 10, 17, 24})
        marks << cv::formatShortDate(QDate(today.year(), today.month(), d));
    calendar->SetDateArray(marks);

    // The mouse over the Payees button: its frame and its panel lit.
    const QRect b = ribbon->pixelRect(cv::RibbonEl::ButMouse, 5);
    QMouseEvent move(QEvent::MouseMove, QPointF(b.center()), ribbon->mapToGlobal(QPointF(b.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ribbon, &move);
    app.processEvents();
    const QPixmap shot = window.grab();
    shot.save(out);
    // An optional second path gets a copy at twice the width and height, drawn with Qt's default
    // unsmoothed scaling, so single pixels stay easy to see.
    if (argc > 2)
        shot.scaled(shot.size() * 2).save(QString::fromLocal8Bit(argv[2]));
    return 0;
}
