/*
 * Builds the tip window, reads the tips file into a static list and steps through that list with a
 * static position. The constructor loads the file, and a successful load moves the position on by
 * one, so opening the window again shows the next tip and not the same one. Next Tip takes the
 * same step and starts again after the last tip. The check box writes the ShowTips setting, which
 * GetShowTips reads back.
 */
#include "shell/FrmTips.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QPainter>

#include "platform/LeadingNumber.h"
#include "platform/TextCodec.h"
#include "shell/FrmSplash.h"
#include "shell/ShellServices.h"
#include "shell/ShellSettings.h"

namespace cv {

bool shell::GetShowTips() {
    QString v = shell::GetSetting(QStringLiteral("ShowTips"));
    // An unset value counts as "1", so tips are on until the user clears the box, which stores
    // "0".
    if (v.isEmpty()) v = QStringLiteral("1");
    return leadingNumber(v, valReading) == 1.0;
}

QStringList& FrmTips::Tips() {
    static QStringList tips;
    return tips;
}

int& FrmTips::CurrentTip() {
    static int current = 0;
    return current;
}

void FrmTips::resetTips() {
    Tips().clear();
    CurrentTip() = 0;
}

FrmTips::FrmTips() : QDialog(nullptr) {
    setObjectName(QStringLiteral("FrmTips"));
    shell::SetCaption(this, QStringLiteral("Tip of the Day"));
    shell::SetIcon(this);
    setFixedSize(460, 250);

    Picture1 = new QLabel(this);
    {
        QPixmap pm(48, 48);
        // A new pixmap's pixels are undefined, so it is cleared before the emblem is drawn.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        PaintCorvantaEmblem(p, QRectF(0, 0, 48, 48));
        Picture1->setPixmap(pm);
    }
    Label1 = new QLabel(QStringLiteral("Did you know..."), this);
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    Label1->setFont(f);
    lblTipText = new QLabel(this);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setMinimumHeight(110);
    lblTipText->setStyleSheet(QStringLiteral("QLabel { background: #fffdf2; border: 1px solid #e3dcb8; padding: 10px; }"));
    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Show Tips on Startup"), this);
    cmdNextTip = new QPushButton(QStringLiteral("&Next Tip"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setDefault(true);

    auto* g = new QGridLayout(this);
    g->addWidget(Picture1, 0, 0, 2, 1, Qt::AlignTop);
    g->addWidget(Label1, 0, 1, 1, 3);
    g->addWidget(lblTipText, 1, 1, 1, 3);
    g->addWidget(chkLoadTipsAtStartup, 2, 1);
    g->addWidget(cmdNextTip, 2, 2);
    g->addWidget(cmdCancel, 2, 3);
    g->setColumnStretch(1, 1);

    QString show = shell::GetSetting(QStringLiteral("ShowTips"));
    if (show.isEmpty()) show = QStringLiteral("1");
    // Set before the toggled signal is connected, so showing the stored state does not write the
    // setting back.
    chkLoadTipsAtStartup->setChecked(shell::SettingNumber(show) == 1);
    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this, [](bool on) {
        shell::SaveSetting(QStringLiteral("ShowTips"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(cmdNextTip, &QPushButton::clicked, this, &FrmTips::cmdNextTipClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::accept);

    const QString folder = shell::ProgramFolder();
    if (!LoadTips(folder + QStringLiteral("/tips.txt")))
        lblTipText->setText(QStringLiteral("That the ") + folder + QStringLiteral("/tips.txt") +
                            QStringLiteral(" file was not found? "));
}

void FrmTips::showTips() {
    FrmTips tips;
    shell::ShowModal(tips);
}

bool FrmTips::LoadTips(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    QString text;
    // False here also covers a file that exists but cannot be read; the list and the position are
    // then untouched.
    if (!readWindows1252File(path, &text)) return false;
    // Lines end at CR LF or CR; every line read is a tip, empty ones too.
    QStringList lines;
    QString line;
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            lines << line;
            line.clear();
            // Skips the LF of a CR LF pair, which would otherwise begin the next tip.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            any = false;
        } else {
            line += c;
            any = true;
        }
    }
    // Keeps a last line that has no line end, while a closing CR LF adds no empty tip: "A", CR LF,
    // "B" and "A", CR LF, "B", CR LF both give two tips.
    if (any) lines << line;
    for (const QString& l : lines) Tips() << l;
    // A file with LF line ends reads as one line: split it at LF, dropping empty pieces.
    if (!lines.isEmpty() && lines.last().contains(u'\n')) {
        // Copied before the list is refilled: "A", LF, "B", LF arrives as one line and becomes the
        // tips "A" and "B".
        const QString last = lines.last();
        Tips().clear();
        for (const QString& piece : last.split(u'\n'))
            if (!piece.isEmpty()) Tips() << piece;
    }
    cmdNextTipClick();
    return true;
}

void FrmTips::cmdNextTipClick() {
    ++CurrentTip();
    // Wraps to the first tip: with 3 tips the position goes 3, 4, then 1. With an empty list it
    // stays at 1, and DisplayCurrentTip then shows nothing new.
    if (CurrentTip() > Tips().size()) CurrentTip() = 1;
    DisplayCurrentTip();
}

void FrmTips::DisplayCurrentTip() {
    // The position counts from 1 and the list from 0, so position 1 reads entry 0. Out of range,
    // the label keeps its text.
    if (!Tips().isEmpty() && CurrentTip() >= 1 && CurrentTip() <= Tips().size())
        lblTipText->setText(Tips().at(CurrentTip() - 1));
}

} // namespace cv
