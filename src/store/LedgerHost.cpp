#include "store/clsCorvanta.h"

namespace cv {
namespace {
ILedgerHost* g_host = nullptr;
}
ILedgerHost* ledgerHost() { return g_host; }
void setLedgerHost(ILedgerHost* host) { g_host = host; }
} // namespace cv
