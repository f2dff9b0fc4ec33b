#include "entry/EntryHandOffs.h"

#include <QDate>

#include "platform/MessageService.h"

namespace cv {

namespace {
IEntryHandOffs* g_handOffs = nullptr;
void tell(const QString& name) {
    MsgBox(name + QStringLiteral(" is not available yet."), vbOKOnly | vbInformation, name);
}
} // namespace

void PendingEntryHandOffs::AddScheduleFromEntry(const ScheduleHandOff&) {
    tell(QStringLiteral("Scheduled Transaction"));
}
void PendingEntryHandOffs::ViewSchedule(int) { tell(QStringLiteral("Scheduled Transaction")); }
void PendingEntryHandOffs::AutoFillFromEntry(FrmAccountTrans&, const QString&, int, const QString&,
                                             const QDate&) {
    tell(QStringLiteral("Quick Entry"));
}

IEntryHandOffs& entryHandOffs() {
    static PendingEntryHandOffs pending;
    return g_handOffs ? *g_handOffs : pending;
}

void setEntryHandOffs(IEntryHandOffs* handOffs) { g_handOffs = handOffs; }
bool isEntryHandOffInstalled() { return g_handOffs != nullptr; }

} // namespace cv
