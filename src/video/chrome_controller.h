#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "media/playback_speeds.h"
#include "media/video_player.h"

// The settings of a player page's on-screen controls, over a prepared player.
// Made, it switches looping on in the player and, when it is to start by itself,
// starts playback.
class ChromeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A player page makes its own chrome controller.")

    Q_PROPERTY(VideoPlayer *player READ player CONSTANT)
    Q_PROPERTY(bool autoPlay READ autoPlay CONSTANT)
    Q_PROPERTY(bool looping READ looping CONSTANT)
    Q_PROPERTY(bool zoomAndPan READ zoomAndPan CONSTANT)
    Q_PROPERTY(double maxScale READ maxScale CONSTANT)
    Q_PROPERTY(int hideControlsTimerMs READ hideControlsTimerMs CONSTANT)
    Q_PROPERTY(bool showControls READ showControls CONSTANT)
    Q_PROPERTY(bool showControlsOnInitialize READ showControlsOnInitialize CONSTANT)
    Q_PROPERTY(bool draggableProgressBar READ draggableProgressBar CONSTANT)
    Q_PROPERTY(bool showOptions READ showOptions CONSTANT)
    Q_PROPERTY(bool allowFullScreen READ allowFullScreen CONSTANT)
    Q_PROPERTY(bool fullScreenByDefault READ fullScreenByDefault CONSTANT)
    Q_PROPERTY(bool allowMuting READ allowMuting CONSTANT)
    Q_PROPERTY(bool allowPlaybackSpeedChanging READ allowPlaybackSpeedChanging CONSTANT)
    Q_PROPERTY(QVariantList playbackSpeeds READ playbackSpeeds CONSTANT)
    Q_PROPERTY(bool isLive READ isLive CONSTANT)

public:
    ChromeController(VideoPlayer *player, bool autoPlay, QObject *parent = nullptr);

    VideoPlayer *player() const { return m_player; }
    bool autoPlay() const { return m_autoPlay; }
    bool looping() const { return true; }
    bool zoomAndPan() const { return true; }
    double maxScale() const { return 2.5; }
    int hideControlsTimerMs() const { return 1000; }
    bool showControls() const { return true; }
    bool showControlsOnInitialize() const { return true; }
    bool draggableProgressBar() const { return true; }
    bool showOptions() const { return true; }
    bool allowFullScreen() const { return true; }
    bool fullScreenByDefault() const { return false; }
    bool allowMuting() const { return true; }
    bool allowPlaybackSpeedChanging() const { return true; }
    QVariantList playbackSpeeds() const { return Playback::speedList(); }
    // The controls keep their seek bar and timings even for a live stream.
    bool isLive() const { return false; }

private:
    QPointer<VideoPlayer> m_player;
    bool m_autoPlay;
};
