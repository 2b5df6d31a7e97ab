#pragma once

#include "storage/library_download.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class DownloadQueue;

// What the screens ask of the downloads (QML: Downloads): an item's download, by
// kind and id, its state and progress as a row or a player page shows them, and
// what the listener does with it. Bindings that read it also read `revision`,
// which moves on whenever a download changed or moved on.
class Downloads : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // What the downloads folder's files take, and what the disk has free, as texts.
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString freeText READ freeText NOTIFY changed)

public:
    enum class State { None, Queued, Running, Paused, Failed, Finished };
    Q_ENUM(State)

    explicit Downloads(QObject *parent = nullptr);

    int revision() const { return m_revision; }
    QString totalText() const;
    QString freeText() const;

    Q_INVOKABLE Downloads::State stateOf(bool isVideo, const QString &id) const;
    // 0 to 1 (0 while the size is not known).
    Q_INVOKABLE double progressOf(bool isVideo, const QString &id) const;
    // "42% · 12.3 MB / 30.0 MB · 1.2 MB/s" while it runs; the size once finished;
    // why it stopped once it failed.
    Q_INVOKABLE QString progressText(bool isVideo, const QString &id) const;
    // Whether the download was fetched from another address than the one given (the
    // catalogue's address changed): "重新下载" is offered.
    Q_INVOKABLE bool isStale(bool isVideo, const QString &id, const QString &url) const;

    // texts: "url" (the address to fetch), and "title", "number", "speaker",
    // "attribution", "license", "thumbnail" as the library keeps them.
    Q_INVOKABLE bool request(bool isVideo, const QString &id, const QVariantMap &texts);
    Q_INVOKABLE bool redownload(bool isVideo, const QString &id, const QVariantMap &texts);
    Q_INVOKABLE void pause(bool isVideo, const QString &id);
    Q_INVOKABLE void resume(bool isVideo, const QString &id);
    Q_INVOKABLE void remove(bool isVideo, const QString &id);
    // "删除已听完的下载": yields how many were removed.
    Q_INVOKABLE int removeHeard();

    // The same, for C++: the queue in use (none without the app's services).
    static DownloadQueue *queue();
    static State stateOf(const std::optional<Download> &download);
    static QString bytesText(qint64 bytes);
    static QString progressText(const LibraryItem &item);
    static double progressOf(const LibraryItem &item);

signals:
    void changed();

private:
    int m_revision = 0;
};
