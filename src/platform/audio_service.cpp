#include "platform/audio_service.h"
#include "common/service_locator.h"
#include "platform/media_controls.h"

const AudioServiceConfig &AudioService::configuration()
{
    static const AudioServiceConfig config{
        .resumeOnClick = true,
        .notificationChannelId = QStringLiteral("quilmer.audio"),
        .notificationChannelName = QStringLiteral("Quilmer播客"),
        .notificationChannelDescription = std::nullopt,
        .notificationColor = std::nullopt,
        .notificationIcon = QStringLiteral("mipmap/ic_launcher"),
        .showNotificationBadge = false,
        .notificationClickStartsActivity = true,
        .notificationOngoing = true,
        .stopForegroundOnPause = true,
        .artDownscaleWidth = std::nullopt,
        .artDownscaleHeight = std::nullopt,
        .fastForwardIntervalSeconds = 10,
        .rewindIntervalSeconds = 10,
        .preloadArtwork = false,
    };
    return config;
}

QCoro::Task<std::shared_ptr<AudioService>> AudioService::init(HandlerBuilder builder, AudioServiceConfig config)
{
    co_return std::make_shared<AudioService>(builder(), std::move(config));
}

AudioService::AudioService(std::shared_ptr<BaseAudioHandler> handler, AudioServiceConfig config)
    : m_handler(std::move(handler))
    , m_config(std::move(config))
    , m_positionStream(*m_handler)
{
    if (getIt().isRegistered<MediaControls>())
        m_mediaControls = getIt().get<MediaControls>().attach(*m_handler);
}

AudioService::~AudioService()
{
    m_mediaControls.reset(); // the desktop lets go before the handler does
}
