/*
 * Performs a GET as a coroutine and turns each way it can fail into an HttpError. The caller is
 * suspended until the reply finishes; then time-out, HTTP status and other network errors are
 * checked in that order, and only a reply that passes them all yields its body.
 */
#include "platform/http_client.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

HttpClient::HttpClient(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager.setAutoDeleteReplies(false);
}

QCoro::Task<QByteArray> HttpClient::get(QUrl url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    // deleteLater, because the coroutine may resume inside the reply's own finished signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_manager.get(request),
                                                                     [](QNetworkReply *r) { r->deleteLater(); });
    QNetworkReply *pending = reply.get();
    co_await pending;

    const QString address = url.toDisplayString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A transfer that times out is aborted by Qt and ends as cancelled.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        throw HttpError(QStringLiteral("%1: no answer within %2 s").arg(address).arg(m_timeoutMs / 1000.0).toStdString());
    // Status 0 means no HTTP answer came. Qt also reports a 404 as an error, so the status goes
    // first.
    if (status != 0 && (status < 200 || status > 299)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw HttpError(QStringLiteral("%1: HTTP %2 %3").arg(address).arg(status).arg(reason).trimmed().toStdString());
    }
    if (reply->error() != QNetworkReply::NoError)
        throw HttpError(QStringLiteral("%1: %2").arg(address, reply->errorString()).toStdString());
    co_return reply->readAll();
}
