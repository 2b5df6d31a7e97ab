/*
 * Keeps a list of sources, a current index and a wish to play, and turns them into commands for
 * one engine. Public operations change the list, order or index first, then load or seek through
 * moveTo, loadCurrent or seekCurrent, settle play or pause in applyPlayState, publish an event and
 * wake waiters. Engine reports arrive through the onEngine slots and onEndOfItem, and those that
 * touch the current item are dropped while m_engineActive is false. The coroutines for loading and
 * playing then loop: they check counters and state, and suspend in stateChange until wakeWaiters
 * signals. Code after such a suspension must expect a changed or destroyed player.
 */
#include "media/audio_player.h"
#include "common/log.h"

#include <QCoro/QCoroSignal>
#include <QMetaObject>
#include <algorithm>
#include <utility>

// Wakes the operations that wait for the player's state to move on. Waiters hold it
// too, so one that is woken after the player has gone finds that out here.
class AudioPlayerWaker : public QObject
{
    Q_OBJECT

public:
    // Set by the player's destructor before its last wake; stateChange reads it on resuming,
    // before anything in the player is touched.
    bool playerGone = false;
    // True from the moment a wake is queued until it is delivered, so several state changes in one
    // pass share a single signal.
    bool wakeScheduled = false;

signals:
    void stateMoved();
};

// The indices refer to load order: with sources A, B, C and indices 2, 0, 1 the result plays C, A,
// B.
LazyList<AudioSource> AudioPlayer::SequenceState::effectiveSequence() const
{
    return shuffleModeEnabled ? sequence.picked(shuffleIndices) : sequence;
}

// The waker is deleted through deleteLater because its last owner may be a waiter resumed from
// inside the waker's own signal, where an immediate delete would destroy the sender during
// emission.
AudioPlayer::AudioPlayer(std::unique_ptr<PlaybackEngine> engine, QObject *parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_waker(new AudioPlayerWaker, [](AudioPlayerWaker *waker) { waker->deleteLater(); })
{
    PlaybackEngine *e = m_engine.get();
    connect(e, &PlaybackEngine::stateChanged, this, &AudioPlayer::onEngineState);
    connect(e, &PlaybackEngine::durationChanged, this, &AudioPlayer::onEngineDuration);
    connect(e, &PlaybackEngine::bufferedChanged, this, &AudioPlayer::onEngineBuffered);
    connect(e, &PlaybackEngine::playingChanged, this, &AudioPlayer::onEnginePlaying);
    connect(e, &PlaybackEngine::endOfItem, this, &AudioPlayer::onEndOfItem);
    connect(e, &PlaybackEngine::failed, this, &AudioPlayer::onEngineFailed);
    connect(e, &PlaybackEngine::outputUnavailable, this, &AudioPlayer::outputUnavailable);
}

AudioPlayer::~AudioPlayer()
{
    // The engine may still report while it shuts down; by then our members are gone.
    m_engine->disconnect(this);
    // Operations still waiting end with AudioPlayerInterrupted, without touching us.
    m_waker->playerGone = true;
    // The wake is queued on the waker, not on the player, so it is still delivered after this
    // object is gone. It is posted before m_waker is released, hence ahead of any deferred delete.
    wakeWaiters();
}

void AudioPlayer::setRandomSeed(quint32 seed)
{
    m_order.setRandomSeed(seed);
}

QCoro::Task<> AudioPlayer::setAudioSources(LazyList<AudioSource> sources, std::optional<int> initialIndex,
                                           std::optional<qint64> initialPositionMs)
{
    if (m_disposed)
        co_return;
    // The index is checked before any state changes, so a rejected call leaves the previous list
    // playing. For an empty list the index is not looked at.
    const int count = int(sources.size());
    if (count > 0 && initialIndex && (*initialIndex < 0 || *initialIndex >= count))
        throw std::out_of_range("initial index outside the source list");

    // The failure count is taken before the load because the engine may fail inside load(); a
    // later snapshot would miss that and the wait would not report it.
    const quint64 generation = ++m_listGeneration;
    const quint64 failures = m_failureCount;
    // The old item must be left while the engine, m_duration and the position still describe it.
    leaveCurrent(false);
    m_sources = std::move(sources);
    m_order.reset(count, count > 0 ? std::optional<int>(initialIndex.value_or(0)) : std::nullopt);
    m_playNext = 0;
    // A new list is a change of item even at the same index: its length is reported anew.
    setDuration(std::nullopt);
    if (count == 0) {
        m_index.reset();
        m_resumePositionMs = 0;
        unload();
    } else {
        m_index = initialIndex.value_or(0);
        loadCurrent(std::max<qint64>(initialPositionMs.value_or(startPositionOf(*m_index)), 0));
    }
    applyPlayState();
    emitPlaybackEvent();
    wakeWaiters();

    // Taken after the set-up above, since an empty list unloads the engine itself and that must
    // not count as an interruption.
    const quint64 unloads = m_unloadCount;
    for (;;) {
        // Interruption is tested before failure: once another list has taken over, a failure may
        // belong to its item and not to the one this call loaded.
        if (m_listGeneration != generation || m_unloadCount != unloads || m_disposed)
            throw AudioPlayerInterrupted();
        if (m_failureCount != failures)
            throw AudioPlayerError(m_lastFailure);
        if (!m_index || isLoaded())
            co_return;
        co_await stateChange();
    }
}

QCoro::Task<> AudioPlayer::removeAudioSourceAt(int index)
{
    if (m_disposed)
        co_return;
    if (index < 0 || index >= m_sources.size()) {
        qCWarning(lcAudio) << "No audio source to remove at" << index;
        co_return;
    }
    const bool removesCurrent = m_index == index;
    // Places are read before the removal, while the order still knows this index. With the current
    // item at position 1 and two items queued after it, removing position 3 satisfies 3 <= 1 + 2
    // and leaves one queued.
    const int position = m_order.positionOf(index);
    const int current = m_index ? m_order.positionOf(*m_index) : -1;
    const int playNext = m_playNext;
    if (position > current && position <= current + m_playNext)
        --m_playNext;
    // Left here explicitly because the successor often takes the same index, and moveTo reports
    // leaving only when the index differs.
    if (removesCurrent)
        leaveCurrent(false);
    m_sources = m_sources.removed(index);
    m_order.remove(index);

    if (m_sources.isEmpty()) {
        m_index.reset();
        m_resumePositionMs = 0;
        setDuration(std::nullopt);
        unload();
    } else if (removesCurrent) {
        // After the removal the successor sits at the same position. Removing position 1 of 4 goes
        // on with the new position 1; removing position 3 of 4 leaves a count of 3, so play goes
        // to position 0. The play-next count is set after moveTo, which compares against an index
        // that no longer names the removed item.
        const bool wraps = position >= m_order.count();
        moveTo(m_order.indexAt(wraps ? 0 : position), std::nullopt);
        // The first of the items put in to play next took its place: the rest stay next.
        m_playNext = wraps ? 0 : std::max(0, playNext - 1);
    } else if (*m_index > index) {
        // An earlier entry went away, so the same item now has an index one lower. The engine is
        // not touched, but the changed index needs a playback event.
        --*m_index;
    } else {
        // Only the list changed, not what plays.
        emitSequenceState();
        co_return;
    }
    applyPlayState();
    emitPlaybackEvent();
    wakeWaiters();
}

// The load-order place is just behind the entry that precedes the new one in play order. In
// shuffled order 2, 0, 1, play position 1 follows entry 2 and gives index 3; with shuffle off the
// result equals playPosition.
int AudioPlayer::insertionIndex(int playPosition) const
{
    if (playPosition >= m_order.count())
        return m_order.count();
    return playPosition <= 0 ? 0 : m_order.indexAt(playPosition - 1) + 1;
}

QCoro::Task<> AudioPlayer::insertAudioSource(int playPosition, AudioSource source)
{
    if (m_disposed)
        co_return;
    const int count = m_order.count();
    if (playPosition < 0 || playPosition > count) {
        qCWarning(lcAudio) << "No place to put an audio source at" << playPosition;
        co_return;
    }
    const int index = insertionIndex(playPosition);
    // The place in the shuffled order behind the same predecessor. With shuffle off and shuffled
    // order 2, 0, 1, play position 1 follows entry 0, which stands at shuffled position 1, so the
    // new entry goes to 2.
    const int shuffledPosition = playPosition == count ? count
        : playPosition == 0                           ? 0
                                                      : m_order.shuffledPositionOf(m_order.indexAt(playPosition - 1)) + 1;
    // Must be read before the insert, which can shift the current item's index and position.
    const int current = m_index ? m_order.positionOf(*m_index) : -1;
    m_sources = m_sources.inserted(index, std::move(source));
    m_order.insert(index, shuffledPosition);

    if (!m_index) {
        moveTo(index, std::nullopt);
    } else {
        // The lower bound of 1 lets the first item start a run: with current 3 and no run,
        // position 4 counts and position 5 does not. With a run of two, positions 4 and 5 both
        // extend it.
        if (playPosition > current && playPosition <= current + std::max(m_playNext, 1))
            ++m_playNext;
        if (*m_index < index) {
            // Only the list changed, not what plays.
            emitSequenceState();
            co_return;
        }
        ++*m_index;
    }
    applyPlayState();
    emitPlaybackEvent();
    wakeWaiters();
}

QCoro::Task<> AudioPlayer::moveAudioSource(int fromPosition, int toPosition)
{
    if (m_disposed)
        co_return;
    const int count = m_order.count();
    if (fromPosition < 0 || fromPosition >= count || toPosition < 0 || toPosition >= count) {
        qCWarning(lcAudio) << "No audio source to move from" << fromPosition << "to" << toPosition;
        co_return;
    }
    if (fromPosition == toPosition)
        co_return;
    const int current = m_index ? m_order.positionOf(*m_index) : -1;
    // The run includes the current item itself, so moving that one ends it as well, as does
    // dropping another entry between its members.
    const auto inRun = [&](int position) { return position >= current && position <= current + m_playNext; };
    if (m_playNext > 0 && (inRun(fromPosition) || inRun(toPosition)))
        m_playNext = 0; // the order is the listener's own now

    // Under shuffle the load order stays as it is, so m_index remains valid and no playback event
    // is needed.
    if (m_order.shuffleEnabled()) {
        m_order.moveShuffled(fromPosition, toPosition);
        emitSequenceState();
        co_return;
    }
    // With shuffle off, play positions and load indices are the same numbers, so they can be
    // applied to the source list directly.
    m_sources = m_sources.moved(fromPosition, toPosition);
    m_order.moveIndex(fromPosition, toPosition);
    // The current item may have moved itself or been shifted by the move; -1 stands for no current
    // item and its result is discarded by the check below.
    const int index = PlayOrder::placeAfterMove(m_index.value_or(-1), fromPosition, toPosition);
    if (!m_index || index == *m_index) {
        emitSequenceState();
        co_return;
    }
    m_index = index;
    emitPlaybackEvent();
}

QCoro::Task<> AudioPlayer::removeAllButCurrent()
{
    if (m_disposed || !m_index || m_sources.size() < 2)
        co_return;
    // The slice needs the old index, so m_index becomes 0 only afterwards. The engine keeps the
    // item it holds, and m_entered stays set.
    m_sources = m_sources.sliced(*m_index, 1);
    m_order.reset(1, 0);
    m_playNext = 0;
    m_index = 0;
    emitPlaybackEvent();
}

QCoro::Task<> AudioPlayer::play()
{
    if (m_disposed)
        co_return;
    // Read before loadCurrent so that a failure reported from inside load() is noticed by the
    // loop.
    const quint64 failures = m_failureCount;
    if (!m_playing) {
        m_playing = true;
        // Reached only when playback completed and was then paused: while the wish to play is
        // still on, a further play() does not restart the list.
        if (m_processingState == ProcessingState::Completed)
            seekCurrent(0);
        else if (m_index && !m_engineActive)
            loadCurrent(m_resumePositionMs);
        applyPlayState();
        emitPlaybackEvent();
    }
    for (;;) {
        // Checked first because a failure also clears m_playing; the next test would otherwise end
        // the call as if it had been paused.
        if (m_failureCount != failures)
            throw AudioPlayerError(m_lastFailure);
        if (m_disposed || !m_playing || !m_index || m_processingState == ProcessingState::Completed)
            co_return;
        // Both are needed: the engine may report playing while the item is still loading or
        // buffering.
        if (m_engineReportsPlaying && m_processingState == ProcessingState::Ready)
            co_return;
        co_await stateChange();
    }
}

QCoro::Task<> AudioPlayer::pause()
{
    if (m_disposed || !m_playing)
        co_return;
    m_playing = false;
    applyPlayState();
    emitPlaybackEvent();
    // Lets a pending play() see that the wish is withdrawn and complete.
    wakeWaiters();
}

QCoro::Task<> AudioPlayer::stop()
{
    if (m_disposed || (!m_playing && !m_engineActive))
        co_return;
    // Saved while the engine still holds the item; after unload() position() returns this stored
    // value, and play() loads from it.
    m_resumePositionMs = position();
    leaveCurrent(false);
    m_playing = false;
    applyPlayState();
    unload();
    emitPlaybackEvent();
    wakeWaiters();
}

QCoro::Task<> AudioPlayer::dispose()
{
    if (m_disposed)
        co_return;
    leaveCurrent(false);
    m_playing = false;
    applyPlayState();
    unload();
    // Set after the unload, and followed by the disconnect, so listeners get one last event
    // showing an idle, paused player.
    m_disposed = true;
    m_engine->disconnect(this);
    emitPlaybackEvent();
    wakeWaiters();
}

QCoro::Task<> AudioPlayer::seek(qint64 positionMs, std::optional<int> index)
{
    if (m_disposed || !m_index)
        co_return;
    if (index && (*index < 0 || *index >= m_sources.size())) {
        qCWarning(lcAudio) << "No audio source to seek to at" << *index;
        co_return;
    }
    positionMs = std::max<qint64>(positionMs, 0);
    // Naming the current item's own index is a plain seek: nothing is reloaded and itemLeft is not
    // sent.
    if (index && *index != *m_index)
        moveTo(*index, positionMs);
    else
        seekCurrent(positionMs);
    // Seeking out of a completed list restarts the engine here if the wish to play is still on.
    applyPlayState();
    emitPlaybackEvent();
    wakeWaiters();
}

QCoro::Task<> AudioPlayer::skipTo(int index)
{
    if (m_disposed || !m_index || index == *m_index)
        co_return;
    if (index < 0 || index >= m_sources.size()) {
        qCWarning(lcAudio) << "No audio source to skip to at" << index;
        co_return;
    }
    moveTo(index, std::nullopt);
    applyPlayState();
    emitPlaybackEvent();
    wakeWaiters();
}

QCoro::Task<> AudioPlayer::seekToNext()
{
    // When step finds nowhere to go, no event is sent and the current item plays on untouched.
    if (m_disposed || !m_index || !step(+1))
        co_return;
    applyPlayState();
    emitPlaybackEvent();
    wakeWaiters();
}

QCoro::Task<> AudioPlayer::seekToPrevious()
{
    if (m_disposed || !m_index || !step(-1))
        co_return;
    applyPlayState();
    emitPlaybackEvent();
    wakeWaiters();
}

QCoro::Task<> AudioPlayer::setLoopMode(RepeatMode mode)
{
    if (m_disposed || mode == m_loopMode)
        co_return;
    m_loopMode = mode;
    // A playback event too, so whoever publishes the loop mode from events sees it now.
    emitPlaybackEvent();
}

QCoro::Task<> AudioPlayer::shuffle()
{
    if (m_disposed || m_order.count() < 2)
        co_return;
    // The run of play-next items is passed in as leading indices, so m_playNext stays correct
    // after the new draw.
    m_order.reshuffle(currentAndNext());
    emitSequenceState();
}

QCoro::Task<> AudioPlayer::setShuffleModeEnabled(bool enabled)
{
    if (m_disposed || enabled == m_order.shuffleEnabled())
        co_return;
    m_order.setShuffleEnabled(enabled);
    emitPlaybackEvent();
}

void AudioPlayer::setShuffleOrder(const QList<int> &order)
{
    if (m_disposed || !m_order.setShuffled(order))
        return;
    emitSequenceState();
}

void AudioPlayer::setSpeed(double speed)
{
    if (m_disposed)
        return;
    m_speed = speed;
    m_engine->setSpeed(speed);
    emitPlaybackEvent(); // the published state carries the speed
}

void AudioPlayer::setVolume(int percent)
{
    // Values outside the range are clamped, so 130 is kept and sent as 100.
    m_volume = std::clamp(percent, 0, 100);
    m_engine->setVolume(m_volume);
}

void AudioPlayer::setMuted(bool muted)
{
    m_muted = muted;
    m_engine->setMuted(muted);
}

void AudioPlayer::setLevelling(bool on)
{
    if (on == m_levelling)
        return;
    m_levelling = on;
    m_engine->setLevelling(on);
}

qint64 AudioPlayer::position() const
{
    // While the engine holds nothing its position means nothing, so the remembered start position
    // stands in.
    return m_engineActive ? m_engine->positionMs() : m_resumePositionMs;
}

qint64 AudioPlayer::bufferedPosition() const
{
    return m_engineActive ? m_engine->bufferedMs() : 0;
}

double AudioPlayer::speed() const
{
    return m_speed;
}

LazyList<AudioSource> AudioPlayer::effectiveSequence() const
{
    return sequenceState().effectiveSequence();
}

AudioPlayer::SequenceState AudioPlayer::sequenceState() const
{
    return SequenceState{m_sources,  m_order.shuffleIndices(), m_order.revision(),
                         m_order.shuffleEnabled(), m_loopMode, m_index};
}

QCoro::Task<> AudioPlayer::stateChange()
{
    // This copy lives in the coroutine's frame and keeps the waker alive if the player is
    // destroyed during the wait. After resuming, only the waker may be read until playerGone has
    // been checked.
    const std::shared_ptr<AudioPlayerWaker> waker = m_waker;
    auto moved = qCoro(waker.get(), &AudioPlayerWaker::stateMoved);
    co_await moved;
    if (waker->playerGone)
        throw AudioPlayerInterrupted();
}

void AudioPlayer::wakeWaiters()
{
    // Waiters resume from the event loop, never inside the call that woke them, and
    // each looks again at the state as it is by then. One signal per pass of the loop:
    // each waiter is woken once, and then waits afresh if it must.
    if (m_waker->wakeScheduled)
        return;
    m_waker->wakeScheduled = true;
    QMetaObject::invokeMethod(
        m_waker.get(),
        [waker = m_waker.get()] {
            // Cleared before the signal, so a waiter that changes the state while resuming can
            // queue another wake.
            waker->wakeScheduled = false;
            emit waker->stateMoved();
        },
        Qt::QueuedConnection);
}

void AudioPlayer::onEngineState(ProcessingState state)
{
    if (!m_engineActive)
        return;
    // unload() clears m_engineActive before stopping the engine, so an Idle that gets this far was
    // not asked for and is handled as a failure.
    if (state == ProcessingState::Idle) {
        onEngineFailed(QStringLiteral("the engine dropped the item"), PlaybackFailure::Other);
        return;
    }
    // Recorded even while the list counts as completed: seekCurrent returns to this state when a
    // seek ends the completion.
    m_engineState = state;
    // A completed list stays completed until a seek or another item.
    if (m_processingState == ProcessingState::Completed || m_processingState == state)
        return;
    m_processingState = state;
    emitPlaybackEvent();
    wakeWaiters();
}

void AudioPlayer::onEngineDuration(std::optional<qint64> durationMs)
{
    if (m_engineActive)
        setDuration(durationMs);
}

void AudioPlayer::onEngineBuffered()
{
    if (m_engineActive)
        emitPlaybackEvent();
}

void AudioPlayer::onEnginePlaying(bool playing)
{
    // Kept up to date even when no item is held, so the flag follows the engine through stops and
    // failures.
    m_engineReportsPlaying = playing;
    wakeWaiters();
}

void AudioPlayer::onEndOfItem()
{
    if (!m_engineActive || m_processingState == ProcessingState::Completed)
        return;
    // Sent before the step, while m_duration still belongs to the ended item. It also empties
    // m_entered, so the leaveCurrent in moveTo does not report the same item twice.
    leaveCurrent(true);
    if (m_loopMode != RepeatMode::One && !m_order.next(*m_index, repeatsList())) {
        // The last item has ended: the player stays on it, still wishing to play.
        m_processingState = ProcessingState::Completed;
        applyPlayState();
    } else {
        step(+1);
        m_entered = m_sources.at(*m_index); // with loop one, the same item again
        applyPlayState();
    }
    emitPlaybackEvent();
    wakeWaiters();
}

void AudioPlayer::onEngineFailed(const QString &message, PlaybackFailure kind)
{
    if (!m_engineActive)
        return;
    qCWarning(lcAudio).noquote() << "Playback of" << m_sources.value(m_index.value_or(-1)).uri().toDisplayString()
                                 << "failed:" << message;
    // Captured now because the wish to play is cleared below, before the queued signal is
    // delivered.
    const bool wasPlaying = m_playing;
    const int index = m_index.value_or(-1);
    QMetaObject::invokeMethod(
        this, [this, index, message, kind, wasPlaying] { emit itemFailed(index, message, kind, wasPlaying); },
        Qt::QueuedConnection);
    m_resumePositionMs = m_engine->positionMs();
    // This does not go through unload(), so m_unloadCount stays the same and a waiting
    // setAudioSources throws the engine's error, not an interruption.
    m_engineActive = false;
    m_engineState = ProcessingState::Idle;
    m_processingState = ProcessingState::Idle;
    m_playing = false;
    applyPlayState();
    ++m_failureCount;
    m_lastFailure = message;
    emitPlaybackEvent();
    wakeWaiters();
}

// Moves one place along the play order as the loop mode says; false when there is
// nowhere to go.
bool AudioPlayer::step(int direction)
{
    // The direction is ignored here: a step back restarts the item just as a step forward does.
    // Callers must have a current item.
    if (m_loopMode == RepeatMode::One) {
        seekCurrent(0);
    } else {
        const bool wrap = repeatsList();
        const std::optional<int> target = direction > 0 ? m_order.next(*m_index, wrap) : m_order.previous(*m_index, wrap);
        if (!target)
            return false;
        if (*target == *m_index)
            seekCurrent(0); // a single item wrapping onto itself
        else
            moveTo(*target, std::nullopt);
    }
    return true;
}

QList<int> AudioPlayer::currentAndNext() const
{
    if (!m_index)
        return {};
    QList<int> leading{*m_index};
    const int current = m_order.positionOf(*m_index);
    // With the current item at position 2 and a run of two, this collects positions 3 and 4,
    // stopping at the end of the order.
    for (int position = current + 1; position <= current + m_playNext && position < m_order.count(); ++position)
        leading.append(m_order.indexAt(position));
    return leading;
}

void AudioPlayer::moveTo(int index, std::optional<qint64> positionMs)
{
    // On to the first of the items put in to play next: the rest of them stay next.
    const bool toTheNext = m_index && m_order.positionOf(index) == m_order.positionOf(*m_index) + 1;
    // With three items queued, going to the next position leaves two; a jump anywhere else,
    // including backwards, drops the run.
    m_playNext = toTheNext ? std::max(0, m_playNext - 1) : 0;
    if (m_index != index)
        leaveCurrent(false);
    m_index = index;
    setDuration(std::nullopt);
    // The start position callback runs even when a position was given, because the argument of
    // value_or is evaluated first.
    const qint64 start = positionMs.value_or(startPositionOf(index));
    // A paused player that still holds an item loads the new one too, so it is ready when play()
    // comes.
    if (m_engineActive || m_playing) {
        loadCurrent(start);
    } else {
        // Stopped: the item is loaded when playback is asked for.
        m_resumePositionMs = start;
        m_processingState = ProcessingState::Idle;
        m_entered = m_sources.at(index);
    }
}

qint64 AudioPlayer::startPositionOf(int index) const
{
    // Without a callback an item starts at 0, and a negative answer is raised to 0.
    return m_startPosition ? std::max<qint64>(m_startPosition(m_sources.at(index)), 0) : 0;
}

void AudioPlayer::leaveCurrent(bool toItsEnd)
{
    if (!m_entered)
        return;
    // Emptying m_entered before the signal makes a second call for the same item do nothing.
    const AudioSource left = *std::exchange(m_entered, std::nullopt);
    // At the end the known length is reported, not the engine's position: with a length of 180000
    // and a reading of 179960, listeners get 180000.
    emit itemLeft(left, toItsEnd ? m_duration.value_or(position()) : position(), m_duration, toItsEnd);
}

// Needs a current index. It sends no play command; callers follow it with applyPlayState.
void AudioPlayer::loadCurrent(qint64 positionMs)
{
    // The player's state is set first: the engine may report from inside load().
    m_engineActive = true;
    m_engineState = ProcessingState::Loading;
    m_processingState = ProcessingState::Loading;
    m_resumePositionMs = positionMs;
    m_entered = m_sources.at(*m_index);
    m_engine->load(m_sources.at(*m_index).uri(), positionMs);
}

void AudioPlayer::seekCurrent(qint64 positionMs)
{
    if (!m_engineActive) {
        // Nothing is loaded, so the place is only remembered for the next load.
        m_resumePositionMs = positionMs;
        return;
    }
    // Without this the list would stay completed, and applyPlayState would keep the engine paused
    // after the seek.
    if (m_processingState == ProcessingState::Completed)
        m_processingState = m_engineState;
    m_engine->seek(positionMs);
}

void AudioPlayer::unload()
{
    if (m_engineActive) {
        // Cleared before stop() so that an Idle reported from inside it is ignored. The count
        // rises only when an item was held, which is what interrupts a pending load.
        m_engineActive = false;
        ++m_unloadCount;
        m_engine->stop();
    }
    m_engineState = ProcessingState::Idle;
    m_processingState = ProcessingState::Idle;
}

void AudioPlayer::applyPlayState()
{
    // A completed list keeps its wish to play but the engine rests at the end.
    const bool wanted = m_playing && m_index && m_processingState != ProcessingState::Completed;
    // Only changes are sent. Going from one item to the next while playing issues no second
    // play(), so the engine has to carry the command over to the newly loaded item.
    if (wanted == m_engineCommandedPlaying)
        return;
    m_engineCommandedPlaying = wanted;
    if (wanted)
        m_engine->play();
    else
        m_engine->pause();
}

void AudioPlayer::setDuration(std::optional<qint64> durationMs)
{
    if (durationMs == m_duration)
        return;
    m_duration = durationMs;
    // The value is captured, so a reset followed by a new length reaches listeners as two signals
    // in that order, whatever m_duration holds by then.
    QMetaObject::invokeMethod(
        this, [this, durationMs] { emit durationChanged(durationMs); }, Qt::QueuedConnection);
}

void AudioPlayer::emitPlaybackEvent()
{
    // Listeners run inside this call and may read the player, so callers finish their state
    // changes first.
    emit playbackEvent(PlaybackEvent{m_processingState, m_playing, position(), bufferedPosition(), m_index});
    emitSequenceState();
}

void AudioPlayer::emitSequenceState()
{
    emit sequenceStateChanged(sequenceState());
}

bool AudioPlayer::isLoaded() const
{
    // Completed counts as loaded because a short item can end before the waiting coroutine gets
    // its turn.
    return m_processingState == ProcessingState::Buffering || m_processingState == ProcessingState::Ready
        || m_processingState == ProcessingState::Completed;
}

#include "audio_player.moc"
