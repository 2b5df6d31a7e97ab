/*
 * Carries play requests from lists of recordings to PageManager. Requests for a whole queue meet
 * in wait(), which replaces the request held before and restarts one timer; when it fires,
 * carryOut() hands the queue to PlayerInvoke::init(), which awaits each step before starting the
 * next. Requests to add a single entry skip the timer and start at once.
 */
#include "audio_helpers/player_invoke.h"
#include "audio_helpers/page_manager.h"
#include "common/async.h"
#include "common/log.h"
#include "common/play_queue_source.h"
#include "common/service_locator.h"
#include "platform/playback_engine_factory.h"

#include <QJSEngine>
#include <utility>

void playerPlayProcessDebounce(QVariantList trackMaps, int index)
{
    getIt().get<PlayRequests>().playerPlayProcessDebounce(trackMaps, index);
}

PageManager &PlayerInvoke::pageManager()
{
    // Looked up on use rather than kept: the registry holds the one instance for
    // the run, and a kept reference would outlive a registry that is reset.
    return getIt().get<PageManager>();
}

QCoro::Task<> PlayerInvoke::init(int index, QVariantList trackMaps)
{
    // Swapping the maps into a temporary releases this coroutine's hold on them at the end of the
    // statement, rather than keeping them until the request is done.
    auto request = init(index, PageManager::mediaItemsFromTrackMaps(std::exchange(trackMaps, {})));
    co_await request;
}

QCoro::Task<> PlayerInvoke::init(int index, MediaItemList items, std::optional<qint64> startPositionMs)
{
    PageManager &manager = pageManager();
    // Read before anything changes: the steps below switch shuffle off, and the last one restores
    // it.
    const bool shuffleWasOn = manager.isShuffleModeEnabled();
    auto stopping = manager.stop();
    co_await stopping;
    auto shuffleOff = manager.setShuffleMode(ShuffleMode::None);
    co_await shuffleOff;
    // A negative index, such as -1, starts at the first entry; one past the end is passed on
    // unchanged.
    auto loading = manager.loadPlaylistAndSet(std::move(items), index < 0 ? 0 : index, startPositionMs);
    co_await loading;
    auto playing = manager.playAS();
    co_await playing;
    if (shuffleWasOn) {
        auto shuffleOn = manager.setShuffleMode(ShuffleMode::All);
        co_await shuffleOn;
    }
}

PlayRequests::PlayRequests()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(PlayRequestTiming::debounceMs);
    connect(&m_timer, &QTimer::timeout, this, &PlayRequests::carryOut);
}

void PlayRequests::playerPlayProcessDebounce(const QVariantList &trackMaps, int index)
{
    wait(PageManager::mediaItemsFromTrackMaps(trackMaps), index);
}

const PlayQueueSource *PlayRequests::sourceOf(QObject *list)
{
    const auto *source = qobject_cast<PlayQueueSource *>(list);
    if (!source)
        qCWarning(lcAudio) << "a play request from" << list << "which is not a list of recordings";
    return source;
}

void PlayRequests::playQueueOf(QObject *list, int row)
{
    // The entries are made from the list's rows when they are read, not here: a
    // queue of a whole catalogue costs a number per entry.
    if (const PlayQueueSource *source = sourceOf(list)) {
        // A row that gives no queue leaves an earlier request waiting as it was.
        if (const std::optional<PlayQueueSource::Queue> queue = source->queueFrom(row))
            wait(queue->tracks.mapped(&PageManager::mediaItemFromTrackRow), queue->start, queue->startPositionMs);
    }
}

std::optional<MediaItem> PlayRequests::itemAt(QObject *list, int row)
{
    const PlayQueueSource *source = sourceOf(list);
    const std::optional<Row> track = source ? source->trackAt(row) : std::nullopt;
    return track ? std::optional<MediaItem>(PageManager::mediaItemFromTrackRow(*track)) : std::nullopt;
}

bool PlayRequests::playNextOf(QObject *list, int row)
{
    std::optional<MediaItem> item = itemAt(list, row);
    if (item)
        startDetached(getIt().get<PageManager>().playNext(std::move(*item)), QStringLiteral("playing an entry next"));
    // The item was moved out, but the optional itself still holds a value, so this is true for a
    // row that could be queued. It does not tell whether the detached work has finished.
    return item.has_value();
}

bool PlayRequests::addToQueueOf(QObject *list, int row)
{
    std::optional<MediaItem> item = itemAt(list, row);
    if (item)
        startDetached(getIt().get<PageManager>().addToQueue(std::move(*item)), QStringLiteral("adding an entry to the queue"));
    return item.has_value();
}

void PlayRequests::wait(MediaItemList items, int index, std::optional<qint64> startPositionMs)
{
    // The player opens while the request waits out its debounce.
    if (getIt().isRegistered<PlaybackEngineFactory>())
        getIt().get<PlaybackEngineFactory>().preloadAudio();
    // All three values are replaced together, so a start position from an earlier request cannot
    // stick to a new queue.
    m_items = std::move(items);
    m_index = index;
    m_startPositionMs = startPositionMs;
    m_timer.start();
}

void PlayRequests::setDebounceInterval(int ms)
{
    if (ms == m_timer.interval())
        return;
    m_timer.setInterval(ms);
    emit debounceIntervalChanged();
}

void PlayRequests::carryOut()
{
    // Taking out the queue and start position leaves neither held here; the index may stay, as
    // wait() sets it before the timer starts again.
    startDetached(PlayerInvoke::init(m_index, std::exchange(m_items, {}), std::exchange(m_startPositionMs, {})),
                  QStringLiteral("the play request"));
}
