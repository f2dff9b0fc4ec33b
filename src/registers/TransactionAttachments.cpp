/*
 * Fills the register's attachment and keyword submenus for one transaction and carries out what
 * the user picks in them. The two Set methods build the menus from the data file, and the index of
 * an action is what later comes back to Attachments and Keywords, so building and handling must
 * agree on the positions. Both handlers turn down a closed account first, take the transaction id
 * from the row selected in lvBank, and report exceptions themselves; the private helpers just
 * throw. An attachment row holds the original path and, when the file store is in use, the name of
 * a copy in that store.
 */
#include "registers/TransactionAttachments.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <exception>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>

#include "common/ErrorReport.h"
#include "common/FileDialogs.h"
#include "common/ModCorvanta.h"
#include "common/ModPaths.h"
#include "common/Shell.h"
#include "common/ui/ModForms.h"
#include "platform/EventYield.h"
#include "platform/MessageService.h"
#include "platform/SafeFiles.h"
#include "platform/ui/ListView.h"
#include "registers/RegisterCommon.h"
#include "registers/RegisterPane.h"

namespace cv {

namespace {


// A menu caption shows the name as it is: an "&" marks no access key.
void setName(QAction* a, const QString& name) {
    // The text is for display and the data for look-up: "R&D.pdf" gets the text "R&&D.pdf" and the
    // data "R&D.pdf". Code that needs the name has to go through nameOf, or the doubled "&" would
    // match no row.
    a->setText(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
    a->setData(name);
}
// Falls back to the text for an action that setName has not touched and that carries no data.
QString nameOf(const QAction* a) { return a->data().isValid() ? a->data().toString() : a->text(); }

// True means that the user has been told and the caller must return without changing anything.
bool refuseClosed() {
    if (!mod::CurrentAccountClosed) return false;
    MsgBox(QStringLiteral("This Account is closed, Items cannot be amended"), vbOKOnly | vbInformation,
           QStringLiteral("Amend Item"));
    return true;
}

// The copy of a file into the store shows how far it is in the status bar,
// the windows drawn as it goes (a large file takes seconds); they take no
// input until it is done. The bar goes when the copy is over, however it ends.
class CopyShown {
public:
    // Nothing is shown yet: m_percent stays at -1 until the first progress report, and the
    // destructor takes that as a sign that there is nothing to put back.
    explicit CopyShown(IRegisterHost& host) : m_host(host) {}
    ~CopyShown() {
        if (m_percent < 0) return;
        m_host.hideProgress();
        m_host.setStatusBar(m_kept);
    }
    CopyShown(const CopyShown&) = delete;
    CopyShown& operator=(const CopyShown&) = delete;

    // The returned function holds a bare pointer to this object, so the object must outlive the
    // copy that calls it; being non-copyable keeps that pointer and the one clean-up unambiguous.
    CopyProgress function() {
        return [this](qint64 done, qint64 total) { step(done, total); };
    }

private:
    void step(qint64 done, qint64 total) {
        if (m_percent < 0) {
            // The text is saved before the bar is touched, as the destructor writes it back.
            m_kept = m_host.statusBarText();
            m_host.showProgress(100);
            m_host.setProgressMessage(QStringLiteral("Please wait copying the file to the attachment folder..."));
            m_percent = 0;
            m_sinceYield.start();
        }
        // The product is worked out in 64 bits and narrowed only as a percentage: 50 of 200 bytes
        // gives 5000 / 200 = 25. An empty file has a total of 0 and counts as 100, which avoids a
        // division by zero.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent != m_percent) m_host.updateProgress(m_percent = percent);
        // Events are let through at most about every 30 ms, so that drawing does not slow the
        // copy, and once more at the end so that the full bar is drawn. User input stays out, as a
        // click handled here would run while attachFile is still on the stack.
        if (m_sinceYield.elapsed() >= 30 || done >= total) {
            yieldToEvents(QEventLoop::ExcludeUserInputEvents);
            m_sinceYield.restart();
        }
    }

    IRegisterHost& m_host;
    QString m_kept;
    int m_percent = -1;
    QElapsedTimer m_sinceYield;
};

} // namespace

// No separator is put in between, so mod::DataFolder has to end with one.
QString AttachmentStoreFolder() { return mod::DataFolder + QStringLiteral("FileStore"); }

// With a store at /data/FileStore, "12.pdf" gives /data/FileStore/12.pdf, while "", "..", "a/b"
// and "a\b" all give the empty text. Callers must test for that before they use the path.
QString StoredAttachmentPath(const QString& storeName) {
    const QString name = storeName.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    const QString folder = QDir::cleanPath(AttachmentStoreFolder());
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    // A second check on the finished path: its parent must be the store folder itself. The "/x" is
    // a dummy file name, there so that both sides are worked out by the same absolutePath call.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder + QStringLiteral("/x")).absolutePath()) return {};
    return path;
}

TransactionAttachments::TransactionAttachments(IRegisterHost& host, RegisterPane& reg) : m_host(host), m_reg(reg) {}

// The menu must already hold its three fixed actions, at 0 to 2; the file names follow from 3 on,
// which is the index from which Attachments opens a file. The second and third are hidden while
// the transaction has no files.
void TransactionAttachments::SetAttachmentMenu(int transactionId) {
    QMenu* menu = m_reg.mnuTransAttach;
    QList<QAction*> items = menu->actions();
    // The list is a copy, so its indexes hold while the actions go; deleting an action also takes
    // it out of the menu. The list is then read again, as it still has pointers to the deleted
    // ones.
    for (int k = int(items.size()) - 1; k >= 3; --k) delete items.at(k);
    items = menu->actions();
    QStringList names;
    if (db::RecordsetPtr rs = m_data.GetAttachment(transactionId))
        for (; !rs->Eof(); rs->MoveNext()) names << db::nullableText(rs->value(QStringLiteral("AttachmentFile")));
    items.at(0)->setVisible(true);
    items.at(1)->setVisible(!names.isEmpty());
    items.at(2)->setVisible(!names.isEmpty());
    for (const QString& n : names) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QStringLiteral("mnuTransAttachItem"));
        setName(a, n);
    }
}

// The first action is kept and reused, so the menu must have at least one. With the keywords "Car"
// and "Tax" it becomes "Car" and one action is added for "Tax"; with no keywords it becomes the
// "None" placeholder.
void TransactionAttachments::SetKeywordMenu(int transactionId) {
    QMenu* menu = m_reg.mnuTransTag;
    QList<QAction*> items = menu->actions();
    for (int k = int(items.size()) - 1; k >= 1; --k) delete items.at(k);
    QAction* first = menu->actions().at(0);
    QStringList keywords;
    if (db::RecordsetPtr rs = m_data.GetKeywords())
        for (; !rs->Eof(); rs->MoveNext()) keywords << db::nullableText(rs->value(QStringLiteral("Keyword")));
    first->setCheckable(true);
    if (keywords.isEmpty()) {
        setName(first, QStringLiteral("None"));
        first->setVisible(true);
    }
    for (int i = 0; i < keywords.size(); ++i) {
        QAction* a = i == 0 ? first : menu->addAction(QString());
        a->setObjectName(QStringLiteral("mnuTransKeywordItem"));
        a->setCheckable(true);
        setName(a, keywords.at(i));
        // An empty keyword is hidden rather than left out, so menu positions still match the
        // keyword list.
        a->setVisible(!keywords.at(i).isEmpty());
    }
    const QList<QAction*> all = menu->actions();
    for (int k = 0; k < all.size(); ++k) {
        const QString name = nameOf(all.at(k));
        // The placeholder stands for no keyword, so there is no link to look up and it stays
        // unticked.
        if (k == 0 && name.toLower() == QLatin1String("none")) {
            all.at(k)->setChecked(false);
            continue;
        }
        db::RecordsetPtr link = m_data.GetKeywordLink(transactionId, name);
        all.at(k)->setChecked(link && !link->Eof());
    }
}

// The index counts the submenu's actions, hidden ones included, in the order SetKeywordMenu left
// them.
void TransactionAttachments::Keywords(int index) {
    if (refuseClosed()) return;
    const QList<QAction*> items = m_reg.mnuTransTag->actions();
    if (index < 0 || index >= items.size()) return;
    QAction* item = items.at(index);
    ListView* lv = m_reg.lvBank;
    ListItem* row = lv->count() > 0 ? lv->selectedItem() : nullptr;
    const int id = row ? KeyId(row->key()) : 0;
    const QString name = nameOf(item);
    if (index == 0 && name.toLower() == QLatin1String("none")) {
        // The placeholder is checkable like the rest, so choosing it may have ticked it; the tick
        // is taken off again.
        item->setChecked(false);
        return;
    }
    try {
        // The tick follows the data file: a linked keyword is unlinked, any
        // other linked (whatever the menu did to the tick on its own).
        db::RecordsetPtr link = m_data.GetKeywordLink(id, name);
        const bool linked = link && !link->Eof();
        // The look-up is let go first, so this method holds no open recordset while the link is
        // changed.
        link.reset();
        m_data.UpdateKeywordLink(id, name, !linked);
        item->setChecked(!linked);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void TransactionAttachments::Attachments(int index) {
    if (refuseClosed()) return;
    ListView* lv = m_reg.lvBank;
    ListItem* row = lv->count() > 0 ? lv->selectedItem() : nullptr;
    // The key is kept as text because the list is loaded again below; the row pointer is not used
    // after that. Without a selected row the key is empty.
    const QString key = row ? row->key() : QString();
    const int id = KeyId(key);
    try {
        if (index == 0) attachFile(id);
        else if (index == 1) removeAll(id);
        else {
            const QList<QAction*> items = m_reg.mnuTransAttach->actions();
            if (index >= 3 && index < items.size()) openFile(id, nameOf(items.at(index)));
        }
        // Runs after every choice that did not throw, even a cancelled file dialog, and then
        // selects the same transaction again by its key.
        m_reg.LoadlvBank();
        m_reg.ReloadlvBankColH();
        if (lv->count() > 0 && !key.isEmpty()) SelectListItemByKey(lv, key);
    } catch (const std::exception& e) {
        // The exception may have come while an override cursor was set; with none set, this call
        // does nothing.
        QApplication::restoreOverrideCursor();
        reportError(e);
    }
}

// The order matters: the file is checked, then looked for among the transaction's rows, then
// copied, and the row is written last, so that a row is added only once its copy is complete.
void TransactionAttachments::attachFile(int transactionId) {
    QString folder;
    const QString path = ShowOpenFileDialog(QStringLiteral("Select File to Attach"), {QStringLiteral("*.*")},
                                            {QStringLiteral("All Supported Files")}, folder)
                             .trimmed();
    if (path.isEmpty() || transactionId == 0) return;
    QString name = path;
    // Cuts after the last separator of either kind: in "/docs/bill.pdf" it is at 5, so the name
    // starts at 6. With no separator the result is -1 and the whole text is kept.
    const int cut = int(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    name = name.mid(cut + 1);

    // Only a plain file is a document to attach: a pipe or device of the
    // name is refused at once (opened without blocking, never waited on).
    struct stat st {};
    const int fd = openPlainFile(path, O_RDONLY, &st);
    // Read at once, since the close below may change errno.
    const int error = errno;
    // The file was opened just to check it. As st starts out zeroed, a mode other than 0 shows
    // that the file was found but refused; ENOENT means there is none. Other failures to open do
    // not end the method here.
    if (fd >= 0) ::close(fd);
    else if (st.st_mode != 0 || error == ENOENT)
        throw std::runtime_error(("The file " + path + " cannot be attached: " + plainFileRefusal(st, error) + ".")
                                     .toStdString());

    // The same file attached again: the transaction has it already, and no
    // second copy goes into the store.
    if (db::RecordsetPtr rs = m_data.GetAttachment(transactionId))
        for (; !rs->Eof(); rs->MoveNext())
            if (db::nullableText(rs->value(QStringLiteral("AttachmentFile"))) == name &&
                db::nullableText(rs->value(QStringLiteral("AttachmentPath"))) == path)
                return;

    // Both stay empty when the store is not in use. The row then has no store name, which makes
    // openFile go to the original path, and the clean-up below has no copy to remove.
    QString storeName;
    QString copy;
    if (mod::UseFileStore) {
        const int dot = int(name.lastIndexOf(QLatin1Char('.')));
        // The dot is part of the extension: "bill.tar.gz" gives ".gz", and a name without a dot
        // gives the empty text.
        const QString extension = dot >= 0 ? name.mid(dot) : QString();
        const QString store = AttachmentStoreFolder();
        // A new data file has no store yet: the first file put into it makes
        // it, readable by the user alone like the ledger.
        if (!makeOwnerOnlyFolder(store))
            throw std::runtime_error(("The attachment folder " + QDir::toNativeSeparators(store) + " does not exist")
                                         .toStdString());
        storeName = GetAttachmentFileName(transactionId, store, extension);
        copy = store + QLatin1Char('/') + storeName;
        // The store's copies are the user's alone, like the ledger.
        CopyShown progress(m_host);
        QString why;
        // If this throws, the stack unwinds through progress first, so the status bar is back as
        // it was before Attachments reports the error.
        if (!copyFileAtomically(path, copy, FileAccess::OwnerOnly, &why, progress.function()))
            throw std::runtime_error(("The file " + path + " could not be copied to the attachment folder. " + why)
                                         .toStdString());
    }
    try {
        m_data.AddAttachment(transactionId, name, path, storeName);
    } catch (...) {
        // A copy without its row would never be found again.
        if (!copy.isEmpty()) QFile::remove(copy);
        throw;
    }
}

// The store names must be read before the rows are deleted, as nothing else here knows them. The
// files go last: if DeleteAttachments throws, the copies are still there for the rows.
void TransactionAttachments::removeAll(int transactionId) {
    if (transactionId == 0) return;
    QStringList copies;
    if (db::RecordsetPtr rs = m_data.GetAttachment(transactionId))
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString stored = db::nullableText(rs->value(QStringLiteral("AttachmentStore")));
            // An empty store name means that the user's own file was attached by path; it is left
            // alone.
            if (stored.isEmpty()) continue;
            // Only the program's own copies: never a file outside the store.
            const QString path = StoredAttachmentPath(stored);
            if (!path.isEmpty()) copies << path;
        }
    m_data.DeleteAttachments(transactionId);
    for (const QString& path : copies) DeleteFileIfExists(path);
    SetAttachmentMenu(transactionId);
}

// Names are matched without regard to case, and if several rows match, the last one sets the
// target. A row with a store name opens the copy, not the original; a store name that
// StoredAttachmentPath refuses leaves the target empty, and nothing is opened.
void TransactionAttachments::openFile(int transactionId, const QString& name) {
    QString target;
    if (db::RecordsetPtr rs = m_data.GetAttachment(transactionId))
        for (; !rs->Eof(); rs->MoveNext()) {
            if (db::nullableText(rs->value(QStringLiteral("AttachmentFile"))).toLower() != name.toLower()) continue;
            const QString stored = db::nullableText(rs->value(QStringLiteral("AttachmentStore")));
            target = stored.isEmpty() ? db::nullableText(rs->value(QStringLiteral("AttachmentPath"))) : StoredAttachmentPath(stored);
        }
    if (target.isEmpty() || !fileExists(target)) return;
    // Edit is tried only when Open finds no associated program. Any other result, failures
    // included, ends the method without a message.
    if (ShellOpen(target, QStringLiteral("Open")) != SE_ERR_NOASSOC) return;
    if (ShellOpen(target, QStringLiteral("Edit")) != SE_ERR_NOASSOC) return;
    MsgBox(QStringLiteral("There is no associated application with the selected file"), vbOKOnly | vbInformation,
           QStringLiteral("Can not display Attachment"));
}

} // namespace cv
