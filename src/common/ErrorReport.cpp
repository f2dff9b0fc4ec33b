/*
 * Picks the text for a caught exception by its run-time type and shows it in a message box.
 */
#include "common/ErrorReport.h"

#include "platform/MessageService.h"
#include "platform/db/Ado.h"

namespace cv {

QString ErrorTitle() { return QStringLiteral("Error Occured"); }

QString errorText(const std::exception& e) {
    // The pointer cast gives null for other exception types, which then fall through to what().
    if (const auto* ado = dynamic_cast<const db::AdoError*>(&e)) return ado->description();
    return QString::fromLocal8Bit(e.what());
}

void ShowError(const QString& text, const QString& title) { MsgBox(text, vbOKOnly | vbExclamation, title); }

void reportError(const std::exception& e, const QString& title) { ShowError(errorText(e), title); }

} // namespace cv
