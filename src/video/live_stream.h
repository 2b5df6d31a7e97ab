#pragma once

#include "media/video_player.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

// What a live stream's page shows and does beyond a video's: how far behind the
// live edge the picture is, going back within what the player holds and forward to
// the edge again, and reconnecting when the stream stops or drops.
//
// The live edge is the end of the range the engine holds around the position (mpv's
// demuxer-cache-state): the newest part received. A stream is played some seconds
// short of it (the player starts a few segments back), so the page counts as live
// while it stays within that lag, measured over the first seconds after joining.
//
// Reconnecting: after a drop (the player failed, or played on without a new picture
// for a while) the page is asked for one attempt at a time, after 1, 2, 4 … 30 s;
// a picture ends it, stop() ends it for good. The waits start again from 1 s only
// after the stream has played on for a while. Time is read from the clock and acted
// on in tick(): with the monotonic clock a timer calls it while the stream is watched;
// whoever gives a clock of their own (a test) calls it themselves.
class LiveStream : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A live stream's page makes its own.")

    // How far the picture is behind the live edge, in milliseconds; 0 at the edge.
    Q_PROPERTY(double behindMs READ behindForQml NOTIFY changed)
    // Far enough behind to offer the way back to the edge.
    Q_PROPERTY(bool behind READ behind NOTIFY changed)
    // Something is held before the position to go back to.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY changed)
    // While reconnecting: how long since the last new picture.
    Q_PROPERTY(double sinceLastPictureMs READ sinceLastPictureForQml NOTIFY changed)

public:
    using Clock = std::function<qint64()>;

    // Behind by at least this much, the page offers to go back to the edge.
    static constexpr qint64 kBehindShownMs = 10000;
    // Playing on with no new picture for this long is a stream that has stopped.
    static constexpr qint64 kStallMs = 10000;
    // An attempt that has shown no picture by then has failed.
    static constexpr qint64 kAttemptTimeoutMs = 30000;
    static constexpr qint64 kFirstDelayMs = 1000;
    static constexpr qint64 kLongestDelayMs = 30000;
    // Played on this long after reconnecting, a drop's waits start from the first again.
    static constexpr qint64 kSteadyMs = 10000;
    // How long after joining the lag behind the edge is measured.
    static constexpr qint64 kLagWindowMs = 5000;
    static constexpr int kTickMs = 250;

    // The wait before attempt `attempt` (0 for the first after a drop).
    static qint64 delayBefore(int attempt);

    // Without a clock, the monotonic clock and a timer of its own.
    explicit LiveStream(Clock clock = {}, QObject *parent = nullptr);

    // The page's player for the stream, new at each connection.
    void attach(VideoPlayer *player);
    // The attached player failed. Returns whether a reconnection takes it over:
    // a stream that had shown a picture, or one already reconnecting.
    bool playerFailed();
    // Makes the next attempt now, unless one is under way.
    void attemptNow();
    // The page goes: no attempt from now on.
    void stop();

    qint64 behindMs() const;
    bool behind() const { return behindMs() >= kBehindShownMs; }
    bool canGoBack() const;
    bool reconnecting() const { return m_phase == Phase::Waiting || m_phase == Phase::Attempting; }
    qint64 sinceLastPictureMs() const;
    // Attempts made since the stream last played on steadily.
    int attempts() const { return m_attempts; }

    // Back by ms within what is held (negative: forward, never past the live point).
    Q_INVOKABLE void stepBy(qint64 ms);
    Q_INVOKABLE void goBack() { stepBy(-30000); }
    // To the live point, playing.
    Q_INVOKABLE void goLive();

    // Acts on the time: a stall, a due attempt, one that took too long.
    void tick();

signals:
    void changed();
    // Open the stream again, on a new player (attach() it).
    void reconnectRequested();

private:
    enum class Phase { Watching, Waiting, Attempting, Stopped };
    double behindForQml() const { return double(behindMs()); }
    double sinceLastPictureForQml() const { return double(sinceLastPictureMs()); }
    qint64 livePointMs() const;
    void onPosition();
    void dropped();
    void waitForNextAttempt();
    void report();

    Clock m_clock;
    QTimer m_ticker;
    QPointer<VideoPlayer> m_player;
    Phase m_phase = Phase::Watching;
    int m_attempts = 0;
    qint64 m_nextAttemptAt = 0;
    qint64 m_attemptStartedAt = 0;
    qint64 m_playingAgainAt = 0; // the first picture after reconnecting

    qint64 m_lastPosition = -1;
    bool m_playing = false;      // the player's switch at the last reading
    qint64 m_lastPictureAt = -1; // -1: no picture yet on this player
    qint64 m_lastShownAt = -1;   // the last picture on any player of the page
    bool m_everShown = false;
    qint64 m_joinedAt = -1;      // the first picture on this player
    qint64 m_lagMs = 0;          // how far short of the edge the stream plays

    struct Shown
    {
        qint64 behindSeconds = 0;
        bool canGoBack = false;
        bool reconnecting = false;
        qint64 sinceSeconds = 0;
        bool operator==(const Shown &) const = default;
    };
    Shown m_shown;
};
