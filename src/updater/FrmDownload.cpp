#include "updater/FrmDownload.h"

#include "platform/MessageService.h"
#include "platform/SafeFiles.h"
#include "platform/ui/FormCaption.h"
#include "updater/InstallState.h"
#include "updater/RunControl.h"
#include "updater/UpdateFileMode.h"
#include "updater/UpdateReply.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace cv::updater {
namespace {


QFont verdana() {
    QFont f(QStringLiteral("Verdana"), 9);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace

ctlDownload::ctlDownload(QWidget* parent) : QWidget(parent) {
    m_label = new QLabel(QStringLiteral("Downloading files, Please wait..."), this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setVisible(false);
    m_bar->setFixedHeight(18);
    m_percent = new QLabel(QStringLiteral("0%"), this);
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout;
    row->addWidget(m_bar, 1);
    row->addWidget(m_percent);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addLayout(row);
    // The bar keeps its place while hidden, so the window does not jump.
    QSizePolicy keep = m_bar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_bar->setSizePolicy(keep);
}

ctlDownload::~ctlDownload() { Abort(); }

QString ctlDownload::percentText() const { return m_percent->text(); }

void ctlDownload::reset() {
    m_bar->setVisible(false);
    m_bar->setValue(0);
    m_percent->setText(QStringLiteral("0%"));
}

void ctlDownload::DownloadFile(const QString& strFileName, const QString& strHTMLFile, const QByteArray& sha256) {
    Abort();
    m_fileName = strFileName;
    m_address = strHTMLFile;
    m_sha256 = sha256;
    m_complete = false;
    if (m_fileName.isEmpty() || m_address.isEmpty()) return;

    // The bytes land in a new file of their own beside the target.
    m_partial = std::make_unique<QTemporaryFile>(QFileInfo(m_fileName).absolutePath() + QLatin1String("/.tarnwick-XXXXXX.part"));
    if (!m_partial->open()) {
        const QString why = m_partial->errorString();
        m_partial.reset();
        fail(QStringLiteral("The update file cannot be written into %1: %2").arg(QFileInfo(m_fileName).absolutePath(), why),
             UpdateWarning, vbExclamation);
        return;
    }
    // Held while the bytes come in: a start that clears the update's
    // leftovers sees it in use and leaves it alone.
    holdPartFile(m_partial->handle());
    m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    if (!m_network) m_network = std::make_unique<QNetworkAccessManager>();
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request{QUrl(m_address)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tarnwick/2.0"));
    m_received = 0;
    m_bar->setVisible(true);
    m_reply = m_network->get(request);
    // The bar follows the bytes as they are read: the network's own progress
    // signal is held back for a while after each one and says nothing of the
    // last bytes before a pause.
    connect(m_reply, &QNetworkReply::readyRead, this, &ctlDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ctlDownload::onFinished);
}

void ctlDownload::Abort() {
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_partial.reset(); // removes the partial file
    m_hash.reset();
}

void ctlDownload::onReadyRead() {
    if (!m_reply || !m_partial) return;
    if (takeBytes(m_reply->readAll())) showProgress();
}

// Adds bytes to the partial file and its checksum; a failed write ends the
// download with a message.
bool ctlDownload::takeBytes(const QByteArray& bytes) {
    m_hash->addData(bytes);
    m_received += bytes.size();
    if (m_partial->write(bytes) == bytes.size()) return true;
    const QString why = m_partial->errorString();
    Abort();
    reset();
    fail(QStringLiteral("The update file %1 cannot be written: %2").arg(m_fileName, why), UpdateWarning, vbExclamation);
    return false;
}

// The share of the announced length that has been read; without a length
// the bar and the percentage stay where they are.
void ctlDownload::showProgress() {
    bool known = false;
    const qint64 total = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (!known || total < 1) return;
    const int percent = int(qMin(m_received, total) * 100 / total);
    m_bar->setValue(percent);
    m_percent->setText(QStringLiteral("%1%").arg(percent));
}

void ctlDownload::onFinished() {
    if (!m_reply) return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (m_partial && reply->bytesAvailable() > 0 && !takeBytes(reply->readAll())) return;
    // A refusal by the server is told by its status; anything else by the
    // network's own error.
    // A redirect from https to plain http is refused by the network layer
    // and would read as the bare "302 Found": said in words instead.
    if (reply->error() == QNetworkReply::InsecureRedirectError) {
        Abort();
        reset();
        fail(QStringLiteral("The update server tried to switch the download of %1 to an unencrypted (http) "
                            "address, so the download was stopped. Try again later.")
                 .arg(m_address),
             UpdateWarning, vbExclamation);
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool refused = status.isValid() && (status.toInt() < 200 || status.toInt() > 299);
    if (refused || reply->error() != QNetworkReply::NoError) {
        const int number = refused ? status.toInt() : int(reply->error());
        const QString text = refused ? reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()
                                     : reply->errorString();
        Abort();
        reset();
        fail(QStringLiteral("%1 %2").arg(number).arg(text), appTitle(), vbOKOnly);
        return;
    }
    QString error;
    if (!writeTarget(&error)) {
        Abort();
        reset();
        fail(error, UpdateWarning, vbExclamation);
        return;
    }
    reset();
    m_complete = true;
    emit finished();
}

// Checks the bytes and, when they match, puts the file in its place.
bool ctlDownload::writeTarget(QString* error) {
    if (!m_partial || !m_hash) {
        *error = QStringLiteral("The update file %1 was not written.").arg(m_fileName);
        return false;
    }
    if (m_hash->result() != m_sha256) {
        *error = QStringLiteral("The update file %1 does not match its checksum and was deleted.").arg(m_address);
        return false;
    }
    if (!m_partial->flush()) {
        *error = QStringLiteral("The update file %1 cannot be written: %2").arg(m_fileName, m_partial->errorString());
        return false;
    }
    // A replaced file keeps its permissions; a new one is readable by all,
    // and a program runnable by all (UpdateFileMode.h).
    ::fchmod(m_partial->handle(), updateFileMode(m_fileName, m_partial->handle(), false));
    m_partial->close();
    // Synced before and after the rename, so a power cut leaves the old file
    // or the whole new one. rename() replaces whatever has the name, a link
    // included, and never writes through it.
    QString why;
    if (!renameDurably(m_partial->fileName(), m_fileName, &why)) {
        *error = QStringLiteral("The update file %1 cannot be written: %2").arg(m_fileName, why);
        return false;
    }
    m_partial->setAutoRemove(false);
    m_partial.reset();
    m_hash.reset();
    return true;
}

void ctlDownload::fail(const QString& text, const QString& title, int style) {
    MsgBox(text, style, title);
    emit finished();
}

frmDownload::frmDownload(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setFont(verdana());
    SetFormCaption(this);
    ctlDownload1 = new ctlDownload(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->addWidget(ctlDownload1);
    setFixedSize(360, sizeHint().height());
    connect(ctlDownload1, &ctlDownload::finished, this, [this] {
        if (ctlDownload1->DownloadComplete()) accept();
        else done(QDialog::Rejected);
    });
}

void frmDownload::closeEvent(QCloseEvent* event) {
    ctlDownload1->Abort();
    QDialog::closeEvent(event);
}

void frmDownload::reject() {
    ctlDownload1->Abort();
    QDialog::reject();
}

bool DownloadUpdateFile(const QString& address, const QString& checksum) {
    const QString name = updateFileName(address);
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("The update file in %1 has no plain file name; it was not downloaded.").arg(address),
               vbExclamation, UpdateWarning);
        return false;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty()) {
        MsgBox(QStringLiteral("Update files are only downloaded over a secure (https) connection: %1").arg(address),
               vbExclamation, UpdateWarning);
        return false;
    }
    const QByteArray sha256 = readChecksum(checksum);
    if (sha256.isEmpty()) {
        MsgBox(QStringLiteral("The update file %1 carries no checksum; it was not downloaded.").arg(address),
               vbExclamation, UpdateWarning);
        return false;
    }
    if (runCancelled()) return false;
    // Centred on the status window, which stays live beside it.
    frmDownload window(QApplication::activeWindow());
    window.ctlDownload1->DownloadFile(InstallFolder() + QLatin1Char('/') + name, address, sha256);
    if (window.ctlDownload1->running()) window.exec();
    window.ctlDownload1->Abort();
    return window.ctlDownload1->DownloadComplete();
}

} // namespace cv::updater
