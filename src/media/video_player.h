#pragma once

#include "media/playback_engine.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// A video player for one network address, on an engine of its own.
//
// With a surface (a VideoSurface item showing it) the item is opened only once the
// surface has attached its renderer: the engine must have somewhere to draw when it
// opens the video track, or it drops the track. Without one, the engine decodes the
// pictures and throws them away (tests, measurements).
class VideoPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A player page makes its own player.")
    // Playback's values are read through Playback alone (playback_state.h).
    Q_CLASSINFO("RegisterEnumsFromRelatedTypes", "false")

    Q_PROPERTY(QUrl uri READ uri CONSTANT)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY isInitializedChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    // Milliseconds. Declared double: QML reads a number either way, and Qt 6.4's QML
    // tools know no 64-bit integer, so bindings on a qint64 are neither checked nor
    // compiled ahead of time.
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    // -1 while unknown or for a stream without an end.
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double buffered READ buffered NOTIFY bufferedChanged)
    Q_PROPERTY(bool looping READ looping WRITE setLooping NOTIFY loopingChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    // The sound's loudness levelled, as the listener set it for all playback.
    Q_PROPERTY(bool levelling READ levelling NOTIFY levellingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // Why the item cannot be played (None while it can), for the user.
    Q_PROPERTY(Playback::Failure failure READ failure NOTIFY errorTextChanged)

public:
    enum class Output { Surface, None };

    VideoPlayer(QUrl uri, std::unique_ptr<PlaybackEngine> engine, Output output, QObject *parent = nullptr);
    ~VideoPlayer() override;

    // Opens the item: true once it is open and can play, false if it cannot be
    // played (refused, unreachable, undecodable) or the player was released first.
    QCoro::Task<bool> initialize();

    QUrl uri() const { return m_uri; }
    bool isInitialized() const { return m_initialized.value_or(false); }
    bool playing() const { return m_playing; }
    bool buffering() const { return m_buffering; }
    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    qint64 buffered() const { return m_buffered; }
    // What the engine holds around the position (a live stream's back buffer), read
    // with the position.
    std::optional<PlaybackEngine::HeldRange> heldRange() const { return m_held; }
    bool looping() const { return m_looping; }
    int volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    double speed() const { return m_speed; }
    QString errorText() const { return m_errorText; }
    PlaybackFailure failure() const { return m_failure; }

    // A stream has no end of its own: when it ends, its connection was lost.
    void setStream(bool stream) { m_stream = stream; }

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void seekTo(qint64 positionMs);
    void setLooping(bool looping);
    void setVolume(int percent);
    void setMuted(bool muted);
    void setSpeed(double speed);
    bool levelling() const { return m_levelling; }
    void setLevelling(bool on);

    // Stops playback for good and deletes the player soon after; a surface still
    // drawing keeps what it needs of the engine by itself.
    void release();

    // For the surface, which draws what this engine decodes; null once released.
    PlaybackEngine *engine() const { return m_released ? nullptr : m_engine.get(); }
    // The surface's renderer is ready to draw, or cannot (no OpenGL).
    void surfaceAttached();
    void surfaceFailed(const QString &why);

signals:
    void isInitializedChanged();
    void initializationFinished(bool ok);
    void playingChanged();
    void bufferingChanged();
    void positionChanged();
    void durationChanged();
    void bufferedChanged();
    void heldRangeChanged();
    void loopingChanged();
    void volumeChanged();
    void mutedChanged();
    void speedChanged();
    void levellingChanged();
    void errorTextChanged();
    // The item could not be played, or stopped playing (errorText and failure say why).
    void failed();
    // A seek was asked for (seekTo).
    void seeked(qint64 positionMs);
    // The item (not a stream) played to its end; a looping player goes on from its beginning.
    void playedToItsEnd();

private:
    void open();
    void finishInitialization(bool ok);
    void onFailed(const QString &message, PlaybackFailure kind);
    void pollPosition();

    QUrl m_uri;
    Output m_output;
    std::unique_ptr<PlaybackEngine> m_engine;
    QTimer m_positionPoll;
    bool m_surfaceReady = false;
    bool m_initializing = false;
    std::optional<bool> m_initialized;
    QPromise<bool> m_outcome; // of the initialization, for initialize()'s waiters
    bool m_released = false;

    bool m_playing = false;
    bool m_buffering = false;
    qint64 m_position = 0;
    qint64 m_duration = -1;
    qint64 m_buffered = 0;
    std::optional<PlaybackEngine::HeldRange> m_held;
    bool m_looping = false;
    int m_volume = 100;
    bool m_muted = false;
    double m_speed = 1.0;
    bool m_levelling = false;
    QString m_errorText;
    PlaybackFailure m_failure = PlaybackFailure::None;
    bool m_stream = false;
};
