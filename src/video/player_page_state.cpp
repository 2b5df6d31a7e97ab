#include "video/player_page_state.h"
#include "common/downloaded_files.h"
#include "common/async.h"
#include "common/log.h"
#include "common/row.h"
#include "common/service_locator.h"
#include "storage/sql_manager.h"
#include "media/video_player.h"
#include "platform/audio_service.h"
#include "platform/playback_engine_factory.h"
#include "platform/screen_wake_lock.h"
#include "video/chrome_controller.h"
#include "video/live_stream.h"
#include "video/video_media_session.h"
#include "video/video_place.h"
#include "storage/library.h"

#include <QUrl>

namespace {

const QString kVideoTable = QStringLiteral("video");
// How long a video taken up where it was left offers to start from the beginning.
constexpr int kStartOverOfferMs = 8000;

// The values of a row that a page keeps, in the order they are copied.
QStringList copiedKeys(bool videoPage)
{
    if (videoPage)
        return {QStringLiteral("id"), QStringLiteral("number"), QStringLiteral("title"), QStringLiteral("speaker"),
                QStringLiteral("attribution"), QStringLiteral("license"), QStringLiteral("url"),
                QStringLiteral("thumbnail")};
    return {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("url")};
}

} // namespace

PlayerPageState::PlayerPageState(QObject *parent)
    : QObject(parent)
{
    m_startOverOffer.setSingleShot(true);
    m_startOverOffer.setInterval(kStartOverOfferMs);
    connect(&m_startOverOffer, &QTimer::timeout, this, &PlayerPageState::startOverOfferedChanged);
}

PlayerPageState::~PlayerPageState()
{
    // Does nothing if the page has already called dispose().
    dispose();
}

void PlayerPageState::setTable(const QString &table)
{
    if (table == m_table)
        return;
    m_table = table;
    emit tableChanged();
}

void PlayerPageState::setEntryId(const QString &id)
{
    if (id == m_entryId)
        return;
    m_entryId = id;
    emit entryIdChanged();
}

void PlayerPageState::setStartsPlaying(bool starts)
{
    if (starts == m_startsPlaying)
        return;
    m_startsPlaying = starts;
    emit startsPlayingChanged();
}

bool PlayerPageState::isVideoPage() const
{
    // Every other table name, even an empty one, counts as a live page.
    return m_table == kVideoTable;
}

bool PlayerPageState::ready() const
{
    return m_chromeController && m_videoPlayerController1 && m_videoPlayerController1->isInitialized();
}

void PlayerPageState::setUp()
{
    if (m_setUp || m_disposed)
        return;
    m_setUp = true;
    PlaybackEngineFactory &engines = getIt().get<PlaybackEngineFactory>();
    engines.preload(); // while the page fades in and looks its entry up
    engines.registerVideoBackend({{QStringLiteral("video.decoders"), QStringList{QStringLiteral("FFmpeg")}}});
    getIt().get<ScreenWakeLock>().enable();
    pauseAudioWhileShown();
    if (!isVideoPage()) {
        m_live = new LiveStream({}, this);
        connect(m_live, &LiveStream::reconnectRequested, this, &PlayerPageState::reconnect);
        // Its reconnecting is the page's retrying.
        connect(m_live, &LiveStream::changed, this, [this, reconnecting = false]() mutable {
            if (std::exchange(reconnecting, m_live->reconnecting()) != m_live->reconnecting())
                emit problemChanged();
        });
        emit liveChanged();
    }
    startDetached(_fetchUrl(), QStringLiteral("Looking up %1 %2").arg(m_table, m_entryId));
}

void PlayerPageState::pauseAudioWhileShown()
{
    if (!getIt().isRegistered<AudioService>())
        return;
    BaseAudioHandler &audio = getIt().get<AudioService>().handler();
    // Opening the page pauses the queue (its place is kept); it does not resume by itself.
    startDetached(audio.pause(), QStringLiteral("pausing the audio for %1 %2").arg(m_table, m_entryId));
    // Audio started while the page plays pauses the page's player.
    audio.playbackState.listen(this, [this](const PlaybackState &state) {
        if (state.playing && m_videoPlayerController1 && m_videoPlayerController1->playing())
            m_videoPlayerController1->pause();
    });
}

void PlayerPageState::followLevelling(VideoPlayer &player)
{
    if (!getIt().isRegistered<AudioService>())
        return;
    // One setting for all the app plays: the now-playing page's switch.
    BaseAudioHandler &audio = getIt().get<AudioService>().handler();
    player.setLevelling(audio.levelling());
    connect(&audio, &BaseAudioHandler::soundChanged, &player, [&player, &audio] { player.setLevelling(audio.levelling()); });
}

void PlayerPageState::showOnMediaControls(VideoPlayer &player)
{
    MediaItem item;
    item.id = m_entryId;
    item.title = m_title;
    item.artist = m_speaker;
    item.video = true;
    m_controlsLease.reset();
    delete m_session;
    m_session = new VideoMediaSession(player, std::move(item), !isVideoPage(), this);
    if (getIt().isRegistered<AudioService>())
        m_controlsLease = getIt().get<AudioService>().showOnControls(*m_session);
}

QCoro::Task<> PlayerPageState::_fetchUrl()
{
    const QPointer<PlayerPageState> self(this);
    const QString table = m_table;
    const QString id = m_entryId;
    auto lookup = getIt().get<SqlManager>().queryByParams(table, id);
    const QList<Row> rows = co_await lookup;
    if (!self || m_disposed)
        co_return; // the page went while the database answered

    QList<Row> copies;
    for (const Row &row : rows) {
        Row copy;
        for (const QString &key : copiedKeys(isVideoPage()))
            copy.insert(key, row.value(key));
        copies.append(copy);
    }
    if (copies.isEmpty() && isVideoPage()) {
        // Gone from the catalogue, but kept in the listener's library (a video they
        // were watching or watched): played from what the library kept of it.
        auto kept = getIt().get<Library>().entry(LibraryItem{LibraryItem::Kind::Video, id});
        const std::optional<LibraryEntry> entry = co_await kept;
        if (!self || m_disposed)
            co_return;
        if (entry) {
            const ItemSnapshot &s = entry->snapshot;
            copies.append(Row{{QStringLiteral("id"), entry->item.id}, {QStringLiteral("number"), s.number},
                              {QStringLiteral("title"), s.title}, {QStringLiteral("speaker"), s.speaker},
                              {QStringLiteral("attribution"), s.attribution}, {QStringLiteral("license"), s.license},
                              {QStringLiteral("url"), s.url}, {QStringLiteral("thumbnail"), s.thumbnail}});
        }
    }
    if (copies.isEmpty()) {
        qCInfo(lcVideo).noquote() << "No" << table << "entry with id" << id << "; nothing to play";
        setProblem(Problem::EntryMissing);
        co_return;
    }

    // A missing text is shown as no text; only a missing address leaves nothing to play.
    const Row &entry = copies.first();
    m_libraryId = entry.value(u"id").toString(); // the row's own key, as every list names it
    m_url = entry.text(u"url");
    // A live stream's title too: the desktop's media controls show it while it plays.
    m_title = entry.text(u"title");
    if (isVideoPage()) {
        m_number = entry.text(u"number");
        m_speaker = entry.text(u"speaker");
        m_attribution = entry.text(u"attribution");
        m_license = entry.text(u"license");
    }
    m_entryFound = true;
    emit entryChanged();
    if (m_url.isEmpty()) {
        qCInfo(lcVideo).noquote() << table << id << "has no address; nothing to play";
        setProblem(Problem::NoAddress);
        co_return;
    }
    startDetached(initializePlayer(), QStringLiteral("Preparing %1 %2").arg(table, id));
}

void PlayerPageState::setProblem(Problem problem, PlaybackFailure failure)
{
    if (problem == m_problem && failure == m_failure)
        return;
    m_problem = problem;
    m_failure = failure;
    emit problemChanged();
}

bool PlayerPageState::retrying() const
{
    return m_live && m_live->reconnecting();
}

void PlayerPageState::retry()
{
    if (m_disposed)
        return;
    if (retrying()) {
        m_live->attemptNow(); // one attempt at a time: none while one is under way
        return;
    }
    if (m_problem == Problem::None)
        return;
    const Problem problem = m_problem;
    setProblem(Problem::None);
    if (problem != Problem::CannotPlay) {
        startDetached(_fetchUrl(), QStringLiteral("Looking up %1 %2 again").arg(m_table, m_entryId));
        return;
    }
    releasePlayer();
    startDetached(initializePlayer(), QStringLiteral("Preparing %1 %2 again").arg(m_table, m_entryId));
}

void PlayerPageState::onPlayerFailed()
{
    VideoPlayer *player = m_videoPlayerController1;
    if (m_disposed || !player)
        return;
    setProblem(Problem::CannotPlay, player->failure());
    if (m_chromeController) {
        delete m_chromeController;
        m_chromeController = nullptr;
        emit chromeControllerChanged();
    }
    // A live stream that had played tries again by itself for as long as the page is
    // shown, waiting longer each time; one that never played leaves it to the user.
    if (m_live && m_live->playerFailed())
        emit problemChanged();
}

void PlayerPageState::reconnect()
{
    if (m_disposed)
        return;
    setProblem(Problem::None);
    releasePlayer();
    startDetached(initializePlayer(), QStringLiteral("Reconnecting %1 %2").arg(m_table, m_entryId));
}

void PlayerPageState::releasePlayer()
{
    // The desktop's controls show the audio queue again, before the session goes.
    m_controlsLease.reset();
    delete std::exchange(m_session, nullptr);
    if (m_place) {
        m_place->keepNow();
        delete std::exchange(m_place, nullptr);
    }
    if (m_chromeController) {
        delete m_chromeController;
        m_chromeController = nullptr;
        emit chromeControllerChanged();
    }
    if (m_videoPlayerController1) {
        m_videoPlayerController1->disconnect(this);
        m_videoPlayerController1->release(); // not waited for; it goes by itself
        m_videoPlayerController1 = nullptr;
        emit playerChanged();
    }
}

QCoro::Task<> PlayerPageState::initializePlayer()
{
    const QPointer<PlayerPageState> self(this);
    // Taken as it stands: the catalogue's address is neither escaped nor encoded. A
    // downloaded video plays from its file.
    const QUrl uri(isVideoPage() ? DownloadedFiles::addressToPlay(u"video", m_libraryId, m_url) : m_url);
    PlaybackEngineFactory::VideoOptions options;
    // What the page's player may be handed; anything else is refused before mpv sees it.
    options.use = isVideoPage() ? AddressRule::Use::Video : AddressRule::Use::LiveStream;
    auto *player = new VideoPlayer(uri, getIt().get<PlaybackEngineFactory>().createVideoEngine(options),
                                   VideoPlayer::Output::Surface, this);
    player->setStream(!isVideoPage());
    followLevelling(*player);
    connect(player, &VideoPlayer::failed, this, &PlayerPageState::onPlayerFailed);
    m_videoPlayerController1 = player;
    if (m_live)
        m_live->attach(player);
    emit playerChanged();

    const QPointer<VideoPlayer> guard(player);
    auto preparing = player->initialize();
    const bool prepared = co_await preparing;
    if (!self || m_disposed || !guard || guard != m_videoPlayerController1)
        co_return;
    if (!prepared) {
        qCInfo(lcVideo).noquote() << m_table << m_entryId << "cannot be played";
        if (m_problem == Problem::None)
            setProblem(Problem::CannotPlay, PlaybackFailure::Other);
        if (m_live)
            m_live->playerFailed(); // an attempt that could not open waits for the next; said twice, once counts
        co_return;
    }
    if (isVideoPage())
        takeUpPlace(*player);
    showOnMediaControls(*player);
    _createChromeController();
    emit chromeControllerChanged();
}

void PlayerPageState::takeUpPlace(VideoPlayer &player)
{
    ItemSnapshot snapshot;
    snapshot.title = m_title;
    snapshot.number = m_number;
    snapshot.speaker = m_speaker;
    snapshot.attribution = m_attribution;
    snapshot.license = m_license;
    snapshot.url = m_url;
    delete m_place;
    m_place = new VideoPlace(player, getIt().get<Library>(), LibraryItem{LibraryItem::Kind::Video, m_libraryId},
                             std::move(snapshot), m_startAtMs >= 0 ? std::optional<qint64>(m_startAtMs) : std::nullopt, this);
    if (m_place->resumedAt()) {
        m_startOverOffer.start();
        emit startOverOfferedChanged();
    }
}

void PlayerPageState::setStartAtMs(qint64 ms)
{
    ms = ms < 0 ? -1 : ms;
    if (ms == m_startAtMs)
        return;
    m_startAtMs = ms;
    emit startAtMsChanged();
}

void PlayerPageState::startOver()
{
    if (m_place)
        m_place->startOver();
    if (m_startOverOffer.isActive()) {
        m_startOverOffer.stop();
        emit startOverOfferedChanged();
    }
}

void PlayerPageState::_createChromeController()
{
    // startsPlaying is read only now, so a change made during the lookup or the preparation still
    // counts.
    m_chromeController = new ChromeController(m_videoPlayerController1, m_startsPlaying, this);
}

void PlayerPageState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_live)
        m_live->stop(); // no attempt once the page has gone
    releasePlayer();
    if (m_setUp)
        getIt().get<ScreenWakeLock>().disable();
}
