#pragma once

#include "common/address_rule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One transfer of a media file into a partial file, then renamed to its own name
// once whole. It resumes what a partial file already holds with Range and If-Range
// (the validator the first answer gave); a server that answers a range with the
// whole file, or whose validator changed, is read again from the beginning.
// Redirects are followed to http(s) addresses only. The body goes to the file as it
// arrives: memory stays flat whatever the file's size.
class MediaDownload : public QObject
{
    Q_OBJECT

public:
    enum class Failure {
        Unreachable, // no answer, or cut off: worth trying again later
        Rejected,    // the server answered, but not with the file (a status, a short body)
        NoSpace,     // the disk is full, or would be
        Refused,     // an address the app does not open (a redirect to another scheme)
        Unwritable,  // the file could not be written for another reason
    };
    Q_ENUM(Failure)

    struct Start
    {
        QUrl url;
        AddressRule::Use use = AddressRule::Use::Recording;
        QString partPath;
        QString finalPath;
        // What the first answer said of the file, to resume the partial file with.
        QString etag;
        QString lastModified;
        // Free space kept beyond the file's own size.
        qint64 spareBytes = qint64(16) * 1024 * 1024;
    };

    MediaDownload(QNetworkAccessManager &network, Start start, QObject *parent = nullptr);
    ~MediaDownload() override;

    // Sends the request. What the partial file holds is resumed, when there is a
    // validator to resume it with.
    void start();
    // Stops; the partial file stays for a later resume. Nothing more is signalled.
    void stop();

    qint64 bytesDone() const { return m_done; }
    std::optional<qint64> size() const { return m_size; }
    QString etag() const { return m_etag; }
    QString lastModified() const { return m_lastModified; }
    // Whether the answer resumed the partial file (206), not read it again.
    bool resumed() const { return m_resumed; }

signals:
    // The answer's head was read: the file's size when told, and its validators.
    void answered();
    // The file is whole, under its own name.
    void finished();
    // message: for the log.
    void failed(MediaDownload::Failure failure, const QString &message);

private:
    void send(qint64 from);
    void onHead();
    void onData();
    void onFinished();
    void fail(Failure failure, const QString &message);
    bool openFile();

    QNetworkAccessManager &m_network;
    Start m_start;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    qint64 m_offset = 0; // where the answer's body goes in the file
    qint64 m_done = 0;
    std::optional<qint64> m_size;
    QString m_etag;
    QString m_lastModified;
    bool m_resumed = false;
    bool m_headRead = false;
    bool m_over = false;
};
