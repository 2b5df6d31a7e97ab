#include "net/http_client.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>

namespace {

using Promise = std::shared_ptr<QPromise<HttpAnswer>>;

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MiB");
}

// One transfer on the client's thread: it writes the body to its file as it arrives,
// watches the rate and the size, and settles the promise once the reply has finished.
class Transfer : public QObject
{
public:
    // The rate is sampled this many times per window.
    static constexpr int samplesPerWindow = 20;

    Transfer(QNetworkReply *reply, const QString &path, Promise promise, HttpLimits limits, bool conditional)
        : QObject(reply)
        , m_reply(reply)
        , m_conditional(conditional)
        , m_promise(std::move(promise))
        , m_limits(limits)
        , m_file(path)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, &Transfer::checkAnnouncedSize);
        connect(reply, &QNetworkReply::readyRead, this, &Transfer::take);
        connect(reply, &QNetworkReply::finished, this, &Transfer::settle);
        m_sampler.setInterval(std::max(1, limits.windowMs / samplesPerWindow));
        connect(&m_sampler, &QTimer::timeout, this, &Transfer::checkRate);
        m_sampler.start();
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            giveUp(HttpError::Kind::Unreachable, QStringLiteral("cannot write %1: %2").arg(path, m_file.errorString()));
    }

private:
    QString address() const { return m_reply->request().url().toDisplayString(); }

    void giveUp(HttpError::Kind kind, const QString &why)
    {
        if (m_givenUp)
            return;
        m_givenUp = HttpError(kind, QStringLiteral("%1: %2").arg(address(), why));
        m_reply->abort(); // finished() follows, and settles with this reason
    }

    void checkAnnouncedSize()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return;
        const qint64 announced = length.toLongLong();
        if (announced > m_limits.maxBodyBytes)
            giveUp(HttpError::Kind::Rejected, QStringLiteral("the answer is %1, more than the %2 allowed")
                                                  .arg(megabytes(announced), megabytes(m_limits.maxBodyBytes)));
    }

    void take()
    {
        if (m_givenUp)
            return;
        const qint64 available = m_reply->bytesAvailable();
        if (m_received + available > m_limits.maxBodyBytes) {
            giveUp(HttpError::Kind::Rejected,
                   QStringLiteral("the answer grew past the %1 allowed").arg(megabytes(m_limits.maxBodyBytes)));
            return;
        }
        const QByteArray piece = m_reply->readAll();
        if (m_file.write(piece) != piece.size()) {
            giveUp(HttpError::Kind::Unreachable, QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
            return;
        }
        m_received += piece.size();
    }

    void checkRate()
    {
        m_samples.push_back(m_received);
        if (m_samples.size() <= samplesPerWindow)
            return; // not a whole window yet
        m_samples.pop_front();
        const qint64 inWindow = m_received - m_samples.front();
        const qint64 needed = m_limits.minimumBytesPerSecond * m_limits.windowMs / 1000;
        if (inWindow < needed)
            giveUp(HttpError::Kind::Unreachable, QStringLiteral("too slow: %1 bytes in the last %2 s")
                                                     .arg(inWindow)
                                                     .arg(m_limits.windowMs / 1000.0));
    }

    void settle()
    {
        m_sampler.stop();
        take();
        if (!m_givenUp && !m_file.flush())
            giveUp(HttpError::Kind::Unreachable, QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
        m_file.close();
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const auto error = m_reply->error();
        if (m_givenUp) {
            m_promise->setException(*m_givenUp);
        } else if (status == 304 && m_conditional) {
            HttpAnswer answer;
            answer.notModified = true;
            answer.validators = validators();
            m_promise->addResult(answer);
        } else if (status != 0 && (status < 200 || status > 299)) {
            const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            m_promise->setException(HttpError(HttpError::Kind::Rejected,
                                              QStringLiteral("%1: HTTP %2 %3").arg(address()).arg(status).arg(reason).trimmed()));
        } else if (error != QNetworkReply::NoError) {
            // Qt leaves some messages without their cause; the error's name then says it.
            QString why = m_reply->errorString();
            if (why.isEmpty() || why.endsWith(u':') || why.endsWith(QLatin1String(": ")))
                why += QStringLiteral(" %1").arg(QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error)));
            m_promise->setException(HttpError(HttpError::Kind::Unreachable, QStringLiteral("%1: %2").arg(address(), why.trimmed())));
        } else {
            m_promise->addResult(HttpAnswer{m_received, false, validators()});
        }
        m_promise->finish();
        m_reply->deleteLater();
    }

    HttpValidators validators() const
    {
        return HttpValidators{m_reply->rawHeader("ETag"), m_reply->rawHeader("Last-Modified")};
    }

    QNetworkReply *m_reply;
    const bool m_conditional; // a 304 is then an answer, not a failure
    Promise m_promise;
    HttpLimits m_limits;
    QFile m_file;
    qint64 m_received = 0;
    QTimer m_sampler;
    std::deque<qint64> m_samples;
    std::optional<HttpError> m_givenUp;
};

} // namespace

HttpClient::HttpClient(HttpLimits limits)
    : m_manager(new QNetworkAccessManager)
    , m_limits(limits)
{
    m_thread.setObjectName(QStringLiteral("http"));
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->moveToThread(&m_thread);
    // Freed on its own thread as the destructor ends that thread (finished() is sent
    // from there), whatever is destroyed around the client and in which order: an
    // event posted to it, as deleteLater() is, is dropped once the application object
    // is gone (a registry reset after it), and the manager and its replies leaked.
    QObject::connect(&m_thread, &QThread::finished, m_manager, [manager = m_manager] { delete manager; },
                     Qt::DirectConnection);
    m_thread.start();
}

HttpClient::~HttpClient()
{
    m_thread.quit();
    m_thread.wait();
}

QCoro::Task<qint64> HttpClient::get(QUrl url, QString path)
{
    auto getting = get(std::move(url), std::move(path), HttpValidators{});
    const HttpAnswer answer = co_await getting;
    co_return answer.size;
}

QCoro::Task<HttpAnswer> HttpClient::get(QUrl url, QString path, HttpValidators known)
{
    auto promise = std::make_shared<QPromise<HttpAnswer>>();
    QFuture<HttpAnswer> answer = promise->future();
    promise->start();
    QNetworkAccessManager *manager = m_manager;
    QMetaObject::invokeMethod(manager, [manager, url, path, promise, limits = m_limits, known] {
        QNetworkRequest request(url);
        // The size limit guards against what a compressed answer unpacks to; Qt's
        // own ratio check would also refuse a large, well-compressed catalogue.
        request.setDecompressedSafetyCheckThreshold(-1);
        if (!known.etag.isEmpty())
            request.setRawHeader("If-None-Match", known.etag);
        if (!known.lastModified.isEmpty())
            request.setRawHeader("If-Modified-Since", known.lastModified);
        QNetworkReply *reply = manager->get(request);
        // Qt reads the socket only as fast as the body is taken: its own buffer stays small.
        reply->setReadBufferSize(4 * 1024 * 1024);
        new Transfer(reply, path, promise, limits, !known.isEmpty());
    });
    const HttpAnswer answered = co_await answer;
    co_return answered;
}
