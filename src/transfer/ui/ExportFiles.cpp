/*
 * Turns the list on screen, or the statement rows of an account, into a file, and tells the user
 * how it went. DoExportFiles picks the list, asks for a path, settles its type by the extension,
 * asks for confirmation and calls one of the four writers. CSV and Excel read the list widget
 * through the row callback listAsShown builds; QIF and OFX take their rows from the store through
 * exportStatement. The writers share one shape: the work runs under the hourglass, its outcome is
 * gathered in an error text, and complete or failed reports it once the pointer is back.
 */
#include "transfer/ui/ExportFiles.h"

#include <QApplication>
#include <QFileInfo>

#include <exception>

#include "common/ErrorReport.h"
#include "common/FileDialogs.h"
#include "common/ModCorvanta.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/ui/ListView.h"
#include "store/ExportRows.h"
#include "store/RegisterFilter.h"
#include "store/clsCorvanta.h"
#include "transfer/ExportFormats.h"

namespace cv {

namespace {

// The hourglass for the length of one export.
struct BusyPointer {
    // Qt keeps override cursors on a stack, so this push needs exactly one restore. Leaving that
    // to the destructor covers the early return and the exception path in exportStatement too.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// Returns true so that a writer can end with its call; a caller that set no showStatus gets the
// result without a message.
bool complete(const QString& path, const std::function<void(const QString&)>& showStatus) {
    if (showStatus) showStatus(QStringLiteral("File Export Complete\r\n") + path);
    return true;
}

// The counterpart of complete: shows the reason and returns false, so that a writer can end with
// it.
bool failed(const QString& why) {
    ShowError(why);
    return false;
}

// The list as shown: columns wider than 0 are exported; cell 0 is the
// item's text, cell j its sub-item j.
ExportList listAsShown(const ListView& list) {
    // The result holds a pointer to the list, not its cells, so the list must outlive it and keep
    // its rows until the writer is done. The callers use it up within a single expression.
    ExportList out;
    const int columns = list.columnCount();
    out.columns.reserve(columns);
    // ListView counts columns from 1, so column c heads cell c - 1 of a row. A column of width 0
    // still gets its entry, marked as not exported, which keeps headers and cells in step.
    for (int c = 1; c <= columns; ++c) {
        const ColumnHeader* header = list.column(c);
        out.columns.append({header->text(), header->width() > 0});
    }
    // Read row by row as the writer goes: exporting a long report makes no
    // item of its rows and no copy of the whole list.
    out.rowCount = list.count();
    // The lambda captures this pointer by value; a reference to the local variable would dangle
    // once the function returns.
    const ListView* shown = &list;
    out.readRow = [shown](int r) {
        // The writer counts rows from 0 and the list from 1, so readRow(0) reads list row 1. A row
        // that reports no cells still gives one, its item text.
        const int cells = std::max(1, shown->cellCount(r + 1));
        QStringList row;
        row.reserve(cells);
        for (int c = 0; c < cells; ++c) row.append(shown->cellText(r + 1, c));
        return row;
    };
    return out;
}

// The program's own separator setting wins; when it is empty the regional one is used.
QString listSeparator() {
    return mod::ListSeparator.isEmpty() ? regionalListSeparator() : mod::ListSeparator;
}

using StatementWriter = QByteArray (*)(int accountId, const ExportRowSource& rows);

// The common path of both statement formats; writer alone differs. It is a plain function pointer,
// so the lambdas passed in can capture nothing and get the account as an argument.
bool exportStatement(int accountId, const QString& path, const QString& dateClause, const QString& statusCondition,
                     const std::function<void(const QString&)>& showStatus, StatementWriter writer) {
    QString error;
    {
        // The inner block ends the hourglass before failed or complete puts a window in front of
        // the user.
        BusyPointer busy;
        try {
            // The rows go from the engine into the text one at a time.
            bool read = true;
            // Control runs inside out here: the writer is given a function that produces rows,
            // calls it with its own sink, and the store then feeds that sink row by row. The
            // outcome of the query comes back through read, since the writer returns text alone.
            const QByteArray text = writer(accountId, [&](const ExportRowSink& sink) {
                read = store::forEachStatementRow(DataObject(), accountId, dateClause, statusCondition, sink);
            });
            // Leaves before writeExportFile is reached, so a query that failed halfway never
            // replaces an existing file with part of a statement.
            if (!read) return false; // the register query has told the user
            // An empty error means success from here on. It is therefore cleared after a good
            // write, and filled with a general text when the write fails without giving a reason.
            if (writeExportFile(path, text, &error)) error.clear();
            else if (error.isEmpty()) error = QStringLiteral("The file could not be written.");
        } catch (const std::exception& e) {
            error = errorText(e);
        }
    }
    if (!error.isEmpty()) return failed(error);
    return complete(path, showStatus);
}

} // namespace

// The QIF text is made from the rows alone, so the writer leaves its account argument unnamed.
bool ExportQIFFile(int accountId, const QString& path, const QString& dateClause, const QString& statusCondition,
                   const std::function<void(const QString&)>& showStatus) {
    return exportStatement(accountId, path, dateClause, statusCondition, showStatus,
                           [](int, const ExportRowSource& rows) { return qifStatementTextOf(rows); });
}

bool ExportOFXFile(int accountId, const QString& path, const QString& dateClause, const QString& statusCondition,
                   const std::function<void(const QString&)>& showStatus) {
    return exportStatement(accountId, path, dateClause, statusCondition, showStatus,
                           [](int account, const ExportRowSource& rows) {
                               // The head of the statement is read inside the writer, hence under
                               // the hourglass and within the try of exportStatement, so an
                               // exception from it is reported like one from the rows.
                               return ofxStatementTextOf(store::statementHead(DataObject(), account), rows, today());
                           });
}

// Needs no account: what is written is what the list shows, with hidden columns marked as such by
// listAsShown.
bool ExportCSVFile(const QString& path, const ListView& list, const std::function<void(const QString&)>& showStatus) {
    QString error;
    {
        BusyPointer busy;
        if (writeExportFile(path, csvListText(listAsShown(list), listSeparator()), &error)) error.clear();
        else if (error.isEmpty()) error = QStringLiteral("The file could not be written.");
    }
    if (!error.isEmpty()) return failed(error);
    return complete(path, showStatus);
}

// Differs from ExportCSVFile in that writeExcelWorkbook both builds and writes the file, so no
// text passes through here.
bool ExportExcelFile(const QString& path, const ListView& list,
                     const std::function<void(const QString&)>& showStatus) {
    QString error;
    {
        BusyPointer busy;
        if (writeExcelWorkbook(path, listAsShown(list), &error)) error.clear();
        else if (error.isEmpty()) error = QStringLiteral("The workbook could not be written.");
    }
    if (!error.isEmpty()) return failed(error);
    return complete(path, showStatus);
}

void DoExportFiles(const ExportContext& c) {
    // 1. The list on screen.
    const ListView* list = nullptr;
    // The order decides when more than one flag is set: register first, then report, then
    // investments.
    if (c.registerShown) list = c.registerList;
    else if (c.reportShown) list = c.reportList;
    else if (c.investShown) list = c.investList;
    if (!list) {
        MsgBox(QStringLiteral("This option is only available for Account Transactions, Reports and Investments."),
               vbInformation, QStringLiteral("File Export"));
        return;
    }
    // The second investments tab has a list of its own, which replaces the one chosen above.
    if (c.investTab == 2 && c.investTransShown && c.investTransList) list = c.investTransList;

    // 2. The status condition of the View menu's ticks.
    const QString status = store::statusClause(c.ticks) + QLatin1Char(' ');

    // 3. The file types: statements only for the register of an account.
    QStringList patterns{QStringLiteral("*.csv"), QStringLiteral("*.xlsx")};
    // The two lists run in parallel: the description at a position names the pattern at the same
    // position, so additions must go into both.
    QStringList descriptions{QStringLiteral("ASCII Text File"), QStringLiteral("Excel Worksheet")};
    if (c.registerShown && c.accountId != 0) {
        patterns << QStringLiteral("*.ofx") << QStringLiteral("*.qif");
        descriptions << QStringLiteral("OFX Money or Quicken") << QStringLiteral("QIF Money or Quicken");
    }

    // 4. - 5. The file; Cancel ends quietly.
    QString folder, extension;
    QString path = ShowSaveFileDialog(QStringLiteral("Save File As"), patterns, descriptions, folder, extension);
    path = path.trimmed();
    if (path.isEmpty()) return;

    // 6. The extension, any case.
    auto warnExtension = [] {
        MsgBox(QStringLiteral("Please enter, file name including correct file extension"), vbInformation,
               QStringLiteral("File Export Warning"));
    };
    // Four characters cover the short extensions; ".xlsx" has five and is tested apart. Both are
    // lowered first, so "Report.CSV" passes.
    const QString tail = path.right(4).toLower();
    const bool xlsx = path.right(5).toLower() == QLatin1String(".xlsx");
    if (!xlsx && tail != QLatin1String(".xls") && tail != QLatin1String(".csv") && tail != QLatin1String(".ofx")
        && tail != QLatin1String(".qif")) {
        warnExtension();
        return;
    }
    if (tail == QLatin1String(".xls")) {
        // The workbook is always .xlsx: a typed ".xls" gets its "x", and a
        // file of the new name, which the dialog did not ask about, is.
        path += path.endsWith(QLatin1Char('S')) ? QLatin1Char('X') : QLatin1Char('x');
        // No is the default button, so a quick Enter does not replace the file.
        if (QFileInfo::exists(path)
            && MsgBox(QFileInfo(path).fileName() + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                      vbYesNo + vbExclamation + vbDefaultButton2, QStringLiteral("Save File As"))
                   != vbYes)
            return;
    }

    // 7. Confirmation; it names the current account whatever the list.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (MsgBox(QStringLiteral("Do you wish to export from the account ") + c.accountName
                   + QStringLiteral(" into the file - ") + fileName,
               vbYesNo + vbInformation, QStringLiteral("Export from ") + c.accountName + QStringLiteral(" To file"))
        != vbYes)
        return;

    // 8. The writer of the type.
    const QString type = path.right(4).toLower();
    // The last four characters of ".xlsx" are "xlsx", without the dot. The check in step 6 has
    // already turned away a name such as "fooxlsx". An .ofx or .qif name typed while the register
    // is not shown passes that check and ends at the warning below. The writers' results can be
    // dropped, since each has told the user itself.
    if (type == QLatin1String(".csv")) ExportCSVFile(path, *list, c.showStatus);
    else if (type == QLatin1String("xlsx")) ExportExcelFile(path, *list, c.showStatus);
    else if (type == QLatin1String(".ofx") && c.registerShown)
        ExportOFXFile(c.accountId, path, c.registerDateClause, status, c.showStatus);
    else if (type == QLatin1String(".qif") && c.registerShown)
        ExportQIFFile(c.accountId, path, c.registerDateClause, status, c.showStatus);
    else warnExtension();
}

} // namespace cv
