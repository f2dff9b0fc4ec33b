// Attachments and keywords of transactions.
#include "store/clsCorvanta.h"

#include "store/StoreSupport.h"

namespace cv {

using namespace store;

// Reads and writes the attachments and keywords of a transaction through SQL text built here.
// Attachments are rows that carry the transaction's id, while keywords are shared: tblKeywords
// holds the words and tblKeywordLink ties a keyword id to a transaction id. UpdateKeywordLink
// turns the text into an id through GetKeywordByText and asks GetKeywordLink whether the tie
// exists before it adds one. GetAttachment and GetKeywordLink return a null pointer, not an empty
// recordset, when the transaction id is 0, so test the pointer before calling Eof.
db::RecordsetPtr clsCorvanta::GetAttachment(int lTransactionID) {
    if (lTransactionID == 0) return nullptr;
    return read(QStringLiteral("Select * from tblAttachments Where TransactionID = ") + sqlId(lTransactionID));
}

// The same transaction, file and path count as the same attachment. The store is not compared, so
// a repeated call with another lStore leaves the existing row as it is.
void clsCorvanta::AddAttachment(int lTransactionID, const QString& lFile, const QString& lPath,
                                const QString& lStore) {
    db::RecordsetPtr found = read(QStringLiteral("Select * from tblAttachments Where TransactionID = ")
                                  + sqlId(lTransactionID) + QStringLiteral(" AND AttachmentFile = '")
                                  + escapeQuotes(lFile) + QStringLiteral("' AND AttachmentPath = '") + escapeQuotes(lPath)
                                  + QStringLiteral("'"));
    if (!found->Eof()) return; // attached already
    found.reset();
    db::RecordsetPtr rs = rowWrite(QStringLiteral("tblAttachments"));
    rs->AddNew();
    // Values set through Fields are not part of any SQL text, so they go in without the quote
    // escaping that the query above needs.
    rs->Fields(QStringLiteral("TransactionID")) = db::Variant(lTransactionID);
    rs->Fields(QStringLiteral("AttachmentFile")) = db::Variant(lFile);
    rs->Fields(QStringLiteral("AttachmentPath")) = db::Variant(lPath);
    rs->Fields(QStringLiteral("AttachmentStore")) = db::Variant(lStore);
    rs->Update();
}

void clsCorvanta::DeleteAttachments(int lTransactionID) {
    execute(QStringLiteral("Delete from tblAttachments Where TransactionId =") + sqlId(lTransactionID));
}

void clsCorvanta::DeleteKeyword(int lKeywordId) {
    // Both deletes form one unit, so that no link row is left pointing at a keyword that is gone.
    TransactionGuard unit;
    execute(QStringLiteral("Delete from tblKeywords Where KeywordId =") + sqlId(lKeywordId));
    execute(QStringLiteral("Delete from tblKeywordLink Where KeywordId =") + sqlId(lKeywordId));
    unit.commit();
}

db::RecordsetPtr clsCorvanta::GetKeywordLink(int lTransactionID, const QString& strKeyword) {
    if (lTransactionID == 0 || strKeyword.isEmpty()) return nullptr;
    // Both sides are lower-cased, so "Holiday" finds a keyword stored as "HOLIDAY".
    return read(QStringLiteral("Select * from tblKeywordLink kl INNER JOIN tblKeywords k on "
                               "k.KeywordId = kl.KeywordId Where TransactionID = ")
                + sqlId(lTransactionID) + QStringLiteral(" AND lcase(Keyword) = '")
                + escapeQuotes(strKeyword).toLower() + QStringLiteral("'"));
}

void clsCorvanta::UpdateKeywordLink(int lTransactionID, const QString& strKeyword, bool bSelected) {
    if (strKeyword.isEmpty() || lTransactionID == 0) return;
    db::RecordsetPtr kw = GetKeywordByText(strKeyword);
    // A text that is not yet a keyword is ignored; it is not added to tblKeywords here.
    if (kw->Eof()) return;
    const QString keywordId = sqlId(kw->value(QStringLiteral("KeywordID")).toInt());
    kw.reset();
    if (!bSelected) {
        execute(QStringLiteral("DELETE FROM tblKeywordLink WHERE KeyWordId = ") + keywordId
             + QStringLiteral(" AND TransactionId = ") + sqlId(lTransactionID));
        return;
    }
    // The check at the top has ruled out both cases in which GetKeywordLink returns null, so Eof
    // can be called directly. Selecting a keyword twice adds no second link.
    if (GetKeywordLink(lTransactionID, strKeyword)->Eof())
        execute(QStringLiteral("INSERT INTO tblKeywordLink (KeywordId, TransactionId) ")
             + QStringLiteral(" VALUES (") + keywordId + QStringLiteral(",") + sqlId(lTransactionID)
             + QStringLiteral(")"));
}

db::RecordsetPtr clsCorvanta::GetKeywords() { return read(QStringLiteral("Select * from tblKeywords")); }

db::RecordsetPtr clsCorvanta::GetKeyword(int lKeywordId) {
    return read(QStringLiteral("Select * from tblKeywords where KeywordId =") + sqlId(lKeywordId));
}

db::RecordsetPtr clsCorvanta::GetKeywordByText(const QString& strKeyword) {
    return read(QStringLiteral("Select * from tblKeywords where lcase(Keyword) ='")
                + escapeQuotes(strKeyword).toLower() + QStringLiteral("'"));
}

} // namespace cv
