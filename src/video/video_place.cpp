/*
 * Puts a player at its starting place, then hands its position to the library through leftAt() on
 * player signals and two timers. keepNow() is the shared path for ticks, pauses and gathered
 * seeks; the end of the video is reported separately, with the duration as the place.
 */
#include "video/video_place.h"
#include "media/video_player.h"
#include "storage/library.h"
#include "storage/listening_rules.h"

namespace {
constexpr int kGatherSeeksMs = 500;
}

VideoPlace::VideoPlace(VideoPlayer &player, Library &library, LibraryItem item, ItemSnapshot snapshot,
                       std::optional<qint64> startAtMs, QObject *parent)
    : QObject(parent)
    , m_player(&player)
    , m_library(library)
    , m_item(std::move(item))
    , m_snapshot(std::move(snapshot))
{
    // A given moment wins over the kept place and leaves m_resumedAt empty. Both seeks come before
    // seeked is connected below.
    if (startAtMs) {
        player.seekTo(*startAtMs);
    } else if (const std::optional<ItemState> state = m_library.state(m_item); state && state->positionMs) {
        m_resumedAt = *state->positionMs;
        player.seekTo(*m_resumedAt);
    }
    m_whilePlaying.setInterval(ListeningRules::keepWhilePlayingMs);
    connect(&m_whilePlaying, &QTimer::timeout, this, &VideoPlace::keepNow);
    m_afterSeek.setSingleShot(true);
    m_afterSeek.setInterval(kGatherSeeksMs);
    connect(&m_afterSeek, &QTimer::timeout, this, &VideoPlace::keepNow);
    connect(&player, &VideoPlayer::playingChanged, this, [this] {
        if (m_player->playing()) {
            m_whilePlaying.start();
        } else {
            m_whilePlaying.stop();
            keepNow(); // a pause keeps the place it stopped at
        }
    });
    // Each seek restarts the timer: seeks at 0, 300 and 600 ms lead to one keep at 1100.
    connect(&player, &VideoPlayer::seeked, this, [this] { m_afterSeek.start(); });
    connect(&player, &VideoPlayer::playedToItsEnd, this, [this] {
        const qint64 duration = m_player->duration();
        m_library.leftAt(m_item, m_snapshot, duration, duration > 0 ? std::optional<qint64>(duration) : std::nullopt, true);
    });
}

void VideoPlace::startOver()
{
    m_resumedAt.reset();
    if (m_player)
        m_player->seekTo(0);
}

void VideoPlace::keepNow()
{
    // This keep covers a waiting seek too, so a pause 200 ms after a seek is kept once.
    m_afterSeek.stop();
    if (!m_player || !m_player->isInitialized())
        return;
    const qint64 duration = m_player->duration();
    m_library.leftAt(m_item, m_snapshot, m_player->position(), duration > 0 ? std::optional<qint64>(duration) : std::nullopt,
                     false);
}
