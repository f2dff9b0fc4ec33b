/*
 * Passes status texts, restarts and program ends to whichever host is installed at the moment of
 * the call.
 */
#include "datafile/DataFileHost.h"

#include "platform/MessageService.h"

namespace cv {

namespace {
IDataFileHost* g_dataFileHost = nullptr;
}

IDataFileHost* dataFileHost() { return g_dataFileHost; }

IDataFileHost* setDataFileHost(IDataFileHost* host) {
    // The old host is handed back, not deleted, so a caller can install it again afterwards.
    IDataFileHost* previous = g_dataFileHost;
    g_dataFileHost = host;
    return previous;
}

void ShowStatusWindow(const QString& text) {
    if (g_dataFileHost) g_dataFileHost->showStatus(text);
    else MsgBox(text, vbInformation, appTitle());
}

void RestartApplication() {
    if (g_dataFileHost) g_dataFileHost->restartApplication();
}

void EndProgramWithoutDataFile() {
    if (g_dataFileHost) g_dataFileHost->endProgram();
}

} // namespace cv
