#pragma once

#include "media/playback_engine.h"

#include <QList>
#include <QUrl>
#include <optional>

// A playback engine that does nothing by itself: the test says when an item has
// loaded, ends or fails, and reads back what it was asked to do. Like a real
// engine it reports nothing from inside a command, except that play() and pause()
// confirm at once unless the test holds those reports back.
class FakePlaybackEngine : public PlaybackEngine
{
public:
    struct Load
    {
        QUrl url;
        qint64 startMs = 0;
        bool operator==(const Load &) const = default;
    };

    // What the engine was asked to do.
    QList<Load> loads;
    QList<qint64> seeks;
    int playCalls = 0;
    int pauseCalls = 0;
    int stopCalls = 0;

    // When set, play() and pause() are only reported by confirmPlaying().
    bool holdPlayingReports = false;

    void load(const QUrl &url, qint64 startPositionMs) override
    {
        loads.append({url, startPositionMs});
        m_state = ProcessingState::Loading;
        m_position = startPositionMs;
        m_buffered = 0;
        m_duration.reset();
        m_held.reset();
    }

    void play() override
    {
        ++playCalls;
        m_wantsPlaying = true;
        if (!holdPlayingReports)
            confirmPlaying();
    }

    void pause() override
    {
        ++pauseCalls;
        m_wantsPlaying = false;
        if (!holdPlayingReports)
            confirmPlaying();
    }

    void stop() override
    {
        ++stopCalls;
        m_state = ProcessingState::Idle;
        m_position = 0;
        m_buffered = 0;
    }

    void seek(qint64 positionMs) override
    {
        seeks.append(positionMs);
        m_position = positionMs;
    }

    qint64 positionMs() const override { return m_position; }
    qint64 bufferedMs() const override { return m_buffered; }
    std::optional<HeldRange> heldRange() const override { return m_held; }
    double speed() const override { return m_speed; }
    void setSpeed(double speed) override { m_speed = speed; }
    void setVolume(int percent) override { volume = percent; }
    void setMuted(bool on) override { muted = on; }
    void setLevelling(bool on) override { levelling = on; }

    // The settings it was given.
    int volume = 100;
    bool muted = false;
    bool levelling = false;

    // Test controls.
    ProcessingState state() const { return m_state; }
    bool reportsPlaying() const { return m_reportsPlaying; }
    bool wantsPlaying() const { return m_wantsPlaying; }

    void confirmPlaying()
    {
        if (m_reportsPlaying == m_wantsPlaying)
            return;
        m_reportsPlaying = m_wantsPlaying;
        emit playingChanged(m_reportsPlaying);
    }

    void finishLoading(std::optional<qint64> durationMs)
    {
        m_duration = durationMs;
        emit durationChanged(durationMs);
        setState(ProcessingState::Ready);
    }

    void setState(ProcessingState state)
    {
        m_state = state;
        emit stateChanged(state);
    }

    void setPosition(qint64 ms) { m_position = ms; }
    void setHeldRange(std::optional<HeldRange> held) { m_held = held; }

    void setBuffered(qint64 ms)
    {
        m_buffered = ms;
        emit bufferedChanged(ms);
    }

    void reachEnd()
    {
        m_position = m_duration.value_or(m_position);
        emit endOfItem();
    }

    void fail(const QString &message, PlaybackFailure kind = PlaybackFailure::Other)
    {
        m_state = ProcessingState::Idle;
        emit failed(message, kind);
    }

private:
    ProcessingState m_state = ProcessingState::Idle;
    qint64 m_position = 0;
    qint64 m_buffered = 0;
    std::optional<qint64> m_duration;
    std::optional<HeldRange> m_held;
    bool m_wantsPlaying = false;
    bool m_reportsPlaying = false;
    double m_speed = 1.0;
};
