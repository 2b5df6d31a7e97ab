#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QException>
#include <QThread>
#include <QUrl>

class QNetworkAccessManager;

// A failed request: unreachable server, refused connection, a status outside
// 200–299, or no progress within the time-out. The text names the address and cause.
class HttpError : public QException
{
public:
    explicit HttpError(const QString &message)
        : m_message(message.toUtf8())
    {
    }
    const char *what() const noexcept override { return m_message.constData(); }
    void raise() const override { throw *this; }
    HttpError *clone() const override { return new HttpError(*this); }

private:
    QByteArray m_message;
};

// GET requests with no headers or credentials of our own. Redirects are followed
// only to the same or a safer scheme; a request that makes no progress for the
// time-out fails instead of keeping its caller waiting for ever. The transfer runs
// on the client's own thread, so a large answer never stalls the interface.
class HttpClient
{
public:
    static constexpr int defaultTimeoutMs = 20000;

    explicit HttpClient(int timeoutMs = defaultTimeoutMs);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // The response body of a successful GET; throws HttpError otherwise.
    QCoro::Task<QByteArray> get(QUrl url);

private:
    QThread m_thread;
    QNetworkAccessManager *m_manager; // lives on m_thread
    int m_timeoutMs;
};
