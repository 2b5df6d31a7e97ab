/*
 * Stands between the audio handler and the screens. State comes in one way: listeners on the
 * handler's queue, playback state and current item pass new values to setters, which store them in
 * members and emit the change signals the views bind to. Commands go the other way as handler
 * coroutines, started detached where the view does not wait and awaited where later steps depend
 * on them. Repeat and shuffle are shown at once, before the handler has confirmed them. init() has
 * to run before any of the handler's state arrives here.
 */
#include "audio_helpers/page_manager.h"
#include "common/async.h"
#include "common/notices.h"
#include "common/qml_task.h"
#include "common/service_locator.h"
#include "platform/audio_service.h"
#include "media/base_audio_handler.h"
#include "media/playback_speeds.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <utility>

// One rule for the values compared by equality: store and notify only on a change.
namespace {
template<class T, class Notify>
void assignIfChanged(T &member, T value, Notify notify)
{
    if (member == value)
        return;
    // Stored before the notification, so a slot that reads the value back through its getter sees
    // the new one.
    member = std::move(value);
    notify();
}
} // namespace

// The handler must already be registered with the service locator; it is held here by plain
// pointer.
PageManager::PageManager()
    : _audioHandler(&getIt().get<BaseAudioHandler>())
{
    // The model is a member, so the QML engine's garbage collector must never delete it.
    QJSEngine::setObjectOwnership(&m_queueModel, QJSEngine::CppOwnership);
}

void PageManager::init()
{
    // A second round of connections would run each listener twice, and one failed entry would then
    // count as two in m_skippedInRun.
    if (m_initialised)
        return;
    m_initialised = true;
    _listenToChangesInPlaylist();
    _listenToPlaybackState();
    _listenToCurrentPosition();
    _listenToBufferedPosition();
    _listenToTotalDuration();
    _listenToChangesInSong();
    _listenForFailures();
    _listenToModesAndSound();
}

// Asks the handler to release the player, at most once, and returns without waiting for that to
// finish.
void PageManager::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    startDetached(_audioHandler->customAction(QStringLiteral("dispose")), QStringLiteral("releasing the audio player"));
}

// ---- listeners ------------------------------------------------------------

void PageManager::_listenToChangesInPlaylist()
{
    // An empty queue clears the current song as well. The skip buttons and the queue position
    // depend on the queue's size and order, so they are worked out again in both cases.
    _audioHandler->queue.listen(this, [this](const MediaItemList &items) {
        if (items.isEmpty()) {
            setPlaylist({});
            setCurrentSong(std::nullopt);
        } else {
            setPlaylist(items);
        }
        _updateSkipButtons();
        _updateQueuePosition();
    });
}

void PageManager::_listenToPlaybackState()
{
    _audioHandler->playbackState.listen(this, [this](const PlaybackState &state) {
        const ProcessingState p = state.processingState;
        setProcessingState(p);
        // Tested before the playing flag, so loading shows on the button even when paused.
        // m_isPlaying is left as it was: a short buffering pause does not make the views switch to
        // stopped and back.
        if (p == ProcessingState::Loading || p == ProcessingState::Buffering) {
            setPlayButton(ButtonState::Loading);
        } else if (!state.playing) {
            setPlayButton(ButtonState::Paused);
            setPlaying(false);
        } else if (p == ProcessingState::Completed) {
            // The end of the last item while playing: rewind it and pause.
            startDetached(_audioHandler->seek(0), QStringLiteral("rewinding at the end"));
            // Neither the button nor m_isPlaying changes in this branch; they follow when the
            // handler publishes a state that is no longer playing.
            startDetached(_audioHandler->pause(), QStringLiteral("pausing at the end"));
        } else {
            setPlayButton(ButtonState::Playing);
            setPlaying(true);
            // Ready while playing means an entry can be heard, which is what ends a run of skipped
            // ones.
            if (p == ProcessingState::Ready)
                _endSkippedRun();
        }
    });
}

void PageManager::_listenToCurrentPosition()
{
    // Progress is one value fed by three listeners; each replaces its own part and carries over
    // the other two. The AudioService must be registered by the time init() gets here.
    connect(&getIt().get<AudioService>().positionStream(), &PositionStream::positionChanged, this, [this](qint64 position) {
        setProgress({position, m_progress.buffered, m_progress.total});
    });
}

void PageManager::_listenToBufferedPosition()
{
    _audioHandler->playbackState.listen(this, [this](const PlaybackState &state) {
        setProgress({m_progress.current, state.bufferedPositionMs, m_progress.total});
    });
}

void PageManager::_listenToTotalDuration()
{
    _audioHandler->mediaItem.listen(this, [this](const std::optional<MediaItem> &item) {
        // With no item, or a duration not known yet, the total is 0 until the item is published
        // again with one.
        const qint64 total = item && item->durationMs ? *item->durationMs : 0;
        setProgress({m_progress.current, m_progress.buffered, total});
    });
}

void PageManager::_listenToChangesInSong()
{
    _audioHandler->mediaItem.listen(this, [this](const std::optional<MediaItem> &item) {
        // Equality by id means that moving between two queued copies of one item changes no song
        // here, so the two updates below are what shows the move.
        setCurrentSong(item);
        _updateSkipButtons();
        _updateQueuePosition();
    });
}

void PageManager::_listenForFailures()
{
    // The first entry of a run that cannot be played is named; the others of the run
    // are counted and told in one message when an entry plays again. A queue of a
    // whole catalogue on a server that is down would otherwise queue a message per
    // entry. When nothing can be played the page says so itself.
    connect(_audioHandler, &BaseAudioHandler::itemFailed, this, [this](const MediaItem &item, PlaybackFailure cause) {
        if (cause == PlaybackFailure::NoOutput)
            return;
        // The count rises with each failure but just the first, which still sees 0, is named. Four
        // failures give one message with a title and leave the count at 4 for _endSkippedRun().
        if (m_skippedInRun++ == 0)
            Notices::tell(QCoreApplication::translate("PageManager", "无法播放：%1")
                              .arg(item.title.isEmpty() ? QCoreApplication::translate("PageManager", "error") : item.title));
    });
    connect(_audioHandler, &BaseAudioHandler::queueUnplayableChanged, this, [this](bool unplayable, PlaybackFailure cause) {
        // Said once a run: without a device nothing will sound until the desktop has one.
        if (unplayable && cause == PlaybackFailure::NoOutput && !std::exchange(m_toldNoOutput, true))
            Notices::tell(QCoreApplication::translate("PageManager", "没有可用的声音输出设备，无法播放声音"));
        // Once the whole queue is unplayable the page shows that, so the count of skipped entries
        // is dropped and not told later.
        if (unplayable)
            m_skippedInRun = 0;
        m_queueUnplayable = unplayable;
        m_queueFailure = unplayable ? cause : PlaybackFailure::None;
        emit queueUnplayableChanged();
    });
}

void PageManager::_endSkippedRun()
{
    // Takes the count and resets it in one step, less the entry already named: 4 gives 3 others, 1
    // gives 0 and 0 gives -1, the last two with no message. It can therefore run at every Ready
    // state.
    const int others = std::exchange(m_skippedInRun, 0) - 1;
    if (others > 0)
        Notices::tell(QCoreApplication::translate("PageManager", "另有 %n 条录音无法播放，已跳过", nullptr, others));
}

void PageManager::_listenToModesAndSound()
{
    _audioHandler->playbackState.listen(this, [this](const PlaybackState &state) {
        // Compared with the last published mode, not with m_repeat, which repeat() changes ahead
        // of the handler. If a press has set m_repeat to All and a position update arrives still
        // carrying None, None equals m_publishedRepeat and the button keeps All.
        if (state.repeatMode != m_publishedRepeat) {
            m_publishedRepeat = state.repeatMode;
            // Group is shown as All, while m_publishedRepeat keeps Group so that the next state
            // with Group counts as unchanged.
            setRepeat(state.repeatMode == RepeatMode::Group ? RepeatMode::All : state.repeatMode);
            // The skip flags depend on m_repeat, so this has to follow setRepeat().
            _updateSkipButtons();
        }
        // Same rule as for repeat: a state still carrying the old mode does not undo what
        // shuffle() has just shown.
        if (state.shuffleMode != m_publishedShuffle) {
            m_publishedShuffle = state.shuffleMode;
            setShuffleEnabled(state.shuffleMode != ShuffleMode::None);
        }
        if (!qFuzzyCompare(state.speed, m_speed)) {
            m_speed = state.speed;
            emit speedChanged();
        }
    });
    // Volume, mute and levelling have no copy here; the signal is passed on and the getters read
    // the handler.
    connect(_audioHandler, &BaseAudioHandler::soundChanged, this, &PageManager::soundChanged);
}

void PageManager::_updateQueuePosition()
{
    // Worked out when the queue or the current entry changes, not each time a view
    // asks: every shown entry of a long queue asks.
    const int position = _audioHandler->mediaItem.value() ? _audioHandler->currentQueuePosition() : -1;
    // The position is -1 when nothing is current.
    assignIfChanged(m_queuePosition, position, [this] { emit queuePositionChanged(); });
}

qreal PageManager::volume() const
{
    return _audioHandler->volume();
}

bool PageManager::muted() const
{
    return _audioHandler->muted();
}

bool PageManager::levelling() const
{
    return _audioHandler->levelling();
}

QVariantList PageManager::speeds()
{
    return Playback::speedList();
}

void PageManager::_updateSkipButtons()
{
    // The handler's present values, not our copies. By place, not by item: the same
    // item may be queued twice.
    const int position = _audioHandler->mediaItem.value() ? _audioHandler->currentQueuePosition() : -1;
    const qsizetype count = _audioHandler->queue.value().size();
    // With any repeat mode on there is no first or last entry, even in a queue of one. Without it,
    // a queue of fewer than two entries, or no current one, counts as both ends. Otherwise the
    // place decides: position 2 of 3 entries gives first false, last true.
    if (m_repeat != RepeatState::None) {
        setFirstSong(false);
        setLastSong(false);
    } else if (count < 2 || position < 0) {
        setFirstSong(true);
        setLastSong(true);
    } else {
        setFirstSong(position == 0);
        setLastSong(position == count - 1);
    }
}

// ---- commands -------------------------------------------------------------

void PageManager::play()
{
    startDetached(_audioHandler->play(), QStringLiteral("play"));
}

// For callers that need to wait until the handler's play task has finished; play() starts the same
// task and returns.
QCoro::Task<> PageManager::playAS()
{
    auto playing = _audioHandler->play();
    co_await playing;
}

void PageManager::pause()
{
    startDetached(_audioHandler->pause(), QStringLiteral("pause"));
}

void PageManager::seek(qreal positionMs)
{
    // The fraction is cut off: 1500.9 becomes 1500 ms.
    startDetached(_audioHandler->seek(qint64(positionMs)), QStringLiteral("seek"));
}

void PageManager::previous()
{
    startDetached(_audioHandler->skipToPrevious(), QStringLiteral("skip to previous"));
}

void PageManager::next()
{
    startDetached(_audioHandler->skipToNext(), QStringLiteral("skip to next"));
}

void PageManager::repeat()
{
    // Shown before the handler is asked, and the next press steps on from m_repeat, so two quick
    // presses advance two modes even if no state has been published in between.
    setRepeat(nextState(m_repeat));
    startDetached(_audioHandler->setRepeatMode(m_repeat), QStringLiteral("setting the repeat mode"));
}

void PageManager::skipForward()
{
    startDetached(_audioHandler->fastForward(), QStringLiteral("skipping forward"));
}

void PageManager::skipBackward()
{
    startDetached(_audioHandler->rewind(), QStringLiteral("skipping back"));
}

void PageManager::playQueueEntry(int position)
{
    startDetached(_audioHandler->skipToQueueItem(position), QStringLiteral("playing a queue entry"));
    // Started without waiting for the skip to finish.
    play();
}

void PageManager::removeQueueEntry(int position)
{
    // A view may still hold a position from before the queue shrank, and loadOrderIndex() should
    // get just positions that exist. As an example, if entries loaded as 0, 1, 2 play in the order
    // 2, 0, 1, removing position 0 removes load index 2.
    if (position < 0 || position >= _audioHandler->queue.value().size())
        return;
    // The handler removes by load order; the queue shows the play order.
    startDetached(_audioHandler->removeQueueItemAt(_audioHandler->loadOrderIndex(position)),
                  QStringLiteral("removing a queue entry"));
}

void PageManager::moveQueueEntry(int from, int to)
{
    startDetached(_audioHandler->moveQueueItem(from, to), QStringLiteral("moving a queue entry"));
}

void PageManager::clearQueue()
{
    startDetached(_audioHandler->clearQueueButCurrent(), QStringLiteral("clearing the queue"));
}

QCoro::Task<> PageManager::playNext(MediaItem item)
{
    auto queueing = queueItem(std::move(item), true);
    co_await queueing;
}

QCoro::Task<> PageManager::addToQueue(MediaItem item)
{
    auto queueing = queueItem(std::move(item), false);
    co_await queueing;
}

QCoro::Task<> PageManager::queueItem(MediaItem item, bool next)
{
    // What the screens show as current: after a stop nothing is, though the handler
    // keeps its queue.
    const int current = m_currentSong ? _audioHandler->currentQueuePosition() : -1;
    // With nothing current the item becomes a new queue of one, replacing whatever queue the
    // handler kept, and starts playing. Otherwise it joins the queue and playback is left alone.
    if (current < 0) {
        auto loading = loadPlaylistAndSet(MediaItemList{std::move(item)}, 0);
        co_await loading;
        auto playing = playAS();
        co_await playing;
        co_return;
    }
    // With entry 2 of 5 current, playing next inserts at 3 and adding to the end inserts at 5.
    const int position = next ? current + 1 : int(_audioHandler->queue.value().size());
    auto inserting = _audioHandler->insertQueueItem(position, std::move(item));
    co_await inserting;
}

void PageManager::setVolume(qreal volume)
{
    startDetached(_audioHandler->setVolume(volume), QStringLiteral("setting the volume"));
}

void PageManager::setMuted(bool muted)
{
    startDetached(_audioHandler->setMuted(muted), QStringLiteral("setting mute"));
}

void PageManager::setLevelling(bool on)
{
    startDetached(_audioHandler->setLevelling(on), QStringLiteral("switching the levelling"));
}

void PageManager::setSpeed(qreal speed)
{
    startDetached(_audioHandler->setSpeed(speed), QStringLiteral("setting the speed"));
}

void PageManager::retry()
{
    startDetached(_audioHandler->retryQueue(), QStringLiteral("trying the queue again"));
}

void PageManager::shuffle()
{
    // The flag is flipped first because the mode sent to the handler is read from it.
    setShuffleEnabled(!m_isShuffleModeEnabled);
    const ShuffleMode mode = m_isShuffleModeEnabled ? ShuffleMode::All : ShuffleMode::None;
    startDetached(_audioHandler->setShuffleMode(mode), QStringLiteral("setting the shuffle mode"));
}

// Sets a given mode where shuffle() toggles, and lets the caller wait for the handler.
QCoro::Task<> PageManager::setShuffleMode(ShuffleMode mode)
{
    setShuffleEnabled(mode == ShuffleMode::All);
    auto setting = _audioHandler->setShuffleMode(mode);
    co_await setting;
}

QCoro::Task<> PageManager::stop()
{
    auto stopping = _audioHandler->stop();
    co_await stopping;
    auto rewinding = _audioHandler->seek(0);
    co_await rewinding;
    // Cleared last, since a current item published while stopping or rewinding would set it again
    // through the listener. From here on queueItem() treats the queue as having nothing current
    // and starts a new one.
    setCurrentSong(std::nullopt);
}

QCoro::QmlTask PageManager::stopFromQml()
{
    return QmlTasks::toQml(stop());
}

namespace {

// Either form of a track: both read a value by its key, invalid when missing.
template<class Track>
MediaItem mediaItemFromTrack(const Track &track)
{
    // Missing keys are not an error: they give empty text, an empty URL and video false.
    MediaItem item;
    item.id = track.value(QStringLiteral("id")).toString();
    item.title = track.value(QStringLiteral("title")).toString();
    item.album = track.value(QStringLiteral("album")).toString();
    item.artist = track.value(QStringLiteral("artist")).toString();
    item.artUri = QUrl(track.value(QStringLiteral("artUri")).toString());
    item.playable = true;
    item.video = track.value(QStringLiteral("video")).toBool();
    // Keys the track lacks are inserted too, with an invalid value, so extras holds the same keys
    // for every item.
    for (const QString &key : MediaItem::extraKeys())
        item.extras.insert(key, track.value(key));
    return item;
}

} // namespace

MediaItem PageManager::mediaItemFromTrackMap(const QVariantMap &track)
{
    return mediaItemFromTrack(track);
}

MediaItem PageManager::mediaItemFromTrackRow(const Row &track)
{
    return mediaItemFromTrack(track);
}

QList<MediaItem> PageManager::mediaItemsFromTrackMaps(const QVariantList &tracks)
{
    QList<MediaItem> items;
    items.reserve(tracks.size());
    // A value that is not a map becomes an item with empty fields and is not dropped, so a start
    // index into the tracks stays right for the items.
    for (const QVariant &track : tracks)
        items.append(mediaItemFromTrackMap(track.toMap()));
    return items;
}

QCoro::Task<> PageManager::loadPlaylistAndSet(QVariantList trackMaps, int startIndex)
{
    // Empties the parameter, so this coroutine does not hold the track maps in memory while it
    // waits for the load.
    auto loading = loadPlaylistAndSet(mediaItemsFromTrackMaps(std::exchange(trackMaps, {})), startIndex);
    co_await loading;
}

QCoro::Task<> PageManager::loadPlaylistAndSet(MediaItemList items, int startIndex, std::optional<qint64> positionMs)
{
    m_skippedInRun = 0; // a new queue: what the last one skipped is past
    // The handler's task ends before the load has finished, so a caller that has awaited this
    // cannot assume the entry is ready.
    auto loading = _audioHandler->setNewPlaylist(std::move(items), startIndex, positionMs);
    co_await loading;
}

// ---- observable values: notify at once, only on a change ----------------------

QVariant PageManager::currentSongValue() const
{
    // An invalid QVariant reaches QML as undefined, which is how a view sees that nothing is
    // current.
    return m_currentSong ? QVariant(m_currentSong->toVariantMap()) : QVariant();
}


void PageManager::setPlaylist(MediaItemList items)
{
    // The model is filled before the signal goes out. There is no comparison first: items are
    // equal by id, so a queue with the same entries but new details would look unchanged.
    m_queueModel.setItems(items);
    emit playlistChanged();
}

void PageManager::setProgress(ProgressBarState progress)
{
    m_progress = progress;
    emit progressChanged();
}

void PageManager::setRepeat(RepeatState state)
{
    // Changes what is shown and sends nothing to the handler; repeat() does that itself. The
    // playback state listener can therefore call this without echoing the mode back.
    assignIfChanged(m_repeat, state, [this] { emit repeatButtonChanged(); });
}

void PageManager::setFirstSong(bool value)
{
    assignIfChanged(m_isFirstSong, value, [this] { emit isFirstSongChanged(); });
}

void PageManager::setPlayButton(ButtonState state)
{
    assignIfChanged(m_playButton, state, [this] { emit playButtonChanged(); });
}

void PageManager::setLastSong(bool value)
{
    assignIfChanged(m_isLastSong, value, [this] { emit isLastSongChanged(); });
}

void PageManager::setShuffleEnabled(bool value)
{
    assignIfChanged(m_isShuffleModeEnabled, value, [this] { emit isShuffleModeEnabledChanged(); });
}

void PageManager::setPlaying(bool value)
{
    assignIfChanged(m_isPlaying, value, [this] { emit isPlayingChanged(); });
}

void PageManager::setCurrentSong(std::optional<MediaItem> item)
{
    // Items are equal by id: a copy with a new duration is the same item.
    assignIfChanged(m_currentSong, std::move(item), [this] { emit currentSongChanged(); });
}

void PageManager::setProcessingState(ProcessingState state)
{
    assignIfChanged(m_processingState, state, [this] { emit processingStateChanged(); });
}
