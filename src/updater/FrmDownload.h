#pragma once
// The download of one update file: the control that reads it asynchronously
// with a bar and "NN%", and the small window that holds it for as long as
// the download runs. The bytes go to a temporary file beside the target and
// take the target's name only after their SHA-256 has matched.
#include <QByteArray>
#include <QDialog>
#include <QWidget>

#include <memory>

class QCryptographicHash;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QTemporaryFile;

namespace cv::updater {

class ctlDownload : public QWidget {
    Q_OBJECT
public:
    explicit ctlDownload(QWidget* parent = nullptr);
    ~ctlDownload() override;

    // Starts reading the address into strFileName; returns at once. The
    // file is written only when the bytes' SHA-256 equals `sha256`.
    void DownloadFile(const QString& strFileName, const QString& strHTMLFile, const QByteArray& sha256);
    // Ends a running download; its partial file is removed.
    void Abort();
    // True once the file has been written and checked.
    bool DownloadComplete() const { return m_complete; }
    bool running() const { return m_reply != nullptr; }
    // The percentage text ("0%" between downloads).
    QString percentText() const;

signals:
    // The download has ended, written or not.
    void finished();

private:
    void onReadyRead();
    bool takeBytes(const QByteArray& bytes);
    void showProgress();
    void onFinished();
    bool writeTarget(QString* error);
    void fail(const QString& text, const QString& title, int style);
    void reset();

    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QString m_fileName;
    QString m_address;
    QByteArray m_sha256;
    qint64 m_received = 0;
    bool m_complete = false;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<QTemporaryFile> m_partial;
    std::unique_ptr<QCryptographicHash> m_hash;
};

class frmDownload : public QDialog {
    Q_OBJECT
public:
    explicit frmDownload(QWidget* parent = nullptr);
    ctlDownload* ctlDownload1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

// Downloads the update file the address names into the install folder,
// under the name updateFileName() gives, showing frmDownload until it has
// ended. Only https addresses, plain names and files whose SHA-256 equals
// `checksum` (64 hexadecimal digits) are taken; every refusal and failure is
// reported and leaves nothing behind. True when the file is in place.
bool DownloadUpdateFile(const QString& address, const QString& checksum);

} // namespace cv::updater
