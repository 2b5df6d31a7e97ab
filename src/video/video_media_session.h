#pragma once

#include "media/base_audio_handler.h"

#include <QPointer>

class VideoPlayer;

// A player page's video or live stream as the desktop's media controls see it,
// while the page plays it: its title, playing or paused, and for a video its place
// and length; play, pause, stop and (a video) seek act on the page's player. The
// audio queue is shown again once the page goes (AudioService::showOnControls).
class VideoMediaSession : public BaseAudioHandler
{
    Q_OBJECT

public:
    // item: what the controls show (its id, title, speaker); stream: a live stream,
    // which has no length and cannot be sought.
    VideoMediaSession(VideoPlayer &player, MediaItem item, bool stream, QObject *parent = nullptr);

    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(qint64 positionMs) override;
    QCoro::Task<> stop() override;

private:
    void publishState();
    void publishItem();

    QPointer<VideoPlayer> m_player;
    MediaItem m_item;
    bool m_stream = false;
};
