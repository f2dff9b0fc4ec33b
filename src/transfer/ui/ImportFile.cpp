#include "transfer/ui/ImportFile.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include "common/ErrorReport.h"
#include "common/FileDialogs.h"
#include "platform/EventYield.h"
#include "platform/MessageService.h"
#include "store/StatementApply.h"
#include "store/clsCorvanta.h"
#include "transfer/Statement.h"
#include "transfer/StatementFile.h"
#include "transfer/StatementKinds.h"

namespace cv {

namespace {

QString accountName(int id) {
    if (id == 0) return QStringLiteral("All Accounts");
    db::RecordsetPtr rs = DataObject().GetAccount(id);
    if (rs && !rs->Eof()) return rs->value(QStringLiteral("Account")).toString();
    return QString();
}

// The progress bar of one apply: put up at the first step (which knows how
// many there are) and brought down when it goes, whatever ended the apply.
// Moves are sent at most every 50 ms and at the end, so that repainting does
// not slow a large file.
class ProgressShown {
public:
    explicit ProgressShown(const ImportFileHost& host) : m_host(host) {}
    ~ProgressShown() {
        if (m_shown && m_host.hideProgress) m_host.hideProgress();
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
    void moved(int done, int total) {
        if (!m_shown) {
            m_shown = true;
            if (m_host.showProgress) m_host.showProgress(total);
            m_clock.start();
        }
        if (!m_host.updateProgress) return;
        if (done < total && m_clock.elapsed() < 50) return;
        m_clock.restart();
        m_host.updateProgress(done);
    }

private:
    const ImportFileHost& m_host;
    bool m_shown = false;
    QElapsedTimer m_clock;
};

QString fileName(const QString& path) {
    const int slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

void tellImportCannotRead(const std::exception& e) {
    MsgBox(QStringLiteral("The accounts could not be read from the data file, so nothing has been imported.\r\n\r\n")
               + errorText(e),
           vbExclamation, QStringLiteral("File Import"));
}

ImportOutcome ImportFileDriver::ImportFile(const QString& pathIn) {
    if (m_running) return {}; // a file is being applied: nothing else may write inside it
    QString path = pathIn;
    if (path.isEmpty()) {
        QString folder;
        path = ShowOpenFileDialog(QStringLiteral("Select File to Import"),
                                  {statementPatterns(StatementKind::None), statementPatterns(StatementKind::Csv),
                                   statementPatterns(StatementKind::Ofx), statementPatterns(StatementKind::Qif)},
                                  {QStringLiteral("All Supported Files"), QStringLiteral("ASCII or Binary Text File"),
                                   QStringLiteral("OFX Money or Quicken"), QStringLiteral("QIF Money or Quicken")},
                                  folder);
    } else {
        path.remove(QLatin1Char('"'));
    }
    ImportOutcome out;
    if (!path.trimmed().isEmpty()) {
        const std::optional<ImportChoice> choice = m_host.showOptions ? m_host.showOptions(path) : std::nullopt;
        if (!choice) return out;
        out.accountId = choice->accountId;
        QString account;
        try {
            account = accountName(choice->accountId);
        } catch (const std::exception& e) {
            // Another program took the data file after the window was
            // shown: nothing is read, and the window is not reloaded from
            // a file it cannot read either.
            tellImportCannotRead(e);
            return out;
        }
        bool go = true;
        if (!(m_host.startedWithArguments && m_host.startedWithArguments())) {
            go = MsgBox(QStringLiteral("Do you wish to import the file - ") + fileName(path)
                            + QStringLiteral("\r\n Into - ") + account
                            + QStringLiteral("? This process is not reversible."),
                        vbYesNo | vbInformation, QStringLiteral("Import file to ") + account)
                 == vbYes;
        }
        if (go) out = readAndApply(path, *choice);
    }
    if (m_host.refreshMainWindow) m_host.refreshMainWindow();
    return out;
}

ImportOutcome ImportFileDriver::readAndApply(const QString& path, const ImportChoice& choice) {
    ImportOutcome out;
    out.accountId = choice.accountId;
    // Opened once, as a plain file, and read from what was opened: a pipe
    // put under the name cannot hold the program up, and a file too large
    // to import is refused before it is read.
    StatementFile file;
    const auto refuse = [&] {
        MsgBox(QStringLiteral("The statement file %1 cannot be read: %2.").arg(path, file.errorString()),
               vbExclamation, QStringLiteral("Error Occured"));
    };
    if (!file.open(path)) {
        refuse();
        return out;
    }
    const StatementKind kind = statementKindOf(path);
    if (kind == StatementKind::None) return out; // no reader for it: nothing is imported
    // The window repaints while the rows go in: nothing that arrives then
    // (a close request, a statement handed over) runs before they are in.
    const DataFileWork work;
    m_running = true;
    if (m_host.setBusy) m_host.setBusy(true);
    const auto done = [this] {
        if (m_host.setBusy) m_host.setBusy(false);
        m_running = false;
    };
    // Whatever ends the apply (a failure too), the window takes input again.
    auto busy = qScopeGuard(done);
    QByteArray bytes;
    const bool read = file.readAll(&bytes);
    file.close();
    if (!read) {
        busy.dismiss();
        done();
        refuse();
        return out;
    }
    const Statement st = readStatement(kind, bytes, choice.csv);
    ImportTarget target;
    target.accountId = choice.accountId;
    target.dateOrder = choice.dateOrder;
    target.checkDuplicates = choice.checkDuplicates;
    target.pairTransfers = kind == StatementKind::Qif;
    {
        ProgressShown progress(m_host);
        target.progress = [&progress](int done, int total) { progress.moved(done, total); };
        out = applyStatement(DataObject(), st, target);
    }
    return out;
}

} // namespace cv
