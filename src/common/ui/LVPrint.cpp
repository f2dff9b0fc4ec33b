#include "common/ui/LVPrint.h"

#include "common/ModCorvanta.h"
#include "common/ModPaths.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/SafeFiles.h"
#include "platform/ui/ChartControl.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/ListView.h"
#include "common/ui/FrmPreview.h"

#include <algorithm>
#include <numeric>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>

#include <memory>

namespace cv {

// ---------------------------------------------------------------- printer choice

QPrinter& CurrentPrinter() {
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        const QPrinterInfo def = QPrinterInfo::defaultPrinter();
        if (!def.isNull()) p->setPrinterName(def.printerName());
        return p;
    }();
    return *printer;
}

namespace {

// Until the program hands in its check: a folder, pipe or device is no
// file to print to.
bool plainTargetOnly(const QString& path, const QString& title) {
    const QString notPlain = notPlainWriteTarget(path);
    if (notPlain.isEmpty()) return true;
    MsgBox(notPlain, vbExclamation, title);
    return false;
}

PrintTargetCheck g_targetCheck = plainTargetOnly;

// The file name in the print dialog's file field, made absolute against the
// working folder and written back: Qt's own check would open a relative
// name there, while its printer would take it in the home folder. One name
// then reaches the program's check, Qt's check and the printer alike.
QString dialogFileName(QLineEdit& field) {
    const QString name = absoluteUserPath(field.text());
    if (name != field.text()) field.setText(name);
    return name;
}

bool defaultDialog(QPrinter& choice, QWidget* owner) {
    // Shown also without an installed printer: it then offers the PDF file.
    QPrintDialog dialog(&choice, owner);
    // Qt's own check of a file to print to, run when the dialog is
    // confirmed, opens the file for appending: a pipe of that name would
    // hold the window until another program read it. The name passes the
    // program's check first, which opens nothing; a refused name leaves the
    // dialog open for another choice, and only a name that passes reaches
    // Qt's check (which asks before a file is replaced).
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    auto* fileField = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (buttons && fileField) {
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, fileField] {
            if (fileField->isEnabled() && !fileField->text().isEmpty()
                && !g_targetCheck(dialogFileName(*fileField), QStringLiteral("Print")))
                return;
            if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) dialog.accept();
        });
    }
    return dialog.exec() == QDialog::Accepted;
}

// The PDF file a print is offered when it goes to a file: named after its
// title, in the folder of the last file printed to, else the documents
// folder (the home folder when there is none).
QString pdfFileFor(const QString& title, const QString& lastFile) {
    QString name = title.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c < QChar(32)) c = u'-';
    if (name.isEmpty()) name = QStringLiteral("Corvanta Printout");
    QString folder = lastFile.isEmpty() ? QString() : QFileInfo(lastFile).absolutePath();
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

PrintDialogRunner g_runner = defaultDialog;

// A print that goes to a file. The file is checked as every file the
// program replaces: its own data file, transfer file or settings file, or
// another Corvanta's, under whatever name, is never printed over. The
// printer writes a part file beside it, which takes the file's name only
// once the document is complete, so a print that fails midway leaves the
// old file as it was. The printer keeps the file's own name outside a print.
class PrintFile {
public:
    explicit PrintFile(QPrinter& printer) : m_printer(printer), m_name(printer.outputFileName()) {}
    ~PrintFile() {
        if (m_out) m_printer.setOutputFileName(m_name);
    }
    PrintFile(const PrintFile&) = delete;
    PrintFile& operator=(const PrintFile&) = delete;

    // Points the printer at the part file; false (the user told why) when
    // the file may not be written or no part file can be made beside it.
    // A print to a printer needs nothing.
    bool open() {
        if (m_name.isEmpty()) return true;
        if (!g_targetCheck(m_name, QStringLiteral("Print"))) return false;
        m_out = std::make_unique<AtomicFile>(m_name, FileAccess::UserUmask);
        if (!m_out->open()) {
            failed(m_out->errorString());
            return false;
        }
        m_printer.setOutputFileName(m_out->partPath());
        return true;
    }
    // Gives the printed document the file's name. Nothing printed: the old
    // file stays. False (told) when the document is not complete or cannot
    // take its name.
    bool commit(bool printed) {
        if (!m_out) return true;
        m_printer.setOutputFileName(m_name);
        if (!printed) {
            m_out->discard();
            return true;
        }
        // A whole document ends with its end-of-file marker.
        QFile& part = m_out->file();
        const qint64 size = part.size();
        const bool whole = size > 0 && part.seek(std::max<qint64>(0, size - 32)) && part.read(32).trimmed().endsWith("%%EOF");
        if (!whole) {
            m_out->discard();
            failed(QStringLiteral("%1 could not be written: the printed document is not complete.")
                       .arg(QDir::toNativeSeparators(m_name)));
            return false;
        }
        if (!m_out->commit()) {
            failed(m_out->errorString());
            return false;
        }
        return true;
    }

private:
    static void failed(const QString& why) {
        MsgBox(QStringLiteral("There was an error printing. Please correct the problem and try again.\r\n\r\n") + why,
               vbExclamation, QStringLiteral("Printing Error"));
    }

    QPrinter& m_printer;
    QString m_name;
    std::unique_ptr<AtomicFile> m_out;
};

} // namespace

bool PrinterReady(const QPrinter& printer) {
    const bool ready = printer.outputFormat() == QPrinter::PdfFormat ? !printer.outputFileName().isEmpty()
                                                                     : !printer.printerName().isEmpty();
    if (!ready) MsgBox(QStringLiteral("No printer is installed"), vbExclamation, QStringLiteral("Print"));
    return ready;
}

PrintTargetCheck setPrintTargetCheck(PrintTargetCheck check) {
    PrintTargetCheck previous = g_targetCheck;
    g_targetCheck = check ? std::move(check) : PrintTargetCheck(plainTargetOnly);
    return previous;
}

PrintDialogRunner setPrintDialogRunner(PrintDialogRunner runner) {
    PrintDialogRunner previous = g_runner;
    g_runner = runner ? std::move(runner) : PrintDialogRunner(defaultDialog);
    return previous;
}

QString LVPrint::ShowPrinter(int /*PrintFlags*/) {
    QPrinter& current = CurrentPrinter();
    // The dialog starts from the current printer's name, orientation and duplex.
    QPrinter choice(QPrinter::HighResolution);
    if (!current.printerName().isEmpty()) choice.setPrinterName(current.printerName());
    choice.setPageOrientation(current.pageLayout().orientation());
    choice.setDuplex(current.duplex());
    choice.setPageSize(current.pageLayout().pageSize());
    const QString lastFile = current.outputFormat() == QPrinter::PdfFormat ? current.outputFileName() : QString();
    if (!lastFile.isEmpty() || QPrinterInfo::availablePrinterNames().isEmpty()) {
        // Printing to a file, or no print queue: the dialog offers a PDF
        // file named after this print.
        choice.setOutputFormat(QPrinter::PdfFormat);
        choice.setOutputFileName(pdfFileFor(ReportTitle, lastFile));
    }
    QWidget* owner = QApplication::activeWindow();
    if (!g_runner || !g_runner(choice, owner)) return QString();

    QString name;
    if (choice.outputFormat() == QPrinter::PdfFormat || choice.printerName().isEmpty()) {
        // A file chosen in the dialog; confirmed with neither a printer nor
        // a file, nothing can be printed, and the user is told so.
        if (!PrinterReady(choice)) return QString();
        current.setOutputFormat(QPrinter::PdfFormat);
        // A name from any dialog is one file from here on, whatever folder
        // the program is in when it prints.
        current.setOutputFileName(absoluteUserPath(choice.outputFileName()));
        name = QStringLiteral("PDF");
    } else {
        name = choice.printerName().toUpper();
        if (current.printerName() != name) {
            for (const QString& installed : QPrinterInfo::availablePrinterNames())
                if (installed.toUpper() == name) current.setPrinterName(installed);
        }
    }
    current.setCopyCount(choice.copyCount());
    current.setDuplex(choice.duplex());
    current.setPageSize(choice.pageLayout().pageSize());
    current.setPageOrientation(choice.pageLayout().orientation());
    current.setColorMode(choice.colorMode());
    current.setPaperSource(choice.paperSource());
    return name;
}

bool LVPrint::SetDefaultPrinter(const QString& DeviceName) {
    for (const QString& installed : QPrinterInfo::availablePrinterNames()) {
        if (installed == DeviceName) {
            CurrentPrinter().setOutputFormat(QPrinter::NativeFormat);
            CurrentPrinter().setPrinterName(installed);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- drawing surface

// Where a list is drawn: the printer, or the preview window's page. Both
// are laid out alike, in millimetres, with the fonts measured once at the
// printer's resolution; the preview then draws that same layout scaled
// down, one millimetre to one point, so that it breaks lines and pages
// where the paper does. A current position, font, colour and pen width as
// the printer object has them.
struct LVPrint::Surface {
    QPaintDevice* device = nullptr;  // where it draws
    QPrinter* printer = nullptr;     // null on the preview
    const QPaintDevice* measure = nullptr;   // where fonts are measured
    QPainter painter;
    double unit = 1;                 // measuring device pixels per millimetre
    double drawScale = 1;            // drawing device pixels per measuring one
    double fontScale = 1;            // a point on the drawing device, in points there
    double ownWidth = 0;             // the surface's own width in its unit
    double x = 0;
    double y = 0;
    QFont font;
    QColor fore = Qt::black;
    double penPixels = 1;
    QList<PreviewText>* texts = nullptr;   // the preview's record of its texts

    bool active() const { return painter.isActive(); }
    bool begin() {
        if (active()) return true;
        if (!device || !painter.begin(device)) return false;
        painter.setRenderHint(QPainter::Antialiasing, printer == nullptr);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        if (drawScale != 1) painter.scale(drawScale, drawScale);
        return true;
    }
    QFontMetricsF metrics() const { return QFontMetricsF(font, const_cast<QPaintDevice*>(measure)); }
    double textWidth(const QString& text) const { return textWidth(metrics(), text); }
    // The width of the widest line, in the surface's unit, as the painter
    // lays it out with the font of those metrics.
    double textWidth(const QFontMetricsF& fm, const QString& text) const {
        double w = 0;
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            w = std::max(w, fm.horizontalAdvance(line));
        return w / unit;
    }
    // The line, cut short with an ellipsis when what shows of it (its
    // trailing spaces do not) is wider than room.
    QString fitted(const QString& line, double room) const {
        QString shown = line;
        while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
        if (textWidth(shown) <= room) return line;
        return metrics().elidedText(shown, Qt::ElideRight, std::max(0.0, room) * unit);
    }
    double textHeight() const { return metrics().height() / unit; }
    bool print(const QString& text) {
        if (!active()) return false;
        QFont drawn = font;
        if (fontScale != 1) drawn.setPointSizeF(font.pointSizeF() * fontScale);
        painter.setFont(drawn);
        painter.setPen(fore);
        const QFontMetricsF fm = metrics();
        painter.drawText(QPointF(x * unit, y * unit + fm.ascent()), text);
        if (texts && !text.isEmpty()) texts->append({text, QRectF(x, y, textWidth(fm, text), fm.height() / unit)});
        y += fm.height() / unit;
        x = 0;
        return true;
    }
    void line(double x1, double y1, double x2, double y2, const QColor& colour) {
        QPen pen(colour);
        pen.setCapStyle(Qt::SquareCap);
        // On the printer its dots; on the preview the screen's own pixels,
        // however large the page is shown.
        pen.setWidthF(penPixels);
        pen.setCosmetic(printer == nullptr);
        painter.setPen(pen);
        painter.drawLine(QPointF(x1 * unit, y1 * unit), QPointF(x2 * unit, y2 * unit));
    }
    void box(double x1, double y1, double x2, double y2, const QColor& colour) {
        painter.fillRect(QRectF(QPointF(x1 * unit, y1 * unit), QPointF(x2 * unit, y2 * unit)), colour);
    }
    // Ends the job (the document goes to the printer), or throws it away.
    bool end() { return !active() || painter.end(); }
    void abort() {
        if (printer && active()) printer->abort();
        end();
    }
};

// The pages of a previewed list: drawn when turned to, from the layout the
// print made, reading the list again. Once the list changes (refilled,
// sorted) or goes, pages not yet drawn can no longer be, and the preview
// keeps the page on show.
class LVPrint::PreviewPager : public PreviewPages {
public:
    explicit PreviewPager(std::unique_ptr<LVPrint> layout)
        : m_layout(std::move(layout)), m_list(m_layout->LV), m_rows(m_list->count()) {
        if (QAbstractItemModel* model = m_list->model()) {
            const auto changed = [this] { m_changed = true; };
            m_watch << QObject::connect(model, &QAbstractItemModel::modelReset, changed);
            m_watch << QObject::connect(model, &QAbstractItemModel::layoutChanged, changed);
            m_watch << QObject::connect(model, &QAbstractItemModel::dataChanged, changed);
            m_watch << QObject::connect(model, &QAbstractItemModel::rowsRemoved, changed);
        }
    }
    ~PreviewPager() override {
        for (const auto& c : m_watch) QObject::disconnect(c);
    }
    bool drawPage(int index, QImage& canvas, QList<PreviewText>& texts) override {
        if (!usable()) return false;
        return m_layout->drawPreviewPage(index, canvas, texts);
    }
    bool hasPageAfter(int index) const override {
        return usable() && index >= 0 && index + 1 < int(m_layout->m_pageStarts.size());
    }
    LVPrint& layout() { return *m_layout; }

private:
    // (Rows the list shows for the first time are announced to its model
    // as inserted: the count tells a list that grew.)
    bool usable() const { return !m_changed && !m_list.isNull() && m_list->count() == m_rows; }

    std::unique_ptr<LVPrint> m_layout;
    QPointer<ListView> m_list;
    int m_rows;
    QList<QMetaObject::Connection> m_watch;
    bool m_changed = false;
};

// ---------------------------------------------------------------- list printer

namespace {
constexpr double PrinterFontSize = 7;
const QString CRLF = QStringLiteral("\r\n");
} // namespace

LVPrint::LVPrint() {
    m_gridColour = mod::ShowGridLines ? QColor(0, 0, 0) : QColor(255, 255, 255);
    FrmPreview::instance().setWindowTitle(appTitle() + QStringLiteral(" - Print Preview"));
}

LVPrint::~LVPrint() {
    if (m_target) {
        m_target->abort();
        delete m_target;
    }
}

void LVPrint::reportError() {
    MsgBox(QStringLiteral("There was an error printing. Please correct the problem and try again."),
           vbExclamation, QStringLiteral("Printing Error"));
}

bool LVPrint::PrintList(bool bPreview) {
    if (!bPreview) {
        const QString name = ShowPrinter(0).trimmed();
        if (name.isEmpty()) return false;
        SetDefaultPrinter(name);
    }
    if (!LV) {
        reportError();
        return false;
    }
    if (bPreview) return previewList();
    PrintFile file(CurrentPrinter());
    if (!file.open()) return false;
    bool ok = printList();
    bool printed = false;
    // Every road ends or throws away the print job.
    if (m_target) {
        printed = m_target->active();
        if (ok) {
            ok = m_target->end();
            if (!ok) reportError();
        } else {
            m_target->abort();
        }
        delete m_target;
        m_target = nullptr;
    }
    return file.commit(ok && printed) && ok;
}

bool LVPrint::layOut() {
    // The page, the font and the columns are the printer's, measured at its
    // resolution, for the preview as for the paper.
    QPrinter& printer = CurrentPrinter();
    const int dpi = std::max(1, printer.resolution());
    m_measure = QImage(1, 1, QImage::Format_RGB32);
    m_measure.setDotsPerMeterX(qRound(dpi / 0.0254));
    m_measure.setDotsPerMeterY(qRound(dpi / 0.0254));
    m_target->measure = &m_measure;
    m_target->unit = dpi / 25.4;
    const QRectF page = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    m_target->ownWidth = page.width();
    copyListFont();
    setUpPage(page.size());
    if (!computeColumnWidths()) return false;
    m_font = m_target->font;
    return true;
}

bool LVPrint::printList() {
    m_target = new Surface;
    QPrinter& printer = CurrentPrinter();
    if (!PrinterReady(printer)) return false;
    m_target->device = &printer;
    m_target->printer = &printer;
    if (!layOut()) {
        reportError();
        return false;
    }
    m_morePages = true;
    m_nextRow = 0;
    while (m_morePages && m_nextRow < LV->count()) {
        if (!m_target->begin()) return false;   // the printer cannot be opened
        m_columnX = m_leftMargin;
        m_rowTop = m_topMargin;
        m_target->x = m_columnX;
        m_target->y = m_rowTop;
        if (!printHeadings()) return false;
        if (!printRows(false)) {
            reportError();
            return false;
        }
    }
    return true;
}

bool LVPrint::previewList() {
    // The preview's pages are laid out by a printer of their own, which
    // the preview keeps to draw each page when it is turned to.
    auto layout = std::make_unique<LVPrint>();
    layout->LV = LV;
    layout->ReportTitle = ReportTitle;
    layout->m_pageNumber = m_pageNumber;
    LVPrint& pages = *layout;
    pages.m_target = new Surface;
    const bool laidOut = pages.layOut();
    delete pages.m_target;
    pages.m_target = nullptr;
    FrmPreview& form = FrmPreview::instance();
    form.setPageSize(QSizeF(pages.m_pageWidth, pages.m_pageHeight));
    form.show();
    form.setPages(nullptr);
    form.clearCanvas();
    if (!laidOut) {
        reportError();
        return false;
    }
    // An empty list shows the cleared window.
    if (LV->count() == 0) return true;
    auto pager = std::make_shared<PreviewPager>(std::move(layout));
    const bool drawn = form.setPages(pager);
    m_pageNumber = pages.m_pageNumber;
    m_pageColumnWidths = pages.m_pageColumnWidths;
    if (!drawn) reportError();
    return drawn;
}

bool LVPrint::drawPreviewPage(int index, QImage& canvas, QList<PreviewText>& texts) {
    if (index < 0 || index >= int(m_pageStarts.size()) || !LV) return false;
    Surface surface;
    surface.device = &canvas;
    surface.measure = &m_measure;
    surface.unit = m_measure.logicalDpiX() / 25.4;
    surface.ownWidth = m_pageWidth;
    // Millimetres drawn as points, and the printer's font at the size it
    // has there.
    surface.drawScale = FrmPreview::PixelsPerPoint / surface.unit;
    surface.fontScale = double(m_measure.logicalDpiY()) / canvas.logicalDpiY();
    surface.font = m_font;
    surface.texts = &texts;
    m_target = &surface;
    const auto release = qScopeGuard([this] {
        m_target->end();
        m_target = nullptr;
    });
    if (!surface.begin()) return false;
    surface.box(0, 0, m_pageWidth, m_pageHeight, Qt::white);
    m_pageNumber = index + 1;
    m_nextRow = m_pageStarts[size_t(index)];
    m_morePages = true;
    m_columnX = m_leftMargin;
    m_rowTop = m_topMargin;
    surface.x = m_columnX;
    surface.y = m_rowTop;
    if (!printHeadings()) return false;
    if (!printRows(true)) return false;
    // The page's break tells where the next page starts.
    if (m_morePages && m_nextRow < LV->count() && index + 1 == int(m_pageStarts.size()))
        m_pageStarts.push_back(m_nextRow);
    return true;
}

void LVPrint::copyListFont() {
    const QFont lf = LV ? LV->font() : QFont();
    QFont f(lf.family());
    f.setPointSizeF(PrinterFontSize);
    f.setItalic(lf.italic());
    f.setUnderline(lf.underline());
    f.setStrikeOut(lf.strikeOut());
    // Outlines as designed, so that a text has one width at every size.
    f.setHintingPreference(QFont::PreferNoHinting);
    m_target->font = f;
}

void LVPrint::setUpPage(const QSizeF& page) {
    // The page is always the printer's, also when previewing.
    m_pageWidth = page.width();
    m_pageHeight = page.height();
    m_leftMargin = 10;
    m_topMargin = 15;
    m_printHeight = m_pageHeight - 2 * m_topMargin;
    m_printWidth = m_pageWidth - 2 * m_leftMargin;
    m_lineHeight = m_target->textHeight();
    m_tableTop = m_topMargin;
}

namespace {

// The words of a text as the wrapping takes them: the characters up to the
// next space, with the spaces after them.
QStringList wordsOf(const QString& text) {
    QStringList words;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        int j = i;
        while (j < n && text[j] != QLatin1Char(' ')) ++j;
        while (j < n && text[j] == QLatin1Char(' ')) ++j;
        words << text.mid(i, j - i);
        i = j;
    }
    return words;
}

// The widest few texts a column must hold whole, widest first. Measured
// again with a smaller font, the widest of them is the widest there too:
// the order of widths barely moves with the size.
class WidestTexts {
public:
    void offer(double width, const QString& text) {
        if (!wouldKeep(width)) return;
        for (const auto& kept : m_texts)
            if (kept.second == text) return;
        const auto at = std::find_if(m_texts.begin(), m_texts.end(), [width](const auto& t) { return t.first < width; });
        m_texts.insert(at, {width, text});
        if (m_texts.size() > Kept) m_texts.pop_back();
    }
    bool wouldKeep(double width) const { return m_texts.size() < Kept || m_texts.back().first < width; }
    const std::vector<std::pair<double, QString>>& texts() const { return m_texts; }

private:
    static constexpr size_t Kept = 8;
    std::vector<std::pair<double, QString>> m_texts;
};

// The page font is made no smaller than this share of its own size to fit
// the columns' texts; beyond it, text columns are cut instead.
constexpr double LeastFontShare = 5.0 / 7.0;
// A text column that must give up room keeps at least this much (or its
// proportional share, when less), so that something of it shows.
constexpr double LeastCutWidth = 5;
// Room around a text: the cell padding on the left, one unit on the
// right, and a little more so that the wrapping's strict test holds.
constexpr double TextRoom = 2.05;

// The texts each column of a list must hold whole, as measured on the
// surface: a header's words (the wrapping breaks a header between them), a
// figure (a right-aligned or centred cell) or a date as a whole, and the
// words of any other cell.
class ColumnTexts {
public:
    ColumnTexts(const ListView& lv, const LVPrint::Surface& surface)
        : m_lv(lv), m_surface(surface), m_plain(surface.font), m_bold(surface.font),
          m_headers(size_t(lv.columnCount())), m_cells(size_t(lv.columnCount())) {
        m_bold.setBold(true);
        const QFontMetricsF fm(m_bold, surface.measure);
        for (int c = 0; c < lv.columnCount(); ++c)
            if (visible(c))
                for (const QString& word : wordsOf(lv.column(c + 1)->text()))
                    m_headers[size_t(c)].offer(surface.textWidth(fm, word), word);
    }

    bool visible(int c) const { return m_lv.column(c + 1)->width() > 0; }
    // A column of figures or dates: its texts print whole, unwrapped and
    // never cut. A date column is tagged so, or names the least width its
    // dates show whole in.
    bool figures(int c) const { return holdsFigures(*m_lv.column(c + 1)); }

    // Reads the texts of the first rows.
    void readRows(int upTo) {
        const QFontMetricsF fm(m_plain, m_surface.measure);
        const int cols = m_lv.columnCount();
        for (int row = 0; row < upTo; ++row) {
            const int cells = std::min(cols, std::max(1, m_lv.cellCount(row + 1)));
            for (int c = 0; c < cells; ++c) {
                if (!visible(c)) continue;
                const QString text = m_lv.cellText(row + 1, c);
                if (text.isEmpty()) continue;
                WidestTexts& kept = m_cells[size_t(c)];
                if (figures(c)) {
                    kept.offer(m_surface.textWidth(fm, text), text);
                    continue;
                }
                // Words come again and again (names, months, a category's
                // parts): each is measured once.
                if (m_wordWidths.size() > 100000) m_wordWidths.clear();
                for (const QString& word : wordsOf(text)) {
                    auto known = m_wordWidths.constFind(word);
                    if (known == m_wordWidths.cend()) known = m_wordWidths.insert(word, m_surface.textWidth(fm, word));
                    kept.offer(known.value(), word);
                }
            }
        }
    }

    // Each column's least width with the font at that size: its widest
    // text and the room around it (0 for a hidden or empty column); the
    // same for its header's words alone.
    struct Needs {
        std::vector<double> whole;
        std::vector<double> header;
    };
    Needs needsAt(double size) const {
        QFont plain = m_plain, bold = m_bold;
        plain.setPointSizeF(size);
        bold.setPointSizeF(size);
        const QFontMetricsF pm(plain, m_surface.measure), bm(bold, m_surface.measure);
        Needs need{std::vector<double>(m_cells.size(), 0.0), std::vector<double>(m_cells.size(), 0.0)};
        for (size_t c = 0; c < m_cells.size(); ++c) {
            double header = 0, cells = 0;
            for (const auto& h : m_headers[c].texts()) header = std::max(header, m_surface.textWidth(bm, h.second));
            for (const auto& x : m_cells[c].texts()) cells = std::max(cells, m_surface.textWidth(pm, x.second));
            need.header[c] = header > 0 ? header + TextRoom : 0;
            need.whole[c] = std::max(header, cells) > 0 ? std::max(header, cells) + TextRoom : 0;
        }
        return need;
    }

private:
    const ListView& m_lv;
    const LVPrint::Surface& m_surface;
    QFont m_plain;
    QFont m_bold;
    std::vector<WidestTexts> m_headers;
    std::vector<WidestTexts> m_cells;
    QHash<QString, double> m_wordWidths;
};

} // namespace

bool LVPrint::computeColumnWidths() {
    constexpr double MmPerTwip = 0.017638888;
    const int cols = LV->columnCount();
    double sum = 0;
    for (int i = 1; i <= cols; ++i) {
        const double w = LV->column(i)->width();
        if (w > 0) sum += (w + 300) * MmPerTwip;
    }
    if (sum <= 0) return false;   // no visible column
    // Each visible column's proportional share of the printable width.
    std::vector<double> share(size_t(cols), 0.0);
    for (int i = 1; i <= cols; ++i) {
        const double w = LV->column(i)->width();
        if (w > 0) share[size_t(i - 1)] = m_printWidth * (w + 300) / sum * MmPerTwip;
    }

    // The widths and the font size that give every column the room its
    // texts need.
    Surface& t = *m_target;
    ColumnTexts texts(*LV, t);
    auto floorsOf = [&](const ColumnTexts::Needs& need, bool cutText) {
        // A text column that must give room keeps a little of it, and its
        // header; a figure keeps all it needs.
        std::vector<double> floors = need.whole;
        if (cutText)
            for (int c = 0; c < cols; ++c)
                if (!texts.figures(c))
                    floors[size_t(c)] = std::max(need.header[size_t(c)],
                                                 std::min({need.whole[size_t(c)], share[size_t(c)], LeastCutWidth}));
        return floors;
    };
    auto total = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    const double ownSize = t.font.pointSizeF();
    const double leastSize = ownSize * LeastFontShare;
    const int rows = LV->count();
    double size = ownSize;
    bool cutText = false;
    // Every row, for the preview too: its pages are the printed ones.
    texts.readRows(rows);
    ColumnTexts::Needs need = texts.needsAt(size);
    // A smaller font for the whole page, down to the least size...
    for (int i = 0; i < 8 && total(need.whole) > m_printWidth && size > leastSize; ++i) {
        size = std::max(leastSize, size * m_printWidth / total(need.whole) * 0.99);
        need = texts.needsAt(size);
    }
    // ...then text columns cut, and smaller still while the figures alone
    // do not fit.
    if (total(need.whole) > m_printWidth) {
        cutText = true;
        for (int i = 0; i < 16 && total(floorsOf(need, true)) > m_printWidth && size > 1; ++i) {
            size = std::max(1.0, size * m_printWidth / total(floorsOf(need, true)) * 0.99);
            need = texts.needsAt(size);
        }
    }

    bool fits = true;
    for (int c = 0; c < cols; ++c) fits = fits && need.whole[size_t(c)] <= share[size_t(c)];
    if (fits) {
        m_pageColumnWidths = share;
    } else {
        std::vector<double> wanted(share.size());
        for (int c = 0; c < cols; ++c) wanted[size_t(c)] = std::max(share[size_t(c)], need.whole[size_t(c)]);
        m_pageColumnWidths = widthsWithinTotal(wanted, floorsOf(need, cutText), m_printWidth);
    }
    m_tableWidth = total(m_pageColumnWidths);
    if (size != ownSize) {
        t.font.setPointSizeF(size);
        m_lineHeight = t.textHeight();
    }
    return true;
}

bool LVPrint::printPageHeading() {
    Surface& t = *m_target;
    t.x = m_leftMargin;
    t.y = m_topMargin / 1.5;
    t.fore = Qt::black;
    if (!t.print(regionalLocale().toString(cv::today(), QLocale::LongFormat))) return false;
    t.x = m_pageWidth - m_leftMargin - 10;
    t.y = m_topMargin / 1.5;
    t.print(QStringLiteral("PAGE ") + QString::number(m_pageNumber));
    t.font.setPointSizeF(t.font.pointSizeF() + 4);
    // Centred over the page: the preview window is wider than the page it
    // shows, and a title centred on the window runs off the page's edge.
    t.x = (std::min(t.ownWidth, m_pageWidth) - t.textWidth(ReportTitle)) / 2;
    t.y = m_topMargin / 4;
    t.print(ReportTitle);
    t.font.setPointSizeF(t.font.pointSizeF() - 4);
    t.fore = Qt::black;
    return true;
}

bool LVPrint::printHeadings() {
    Surface& t = *m_target;
    if (!printPageHeading()) return false;
    const bool onPrinter = t.printer != nullptr;
    const double dotsPerMm = onPrinter ? t.printer->resolution() / 25.4 : 1;
    t.penPixels = onPrinter ? 0.2 * dotsPerMm : 2;
    t.font.setBold(true);
    t.line(m_leftMargin, m_rowTop, m_leftMargin + m_tableWidth, m_rowTop, m_gridColour);
    m_columnX = m_leftMargin;
    m_rowTop = m_topMargin + m_rowGap;
    t.x = m_columnX;
    t.y = m_rowTop;
    int bandLines = 1;
    for (int c = 1; c <= LV->columnCount(); ++c) {
        const ColumnHeader* col = LV->column(c);
        const double width = m_pageColumnWidths[size_t(c - 1)];
        if (col->width() <= 0) continue;
        const QStringList lines = wrapText(col->text(), width).split(CRLF);
        bandLines = std::max(bandLines, int(lines.size()));
        for (int j = 0; j < lines.size(); ++j) {
            t.x = m_columnX + m_cellPadding;
            t.y = m_rowTop + j * m_lineHeight;
            // The columns are laid out to hold every header's words; a
            // text column that had to give room cuts them in its own.
            t.print(t.fitted(lines[j], width - m_cellPadding));
        }
        m_columnX += width;
        t.x = m_columnX;
        t.y = m_rowTop;
    }
    m_rowTop = m_rowTop + 1.35 * (m_lineHeight * bandLines);
    t.line(m_leftMargin, m_rowTop, m_leftMargin + m_tableWidth, m_rowTop, m_gridColour);
    m_rowTop += m_rowGap;
    t.x = m_leftMargin;
    t.y = m_rowTop;
    m_columnX = m_leftMargin;
    t.penPixels = onPrinter ? 0.1 * dotsPerMm : 1;
    t.font.setBold(false);
    return true;
}

bool LVPrint::printRows(bool preview) {
    Surface& t = *m_target;
    t.x = m_columnX;
    t.y = m_rowTop;
    const int rows = LV->count();
    const int cols = LV->columnCount();
    for (int row = m_nextRow; row < rows; ++row) {
        // The row's cells read in place: printing a long report makes no
        // item of its rows.
        const int cells = std::max(1, LV->cellCount(row + 1));
        m_rowHeight = m_lineHeight;
        for (int c = 1; c <= cols; ++c) {
            const double width = m_pageColumnWidths[size_t(c - 1)];
            if (LV->column(c)->width() <= 0) continue;
            if (c > 1 && cells < c) continue;   // no sub-item: empty cell
            const QString text = LV->cellText(row + 1, c - 1);
            const QStringList lines = wrapText(text, width - 2).split(CRLF);
            t.y = m_rowTop;
            printCell(lines, c);
            m_columnX += width;
            t.x = m_columnX;
            t.y = m_rowTop;
        }
        // A row's cells are placed by column, whichever cells it has.
        m_columnX = m_leftMargin;
        const double ruleY = m_rowTop + m_rowHeight + m_rowGap;
        t.line(m_leftMargin, ruleY, m_leftMargin + m_tableWidth, ruleY, m_gridColour);
        m_rowTop = ruleY + m_rowGap;
        t.x = m_columnX;
        t.y = m_rowTop;
        if (t.y > m_pageHeight - 15 - 2 * m_lineHeight) {
            m_tableBottom = m_rowTop - m_rowGap;
            t.line(m_leftMargin, m_tableTop, m_leftMargin, m_tableBottom, m_gridColour);
            drawColumnRules();
            ++m_pageNumber;
            m_nextRow = row + 1;
            // A new page only when rows remain for it; the preview draws
            // one page at a time, each when it is turned to.
            if (!preview && m_nextRow < rows && t.printer && !t.printer->newPage()) return false;
            return true;
        }
        m_nextRow = row + 1;
    }
    m_tableBottom = m_rowTop - m_rowGap;
    t.line(m_leftMargin, m_tableTop, m_leftMargin, m_tableBottom, m_gridColour);
    drawColumnRules();
    m_morePages = false;
    return true;
}

void LVPrint::printCell(const QStringList& lines, int column) {
    Surface& t = *m_target;
    const double width = m_pageColumnWidths[size_t(column - 1)];
    const int alignment = LV->column(column)->alignment();
    // Cells are placed relative to their own column.
    double columnX = m_leftMargin;
    for (int c = 1; c < column; ++c) columnX += m_pageColumnWidths[size_t(c - 1)];
    m_columnX = columnX;
    for (const QString& raw : lines) {
        if (t.y >= m_pageHeight - 15) {
            const QString more = QStringLiteral("* * *");
            t.x = m_columnX + 1 + (width - 2 - t.textWidth(more)) / 2;
            t.print(more);
            break;
        }
        // A line wider than its column (a text column that gave room) is
        // cut inside the column; figures are given the room they need.
        const QString line = t.fitted(raw.trimmed(), alignment == lvwColumnLeft ? width - m_cellPadding : width - 2);
        if (line.isEmpty()) continue;
        const double tw = t.textWidth(line);
        if (alignment == lvwColumnLeft) t.x = m_columnX + m_cellPadding;
        else if (alignment == lvwColumnRight) t.x = m_columnX + width - tw - 1;
        else t.x = m_columnX + 1 + (width - 2 - tw) / 2;
        t.print(line);
    }
    m_rowHeight = std::max(m_rowHeight, t.y - m_rowTop);
}

void LVPrint::drawColumnRules() {
    double x = m_leftMargin;
    for (double w : m_pageColumnWidths) {
        x += w;
        m_target->line(x, m_tableTop, x, m_tableBottom, m_gridColour);
    }
}

QString LVPrint::wrapText(const QString& text, double width) const {
    if (m_target->textWidth(text) < width) return text;
    QString result;
    for (const QString& word : wordsOf(text)) {
        if (m_target->textWidth(result + word) < width) result += word;
        else result += CRLF + word;
    }
    return result;
}

bool LVPrint::PrintClipboard() {
    const QString name = ShowPrinter(0).trimmed();
    if (name.isEmpty()) return false;
    SetDefaultPrinter(name);
    QPrinter& printer = CurrentPrinter();
    if (!PrinterReady(printer)) return false;
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull()) {
        reportError();
        return false;
    }
    printer.setPageOrientation(QPageLayout::Landscape);
    PrintFile file(printer);
    if (!file.open()) return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        reportError();
        return false;
    }
    // A copied chart is drawn again for the page, its texts as text; any
    // other picture at its natural size: screen pixels at 96 to the inch.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    if (!ChartControl::drawCopiedChart(painter, page)) {
        const double scale = printer.resolution() / 96.0;
        painter.drawImage(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture);
    }
    const bool ended = painter.end();
    if (!ended) reportError();
    QGuiApplication::clipboard()->clear();
    return file.commit(ended) && ended;
}

bool PrintClipboardPicture() {
    LVPrint printer;
    return printer.PrintClipboard();
}

} // namespace cv
