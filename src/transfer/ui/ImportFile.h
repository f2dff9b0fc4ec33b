#pragma once
// The one entry to statement import: File > Import (empty path: the open
// dialog asks) and the command-line import. It shows the import options,
// asks before it writes, reads the file with the reader its ending names and
// applies the statement as one unit.
#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "store/StatementApply.h"
#include "transfer/ui/ImportChoice.h"

namespace cv {

struct ImportFileHost {
    // Shows the import options modally for `path` and answers with the
    // choice (nothing: closed without Accept, and the import ends there).
    std::function<std::optional<ImportChoice>(const QString& path)> showOptions;
    // True when the program was started with command-line arguments: the
    // question is then not asked.
    std::function<bool()> startedWithArguments;
    // Rebuilds the main window's pane in view when the window is shown.
    std::function<void()> refreshMainWindow;
    // Shows and clears the wait state (status text, busy pointer) while a
    // file is read and applied.
    std::function<void(bool busy)> setBusy;
    // The progress bar while the rows are applied: shown with the number of
    // steps, moved on (the caller lets the window repaint, without input),
    // and always brought down, whatever ends the import.
    std::function<void(int maximum)> showProgress;
    std::function<void(int value)> updateProgress;
    std::function<void()> hideProgress;
};

// Tells the user that the data file could not be read for the import (a
// data file another program holds, say): nothing has been imported.
void tellImportCannotRead(const std::exception& e);

class ImportFileDriver {
public:
    explicit ImportFileDriver(ImportFileHost host) : m_host(std::move(host)) {}
    // What the apply gave (accountId: the last account resolved); complete
    // is false when nothing was applied.
    ImportOutcome ImportFile(const QString& path);
    // True while a file is read and applied; a second call then does nothing.
    bool running() const { return m_running; }

private:
    ImportOutcome readAndApply(const QString& path, const ImportChoice& choice);
    ImportFileHost m_host;
    bool m_running = false;
};

} // namespace cv
