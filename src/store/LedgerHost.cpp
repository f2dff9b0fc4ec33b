// The shared data-access object and the main window it reports to.
#include "store/clsCorvanta.h"

#include <memory>

#include "platform/OwnedRegistration.h"

namespace cv {
namespace {
OwnedRegistration<ILedgerHost*> g_ledgerHost;
std::unique_ptr<clsCorvanta> g_dataObject;
} // namespace

ILedgerHost* ledgerHost() { return g_ledgerHost.value(); }
void setLedgerHost(ILedgerHost* host) { g_ledgerHost.set(host, host); }
void clearLedgerHost(const ILedgerHost* host) { g_ledgerHost.clear(host); }

clsCorvanta& DataObject() {
    if (!g_dataObject) g_dataObject = std::make_unique<clsCorvanta>();
    return *g_dataObject;
}

} // namespace cv
