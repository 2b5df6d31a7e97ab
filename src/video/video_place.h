#pragma once

#include "storage/library_item.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

class Library;
class VideoPlayer;

// The viewer's place in one video, over its prepared player: taken up when the
// page opens (the player is put where it was left, or at the moment it was opened
// for: a bookmark's), kept in the library every 5 s
// while it plays and at every pause, seek and at close; a video played to its end,
// or left in its last 30 s, is marked watched (see Library::leftAt).
class VideoPlace : public QObject
{
    Q_OBJECT

public:
    VideoPlace(VideoPlayer &player, Library &library, LibraryItem item, ItemSnapshot snapshot,
               std::optional<qint64> startAtMs = std::nullopt, QObject *parent = nullptr);

    // Where the player was put when the page opened to take it up where it was left, or none.
    std::optional<qint64> resumedAt() const { return m_resumedAt; }
    // From the beginning after all.
    void startOver();
    // Keeps the place now (the page closes).
    void keepNow();

private:
    QPointer<VideoPlayer> m_player;
    Library &m_library;
    LibraryItem m_item;
    ItemSnapshot m_snapshot;
    std::optional<qint64> m_resumedAt;
    QTimer m_whilePlaying;
    QTimer m_afterSeek; // gathers the seeks of one drag into one keep
};
