// The shared data-access object and the main window it reports to.
#include "store/clsCorvanta.h"

#include <memory>

namespace cv {
namespace {
ILedgerHost* g_ledgerHost = nullptr;
std::unique_ptr<clsCorvanta> g_dataObject;
} // namespace

ILedgerHost* ledgerHost() { return g_ledgerHost; }
void setLedgerHost(ILedgerHost* host) { g_ledgerHost = host; }

clsCorvanta& DataObject() {
    if (!g_dataObject) g_dataObject = std::make_unique<clsCorvanta>();
    return *g_dataObject;
}

} // namespace cv
