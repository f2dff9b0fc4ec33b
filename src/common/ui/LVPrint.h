#pragma once
// The list printer: prints any list view as a ruled table (a page heading
// with the date, the page number and a title, bold column headers, rows
// with every cell word-wrapped in its column) on the current printer in
// millimetres, or draws the same on the print preview window in points.
// Columns share the page as the list's widths do; a column whose figures,
// dates or header words would not fit is given the room from the widest
// columns, or the page a smaller font, so that they print whole.
// Also prints the clipboard's picture on one landscape page, and offers
// the printer choice.
//
// Use a fresh object per print: set LV (and ReportTitle), call
// PrintList(preview) or PrintClipboard().
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace cv {

class ListView;
struct PreviewText;

// The printer that all printing goes to.
QPrinter& CurrentPrinter();

// The print dialog behind ShowPrinter: shown on a printer set up from the
// current one; true when confirmed, with the choice written into that
// printer. The default shows Qt's print dialog; with no printer installed
// the choice comes set to a PDF file named after the print, which the dialog
// offers. Tests install their own; returns the previous.
using PrintDialogRunner = std::function<bool(QPrinter& choice, QWidget* owner)>;
PrintDialogRunner setPrintDialogRunner(PrintDialogRunner runner);

// The check a file a print goes to passes before anything opens it, handed
// in by the program (a plain file or nothing there, never one of its own
// files): false when refused, the user told why under `title`. Until one is
// handed in, only what is no plain file is refused. Returns the previous.
using PrintTargetCheck = std::function<bool(const QString& path, const QString& title)>;
PrintTargetCheck setPrintTargetCheck(PrintTargetCheck check);

// True when the printer has somewhere to print to (a printer or a file);
// otherwise says "No printer is installed" and gives false.
bool PrinterReady(const QPrinter& printer);

class LVPrint {
public:
    LVPrint();
    ~LVPrint();
    LVPrint(const LVPrint&) = delete;
    LVPrint& operator=(const LVPrint&) = delete;

    ListView* LV = nullptr;
    QString ReportTitle = QStringLiteral("Corvanta Printout");

    // True when printed or previewed; false when the printer choice was
    // cancelled, there is no printer, or printing failed (reported).
    bool PrintList(bool bPreview);
    bool PrintClipboard();

    // The printer choice dialog: the chosen printer's name in upper case
    // (a file chosen in the dialog gives "PDF"), or the empty text on Cancel.
    QString ShowPrinter(int PrintFlags = 0);
    // Makes the installed printer of exactly that name current.
    bool SetDefaultPrinter(const QString& DeviceName);

    int PageNumber() const { return m_pageNumber; }
    // Each column's width on the page (mm), from the last print.
    const std::vector<double>& PageColumnWidths() const { return m_pageColumnWidths; }

    struct Surface;

private:
    class PreviewPager;
    // Lays the page out as the printer prints it: its page, font and
    // column widths.
    bool layOut();
    bool printList();
    bool previewList();
    // Draws one page of the preview, laid out as it prints.
    bool drawPreviewPage(int index, QImage& canvas, QList<PreviewText>& texts);
    void copyListFont();
    void setUpPage(const QSizeF& page);
    bool computeColumnWidths();
    bool printPageHeading();
    bool printHeadings();
    bool printRows(bool preview);
    void printCell(const QStringList& lines, int column);
    void drawColumnRules();
    QString wrapText(const QString& text, double width) const;
    void reportError();

    Surface* m_target = nullptr;
    QColor m_gridColour;
    int m_pageNumber = 1;
    double m_topMargin = 15;
    double m_leftMargin = 10;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    double m_printHeight = 0;
    double m_printWidth = 0;
    double m_tableWidth = 0;
    double m_cellPadding = 1.0;
    int m_rowGap = 1;
    double m_columnX = 0;
    double m_rowTop = 0;
    double m_lineHeight = 0;
    double m_rowHeight = 0;
    double m_tableTop = 0;
    double m_tableBottom = 0;
    bool m_morePages = true;
    int m_nextRow = 0;
    std::vector<double> m_pageColumnWidths;
    // Where fonts are measured: a surface of the printer's resolution.
    QImage m_measure;
    // The font of the rows as laid out.
    QFont m_font;
    // The first row of each page of the preview drawn so far.
    std::vector<int> m_pageStarts{0};
};

// The clipboard's picture on one landscape page (a fresh printer); true
// when it was printed.
bool PrintClipboardPicture();

} // namespace cv
