#pragma once

#include "media/media_item.h"
#include "storage/library_item.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <optional>

class BaseAudioHandler;
class Library;

// Keeps the listener's place in every recording in the library, and starts each
// where it was left. While one plays its place is kept every 5 s, and at every
// pause, seek, stop, change of entry and at quit; one left at its end (see
// ListeningRules) is marked played and starts from the beginning next time; a
// listening of 10 s or more goes into the history.
class PlaceKeeper : public QObject
{
    Q_OBJECT

public:
    PlaceKeeper(BaseAudioHandler &handler, Library &library, QObject *parent = nullptr);
    ~PlaceKeeper() override;

    // Keeps the current entry's place now (at quit).
    void keepNow();

    static LibraryItem libraryItemOf(const MediaItem &item);
    static ItemSnapshot snapshotOf(const MediaItem &item);

private:
    void keep(const MediaItem &item, qint64 positionMs, std::optional<qint64> durationMs, bool toItsEnd);
    void keepCurrent();
    void onPlaybackState(bool playing);
    void endListening(const MediaItem &item);

    BaseAudioHandler &m_handler;
    Library &m_library;
    QTimer m_whilePlaying;
    QTimer m_afterSeek; // gathers the seeks of one drag into one keep
    bool m_wasPlaying = false;
    // The listening under way: which entry, when it began and how long it has played.
    struct Listening
    {
        LibraryItem item;
        qint64 startedAt = 0;
        qint64 playedMs = 0;
        QElapsedTimer running; // valid while it plays
    };
    std::optional<Listening> m_listening;
};
