#pragma once
// The left panel a pane shows beside the main window's list frame: a frame of
// fixed width with a heading and a column of command buttons, marked so that
// the window styles, lays out and hides it with the other left panels.
#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace cv {

// The width of a left panel, in twips.
inline constexpr double LeftPanelWidthTwips = 2895;

// A hidden, empty left panel of that name; `layout` receives its column.
QFrame* leftPanel(QWidget* parent, const QString& name, QVBoxLayout** layout);
// Makes a frame of a kind of its own such a panel.
void makeLeftPanel(QFrame* frame, const QString& name, QVBoxLayout** layout);
// As makeLeftPanel, for a panel whose column is taller than a low window
// leaves room for: the column scrolls inside the panel, every control at
// its own height, rather than being squeezed until its texts overlap.
void makeScrollingLeftPanel(QFrame* frame, const QString& name, QVBoxLayout** layout);
// A heading at the foot of the panel's column.
QLabel* panelHeading(QWidget* panel, QVBoxLayout* layout, const QString& text);
// A command button of that name at the foot of the panel's column.
QPushButton* panelButton(QWidget* panel, QVBoxLayout* layout, const QString& name, const QString& caption);
// The left panels among the area's own children, in their order.
QList<QFrame*> leftPanelsOf(const QWidget* area);

} // namespace cv
