#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <functional>

// A small real HTTP/1.1 server on 127.0.0.1 for tests: answers each request by
// the value of its s parameter, records what was asked, and can misbehave: stay
// silent, drip its body, send it in pieces with pauses between them, announce a
// length it never sends, or never end.
class FixtureHttpServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool silent = false; // accept the request and never answer
        // Above zero: the body goes out this many bytes a second, a byte at a time.
        int dripBytesPerSecond = 0;
        // Above zero: the body goes out in pieces of this many bytes, pauseMs apart.
        int pieceBytes = 0;
        int pauseMs = 1;
        // The body is sent over and over, without end (no length announced).
        bool endless = false;
        // Above zero: announced as the body's length instead of its real one.
        qint64 announcedLength = 0;
    };

    FixtureHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &FixtureHttpServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void answer(const QString &s, Answer a) { m_answers.insert(s, std::move(a)); }
    void clear() { m_answers.clear(); m_requested.clear(); }
    // The s parameter of every request received, in order.
    const QStringList &requested() const { return m_requested; }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QString target = requestLine.value(1).isEmpty() ? QStringLiteral("/") : QString::fromUtf8(requestLine.value(1));
        const QString s = QUrlQuery(QUrl(target).query()).queryItemValue(QStringLiteral("s"));
        m_requested.append(s);

        const Answer a = m_answers.value(s, Answer{404, "not found"});
        if (a.silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " Fixture\r\n"
                          "Content-Type: application/json\r\nConnection: close\r\n";
        if (!a.endless)
            head += "Content-Length: " + QByteArray::number(a.announcedLength > 0 ? a.announcedLength : a.body.size()) + "\r\n";
        socket->write(head + "\r\n");
        if (a.dripBytesPerSecond > 0 || a.pieceBytes > 0 || a.endless) {
            pour(socket, a);
            return;
        }
        socket->write(a.body);
        socket->disconnectFromHost();
    }

    // Sends the body slowly or in pieces, or again and again, until it is done or the
    // client goes.
    void pour(QTcpSocket *socket, const Answer &a)
    {
        auto *timer = new QTimer(socket);
        const QPointer<QTcpSocket> alive(socket);
        const int piece = a.pieceBytes > 0 ? a.pieceBytes : 1;
        timer->setInterval(a.endless ? 5 : a.pieceBytes > 0 ? a.pauseMs : std::max(1, 1000 / a.dripBytesPerSecond));
        connect(timer, &QTimer::timeout, socket, [socket, a, piece, sent = qsizetype(0)]() mutable {
            if (a.endless) {
                if (socket->bytesToWrite() < 4 * a.body.size())
                    socket->write(a.body);
                return;
            }
            if (sent < a.body.size()) {
                socket->write(a.body.mid(sent, piece));
                socket->flush();
                sent += piece;
            } else {
                socket->disconnectFromHost();
            }
        });
        timer->start();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QStringList m_requested;
};
