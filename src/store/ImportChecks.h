#pragma once
// The two checks of the statement import that the import writers of the
// data-access class call back into: the date check (a file's date text read
// in the chosen day/month/year order) and the QIF investment action table.
// The import layer may install its own; until then the built-in ones serve.
#include <QString>

#include <functional>

#include "transfer/ImportDate.h"

namespace cv {

// dateText is rewritten in place (to the regional short date when taken);
// order: 1 day/month/year, 2 month/day/year, 3 year/month/day. The check
// shows nothing: the caller shows the warning (showImportWarning).
using ImportDateCheck = std::function<ImportVerdict(QString& dateText, int order)>;
// The word is lower-cased in place; the result is the action code "1".."6".
using InvestActionMapper = std::function<QString(QString& word)>;

void setImportDateCheck(ImportDateCheck check);       // empty: the built-in one
void setInvestActionMapper(InvestActionMapper mapper); // empty: the built-in one

ImportVerdict runImportDateCheck(QString& dateText, int order);
QString runInvestActionMapper(QString& word);
// Shows a refusal's warning box, when it has one.
void showImportWarning(const ImportVerdict& verdict);

QString builtInInvestAction(QString& word);

} // namespace cv
