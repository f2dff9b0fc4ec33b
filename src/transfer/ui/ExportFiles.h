#pragma once
// File > Export: the list on screen as delimited text or an .xlsx workbook,
// and the register's account as a QIF or OFX statement. The shell hands
// over what the command reads of the main window; nothing here knows it.
#include <QString>
#include <functional>

#include "common/ViewTicks.h"

namespace cv {

class ListView;

struct ExportContext {
    // The four lists export can write, each with whether it is on screen.
    ListView* registerList = nullptr;
    bool registerShown = false;
    ListView* reportList = nullptr;
    bool reportShown = false;
    ListView* investList = nullptr;
    bool investShown = false;
    ListView* investTransList = nullptr;
    bool investTransShown = false;
    int investTab = 1; // the selected tab of the investments pane, from 1
    ViewTicks ticks;   // the View menu's status ticks
    int accountId = 0; // the current account (0: none)
    QString accountName;
    // The register's date condition: " Date Between #..# AND #..#" while
    // its date range is applied, else empty.
    QString registerDateClause;
    // Shows the status window with the text, modally.
    std::function<void(const QString& text)> showStatus;
};

// The command: picks the list, asks for the file, checks its type, asks
// for confirmation and runs the writer.
void DoExportFiles(const ExportContext& context);

// The writers. Each writes the whole file beside the target and renames it
// over the target when complete, then reports "File Export Complete" and
// the path through showStatus; a failure shows "Error Occured" with its
// reason and leaves an existing file as it was. True when written.
bool ExportQIFFile(int accountId, const QString& path, const QString& dateClause, const QString& statusCondition,
                   const std::function<void(const QString&)>& showStatus);
bool ExportOFXFile(int accountId, const QString& path, const QString& dateClause, const QString& statusCondition,
                   const std::function<void(const QString&)>& showStatus);
bool ExportCSVFile(const QString& path, const ListView& list, const std::function<void(const QString&)>& showStatus);
bool ExportExcelFile(const QString& path, const ListView& list,
                     const std::function<void(const QString&)>& showStatus);

} // namespace cv
