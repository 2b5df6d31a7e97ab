/*
 * Ties the audio handler to the library: places are saved as playback goes on, and listenings are
 * timed for the history. Both timers end in keepCurrent(), itemLeft saves the entry being left and
 * closes its listening, and playback states go through onPlaybackState(). In the other direction,
 * the handler gets start positions from a function set in the constructor. The destructor still
 * uses the handler, so the handler must outlive the keeper.
 */
#include "audio_helpers/place_keeper.h"
#include "media/base_audio_handler.h"
#include "storage/listening_rules.h"
#include "storage/library.h"

namespace {
constexpr int kGatherSeeksMs = 500;
}

PlaceKeeper::PlaceKeeper(BaseAudioHandler &handler, Library &library, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
    , m_library(library)
{
    m_whilePlaying.setInterval(ListeningRules::keepWhilePlayingMs);
    connect(&m_whilePlaying, &QTimer::timeout, this, &PlaceKeeper::keepCurrent);
    m_afterSeek.setSingleShot(true);
    m_afterSeek.setInterval(kGatherSeeksMs);
    connect(&m_afterSeek, &QTimer::timeout, this, &PlaceKeeper::keepCurrent);

    m_handler.setStartPosition([&library](const MediaItem &item) -> qint64 {
        const std::optional<ItemState> state = library.state(libraryItemOf(item));
        if (!state || !state->positionMs)
            return 0;
        // Starts before the saved place by the lead-in; a place nearer the beginning than that
        // gives 0 instead of a negative position.
        return std::max<qint64>(*state->positionMs - ListeningRules::recordingLeadInMs, 0);
    });
    connect(&m_handler, &BaseAudioHandler::itemLeft, this,
            [this](const MediaItem &item, qint64 positionMs, std::optional<qint64> durationMs, bool toItsEnd) {
                keep(item, positionMs, durationMs, toItsEnd);
                endListening(item);
            });
    // Each seek restarts the single-shot timer: seeks at 0, 200 and 400 ms lead to one keep, at
    // 900 ms.
    connect(&m_handler, &BaseAudioHandler::seeked, this, [this] { m_afterSeek.start(); });
    m_handler.playbackState.listen(this, [this](const PlaybackState &state) {
        // Any state but Ready counts as not playing, even with play pressed, so it stops the
        // listening clock and is handled like a pause.
        onPlaybackState(state.playing && state.processingState == ProcessingState::Ready);
    });
}

PlaceKeeper::~PlaceKeeper()
{
    // The function given to the handler refers to the library; taking it back keeps the handler
    // from calling it once the keeper is gone.
    m_handler.setStartPosition({});
}

LibraryItem PlaceKeeper::libraryItemOf(const MediaItem &item)
{
    // A video heard in the audio queue keeps the video's place, as its page does.
    return {item.video ? LibraryItem::Kind::Video : LibraryItem::Kind::Audio, item.id};
}

ItemSnapshot PlaceKeeper::snapshotOf(const MediaItem &item)
{
    const auto extra = [&item](const char *key) {
        const QVariant value = item.extras.value(QLatin1String(key));
        return value.isValid() ? value.toString() : QString();
    };
    ItemSnapshot snapshot;
    snapshot.title = item.title;
    snapshot.speaker = item.artist;
    snapshot.number = extra("number");
    snapshot.attribution = extra("attribution");
    snapshot.license = extra("license");
    snapshot.url = extra("url");
    snapshot.thumbnail = item.artUri.isEmpty() ? QString() : item.artUri.toString();
    return snapshot;
}

void PlaceKeeper::keep(const MediaItem &item, qint64 positionMs, std::optional<qint64> durationMs, bool toItsEnd)
{
    m_library.leftAt(libraryItemOf(item), snapshotOf(item), positionMs, durationMs ? durationMs : item.durationMs, toItsEnd);
}

void PlaceKeeper::keepCurrent()
{
    // The present position is about to be saved, which covers a seek still waiting, so its pending
    // keep is dropped.
    m_afterSeek.stop();
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    const PlaybackState &state = m_handler.playbackState.value();
    if (!item || state.processingState == ProcessingState::Idle || state.processingState == ProcessingState::Completed)
        return; // nothing loaded, or at its end: kept when it was left
    keep(*item, state.currentPositionMs(), item->durationMs, state.processingState == ProcessingState::Completed);
}

void PlaceKeeper::onPlaybackState(bool playing)
{
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    if (playing && item) {
        // This comes before the check for a change below because the entry can change while
        // playing stays true.
        if (!m_listening || m_listening->item != libraryItemOf(*item))
            m_listening = Listening{libraryItemOf(*item), Library::now(), 0, {}};
        if (!m_listening->running.isValid())
            m_listening->running.start();
    } else if (m_listening && m_listening->running.isValid()) {
        m_listening->playedMs += m_listening->running.elapsed();
        m_listening->running.invalidate();
    }
    if (playing == m_wasPlaying)
        return;
    m_wasPlaying = playing;
    if (playing) {
        m_whilePlaying.start();
    } else {
        m_whilePlaying.stop();
        keepCurrent(); // a pause keeps the place it stopped at
        if (item)
            endListening(*item); // and ends a listening: the history shows it from now
    }
}

void PlaceKeeper::endListening(const MediaItem &item)
{
    if (!m_listening || m_listening->item != libraryItemOf(item))
        return;
    // Emptying the member first means a second call for the same entry, such as itemLeft after a
    // pause, finds nothing and does not record it twice.
    Listening listening = *std::exchange(m_listening, std::nullopt);
    if (listening.running.isValid())
        listening.playedMs += listening.running.elapsed();
    if (listening.playedMs >= ListeningRules::minimumListeningMs)
        m_library.recordListening(libraryItemOf(item), snapshotOf(item), listening.startedAt, listening.playedMs);
}

void PlaceKeeper::keepNow()
{
    keepCurrent();
    if (const std::optional<MediaItem> &item = m_handler.mediaItem.value())
        endListening(*item);
}
