#pragma once
// The splash at start-up and the About box: one window with the program's
// picture and name; the About box also shows the version line and Close.
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace cv {

class FrmSplash : public QDialog {
    Q_OBJECT
public:
    FrmSplash();

    // Help > About: shown modally as designed.
    static void showAbout();

    // The version line: "Version 2.0.0 (<long date of the program file>)".
    static QString VersionLine();

    QLabel* lblApplication;
    QFrame* FraSplash;
    QLabel* lblLine3;
    QLabel* lblLegal;
    QPushButton* cmdClose;

    void Activate();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

// Draws the program's emblem into a square of the given size.
void PaintCorvantaEmblem(class QPainter& p, const QRectF& box);

} // namespace cv
