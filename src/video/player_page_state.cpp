#include "video/player_page_state.h"
#include "common/async.h"
#include "common/log.h"
#include "common/row.h"
#include "common/service_locator.h"
#include "common/sql_manager.h"
#include "media/video_player.h"
#include "platform/playback_engine_factory.h"
#include "platform/screen_wake_lock.h"
#include "video/chrome_controller.h"

#include <QUrl>

namespace {

const QString kVideoTable = QStringLiteral("video");

// The addresses a page hands to its player; anything else is refused before mpv sees it.
QStringList allowedSchemes(bool videoPage)
{
    QStringList schemes{QStringLiteral("http"), QStringLiteral("https")};
    if (!videoPage)
        schemes << QStringLiteral("rtmp") << QStringLiteral("rtmps") << QStringLiteral("rtsp");
    return schemes;
}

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
}

PlayerPageState::~PlayerPageState()
{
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
    startDetached(_fetchUrl(), QStringLiteral("Looking up %1 %2").arg(m_table, m_entryId));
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
    if (copies.isEmpty()) {
        qCInfo(lcVideo).noquote() << "No" << table << "entry with id" << id << "; nothing to play";
        co_return;
    }

    // A missing text is shown as no text; only a missing address leaves nothing to play.
    const Row &entry = copies.first();
    m_url = entry.text(u"url");
    if (isVideoPage()) {
        m_number = entry.text(u"number");
        m_title = entry.text(u"title");
        m_speaker = entry.text(u"speaker");
        m_attribution = entry.text(u"attribution");
        m_license = entry.text(u"license");
    }
    m_entryFound = true;
    emit entryChanged();
    if (m_url.isEmpty()) {
        qCInfo(lcVideo).noquote() << table << id << "has no address; nothing to play";
        co_return;
    }
    startDetached(initializePlayer(), QStringLiteral("Preparing %1 %2").arg(table, id));
}

QCoro::Task<> PlayerPageState::initializePlayer()
{
    const QPointer<PlayerPageState> self(this);
    // Taken as it stands: the catalogue's address is neither escaped nor encoded.
    const QUrl uri(m_url);
    PlaybackEngineFactory::VideoOptions options;
    options.allowedSchemes = allowedSchemes(isVideoPage());
    auto *player = new VideoPlayer(uri, getIt().get<PlaybackEngineFactory>().createVideoEngine(options),
                                   VideoPlayer::Output::Surface, this);
    m_videoPlayerController1 = player;
    emit playerChanged();

    const QPointer<VideoPlayer> guard(player);
    auto preparing = player->initialize();
    const bool prepared = co_await preparing;
    if (!self || m_disposed || !guard)
        co_return;
    if (!prepared) {
        qCInfo(lcVideo).noquote() << m_table << m_entryId << "cannot be played; the page keeps its loading view";
        co_return;
    }
    _createChromeController();
    emit chromeControllerChanged();
}

void PlayerPageState::_createChromeController()
{
    m_chromeController = new ChromeController(m_videoPlayerController1, m_startsPlaying, this);
}

void PlayerPageState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_videoPlayerController1)
        m_videoPlayerController1->release(); // not waited for; it goes by itself
    if (m_chromeController) {
        delete m_chromeController;
        m_chromeController = nullptr;
        emit chromeControllerChanged();
    }
    if (m_setUp)
        getIt().get<ScreenWakeLock>().disable();
}
