/*
 * Judges a live stream from the player's position readings and the clock, and drives reconnection
 * as a small state machine. Readings reach onPosition(), which decides what counts as a picture,
 * measures the lag and ends a reconnection; tick() handles what only passing time reveals. A drop
 * leads from Watching to Waiting, then Attempting, and back to Watching on a picture or to Waiting
 * on a failure. Stopped is final.
 */
#include "video/live_stream.h"
#include "common/log.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {
// A reading further on than this from the last is a seek, not playback.
constexpr qint64 kLongestStepMs = 2000;
// Less than this before the position is nothing to go back to.
constexpr qint64 kLeastBackMs = 1000;
} // namespace

qint64 LiveStream::delayBefore(int attempt)
{
    // Doubles from 1000 ms: attempts 0 to 4 wait 1000, 2000, 4000, 8000 and 16000 ms; from 5 on,
    // 32000 is cut to 30000. The clamp keeps the shift in range however many attempts are made.
    return std::min(kFirstDelayMs << std::clamp(attempt, 0, 5), kLongestDelayMs);
}

LiveStream::LiveStream(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    if (!m_clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->elapsed(); };
        m_ticker.setInterval(kTickMs);
        connect(&m_ticker, &QTimer::timeout, this, &LiveStream::tick);
    }
}

void LiveStream::attach(VideoPlayer *player)
{
    if (m_phase == Phase::Stopped)
        return;
    if (m_player)
        m_player->disconnect(this);
    m_player = player;
    // Readings, lag and join time belong to one player and start afresh. The phase, m_attempts,
    // m_everShown and m_lastShownAt stay, because a reconnection spans several players.
    m_lastPosition = -1;
    m_playing = false;
    m_lastPictureAt = -1;
    m_joinedAt = -1;
    m_lagMs = 0;
    if (player) {
        connect(player, &VideoPlayer::positionChanged, this, &LiveStream::onPosition);
        connect(player, &VideoPlayer::heldRangeChanged, this, &LiveStream::onPosition);
        connect(player, &VideoPlayer::playingChanged, this, &LiveStream::onPosition);
    }
    m_ticker.start();
    report();
}

bool LiveStream::playerFailed()
{
    switch (m_phase) {
    case Phase::Stopped:
        return false;
    case Phase::Waiting:
        return true; // a stalled player giving up while the next attempt waits
    case Phase::Attempting:
        qCInfo(lcVideo) << "Live stream: attempt" << m_attempts << "failed";
        waitForNextAttempt();
        return true;
    case Phase::Watching:
        if (!m_everShown)
            return false; // never played: the page says why, and the user tries again
        dropped();
        return true;
    }
    return false;
}

void LiveStream::attemptNow()
{
    if (m_phase != Phase::Waiting)
        return;
    // Only the due time moves; tick() then starts the attempt just as if it had come due by
    // itself.
    m_nextAttemptAt = m_clock();
    tick();
}

void LiveStream::stop()
{
    m_phase = Phase::Stopped;
    m_ticker.stop();
    if (m_player)
        m_player->disconnect(this);
    m_player = nullptr;
    report();
}

qint64 LiveStream::livePointMs() const
{
    const auto held = m_player ? m_player->heldRange() : std::nullopt;
    if (!held)
        return 0;
    // With 20000 to 60000 held and a lag of 8000 this is 52000; a lag longer than the held range
    // gives its start.
    return std::max(held->startMs, held->endMs - m_lagMs);
}

qint64 LiveStream::behindMs() const
{
    const auto held = m_player ? m_player->heldRange() : std::nullopt;
    if (!held || reconnecting())
        return 0;
    return std::max<qint64>(0, held->endMs - m_player->position() - m_lagMs);
}

bool LiveStream::canGoBack() const
{
    const auto held = m_player ? m_player->heldRange() : std::nullopt;
    return held && !reconnecting() && m_player->position() - held->startMs >= kLeastBackMs;
}

qint64 LiveStream::sinceLastPictureMs() const
{
    if (!reconnecting() || !m_everShown)
        return 0;
    return std::max<qint64>(0, m_clock() - m_lastShownAt);
}

void LiveStream::stepBy(qint64 ms)
{
    const auto held = m_player ? m_player->heldRange() : std::nullopt;
    if (!held || reconnecting())
        return;
    const qint64 position = m_player->position();
    const qint64 target = std::clamp(position + ms, held->startMs, std::max(held->startMs, livePointMs()));
    // Negative ms goes back, positive forward. Clamping can turn a step round: at 55000 with the
    // live point at 52000, a forward step would land at 52000, so it is dropped.
    if ((ms < 0 && target >= position) || (ms > 0 && target <= position))
        return;
    // The lag is the stream's own, not one the listener chose.
    m_joinedAt = std::min(m_joinedAt, m_clock() - kLagWindowMs - 1);
    m_player->seekTo(target);
    report();
}

void LiveStream::goLive()
{
    if (!m_player || reconnecting())
        return;
    const auto held = m_player->heldRange();
    if (held && livePointMs() > m_player->position() + kLeastBackMs) {
        qCInfo(lcVideo) << "Live stream: to the live point," << m_lagMs << "ms short of the newest part, from"
                        << (held->endMs - m_player->position()) << "ms";
        m_player->seekTo(livePointMs());
    }
    m_player->play();
    report();
}

void LiveStream::onPosition()
{
    if (!m_player)
        return;
    const qint64 position = m_player->position();
    const qint64 step = position - m_lastPosition;
    // Played again after a pause: the wait for a new picture starts now.
    if (m_player->playing() && !std::exchange(m_playing, true) && m_lastPictureAt >= 0)
        m_lastPictureAt = m_clock();
    // The exchange above runs only while playing, so this line is what records a pause.
    m_playing = m_player->playing();
    // Only a forward step of 1 to 2000 ms while playing counts as a picture: 5000 to 5250 does, a
    // jump to 35000 does not. A player's first reading has nothing to compare with, and a
    // held-range signal without movement gives a step of 0.
    if (m_lastPosition >= 0 && m_player->playing() && step > 0 && step <= kLongestStepMs) {
        const qint64 now = m_clock();
        m_lastPictureAt = now;
        m_lastShownAt = now;
        m_everShown = true;
        if (m_joinedAt < 0)
            m_joinedAt = now;
        if (now - m_joinedAt <= kLagWindowMs) {
            if (const auto held = m_player->heldRange())
                m_lagMs = std::max(m_lagMs, held->endMs - position);
        }
        // A picture, not a successful opening, ends the reconnection. m_attempts is kept for now,
        // so an early second drop waits longer.
        if (m_phase == Phase::Waiting || m_phase == Phase::Attempting) {
            qCInfo(lcVideo) << "Live stream: playing again after" << m_attempts << "attempts";
            m_phase = Phase::Watching;
            m_playingAgainAt = now;
        }
        // The waits start from the shortest again only once it plays on: a server
        // that hands out its last few seconds again and again is not back.
        if (m_attempts > 0 && now - m_playingAgainAt >= kSteadyMs)
            m_attempts = 0;
    }
    m_lastPosition = position;
    report();
}

void LiveStream::dropped()
{
    qCInfo(lcVideo) << "Live stream: dropped; reconnecting";
    m_phase = Phase::Waiting;
    m_nextAttemptAt = m_clock() + delayBefore(m_attempts);
    m_ticker.start();
    report();
}

void LiveStream::waitForNextAttempt()
{
    m_phase = Phase::Waiting;
    m_nextAttemptAt = m_clock() + delayBefore(m_attempts);
    report();
}

void LiveStream::tick()
{
    const qint64 now = m_clock();
    switch (m_phase) {
    case Phase::Stopped:
        return;
    case Phase::Watching:
        // A paused player, or one that has shown no picture yet, does not count as stalled.
        if (m_player && m_player->playing() && m_lastPictureAt >= 0 && now - m_lastPictureAt >= kStallMs) {
            qCInfo(lcVideo) << "Live stream: no new picture for" << (now - m_lastPictureAt) << "ms";
            dropped();
        }
        break;
    case Phase::Waiting:
        if (now >= m_nextAttemptAt) {
            m_phase = Phase::Attempting;
            m_attemptStartedAt = now;
            ++m_attempts;
            qCInfo(lcVideo) << "Live stream: attempt" << m_attempts;
            report();
            // Phase and count are set before this, since a directly connected slot may attach()
            // the new player or call stop() before emit returns.
            emit reconnectRequested();
            return;
        }
        break;
    case Phase::Attempting:
        if (now - m_attemptStartedAt >= kAttemptTimeoutMs) {
            qCInfo(lcVideo) << "Live stream: attempt" << m_attempts << "showed nothing in time";
            waitForNextAttempt();
        }
        break;
    }
    report();
}

void LiveStream::report()
{
    // Whole seconds: the page's labels change once a second at most.
    const Shown shown{behindMs() / 1000, canGoBack(), reconnecting(), sinceLastPictureMs() / 1000};
    // 9400 and 9900 ms behind both show as 9, so there is no signal. behind() turns at 10000, a
    // whole second, so it cannot change unnoticed.
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit changed();
}
