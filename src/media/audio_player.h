#pragma once

#include "common/app_error.h"
#include "common/lazy_list.h"
#include "media/play_order.h"
#include "media/playback_engine.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class AudioPlayerWaker;

// One entry of the player's list: what to play, and what it stands for (the tag).
// The address is kept as text and parsed when the entry is loaded: a queue holds an
// entry per recording, and a parsed address for each (some 350 bytes) would be held
// for nothing until it plays.
struct AudioSource
{
    AudioSource() = default;
    AudioSource(QString address, QVariant tag)
        : address(std::move(address))
        , tag(std::move(tag))
    {
    }
    AudioSource(const QUrl &uri, QVariant tag)
        : AudioSource(uri.toString(QUrl::FullyEncoded), std::move(tag))
    {
    }

    QUrl uri() const { return QUrl(address); }

    QString address;
    QVariant tag;
};

// A load that failed in the engine; what() holds the engine's message.
class AudioPlayerError : public AppErrorOf<AudioPlayerError>
{
public:
    using AppErrorOf::AppErrorOf;
};

// A load that was overtaken by a new list, a stop or dispose before it finished.
class AudioPlayerInterrupted : public AppErrorOf<AudioPlayerInterrupted, AudioPlayerError>
{
public:
    AudioPlayerInterrupted()
        : AppErrorOf(QStringLiteral("loading interrupted"))
    {
    }
};

// A list of tagged sources played one after the other on a PlaybackEngine, in
// load order or shuffled, repeating nothing, the current item or the whole list
// (Group repeats the whole list too).
//
// Everything runs on the thread the player lives on. Listeners of playbackEvent
// and sequenceStateChanged are called inside the call (or engine report) that
// caused them; durationChanged is always delivered later, from the event loop.
// The `playing` reading is the wish to play: it turns on with play() and off with
// pause(), stop() or a failed load, and stays on while an item loads or buffers
// and when the list has completed.
class AudioPlayer : public QObject
{
    Q_OBJECT

public:
    struct PlaybackEvent
    {
        ProcessingState processingState = ProcessingState::Idle;
        bool playing = false;
        qint64 positionMs = 0;
        qint64 bufferedMs = 0;
        std::optional<int> currentIndex; // load order
    };

    struct SequenceState
    {
        LazyList<AudioSource> sequence;
        QList<int> shuffleIndices;
        // Changes whenever the shuffled order does (PlayOrder::revision).
        quint64 shuffleRevision = 0;
        bool shuffleModeEnabled = false;
        RepeatMode loopMode = RepeatMode::None;
        std::optional<int> currentIndex; // load order

        // The sources in the order they play.
        LazyList<AudioSource> effectiveSequence() const;
    };

    // The player owns the engine and is the only one to command it.
    explicit AudioPlayer(std::unique_ptr<PlaybackEngine> engine, QObject *parent = nullptr);
    ~AudioPlayer() override;

    // Makes shuffled orders reproducible.
    void setRandomSeed(quint32 seed);

    // Where an item starts when playback moves to it and no place is given (a new
    // list, a step, a skip to another item): its beginning unless told otherwise.
    using StartPosition = std::function<qint64(const AudioSource &source)>;
    void setStartPosition(StartPosition where) { m_startPosition = std::move(where); }

    // Replaces the list (the player keeps its own copy; a lazy list's sources are made
    // as the player reads them, one at each load) and loads the item at
    // `initialIndex`, or the first; the shuffled order is drawn anew, led by that
    // item, at initialPositionMs or, when none is given, at its start position.
    // Completes when the item has loaded; an empty list completes at once and
    // leaves the player idle. Throws AudioPlayerError when the engine cannot load
    // the item, AudioPlayerInterrupted when a new list, stop() or dispose() comes
    // first, and std::out_of_range for an index outside a non-empty list.
    QCoro::Task<> setAudioSources(LazyList<AudioSource> sources, std::optional<int> initialIndex = std::nullopt,
                                  std::optional<qint64> initialPositionMs = std::nullopt);
    // Removing the current item moves on to the item that now takes its place in
    // the play order (the first, if it was last). An index outside the list is ignored.
    QCoro::Task<> removeAudioSourceAt(int index);

    // Edits of the list that leave the current item playing as it is: nothing is
    // loaded again and nothing is left, only the places change. Each completes at once.
    //
    // Puts a source in at a position of the play order (0 .. the number of items;
    // at the end, it is appended). In the other order (the load order while shuffled,
    // the shuffled order while not) it goes right after the entry it follows in play
    // order, first when it leads, and at the end when appended, so switching shuffle
    // keeps it after the same entry. An empty list takes it as its current item,
    // loaded when playing is wished for. A position outside is ignored.
    QCoro::Task<> insertAudioSource(int playPosition, AudioSource source);
    // The load-order index a source put in at playPosition takes.
    int insertionIndex(int playPosition) const;
    // Moves the entry at one position of the play order to another: with shuffle off
    // in the load order, with shuffle on in the shuffled order alone. Positions
    // outside the list are ignored.
    QCoro::Task<> moveAudioSource(int fromPosition, int toPosition);
    // Takes every item out but the current one.
    QCoro::Task<> removeAllButCurrent();

    // Completes once the engine plays the current item, at once when it already
    // does or there is nothing to play, and early when pause(), stop() or dispose()
    // withdraw the wish to play. Throws AudioPlayerError when the item fails to load.
    // After stop() the current item is loaded again where it was stopped; after a
    // completion that was paused, the last item starts again from its beginning.
    QCoro::Task<> play();
    QCoro::Task<> pause();
    // Unloads the item but keeps the list, the current index and the position.
    QCoro::Task<> stop();
    // Stops for good: afterwards every operation does nothing and completes at once.
    QCoro::Task<> dispose();

    // Seeks within the current item, or to a position in another item given by its
    // load-order index (an index outside the list is ignored).
    QCoro::Task<> seek(qint64 positionMs, std::optional<int> index = std::nullopt);
    // Moves to another item (load-order index) at its start position; the current
    // one plays on. An index outside the list is ignored.
    QCoro::Task<> skipTo(int index);
    // The item after index in play order (wrapping round when asked), or none.
    std::optional<int> nextInOrder(int index, bool wrap) const { return m_order.next(index, wrap); }

    // One step in play order; past an end they wrap with loop all and do nothing
    // otherwise. With loop one they restart the current item.
    QCoro::Task<> seekToNext();
    QCoro::Task<> seekToPrevious();

    QCoro::Task<> setLoopMode(RepeatMode mode);
    // A new random order of all items, led by the current one and the items put in
    // to play right after it (inserted at the position after it, one after another,
    // since it became current): they still play next.
    QCoro::Task<> shuffle();
    QCoro::Task<> setShuffleModeEnabled(bool enabled);
    // Puts back a shuffled order kept from before (a permutation of the load-order
    // indices); anything else is ignored.
    void setShuffleOrder(const QList<int> &order);

    // Settings of the sound, kept across items: speed (pitch kept), volume 0 to 100,
    // mute, and the loudness levelled (PlaybackEngine::setLevelling).
    void setSpeed(double speed);
    void setVolume(int percent);
    void setMuted(bool muted);
    void setLevelling(bool on);
    int volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    bool levelling() const { return m_levelling; }

    bool playing() const { return m_playing; }
    ProcessingState processingState() const { return m_processingState; }
    RepeatMode loopMode() const { return m_loopMode; }
    bool shuffleModeEnabled() const { return m_order.shuffleEnabled(); }
    QList<int> shuffleIndices() const { return m_order.shuffleIndices(); }
    // The place of the item at index (load order) in the order the items play.
    int playPosition(int index) const { return m_order.positionOf(index); }
    qint64 position() const;
    qint64 bufferedPosition() const;
    double speed() const;
    std::optional<qint64> duration() const { return m_duration; }
    std::optional<int> currentIndex() const { return m_index; }
    LazyList<AudioSource> sequence() const { return m_sources; }
    LazyList<AudioSource> effectiveSequence() const;
    SequenceState sequenceState() const;
    bool isDisposed() const { return m_disposed; }

signals:
    void playbackEvent(const AudioPlayer::PlaybackEvent &event);
    void sequenceStateChanged(const AudioPlayer::SequenceState &state);
    // The current item's length, nullopt while it is unknown. Queued, and only sent
    // when it differs from the last value: a change of item reports nullopt first.
    void durationChanged(std::optional<qint64> durationMs);
    // The item at index (load order) could not be played; the player is idle on it.
    // wasPlaying: playback was wished for when it failed. Queued.
    void itemFailed(int index, const QString &message, Playback::Failure kind, bool wasPlaying);
    // The engine has no sound output (see PlaybackEngine::outputUnavailable).
    void outputUnavailable(const QString &message);
    // Playback leaves an item: another is to play, the list is replaced, the item is
    // removed, played to its end (toItsEnd), stopped, or the player disposed of.
    // Where it was, and its length when known. Sent at once, before the next item
    // loads; a listener must not command the player from it.
    void itemLeft(const AudioSource &source, qint64 positionMs, std::optional<qint64> durationMs, bool toItsEnd);

private:
    // Completes once the player's state has moved on (see wakeWaiters()); throws
    // AudioPlayerInterrupted when the player has been destroyed meanwhile.
    QCoro::Task<> stateChange();
    void wakeWaiters();

    void onEngineState(ProcessingState state);
    void onEngineDuration(std::optional<qint64> durationMs);
    void onEngineBuffered();
    void onEnginePlaying(bool playing);
    void onEndOfItem();
    void onEngineFailed(const QString &message, PlaybackFailure kind);

    bool step(int direction);
    // The current item and the items put in to play right after it (see shuffle()).
    QList<int> currentAndNext() const;
    // To another item, at positionMs or, when none is given, its start position.
    void moveTo(int index, std::optional<qint64> positionMs);
    qint64 startPositionOf(int index) const;
    // Tells that playback leaves the item it is on (see itemLeft), once.
    void leaveCurrent(bool toItsEnd);
    void loadCurrent(qint64 positionMs);
    void seekCurrent(qint64 positionMs);
    void unload();
    void applyPlayState();
    void setDuration(std::optional<qint64> durationMs);
    void setProcessingState(ProcessingState state);
    void emitPlaybackEvent();
    void emitSequenceState();
    bool isLoaded() const;
    bool repeatsList() const { return m_loopMode == RepeatMode::All || m_loopMode == RepeatMode::Group; }

    std::unique_ptr<PlaybackEngine> m_engine;
    LazyList<AudioSource> m_sources;
    StartPosition m_startPosition;
    // The item playback is on, from when it loads until it is left.
    std::optional<AudioSource> m_entered;
    PlayOrder m_order;
    RepeatMode m_loopMode = RepeatMode::None;
    std::optional<int> m_index;
    // How many items right after the current one in play order were put there to
    // play next since it became current; a move among them ends the run.
    int m_playNext = 0;
    double m_speed = 1.0;
    int m_volume = 100;
    bool m_muted = false;
    bool m_levelling = false;

    bool m_playing = false;
    ProcessingState m_processingState = ProcessingState::Idle;
    std::optional<qint64> m_duration;
    bool m_disposed = false;

    // Whether the engine holds the current item; when it does not, the player
    // remembers where to start once it loads the item again.
    bool m_engineActive = false;
    ProcessingState m_engineState = ProcessingState::Idle;
    qint64 m_resumePositionMs = 0;
    bool m_engineCommandedPlaying = false;
    bool m_engineReportsPlaying = false;

    // Waiting operations compare these with what they saw when they started.
    quint64 m_listGeneration = 0;
    quint64 m_unloadCount = 0;
    quint64 m_failureCount = 0;
    QString m_lastFailure;

    // Shared with every waiting operation, so that a waiter woken after the player
    // is gone learns it from the waker and never touches the player.
    std::shared_ptr<AudioPlayerWaker> m_waker;
};
