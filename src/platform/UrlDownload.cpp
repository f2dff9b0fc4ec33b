#include "platform/UrlDownload.h"

#include "platform/EventYield.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace cv {

namespace {
int g_timeoutMs = 30000;
} // namespace

int downloadTimeout() { return g_timeoutMs; }
void setDownloadTimeout(int milliseconds) { g_timeoutMs = milliseconds > 0 ? milliseconds : 30000; }

QString DownloadUrlToString(const QString& address, bool& ok, bool /*wipe*/) {
    ok = false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    if (!QCoreApplication::instance()) return QString();

    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request(url);
    // Every request goes to the site: nothing is cached, nothing lands on disk.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Corvanta/2.0"));
    request.setTransferTimeout(g_timeoutMs);

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // The windows paint meanwhile; the user's input waits, and so does
    // whatever would open, close or write the data file.
    EventWait wait;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, wait.context(), [&] {
        timedOut = true;
        reply->abort();
        wait.finish();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, wait.context(), [&wait] { wait.finish(); });
    timer.start(g_timeoutMs);
    if (!reply->isFinished()) wait.wait(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    if (timedOut || !reply->isFinished() || reply->error() != QNetworkReply::NoError) return QString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) return QString();
    const QByteArray body = reply->readAll();
    ok = true;
    // Replies are read in the Windows code page of the quote sites' day.
    return QString::fromLatin1(body);
}

} // namespace cv
