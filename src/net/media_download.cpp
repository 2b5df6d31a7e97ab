#include "net/media_download.h"
#include "common/log.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// How much of the answer Qt holds before the file takes it: the socket is read
// only as fast as the file is written.
constexpr qint64 readBufferBytes = 1024 * 1024;
constexpr int stalledMs = 30000;

QString header(const QNetworkReply &reply, const char *name)
{
    return QString::fromLatin1(reply.rawHeader(name)).trimmed();
}

// "bytes <first>-<last>/<size>": the first byte and the whole size (when told).
std::optional<std::pair<qint64, std::optional<qint64>>> contentRange(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 first = match.captured(1).toLongLong();
    const QString size = match.captured(3);
    return std::pair{first, size == u'*' ? std::nullopt : std::optional<qint64>(size.toLongLong())};
}

bool isDiskFull(const QFile &file)
{
    return errno == ENOSPC || errno == EDQUOT || errno == EFBIG || file.error() == QFileDevice::ResourceError;
}

} // namespace

MediaDownload::MediaDownload(QNetworkAccessManager &network, Start start, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_start(std::move(start))
    , m_file(m_start.partPath)
{
}

MediaDownload::~MediaDownload()
{
    stop();
}

void MediaDownload::start()
{
    const qint64 held = QFileInfo(m_start.partPath).size();
    const bool canResume = held > 0 && (!m_start.etag.isEmpty() || !m_start.lastModified.isEmpty());
    m_etag = m_start.etag;
    m_lastModified = m_start.lastModified;
    send(canResume ? held : 0);
}

void MediaDownload::send(qint64 from)
{
    if (!AddressRule::allows(m_start.url, m_start.use) || m_start.url.isLocalFile()) {
        fail(Failure::Refused, QStringLiteral("not an address to download: %1").arg(m_start.url.toDisplayString()));
        return;
    }
    m_offset = from;
    m_done = from;
    m_headRead = false;
    m_resumed = false;
    m_file.close(); // opened once the answer is known to be the file's

    QNetworkRequest request(m_start.url);
    // Each redirect is checked against the rule before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    // A server that goes quiet is given up, as a lost connection is: tried again later.
    request.setTransferTimeout(stalledMs);
    // Byte ranges are of the file itself, never of a compressed answer.
    request.setRawHeader("Accept-Encoding", "identity");
    if (from > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(from) + '-');
        // A weak ETag may not be used for a range: the date then, when there is one.
        const bool weak = m_etag.startsWith(QLatin1String("W/"));
        request.setRawHeader("If-Range", (m_etag.isEmpty() || (weak && !m_lastModified.isEmpty()) ? m_lastModified : m_etag).toLatin1());
    }
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(readBufferBytes);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &to) {
        if (reply != m_reply)
            return;
        if (AddressRule::allows(to, m_start.use) && !to.isLocalFile()
            && (to.scheme() == u"http" || to.scheme() == u"https")) {
            emit reply->redirectAllowed();
            return;
        }
        fail(Failure::Refused, QStringLiteral("refused a redirect to %1").arg(to.toDisplayString()));
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply == m_reply)
            onHead();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == m_reply)
            onData();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_reply)
            onFinished();
        reply->deleteLater();
    });
}

bool MediaDownload::openFile()
{
    // Resumed: the body goes on from where the partial file ends (anything past that
    // is cut off); else the file is emptied.
    if (!m_file.open(m_offset > 0 ? QIODevice::ReadWrite : (QIODevice::WriteOnly | QIODevice::Truncate))
        || (m_offset > 0 && !(m_file.resize(m_offset) && m_file.seek(m_offset)))) {
        fail(isDiskFull(m_file) ? Failure::NoSpace : Failure::Unwritable,
             QStringLiteral("cannot write %1: %2").arg(m_start.partPath, m_file.errorString()));
        return false;
    }
    return true;
}

void MediaDownload::onHead()
{
    if (m_headRead || m_over)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0 || (status >= 300 && status < 400))
        return; // a redirect's head: the next one is the answer's
    m_headRead = true;
    const QString etag = header(*m_reply, "ETag");
    const QString lastModified = header(*m_reply, "Last-Modified");
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const auto askAgainWhole = [this] {
        QNetworkReply *old = m_reply;
        m_reply = nullptr;
        old->abort();
        m_etag.clear();
        m_lastModified.clear();
        send(0);
    };
    if (status == 416 && m_offset > 0) {
        // Nothing past what the partial file holds: it is not this file's beginning.
        askAgainWhole();
        return;
    }
    if (status == 206) {
        const auto range = contentRange(header(*m_reply, "Content-Range"));
        const bool sameFile = (m_etag.isEmpty() || etag.isEmpty() || etag == m_etag)
                              && (!m_etag.isEmpty() || lastModified.isEmpty() || lastModified == m_lastModified);
        if (!range || range->first != m_offset || !sameFile) {
            // A range of another file, or not the one asked: asked again, whole.
            askAgainWhole();
            return;
        }
        m_resumed = true;
        m_size = range->second;
    } else if (status >= 200 && status < 300) {
        if (m_offset > 0) {
            // Another file than the one held, or a server that sends all of it: the
            // partial file is read again from the first byte.
            qCInfo(lcApp).noquote() << "download of" << m_start.url.toDisplayString() << "starts again from its beginning";
            m_offset = 0;
            m_done = 0;
        }
        m_size = length.isValid() ? std::optional<qint64>(length.toLongLong()) : std::nullopt;
    } else {
        const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        fail(Failure::Rejected, QStringLiteral("%1: HTTP %2 %3").arg(m_start.url.toDisplayString()).arg(status).arg(reason));
        return;
    }
    m_etag = etag;
    m_lastModified = lastModified;
    if (m_size) {
        const qint64 needed = *m_size - m_offset + m_start.spareBytes;
        QStorageInfo storage(QFileInfo(m_start.partPath).absolutePath());
        if (storage.isValid() && storage.bytesAvailable() < needed) {
            fail(Failure::NoSpace, QStringLiteral("%1 bytes needed, %2 free").arg(needed).arg(storage.bytesAvailable()));
            return;
        }
    }
    if (!openFile())
        return;
    emit answered();
}

void MediaDownload::onData()
{
    if (m_over || !m_headRead)
        return;
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray piece = m_reply->read(readBufferBytes);
        errno = 0;
        if (m_file.write(piece) != piece.size() || !m_file.flush()) {
            const int error = errno; // QFile's own message may have lost it
            fail(isDiskFull(m_file) ? Failure::NoSpace : Failure::Unwritable,
                 QStringLiteral("cannot write %1: %2").arg(m_start.partPath, QString::fromLocal8Bit(std::strerror(error))));
            return;
        }
        m_done += piece.size();
        if (m_size && m_done > *m_size) {
            fail(Failure::Rejected, QStringLiteral("%1: more than the %2 bytes announced").arg(m_start.url.toDisplayString()).arg(*m_size));
            return;
        }
    }
}

void MediaDownload::onFinished()
{
    if (m_over)
        return;
    onHead();
    onData();
    if (m_over)
        return;
    const auto error = m_reply->error();
    if (error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::InsecureRedirectError
        || error == QNetworkReply::TooManyRedirectsError) {
        fail(Failure::Refused, QStringLiteral("%1: %2").arg(m_start.url.toDisplayString(), m_reply->errorString()));
        return;
    }
    if (error != QNetworkReply::NoError || !m_headRead) {
        fail(Failure::Unreachable, QStringLiteral("%1: %2").arg(m_start.url.toDisplayString(), m_reply->errorString()));
        return;
    }
    if (m_size && m_done != *m_size) {
        fail(Failure::Unreachable,
             QStringLiteral("%1: %2 of %3 bytes arrived").arg(m_start.url.toDisplayString()).arg(m_done).arg(*m_size));
        return;
    }
    m_file.close();
    // In one step: a file there was (fetched again from a new address) plays until now.
    if (std::rename(QFile::encodeName(m_start.partPath).constData(), QFile::encodeName(m_start.finalPath).constData()) != 0) {
        fail(Failure::Unwritable, QStringLiteral("cannot rename %1: %2").arg(m_start.partPath, QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    m_over = true;
    m_reply = nullptr;
    m_size = m_done;
    emit finished();
}

void MediaDownload::fail(Failure failure, const QString &message)
{
    if (m_over)
        return;
    m_over = true;
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->abort();
    }
    m_file.close();
    qCWarning(lcApp).noquote() << "download failed:" << message;
    emit failed(failure, message);
}

void MediaDownload::stop()
{
    m_over = true;
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->abort();
    }
    m_file.close();
}
