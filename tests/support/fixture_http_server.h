#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <functional>

// A small real HTTP/1.1 server on 127.0.0.1 for tests: answers each request by
// the value of its s parameter, records what was asked, and can stay silent.
class FixtureHttpServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool silent = false; // accept the request and never answer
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

        const Answer a = m_answers.value(s, Answer{404, "not found", false});
        if (a.silent)
            return;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(a.status) + " Fixture\r\n"
                              "Content-Type: application/json\r\nConnection: close\r\n"
                              "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body;
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QStringList m_requested;
};
