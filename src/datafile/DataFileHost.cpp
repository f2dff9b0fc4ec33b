#include "datafile/DataFileHost.h"

#include "platform/MessageService.h"

namespace cv {

namespace {
IDataFileHost* g_host = nullptr;
}

IDataFileHost* dataFileHost() { return g_host; }

IDataFileHost* setDataFileHost(IDataFileHost* host) {
    IDataFileHost* previous = g_host;
    g_host = host;
    return previous;
}

void ShowStatusWindow(const QString& text) {
    if (g_host) g_host->showStatus(text);
    else MsgBox(text, vbInformation, appTitle());
}

void RestartApplication() {
    if (g_host) g_host->restartApplication();
}

void EndProgramWithoutDataFile() {
    if (g_host) g_host->endProgram();
}

} // namespace cv
