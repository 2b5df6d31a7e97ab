#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A real HTTP/1.1 server of media files on 127.0.0.1, for tests and measurements:
// it answers ranges (Range, If-Range against its ETag or Last-Modified) unless told
// not to, writes a body as fast as the socket takes it, and can misbehave: drop the
// connection part way, ignore ranges, send extra headers, redirect. It records what
// it was asked. It may run on a thread of its own (move it there, then call listen).
class MediaFileServer : public QObject
{
public:
    struct Media
    {
        QByteArray body;
        // When set, the body is made from this, a piece at a time, and is size bytes
        // long: a large file need not be held.
        std::function<QByteArray(qint64 from, qint64 length)> bytes;
        qint64 size = -1;
        QByteArray etag;
        QByteArray lastModified;
        bool ranges = true;
        // Answers a range whatever If-Range says (a server that does not know it).
        bool ignoresIfRange = false;
        bool announceLength = true;
        // The connection is closed after this many bytes of the body (of its first
        // answer only, counted from the file's start).
        qint64 dropAt = -1;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray redirectTo; // answers 302 to this
        int status = 200;

        qint64 length() const { return bytes ? size : body.size(); }
        QByteArray slice(qint64 from, qint64 n) const { return bytes ? bytes(from, n) : body.mid(from, n); }
    };

    struct Request
    {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QString url(const QString &path) const { return baseUrl() + path; }

    void serve(const QByteArray &path, Media media)
    {
        QMutexLocker lock(&m_mutex);
        m_media.insert(path, std::move(media));
    }
    QList<Request> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    void clearRequests()
    {
        QMutexLocker lock(&m_mutex);
        m_requests.clear();
    }

    MediaFileServer() { connect(&m_server, &QTcpServer::newConnection, this, &MediaFileServer::accept); }

private:
    struct Sending
    {
        Media media;
        qint64 next = 0;
        qint64 end = 0; // one past the last byte to send
        qint64 dropAt = -1;
    };

    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pour(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_sending.remove(socket);
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.clear();
        Request request;
        request.path = lines.value(0).split(' ').value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        Media media;
        bool known = false;
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(request);
            known = m_media.contains(request.path);
            media = m_media.value(request.path);
            // A drop happens once: the next answer goes through.
            if (known && media.dropAt >= 0)
                m_media[request.path].dropAt = -1;
        }
        if (!known) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        if (!media.redirectTo.isEmpty()) {
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + media.redirectTo
                          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const qint64 size = media.length();
        qint64 from = 0;
        const QByteArray range = request.headers.value("range");
        const QByteArray ifRange = request.headers.value("if-range");
        const bool validatorHolds =
            media.ignoresIfRange || ifRange.isEmpty() || ifRange == media.etag || ifRange == media.lastModified;
        if (media.ranges && range.startsWith("bytes=") && validatorHolds)
            from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        if (from > 0 && from >= size) {
            socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + QByteArray::number(size)
                          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        QByteArray head = from > 0 ? "HTTP/1.1 206 Partial Content\r\n"
                                   : "HTTP/1.1 " + QByteArray::number(media.status) + " OK\r\n";
        head += "Connection: close\r\nContent-Type: application/octet-stream\r\n";
        if (media.ranges)
            head += "Accept-Ranges: bytes\r\n";
        if (from > 0)
            head += "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(size - 1) + '/'
                    + QByteArray::number(size) + "\r\n";
        if (media.announceLength)
            head += "Content-Length: " + QByteArray::number(size - from) + "\r\n";
        if (!media.etag.isEmpty())
            head += "ETag: " + media.etag + "\r\n";
        if (!media.lastModified.isEmpty())
            head += "Last-Modified: " + media.lastModified + "\r\n";
        for (const auto &[name, value] : media.headers)
            head += name + ": " + value + "\r\n";
        socket->write(head + "\r\n");
        const qint64 dropAt = media.dropAt;
        m_sending.insert(socket, Sending{std::move(media), from, size, dropAt});
        pour(socket);
    }

    // Keeps a few pieces in the socket's buffer until the body is out.
    void pour(QTcpSocket *socket)
    {
        auto it = m_sending.find(socket);
        if (it == m_sending.end())
            return;
        Sending &s = *it;
        constexpr qint64 piece = 256 * 1024;
        while (socket->bytesToWrite() < 2 * piece && s.next < s.end) {
            qint64 n = std::min(piece, s.end - s.next);
            if (s.dropAt >= 0)
                n = std::min(n, s.dropAt - s.next);
            if (n <= 0)
                break;
            socket->write(s.media.slice(s.next, n));
            s.next += n;
        }
        if (s.next >= s.end || (s.dropAt >= 0 && s.next >= s.dropAt)) {
            m_sending.erase(it);
            socket->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    mutable QMutex m_mutex;
    QHash<QByteArray, Media> m_media;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QTcpSocket *, Sending> m_sending;
};
