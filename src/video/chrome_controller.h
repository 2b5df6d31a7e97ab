/*
 * Presents the compile-time chromeSettings to QML as read-only properties. Apart from the playback
 * speeds, the getters read that one constexpr object, so instances hold no settings of their own
 * and all answer alike. The player matters only during construction; no pointer to it is kept.
 */
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "video/chrome_settings.h"

// Only a pointer to the player appears here, so a declaration is enough.
class VideoPlayer;

// The settings of a player page's on-screen controls, over a prepared player.
// Made, it switches looping on in the player and, when it is to start by itself,
// starts playback. QML reads only the settings the controls follow.
class ChromeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A player page makes its own chrome controller.")

    Q_PROPERTY(bool zoomAndPan READ zoomAndPan CONSTANT)
    Q_PROPERTY(double maxScale READ maxScale CONSTANT)
    Q_PROPERTY(int hideControlsTimerMs READ hideControlsTimerMs CONSTANT)
    Q_PROPERTY(bool showControls READ showControls CONSTANT)
    Q_PROPERTY(bool showControlsOnInitialize READ showControlsOnInitialize CONSTANT)
    Q_PROPERTY(bool draggableProgressBar READ draggableProgressBar CONSTANT)
    Q_PROPERTY(bool showOptions READ showOptions CONSTANT)
    Q_PROPERTY(bool allowFullScreen READ allowFullScreen CONSTANT)
    Q_PROPERTY(bool allowMuting READ allowMuting CONSTANT)
    Q_PROPERTY(bool allowPlaybackSpeedChanging READ allowPlaybackSpeedChanging CONSTANT)
    Q_PROPERTY(QVariantList playbackSpeeds READ playbackSpeeds CONSTANT)

public:
    // player must not be null: it is used at once. The parent owns the controller, which may also
    // be deleted earlier.
    ChromeController(VideoPlayer *player, bool autoPlay, QObject *parent = nullptr);

    // CONSTANT above tells QML not to watch these values; a setting that could change at run time
    // would need a NOTIFY signal.
    bool zoomAndPan() const { return chromeSettings.zoomAndPan; }
    double maxScale() const { return chromeSettings.maxScale; }
    int hideControlsTimerMs() const { return chromeSettings.hideControlsTimerMs; }
    bool showControls() const { return chromeSettings.showControls; }
    bool showControlsOnInitialize() const { return chromeSettings.showControlsOnInitialize; }
    bool draggableProgressBar() const { return chromeSettings.draggableProgressBar; }
    bool showOptions() const { return chromeSettings.showOptions; }
    bool allowFullScreen() const { return chromeSettings.allowFullScreen; }
    bool allowMuting() const { return chromeSettings.allowMuting; }
    bool allowPlaybackSpeedChanging() const { return chromeSettings.allowPlaybackSpeedChanging; }
    // Taken from Playback::speedList(), not from chromeSettings.
    QVariantList playbackSpeeds() const;
};
