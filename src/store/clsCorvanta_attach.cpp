// Attachments and keywords of transactions.
#include "store/clsCorvanta.h"

#include "store/LedgerWriteHelpers.h"

namespace cv {

using namespace ledger;

db::RecordsetPtr clsCorvanta::GetAttachment(int lTransactionID) {
    if (lTransactionID == 0) return nullptr;
    return read(QStringLiteral("Select * from tblAttachments Where TransactionID = ") + num(lTransactionID));
}

void clsCorvanta::AddAttachment(int lTransactionID, const QString& lFile, const QString& lPath,
                                const QString& lStore) {
    db::RecordsetPtr found = read(QStringLiteral("Select * from tblAttachments Where TransactionID = ")
                                  + num(lTransactionID) + QStringLiteral(" AND AttachmentFile = '")
                                  + dq(lFile) + QStringLiteral("' AND AttachmentPath = '") + dq(lPath)
                                  + QStringLiteral("'"));
    if (!found->Eof()) return; // attached already
    found.reset();
    db::RecordsetPtr rs = openForWrite(QStringLiteral("tblAttachments"));
    rs->AddNew();
    rs->Fields(QStringLiteral("TransactionID")) = db::Variant(lTransactionID);
    rs->Fields(QStringLiteral("AttachmentFile")) = db::Variant(lFile);
    rs->Fields(QStringLiteral("AttachmentPath")) = db::Variant(lPath);
    rs->Fields(QStringLiteral("AttachmentStore")) = db::Variant(lStore);
    rs->Update();
}

void clsCorvanta::DeleteAttachments(int lTransactionID) {
    exec(QStringLiteral("Delete from tblAttachments Where TransactionId =") + num(lTransactionID));
}

void clsCorvanta::DeleteKeyword(int lKeywordId) {
    WriteUnit unit;
    exec(QStringLiteral("Delete from tblKeywords Where KeywordId =") + num(lKeywordId));
    exec(QStringLiteral("Delete from tblKeywordLink Where KeywordId =") + num(lKeywordId));
    unit.commit();
}

db::RecordsetPtr clsCorvanta::GetKeywordLink(int lTransactionID, const QString& strKeyword) {
    if (lTransactionID == 0 || strKeyword.isEmpty()) return nullptr;
    return read(QStringLiteral("Select * from tblKeywordLink kl INNER JOIN tblKeywords k on "
                               "k.KeywordId = kl.KeywordId Where TransactionID = ")
                + num(lTransactionID) + QStringLiteral(" AND lcase(Keyword) = '")
                + dq(strKeyword).toLower() + QStringLiteral("'"));
}

void clsCorvanta::UpdateKeywordLink(int lTransactionID, const QString& strKeyword, bool bSelected) {
    if (strKeyword.isEmpty() || lTransactionID == 0) return;
    db::RecordsetPtr kw = GetKeywordByText(strKeyword);
    if (kw->Eof()) return;
    const QString keywordId = num(kw->value(QStringLiteral("KeywordID")).toInt());
    kw.reset();
    if (!bSelected) {
        exec(QStringLiteral("DELETE FROM tblKeywordLink WHERE KeyWordId = ") + keywordId
             + QStringLiteral(" AND TransactionId = ") + num(lTransactionID));
        return;
    }
    if (GetKeywordLink(lTransactionID, strKeyword)->Eof())
        exec(QStringLiteral("INSERT INTO tblKeywordLink (KeywordId, TransactionId) ")
             + QStringLiteral(" VALUES (") + keywordId + QStringLiteral(",") + num(lTransactionID)
             + QStringLiteral(")"));
}

db::RecordsetPtr clsCorvanta::GetKeywords() { return read(QStringLiteral("Select * from tblKeywords")); }

db::RecordsetPtr clsCorvanta::GetKeyword(int lKeywordId) {
    return read(QStringLiteral("Select * from tblKeywords where KeywordId =") + num(lKeywordId));
}

db::RecordsetPtr clsCorvanta::GetKeywordByText(const QString& strKeyword) {
    return read(QStringLiteral("Select * from tblKeywords where lcase(Keyword) ='")
                + dq(strKeyword).toLower() + QStringLiteral("'"));
}

} // namespace cv
