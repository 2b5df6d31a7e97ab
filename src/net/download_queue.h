#pragma once

#include "net/media_download.h"
#include "storage/library_download.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <memory>

class Library;
class QNetworkAccessManager;

// The listener's downloads: asked for one by one, run in the order asked, at most
// a few at once, each into the downloads folder under a name made from its kind and
// id. The library records each (where it stood, the validators to resume with), so
// a download carries on after a restart or a lost connection; a full disk stops it
// with a message, its partial file kept.
class DownloadQueue : public QObject
{
    Q_OBJECT

public:
    // How far a download has got, as shown in its row.
    struct Progress
    {
        Download::State state = Download::State::Queued;
        qint64 bytesDone = 0;
        std::optional<qint64> size;
        qint64 bytesPerSecond = 0;
    };

    DownloadQueue(Library &library, QString folder, int maxRunning, QObject *parent = nullptr);
    ~DownloadQueue() override;

    QString folder() const { return m_folder; }

    // Starts what the library left unfinished (once it is open): those running or
    // queued when the app last stopped are queued again.
    void resumeRecorded();

    // Asks for the item's download from the address. Refused (false, with a message
    // in the window) when the id cannot name a file, the address is not one the app
    // downloads, or the item is a live stream; an item already downloaded or asked
    // for is left as it is (true).
    bool request(const LibraryItem &item, const ItemSnapshot &snapshot, const QString &url);
    // Asked for again from the address now given (the catalogue's address changed);
    // a whole file there is plays until the new one replaces it.
    bool redownload(const LibraryItem &item, const ItemSnapshot &snapshot, const QString &url);
    void pause(const LibraryItem &item);
    // A paused or failed download carries on where it stopped.
    void resume(const LibraryItem &item);
    // Stops it if it runs, and removes its files and its record.
    void remove(const LibraryItem &item);
    // Removes every finished download whose item is heard to its end; yields how many.
    int removeHeard();

    std::optional<Progress> progress(const LibraryItem &item) const;
    // What the downloads folder's files take, and what the disk has free.
    qint64 totalBytes() const;
    qint64 freeBytes() const;
    // The file name a download of the item would have, or has (empty: none allowed).
    QString finalPath(const LibraryItem &item) const;
    QString partPath(const LibraryItem &item) const;

    // How often progress is told, at most.
    static constexpr int progressIntervalMs = 250;

signals:
    // A download was asked for, changed state, or went.
    void changed(const LibraryItem &item);
    // The running downloads' bytes moved on (told a few times a second at most).
    void progressed();

private:
    struct Running
    {
        std::unique_ptr<MediaDownload> transfer;
        QElapsedTimer sinceSample;
        qint64 sampledBytes = 0;
        qint64 bytesPerSecond = 0;
    };

    void schedule();
    void begin(Download download);
    void settle(const LibraryItem &item, Download::State state, const QString &error = {});
    void onFailed(const LibraryItem &item, MediaDownload::Failure failure, const QString &message);
    void sample();
    void onItemStateChanged(const LibraryItem &item);
    void keep(const Download &download);
    void stopRunning(const LibraryItem &item);

    Library &m_library;
    QString m_folder;
    int m_maxRunning;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QHash<LibraryItem, std::shared_ptr<Running>> m_running;
    // Tries after a lost connection, by item: each waits longer.
    QHash<LibraryItem, int> m_retries;
    QTimer m_sampler;
    QTimer m_retry;
};
