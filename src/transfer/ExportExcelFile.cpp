// The workbook writer: a list as shown on screen as an .xlsx workbook of
// one sheet, written by libxlsxwriter into a temporary file beside the
// target and renamed over it when the workbook is complete.
#include "transfer/ExportFormats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/Locale.h"
#include "platform/SafeFiles.h"

namespace cv {

namespace {

// Excel's own limits: a longer text is refused by the library.
constexpr int kMaxCellText = 32767;
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

struct CellValue {
    bool number = false;
    double value = 0;
    QByteArray text; // UTF-8
};

bool hasDigit(const QString& text) {
    for (const QChar c : text)
        if (c.isDigit()) return true;
    return false;
}

// Texts that read as dates are written in the long form. Reading a date is
// the dear part of a cell, and a list repeats its dates, so each distinct
// text is read once per workbook; a text without two runs of digits is
// never a date. Numbers are read with the regional signs taken once.
CellValue cellValue(const QString& text, const QLocale& locale, const LocaleNumberReader& numbers,
                    QHash<QString, QString>& dates) {
    CellValue cell;
    // Without a digit a text is neither a finite number nor a date (most
    // names, categories and descriptions): no reading at all.
    const bool digits = hasDigit(text);
    bool ok = false;
    const double v = digits ? numbers.toDouble(text, &ok) : 0.0;
    if (ok && std::isfinite(v)) {
        cell.number = true;
        cell.value = v;
        return cell;
    }
    QString shown = text;
    // Most texts with a digit are no dates either ("row 123", a reference):
    // they are neither looked up nor read.
    if (digits && mayReadAsDate(text)) {
        auto it = dates.constFind(text);
        if (it == dates.constEnd()) {
            const QDateTime date = parseRegionalDateTime(text);
            it = dates.insert(text, date.isValid() ? locale.toString(date.date(), QStringLiteral("dd MMMM yyyy"))
                                                   : text);
        }
        shown = *it;
    }
    if (shown.size() > kMaxCellText) shown.truncate(kMaxCellText);
    cell.text = shown.toUtf8();
    return cell;
}

QString failure(lxw_error code) { return QString::fromUtf8(lxw_strerror(code)); }

// The library does not notice every failed write of its own temporary
// files (a full disk can leave the sheet cut short while the workbook
// "closes" fine), so the finished file is read back before it replaces the
// target: a consistent zip whose sheet is complete down to the last row.
// The sheet is read in pieces: the last row's mark is looked for in each
// piece together with the end of the one before (a mark may straddle two),
// and only the sheet's last bytes are kept for its closing tag.
bool workbookComplete(const QString& path, int lastRow) {
    int err = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!archive) return false;
    const QByteArray mark = "<row r=\"" + QByteArray::number(lastRow) + '"';
    bool marked = lastRow == 0;
    QByteArray window; // the end of what was read so far
    bool ok = false;
    if (zip_file_t* f = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0)) {
        char buf[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) {
            window.append(buf, qsizetype(n));
            if (!marked && window.contains(mark)) marked = true;
            if (window.size() > mark.size() + 64) window.remove(0, window.size() - (mark.size() + 64));
        }
        ok = n == 0 && zip_fclose(f) == 0;
    }
    zip_discard(archive);
    if (!ok || !window.trimmed().endsWith("</worksheet>")) return false;
    return marked;
}

} // namespace

bool writeExcelWorkbook(const QString& path, const ExportList& list, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (list.size() + 1 > kMaxRows)
        return fail(QStringLiteral("The list has more rows than a worksheet can hold (%1).").arg(kMaxRows - 1));
    int columnCount = int(list.columns.size());
    // A list read row by row has cells under its columns only.
    if (!list.readRow)
        for (const QStringList& cells : list.rows) columnCount = std::max(columnCount, int(cells.size()));
    columnCount = std::min(columnCount, kMaxColumns);

    // The temporary file's name is taken in the target's folder, so the final
    // rename stays on one file system.
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) return fail(temp.errorString());
    const QString tempPath = temp.fileName();
    temp.close();
    const QByteArray tempName = QFile::encodeName(tempPath);

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    lxw_workbook* workbook = workbook_new_opt(tempName.constData(), &options);
    if (!workbook) return fail(QStringLiteral("The workbook could not be created."));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) {
        workbook_close(workbook);
        return fail(QStringLiteral("The worksheet could not be created."));
    }

    const QLocale locale = regionalLocale();
    const LocaleNumberReader numbers(regionalNumberLocale());
    QHash<QString, QString> dates;
    QList<int> widths(columnCount, 0);
    lxw_error code = LXW_NO_ERROR;
    int lastRow = 0; // 1-based number of the last row written
    auto put = [&](int row, int col, const CellValue& cell) {
        if (code != LXW_NO_ERROR) return;
        lastRow = row + 1;
        code = cell.number ? worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(col), cell.value, nullptr)
                           : worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), cell.text.constData(), nullptr);
    };

    for (int c = 0; c < columnCount; ++c) {
        if (!list.exported(c)) continue;
        CellValue header;
        header.text = list.columns[c].header.left(kMaxCellText).toUtf8();
        put(0, c, header);
        widths[c] = int(list.columns[c].header.size());
    }
    // Cells go in row order, as the constant-memory mode requires; hidden
    // columns keep their place and stay empty.
    int r = 1;
    for (int i = 0; i < list.size(); ++i) {
        const QStringList cells = list.row(i);
        const int n = std::min(int(cells.size()), columnCount);
        for (int c = 0; c < n; ++c) {
            if (!list.exported(c) || cells[c].isEmpty()) continue;
            const CellValue cell = cellValue(cells[c], locale, numbers, dates);
            put(r, c, cell);
            widths[c] = std::max(widths[c], cell.number ? int(cells[c].size()) : int(cell.text.size()));
        }
        ++r;
    }
    // Each column as wide as its longest text, within reason (the list's
    // AutoFit); hidden columns keep the default width.
    for (int c = 0; c < columnCount && code == LXW_NO_ERROR; ++c)
        if (widths[c] > 0)
            code = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c] + 2, 80), nullptr);

    const lxw_error closed = workbook_close(workbook); // frees the workbook in every case
    if (code == LXW_NO_ERROR) code = closed;
    if (code != LXW_NO_ERROR) {
        QFile::remove(tempPath);
        return fail(failure(code));
    }
    if (!workbookComplete(tempPath, lastRow)) {
        QFile::remove(tempPath);
        return fail(QStringLiteral("The workbook could not be written completely (is the disk full?)."));
    }

    // The new file takes the old one's permissions, or those the umask gives.
    if (target.exists()) QFile::setPermissions(tempPath, QFile::permissions(path));
    else ::chmod(tempName.constData(), mode_t(umaskedFileMode()));
    QString renameError;
    if (!renameDurably(tempPath, path, &renameError)) {
        QFile::remove(tempPath);
        return fail(renameError);
    }
    temp.setAutoRemove(false); // renamed: nothing left to remove
    return true;
}

} // namespace cv
