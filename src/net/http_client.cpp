#include "net/http_client.h"

#include <QCoro/QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <memory>

namespace {

// Reads the outcome of a finished reply: its body, or the reason it failed.
void settle(QNetworkReply *reply, QPromise<QByteArray> &promise, int timeoutMs)
{
    const QString address = reply->request().url().toDisplayString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto error = reply->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        promise.setException(HttpError(QStringLiteral("%1: no answer within %2 s").arg(address).arg(timeoutMs / 1000.0)));
    } else if (status != 0 && (status < 200 || status > 299)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        promise.setException(HttpError(QStringLiteral("%1: HTTP %2 %3").arg(address).arg(status).arg(reason).trimmed()));
    } else if (error != QNetworkReply::NoError) {
        promise.setException(HttpError(QStringLiteral("%1: %2").arg(address, reply->errorString())));
    } else {
        promise.addResult(reply->readAll());
    }
    promise.finish();
}

} // namespace

HttpClient::HttpClient(int timeoutMs)
    : m_manager(new QNetworkAccessManager)
    , m_timeoutMs(timeoutMs)
{
    m_thread.setObjectName(QStringLiteral("http"));
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_manager, &QObject::deleteLater);
    m_thread.start();
}

HttpClient::~HttpClient()
{
    m_thread.quit();
    m_thread.wait();
}

QCoro::Task<QByteArray> HttpClient::get(QUrl url)
{
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> answer = promise->future();
    promise->start();
    const int timeoutMs = m_timeoutMs;
    QNetworkAccessManager *manager = m_manager;
    QMetaObject::invokeMethod(manager, [manager, url, promise, timeoutMs] {
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs);
        QNetworkReply *reply = manager->get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, timeoutMs] {
            settle(reply, *promise, timeoutMs);
            reply->deleteLater();
        });
    });
    QByteArray body = co_await answer;
    co_return body;
}
