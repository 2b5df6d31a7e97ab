/*
 * Mirrors a video player onto the base handler's published values: the player's signals lead to
 * publishState() or publishItem(), which read the player afresh. Commands go the other way and act
 * on the player alone; they publish nothing themselves, so the controls change when the player
 * signals back. The player is held weakly, so commands do nothing once it is destroyed.
 */
#include "video/video_media_session.h"
#include "media/video_player.h"

#include <QDateTime>

VideoMediaSession::VideoMediaSession(VideoPlayer &player, MediaItem item, bool stream, QObject *parent)
    : BaseAudioHandler(parent)
    , m_player(&player)
    , m_item(std::move(item))
    , m_stream(stream)
{
    m_item.video = true;
    // The place is told with each change of state and each seek; the controls move it
    // on by themselves in between.
    connect(&player, &VideoPlayer::playingChanged, this, &VideoMediaSession::publishState);
    connect(&player, &VideoPlayer::bufferingChanged, this, &VideoMediaSession::publishState);
    connect(&player, &VideoPlayer::isInitializedChanged, this, &VideoMediaSession::publishState);
    connect(&player, &VideoPlayer::durationChanged, this, &VideoMediaSession::publishItem);
    connect(&player, &VideoPlayer::seeked, this, [this](qint64 positionMs) {
        // State first, so the new place is already published when seeked goes out.
        publishState();
        emit seeked(positionMs);
    });
    publishItem();
    publishState();
}

void VideoMediaSession::publishItem()
{
    // Works on a copy, so a length read from the player never sticks in m_item: at a duration of 0
    // the item goes out with whatever length it was given.
    MediaItem item = m_item;
    if (!m_stream && m_player && m_player->duration() > 0)
        item.durationMs = m_player->duration();
    queue.publish(MediaItemList{item});
    mediaItem.publish(item);
}

void VideoMediaSession::publishState()
{
    if (!m_player)
        return;
    const bool playing = m_player->playing();
    PlaybackState state;
    // Preparation is tested first: a player that is not initialized shows as Loading even while it
    // buffers.
    state.processingState = !m_player->isInitialized() ? ProcessingState::Loading
                            : m_player->buffering()    ? ProcessingState::Buffering
                                                       : ProcessingState::Ready;
    state.playing = playing;
    state.controls = {playing ? MediaControl{QStringLiteral("pause"), QStringLiteral("Pause"), MediaAction::Pause}
                              : MediaControl{QStringLiteral("play_arrow"), QStringLiteral("Play"), MediaAction::Play},
                      {QStringLiteral("stop"), QStringLiteral("Stop"), MediaAction::Stop}};
    if (!m_stream)
        state.systemActions = {MediaAction::Seek, MediaAction::SeekForward, MediaAction::SeekBackward};
    state.updatePositionMs = m_stream ? 0 : m_player->position();
    state.speed = m_stream ? 1.0 : m_player->speed();
    state.queueIndex = 0;
    // Dates the place above so it can be carried on: 60000 ms at speed 1.5 stands for 63000 two
    // seconds later.
    state.updateTimeMs = QDateTime::currentMSecsSinceEpoch();
    playbackState.publish(state);
}

QCoro::Task<> VideoMediaSession::play()
{
    if (m_player)
        m_player->play();
    co_return;
}

QCoro::Task<> VideoMediaSession::pause()
{
    if (m_player)
        m_player->pause();
    co_return;
}

QCoro::Task<> VideoMediaSession::seek(qint64 positionMs)
{
    if (m_player && !m_stream)
        m_player->seekTo(positionMs);
    co_return;
}

QCoro::Task<> VideoMediaSession::stop()
{
    // The page stays; its player waits, paused.
    if (m_player)
        m_player->pause();
    co_return;
}
