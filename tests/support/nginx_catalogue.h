#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A private nginx serving catalogue answers written by the test, with the demo
// server's configuration (demo/nginx.conf.in): as any static file server, it sends
// ETag and Last-Modified, and answers a request whose validators still hold with 304.
class NginxCatalogue
{
public:
    NginxCatalogue();
    ~NginxCatalogue();

    // Starts it (again, after stop(), on the same port).
    bool start();
    void stop();
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:") + m_port; }

    // Makes the answer of a catalogue ("livestream", "video" or "audio") the given
    // "data" list. Its file is dated a second after the last, since nginx's validators
    // come from the file's time and size and two writes may fall in the same second.
    void setData(const QString &catalogue, const QByteArray &data);
    // The status of each request answered so far, in order.
    QList<int> statuses() const;

private:
    QTemporaryDir m_dir;
    QString m_port;
    bool m_started = false;
    qint64 m_stamp; // the time of the last answer written, in seconds since the epoch
};
