#pragma once

#include "media/playback_state.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

// A media engine that holds one item at a time. The audio player and the video
// player do the rest on top of it; an engine only opens, plays and reports.
//
// Contract the players rely on:
// - Commands return at once; their effects are reported through the signals, which
//   may come from inside the command or, as a rule, later.
//   A caller assumes the direct effect of its own command: after load() the engine
//   is loading (it need not report that), after stop() it is idle.
// - Once load() has been called, every signal concerns the new item only; reports
//   that belong to an earlier item are dropped by the engine.
// - The play/pause state is the engine's own switch: off in a new engine, kept across
//   load() and stop(). play() during a load means "play as soon as it is ready", and
//   a seek() during a load applies once the item is open. The engine never
//   flips the switch by itself: reaching the end of an item emits endOfItem() and
//   holds at the end, so a later seek() plays on from there if the switch is on.
// - positionMs() reflects a seek() at once, before the engine has carried it out,
//   so a reading right after a seek shows where playback is going.
// - After failed() the engine is idle: the item is gone and needs a new load().
// - The engine's state is Idle, Loading (opening the item; its length is not known
//   yet), Buffering (open, waiting for data) or Ready; never Completed.
// - Speed, volume, mute and levelling are settings of the engine, kept across items.
class PlaybackEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PlaybackEngine() override = default;

    virtual void load(const QUrl &url, qint64 startPositionMs) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Unloads the item.
    virtual void stop() = 0;
    virtual void seek(qint64 positionMs) = 0;

    virtual qint64 positionMs() const = 0;
    // How far the item is buffered, as a position in it.
    virtual qint64 bufferedMs() const = 0;
    // The stretch of the item held in memory around the playing position, which a
    // seek reaches without fetching again: for a live stream, its back buffer up to
    // the newest part received. nullopt while unknown or for an engine that keeps none.
    struct HeldRange
    {
        qint64 startMs = 0;
        qint64 endMs = 0;
        bool operator==(const HeldRange &) const = default;
    };
    virtual std::optional<HeldRange> heldRange() const { return std::nullopt; }
    virtual double speed() const = 0;

    virtual void setSpeed(double speed) = 0;
    // 0 to 100.
    virtual void setVolume(int percent) = 0;
    virtual void setMuted(bool muted) = 0;
    // Evens out the loudness of speech (quiet and loud recordings alike), without
    // raising the pauses between sentences or clipping. Switched while playing, the
    // item plays on at its place.
    virtual void setLevelling(bool on) = 0;

signals:
    void stateChanged(Playback::ProcessingState state);
    // The item's length once known; nullopt when it has none (a live stream).
    void durationChanged(std::optional<qint64> durationMs);
    // Sent when the buffered position has moved noticeably; the engine decides how
    // often (a few times a second at most), since every report reaches the UI.
    void bufferedChanged(qint64 bufferedMs);
    void playingChanged(bool playing);
    void endOfItem();
    // message: the engine's own words, for the log; kind: what the user is told.
    void failed(const QString &message, Playback::Failure kind);
    // No sound can be played (no output device); items may go on without sound.
    void outputUnavailable(const QString &message);
};
