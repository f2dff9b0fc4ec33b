#pragma once
// The Attachments and Keywords submenus of the register's pop-up menu: the
// files attached to the row's transaction (attach another, open one,
// remove them all) and every keyword of the data file, ticked where linked
// to the transaction.
#include <QString>

#include "registers/IRegisterHost.h"
#include "store/clsCorvanta.h"

namespace cv {

class RegisterPane;

// The folder that holds the program's copies of attached files.
QString AttachmentStoreFolder();
// The path of a stored copy, or the empty text when the stored name is not
// a bare file name inside the store folder (a name with a folder part, "."
// or ".." never reaches a file).
QString StoredAttachmentPath(const QString& storeName);

class TransactionAttachments {
public:
    TransactionAttachments(IRegisterHost& host, RegisterPane& reg);

    // Rebuild the submenus for the transaction.
    void SetAttachmentMenu(int transactionId);
    void SetKeywordMenu(int transactionId);
    // The item at that index of the Attachments submenu was chosen: 0
    // attach a file, 1 remove all, 3 and up open that file.
    void Attachments(int index);
    // The item at that index of the Keywords submenu was chosen: its link
    // to the current row's transaction is added or removed.
    void Keywords(int index);

private:
    void attachFile(int transactionId);
    void removeAll(int transactionId);
    void openFile(int transactionId, const QString& name);

    IRegisterHost& m_host;
    RegisterPane& m_reg;
    clsCorvanta m_data;
};

} // namespace cv
