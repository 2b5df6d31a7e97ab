#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QUrl>
#include <stdexcept>

// A failed request: unreachable server, refused connection, a status outside
// 200–299, or no progress within the time-out. The text names the address and cause.
class HttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// GET requests with no headers or credentials of our own. Redirects are followed
// only to the same or a safer scheme; a request that makes no progress for the
// time-out fails instead of keeping its caller waiting for ever.
class HttpClient
{
public:
    static constexpr int defaultTimeoutMs = 20000;

    explicit HttpClient(int timeoutMs = defaultTimeoutMs);

    // The response body of a successful GET; throws HttpError otherwise.
    QCoro::Task<QByteArray> get(QUrl url);

private:
    QNetworkAccessManager m_manager;
    int m_timeoutMs;
};
