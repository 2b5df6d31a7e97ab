#pragma once

#include "common/app_error.h"

#include <QByteArray>
#include <QString>
#include <QCoro/QCoroTask>
#include <QThread>
#include <QUrl>

class QNetworkAccessManager;

// A failed request. The text names the address and the cause.
class HttpError : public AppErrorOf<HttpError>
{
public:
    // Unreachable: no answer (refused, unknown host, too slow, cut off); the user can
    // check the connection or the server's address. Rejected: the server answered,
    // but not with a body to use (a status outside 200–299, or too large).
    enum class Kind { Unreachable, Rejected };

    HttpError(Kind kind, const QString &message)
        : AppErrorOf(message)
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// When a transfer is given up.
struct HttpLimits
{
    // Less than minimumBytesPerSecond on average over the last windowMs, before the
    // first byte as after it: a server that drips never holds its caller for long.
    int windowMs = 20000;
    qint64 minimumBytesPerSecond = 1024;
    // A body larger than this is given up as soon as it is known to be (its announced
    // length, or what has arrived): the most a transfer ever writes to its file.
    qint64 maxBodyBytes = qint64(1024) * 1024 * 1024;
};

// What makes a GET conditional: the validators of the last good answer of the same
// address. Either may be empty; with both empty the request is plain.
struct HttpValidators
{
    QByteArray etag;
    QByteArray lastModified;
    bool isEmpty() const { return etag.isEmpty() && lastModified.isEmpty(); }
    bool operator==(const HttpValidators &) const = default;
};

// How a successful GET ended: a body of this size in the file, or (only for a
// conditional request) 304, the body unchanged since the validators were sent, and
// the file left empty. The answer's own validators, for the next request.
struct HttpAnswer
{
    qint64 size = 0;
    bool notModified = false;
    HttpValidators validators;
};

// GET requests with no credentials of our own, and no headers but the conditional
// ones a caller asks for. Redirects are followed
// only to the same or a safer scheme. The transfer runs on the client's own thread,
// so a large answer never stalls the interface, and its body goes to a file as it
// arrives, so memory stays flat however large the answer grows.
class HttpClient
{
public:
    explicit HttpClient(HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    const HttpLimits &limits() const { return m_limits; }

    // Writes the response body of a successful GET into the file at path (made, or
    // emptied first) and yields its size; throws HttpError otherwise, and what the
    // file then holds is to be thrown away.
    QCoro::Task<qint64> get(QUrl url, QString path);
    // The same, sending If-None-Match and If-Modified-Since from known.
    QCoro::Task<HttpAnswer> get(QUrl url, QString path, HttpValidators known);

private:
    QThread m_thread;
    QNetworkAccessManager *m_manager; // lives on m_thread
    HttpLimits m_limits;
};
