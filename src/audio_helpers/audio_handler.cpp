#include "audio_helpers/audio_handler.h"
#include "common/downloaded_files.h"
#include "common/async.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "media/playback_speeds.h"
#include "platform/audio_service.h"
#include "platform/playback_engine_factory.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

namespace {

QList<MediaControl> controlsFor(bool playing)
{
    return {
        {QStringLiteral("skip_previous"), QStringLiteral("Previous"), MediaAction::SkipToPrevious},
        playing ? MediaControl{QStringLiteral("pause"), QStringLiteral("Pause"), MediaAction::Pause}
                : MediaControl{QStringLiteral("play_arrow"), QStringLiteral("Play"), MediaAction::Play},
        {QStringLiteral("stop"), QStringLiteral("Stop"), MediaAction::Stop},
        {QStringLiteral("skip_next"), QStringLiteral("Next"), MediaAction::SkipToNext},
    };
}

} // namespace

MyAudioHandler::MyAudioHandler(std::unique_ptr<PlaybackEngine> engine)
    : _player(std::make_unique<AudioPlayer>(std::move(engine)))
{
    startDetached(_loadEmptyPlaylist(), QStringLiteral("loading the empty playlist"));
    _notifyAudioHandlerAboutPlaybackEvents();
    _listenForDurationChanges();
    _listenForSequenceStateChanges();
    _listenForFailures();
}

QCoro::Task<> MyAudioHandler::_loadEmptyPlaylist()
{
    try {
        auto loading = _player->setAudioSources(audioSources());
        co_await loading;
    } catch (const std::exception &e) {
        qCWarning(lcAudio).noquote() << "Error: " + QString::fromUtf8(e.what());
    }
}

void MyAudioHandler::_notifyAudioHandlerAboutPlaybackEvents()
{
    connect(_player.get(), &AudioPlayer::playbackEvent, this, &MyAudioHandler::publishPlaybackEvent, Qt::DirectConnection);
    connect(_player.get(), &AudioPlayer::itemLeft, this,
            [this](const AudioSource &source, qint64 positionMs, std::optional<qint64> durationMs, bool toItsEnd) {
                emit itemLeft(itemOf(source), positionMs, durationMs, toItsEnd);
            }, Qt::DirectConnection);
}

void MyAudioHandler::setStartPosition(StartPosition where)
{
    if (!where) {
        _player->setStartPosition({});
        return;
    }
    _player->setStartPosition([where = std::move(where)](const AudioSource &source) { return where(itemOf(source)); });
}

void MyAudioHandler::publishPlaybackEvent(const AudioPlayer::PlaybackEvent &event)
{
    if (_player->processingState() == ProcessingState::Ready)
        forgetFailures(); // an entry plays: the queue is playable again
    const bool playing = _player->playing();
    PlaybackState state = playbackState.value();
    state.controls = controlsFor(playing);
    state.systemActions = {MediaAction::Seek, MediaAction::SeekForward, MediaAction::SeekBackward};
    state.compactActionIndices = {0, 1, 3};
    state.processingState = _player->processingState();
    state.repeatMode = _player->loopMode();
    state.shuffleMode = _player->shuffleModeEnabled() ? ShuffleMode::All : ShuffleMode::None;
    state.playing = playing;
    state.updatePositionMs = _player->position();
    state.bufferedPositionMs = _player->bufferedPosition();
    state.speed = _player->speed();
    state.queueIndex = event.currentIndex;
    state.updateTimeMs = QDateTime::currentMSecsSinceEpoch();
    playbackState.publish(state);
}

void MyAudioHandler::_listenForDurationChanges()
{
    connect(_player.get(), &AudioPlayer::durationChanged, this, &MyAudioHandler::updateCurrentDuration);
}

void MyAudioHandler::updateCurrentDuration(std::optional<qint64> durationMs)
{
    const std::optional<int> index = _player->currentIndex();
    const int position = currentQueuePosition();
    if (!index || position < 0 || *index >= m_items.size())
        return;
    // Kept in the entries too, so a queue published later (a new play order) keeps it.
    const MediaItem item = queue.value().at(position).withDuration(durationMs);
    m_items = m_items.replaced(*index, item);
    queue.publish(queue.value().replaced(position, item));
    mediaItem.publish(item);
}

void MyAudioHandler::_listenForSequenceStateChanges()
{
    connect(
        _player.get(), &AudioPlayer::sequenceStateChanged, this,
        [this](const AudioPlayer::SequenceState &state) {
            if (m_editing)
                return; // the edit publishes the queue it made
            // The player's list tells whether it holds the entries the queue was last
            // made from without reading them (LazyList::sameEntries), the order's
            // revision whether the order changed. The shuffled order counts only while
            // shuffle is on.
            const bool unchanged = state.sequence.sameEntries(m_queuedSequence)
                && state.shuffleModeEnabled == m_queuedShuffled
                && (!state.shuffleModeEnabled || state.shuffleRevision == m_queuedOrder)
                && queue.value().size() == state.sequence.size();
            if (unchanged || state.sequence.isEmpty())
                return;
            m_queuedSequence = state.sequence;
            m_queuedOrder = state.shuffleRevision;
            m_queuedShuffled = state.shuffleModeEnabled;
            queue.publish(inPlayOrder());
        },
        Qt::DirectConnection);
}

bool MyAudioHandler::queueInStep() const
{
    return !_player->isDisposed() && queue.value().size() == m_items.size();
}

void MyAudioHandler::publishEdited(const MediaItemList &edited, bool inStep)
{
    const AudioPlayer::SequenceState state = _player->sequenceState();
    m_queuedSequence = state.sequence;
    m_queuedOrder = state.shuffleRevision;
    m_queuedShuffled = state.shuffleModeEnabled;
    queue.publish(inStep ? edited : inPlayOrder());
}

template<class NewIndex>
void MyAudioHandler::moveFailures(NewIndex newIndex)
{
    QSet<int> moved;
    for (int index : std::as_const(m_failed))
        moved.insert(newIndex(index));
    m_failed = moved;
}

void MyAudioHandler::_listenForFailures()
{
    connect(_player.get(), &AudioPlayer::itemFailed, this,
            [this](int index, const QString &, PlaybackFailure cause, bool wasPlaying) {
                skipFailedItem(index, cause, wasPlaying);
            });
    connect(_player.get(), &AudioPlayer::outputUnavailable, this, [this](const QString &message) {
        qCWarning(lcAudio).noquote() << "no sound output:" << message;
        m_outputUnavailable = true;
        // Without sound an item would only run through to its end: stop on it.
        startDetached(_player->pause(), QStringLiteral("pausing without a sound output"));
        setQueueUnplayable(true, PlaybackFailure::NoOutput);
    });
}

void MyAudioHandler::skipFailedItem(int index, PlaybackFailure cause, bool wasPlaying)
{
    if (index < 0 || index >= m_items.size() || _player->currentIndex() != index)
        return; // the queue has moved on since
    if (m_outputUnavailable)
        cause = PlaybackFailure::NoOutput; // the entry itself may be fine
    emit itemFailed(m_items.at(index), cause);
    m_failed.insert(index);
    ++m_failedInARow;
    // A server that cannot be reached would fail every entry after this one too: the
    // queue stops here, on this entry and its place, until the listener tries again.
    // An entry that fails on its own is skipped, but a third in a row stops it too.
    const bool serverGone = cause == PlaybackFailure::Unreachable || cause == PlaybackFailure::ConnectionLost;
    const std::optional<int> next = m_outputUnavailable || serverGone || m_failedInARow >= kFailuresThatStop
                                        ? std::nullopt : nextPlayable(index);
    if (!next) {
        // The queue stands on this entry now: the window names it, with why.
        if (const int position = currentQueuePosition(); position >= 0) {
            const MediaItem item = queue.value().at(position);
            if (!mediaItem.value() || !(*mediaItem.value() == item) || mediaItem.value()->title != item.title)
                mediaItem.publish(item);
        }
        setQueueUnplayable(true, m_outputUnavailable ? PlaybackFailure::NoOutput : cause);
        return;
    }
    startDetached(_player->skipTo(*next), QStringLiteral("skipping an entry that cannot be played"));
    if (wasPlaying)
        startDetached(play(), QStringLiteral("playing on after an entry that cannot be played"));
}

std::optional<int> MyAudioHandler::nextPlayable(int index) const
{
    // Repeating one entry would only fail again: move along the play order instead.
    const RepeatMode repeat = _player->loopMode();
    const bool wrap = repeat == RepeatMode::All || repeat == RepeatMode::Group;
    for (std::optional<int> candidate = _player->nextInOrder(index, wrap); candidate && *candidate != index;
         candidate = _player->nextInOrder(*candidate, wrap)) {
        if (!m_failed.contains(*candidate))
            return candidate;
    }
    return std::nullopt;
}

void MyAudioHandler::forgetFailures()
{
    m_failed.clear();
    m_failedInARow = 0;
    setQueueUnplayable(false);
}

QCoro::Task<> MyAudioHandler::retryQueue()
{
    forgetFailures();
    m_outputUnavailable = false;
    const std::optional<int> current = _player->currentIndex();
    if (!current)
        co_return;
    // Where it was: a load that failed keeps the place it was to start at.
    auto seeking = _player->seek(_player->position(), *current);
    co_await seeking;
    startDetached(play(), QStringLiteral("playing the queue again"));
}

QCoro::Task<> MyAudioHandler::restoreQueue(MediaItemList items, int startIndex, qint64 positionMs,
                                           QList<int> shuffleOrder)
{
    if (items.isEmpty())
        co_return;
    forgetFailures();
    m_items = items;
    startIndex = std::clamp(startIndex, 0, int(items.size()) - 1);
    // Returns as the load starts, as setNewPlaylist does; the item waits, paused.
    startDetached(loadRestoredQueue(startIndex, positionMs, std::move(shuffleOrder)), QStringLiteral("restoring the queue"));
}

QCoro::Task<> MyAudioHandler::loadRestoredQueue(int startIndex, qint64 positionMs, QList<int> shuffleOrder)
{
    auto loading = _player->setAudioSources(audioSources(), startIndex, positionMs);
    if (!shuffleOrder.isEmpty()) {
        _player->setShuffleOrder(shuffleOrder);
        startDetached(_player->setShuffleModeEnabled(true), QStringLiteral("switching shuffle on"));
    }
    try {
        co_await loading;
    } catch (const AudioPlayerInterrupted &) {
        co_return; // a newer queue took over
    } catch (const AudioPlayerError &) {
        // A kept entry that is gone fails as any entry would (skipFailedItem).
    }
    queue.publish(inPlayOrder());
}

QCoro::Task<> MyAudioHandler::setVolume(double volume)
{
    auto storing = BaseAudioHandler::setVolume(volume);
    co_await storing;
    _player->setVolume(qRound(this->volume() * 100));
}

QCoro::Task<> MyAudioHandler::setMuted(bool muted)
{
    auto storing = BaseAudioHandler::setMuted(muted);
    co_await storing;
    _player->setMuted(muted);
}

QCoro::Task<> MyAudioHandler::setLevelling(bool on)
{
    auto storing = BaseAudioHandler::setLevelling(on);
    co_await storing;
    _player->setLevelling(on);
}

QCoro::Task<> MyAudioHandler::setSpeed(double speed)
{
    if (!std::isnan(speed)) // not a speed
        _player->setSpeed(std::clamp(speed, Playback::speeds.front(), Playback::speeds.back()));
    co_return;
}

QCoro::Task<> MyAudioHandler::fastForward()
{
    const qint64 step = qint64(AudioService::configuration().fastForwardIntervalSeconds) * 1000;
    const std::optional<qint64> length = _player->duration();
    const qint64 target = _player->position() + step;
    auto seeking = seek(length ? std::min(target, *length) : target);
    co_await seeking;
}

QCoro::Task<> MyAudioHandler::rewind()
{
    const qint64 step = qint64(AudioService::configuration().rewindIntervalSeconds) * 1000;
    auto seeking = seek(std::max<qint64>(0, _player->position() - step));
    co_await seeking;
}

AudioSource MyAudioHandler::_createAudioSource(const MediaItem &item)
{
    // An entry without a text address gets none: the player's load of it fails, and
    // the entry is skipped and named like any entry that cannot be played.
    // A downloaded item plays from its file: made here, as the entry is loaded, so a
    // download finished since the queue was made counts.
    const QVariant url = item.extras.value(QStringLiteral("url"));
    const QString address = url.typeId() == QMetaType::QString ? url.toString() : QString();
    return AudioSource{address.isEmpty() ? address
                                         : DownloadedFiles::addressToPlay(item.video ? u"video" : u"audio", item.id, address),
                       QVariant::fromValue(item)};
}

LazyList<AudioSource> MyAudioHandler::audioSources() const
{
    return m_items.mapped(&MyAudioHandler::_createAudioSource);
}

MediaItemList MyAudioHandler::inPlayOrder() const
{
    // The player's order counts only while it is one of these entries: a player that
    // no longer takes lists (at quit) keeps the order of the list it had.
    const QList<int> order = _player->shuffleIndices();
    return _player->shuffleModeEnabled() && order.size() == m_items.size() ? m_items.picked(order) : m_items;
}

QCoro::Task<> MyAudioHandler::setNewPlaylist(MediaItemList items, int startIndex, std::optional<qint64> positionMs)
{
    forgetFailures();
    m_items = {};
    queue.publish({});
    startDetached(setQueueItems(std::move(items), startIndex, positionMs), QStringLiteral("loading the new queue"));
    co_return;
}

QCoro::Task<> MyAudioHandler::setQueueItems(MediaItemList items, int startIndex, std::optional<qint64> positionMs)
{
    m_items = std::move(items);
    // A start past the end would leave the player on the old list, out of step.
    startIndex = std::clamp(startIndex, 0, std::max(0, int(m_items.size()) - 1));
    try {
        auto loading = _player->setAudioSources(audioSources(), startIndex, positionMs);
        co_await loading;
    } catch (const AudioPlayerInterrupted &) {
        // A newer queue took over while this one loaded; it decides what is queued.
        co_return;
    } catch (const AudioPlayerError &) {
        // The start entry failed; the handler moves on to the next one (skipFailedItem).
    }
    // Publish each loaded item once, in play order (the sequence listener has
    // already done so while the player took the list).
    queue.publish(inPlayOrder());
}

QCoro::Task<> MyAudioHandler::play()
{
    auto playing = _player->play();
    try {
        co_await playing;
    } catch (const AudioPlayerInterrupted &) {
        throw;
    } catch (const AudioPlayerError &) {
        // An entry that cannot be played is skipped (skipFailedItem); the command
        // itself has done what it could.
    }
}

QCoro::Task<> MyAudioHandler::pause()
{
    auto pausing = _player->pause();
    co_await pausing;
}

QCoro::Task<> MyAudioHandler::seek(qint64 positionMs)
{
    auto seeking = _player->seek(positionMs);
    co_await seeking;
    emit seeked(positionMs);
}

QCoro::Task<> MyAudioHandler::skipToNext()
{
    auto skipping = _player->seekToNext();
    co_await skipping;
}

QCoro::Task<> MyAudioHandler::skipToPrevious()
{
    auto skipping = _player->seekToPrevious();
    co_await skipping;
}

QCoro::Task<> MyAudioHandler::skipToQueueItem(int index)
{
    if (index < 0 || index >= queue.value().size())
        co_return;
    // The queue shows the play order; the player seeks by load order.
    startDetached(_player->skipTo(loadOrderIndex(index)), QStringLiteral("skipping to a queue item"));
}

QCoro::Task<> MyAudioHandler::addQueueItem(MediaItem item)
{
    auto adding = insertQueueItem(int(m_items.size()), std::move(item));
    co_await adding;
}

QCoro::Task<> MyAudioHandler::insertQueueItem(int position, MediaItem item)
{
    if (m_items.isEmpty()) {
        // Nothing to put it beside: it is the queue, waiting to be played.
        auto loading = setNewPlaylist(MediaItemList{std::move(item)}, 0);
        co_await loading;
        co_return;
    }
    if (position < 0 || position > m_items.size())
        co_return;
    const bool inStep = queueInStep();
    const int index = _player->insertionIndex(position);
    // One entry for both lists, so that a queue made again from the entries later
    // holds the same entries as the one published now.
    const MediaItemList added{item};
    m_items = m_items.inserted(index, added);
    moveFailures([index](int failed) { return failed >= index ? failed + 1 : failed; });
    setQueueUnplayable(false); // an entry not yet tried
    {
        const QScopedValueRollback editing(m_editing, true);
        auto inserting = _player->insertAudioSource(position, _createAudioSource(item));
        co_await inserting;
    }
    publishEdited(queue.value().inserted(position, added), inStep);
}

QCoro::Task<> MyAudioHandler::moveQueueItem(int fromPosition, int toPosition)
{
    const int count = int(m_items.size());
    if (fromPosition < 0 || fromPosition >= count || toPosition < 0 || toPosition >= count || fromPosition == toPosition)
        co_return;
    const bool inStep = queueInStep();
    // Shuffled, the move is one of the shuffled order: the load order stays.
    if (!_player->shuffleModeEnabled()) {
        m_items = m_items.moved(fromPosition, toPosition);
        moveFailures([=](int failed) { return PlayOrder::placeAfterMove(failed, fromPosition, toPosition); });
    }
    {
        const QScopedValueRollback editing(m_editing, true);
        auto moving = _player->moveAudioSource(fromPosition, toPosition);
        co_await moving;
    }
    publishEdited(queue.value().moved(fromPosition, toPosition), inStep);
}

QCoro::Task<> MyAudioHandler::clearQueueButCurrent()
{
    const std::optional<int> index = _player->currentIndex();
    const int position = currentQueuePosition();
    if (!index || position < 0 || m_items.size() < 2)
        co_return;
    const bool inStep = queueInStep();
    m_items = m_items.sliced(*index, 1);
    m_failed = m_failed.contains(*index) ? QSet<int>{0} : QSet<int>{};
    {
        const QScopedValueRollback editing(m_editing, true);
        auto clearing = _player->removeAllButCurrent();
        co_await clearing;
    }
    publishEdited(queue.value().sliced(position, 1), inStep);
}

int MyAudioHandler::currentQueuePosition() const
{
    const std::optional<int> index = _player->currentIndex();
    if (!index)
        return -1;
    // The queue is in play order: where the playing item stands in it.
    const int position = _player->playPosition(*index);
    return position < queue.value().size() ? position : -1;
}

int MyAudioHandler::loadOrderIndex(int queuePosition) const
{
    // The published queue is in play order; the player's indices are load order.
    if (!_player->shuffleModeEnabled())
        return queuePosition;
    return _player->shuffleIndices().value(queuePosition, queuePosition);
}

QCoro::Task<> MyAudioHandler::removeQueueItemAt(int index)
{
    if (index < 0 || index >= m_items.size())
        co_return;
    const bool inStep = queueInStep();
    const int position = _player->playPosition(index);
    forgetFailures(); // the indices move
    m_items = m_items.removed(index);
    {
        const QScopedValueRollback editing(m_editing, true);
        auto removing = _player->removeAudioSourceAt(index);
        co_await removing;
    }
    publishEdited(queue.value().removed(position), inStep);
}

QCoro::Task<> MyAudioHandler::setRepeatMode(RepeatMode mode)
{
    // The player repeats the whole list for a group too; what it reports is "all".
    const RepeatMode loop = mode == RepeatMode::Group ? RepeatMode::All : mode;
    startDetached(_player->setLoopMode(loop), QStringLiteral("setting the repeat mode"));
    co_return;
}

QCoro::Task<> MyAudioHandler::setShuffleMode(ShuffleMode mode)
{
    if (mode == ShuffleMode::None) {
        startDetached(_player->setShuffleModeEnabled(false), QStringLiteral("switching shuffle off"));
        co_return;
    }
    // Every switch to shuffle starts from a fresh order, led by the playing item.
    auto reshuffling = _player->shuffle();
    co_await reshuffling;
    startDetached(_player->setShuffleModeEnabled(true), QStringLiteral("switching shuffle on"));
}

QCoro::Task<> MyAudioHandler::customAction(QString name)
{
    if (name != QLatin1String("dispose"))
        co_return;
    auto disposing = _player->dispose();
    co_await disposing;
    startDetached(BaseAudioHandler::stop(), QStringLiteral("publishing the end of playback"));
}

QCoro::Task<> MyAudioHandler::stop()
{
    auto stopping = _player->stop();
    co_await stopping;
    auto published = BaseAudioHandler::stop();
    co_await published;
}

QCoro::Task<std::shared_ptr<AudioService>> initAudioService(std::unique_ptr<PlaybackEngine> engine)
{
    if (!engine)
        engine = getIt().get<PlaybackEngineFactory>().createAudioEngine();
    // The builder runs once, at once: it may take the engine.
    auto starting = AudioService::init(
        [&engine] { return std::make_shared<MyAudioHandler>(std::move(engine)); }, AudioService::configuration());
    std::shared_ptr<AudioService> service = co_await starting;
    co_return service;
}
