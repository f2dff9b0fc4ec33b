/*
 * Holds two replaceable hooks of the statement import, the date check and the investment action
 * table, with built-in rules behind them. The run functions choose at each call, so a hook that is
 * installed or cleared counts from the next call on. The hooks are shared by the whole program and
 * stay until replaced. Both take their text by reference, and callers go on with the rewritten
 * text.
 */
#include "store/ImportChecks.h"

#include <QStringList>

#include "platform/MessageService.h"

namespace cv {

namespace {
ImportDateCheck g_dateCheck;
InvestActionMapper g_actionMapper;

} // namespace

void setImportDateCheck(ImportDateCheck check) { g_dateCheck = std::move(check); }
void setInvestActionMapper(InvestActionMapper mapper) { g_actionMapper = std::move(mapper); }

ImportVerdict runImportDateCheck(QString& dateText, int order) {
    return g_dateCheck ? g_dateCheck(dateText, order) : builtInImportDateCheck(dateText, order);
}

QString runInvestActionMapper(QString& word) {
    return g_actionMapper ? g_actionMapper(word) : builtInInvestAction(word);
}

void showImportWarning(const ImportVerdict& verdict) {
    // A refusal without text stays silent, and so does a taken date.
    if (!verdict.taken && !verdict.warning.isEmpty())
        MsgBox(verdict.warning, vbOKOnly | vbInformation, QStringLiteral("Import Warning"));
}

QString builtInInvestAction(QString& word) {
    // The caller sees the lower-cased word too; importInvestmentMovesMoney compares it with
    // "reminder" afterwards.
    word = word.toLower();
    static const QStringList buy = {QStringLiteral("buy"), QStringLiteral("buyx"),
                                    QStringLiteral("buytocover"), QStringLiteral("buytocoverx")};
    static const QStringList sell = {QStringLiteral("sell"), QStringLiteral("sellx"),
                                     QStringLiteral("sellshort"), QStringLiteral("sellshortx"),
                                     QStringLiteral("cvrshrt"), QStringLiteral("cvrshrtx")};
    static const QStringList div = {
        QStringLiteral("div"), QStringLiteral("divx"), QStringLiteral("intinc"), QStringLiteral("intincx"),
        QStringLiteral("cglong"), QStringLiteral("cglongx"), QStringLiteral("cgmid"), QStringLiteral("cgmidx"),
        QStringLiteral("cgshort"), QStringLiteral("cgshortx"), QStringLiteral("margint"),
        QStringLiteral("margintx"), QStringLiteral("miscinc"), QStringLiteral("miscincx")};
    static const QStringList reinv = {
        QStringLiteral("reinvdiv"), QStringLiteral("reinvint"), QStringLiteral("reinvlg"),
        QStringLiteral("reinvmd"), QStringLiteral("reinvsh"), QStringLiteral("reminder"),
        QStringLiteral("rtrncap"), QStringLiteral("rtrncapx"), QStringLiteral("miscexp"),
        QStringLiteral("miscexpx")};
    static const QStringList out = {QStringLiteral("shrsout"), QStringLiteral("xout")};
    // "BuyX" has become "buyx" and gives "1".
    if (buy.contains(word)) return QStringLiteral("1");
    if (sell.contains(word)) return QStringLiteral("2");
    if (div.contains(word)) return QStringLiteral("3");
    if (reinv.contains(word)) return QStringLiteral("4");
    if (out.contains(word)) return QStringLiteral("6");
    // Every word outside the lists, an empty one included, ends here; importInvestmentValues books
    // code 5 with an amount of 0.
    return QStringLiteral("5");
}

} // namespace cv
