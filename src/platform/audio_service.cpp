/*
 * Ties one audio handler to its position stream and to the system's media controls, when the
 * registry has any. The controls show one handler at a time: the audio handler from construction
 * on, or another one while a lease object lives. Leases are numbered, so only the newest can hand
 * the controls back.
 */
#include "platform/audio_service.h"
#include "common/service_locator.h"
#include "platform/media_controls.h"

#include <functional>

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

// Nothing is awaited here, so the service is complete when the task is returned. It must be held
// by a shared_ptr, because showOnControls relies on weak_from_this().
QCoro::Task<std::shared_ptr<AudioService>> AudioService::init(HandlerBuilder builder, AudioServiceConfig config)
{
    co_return std::make_shared<AudioService>(builder(), std::move(config));
}

namespace {
// Ends its lease of the media controls when destroyed: they show the audio handler again.
class ControlsLease : public QObject
{
public:
    ControlsLease(std::function<void()> end)
        : m_end(std::move(end))
    {
    }
    ~ControlsLease() override { m_end(); }

private:
    std::function<void()> m_end;
};
} // namespace

// The position stream reads m_handler, not the parameter, which has been moved from by then. This
// needs m_handler declared before it and the handler not null.
AudioService::AudioService(std::shared_ptr<BaseAudioHandler> handler, AudioServiceConfig config)
    : m_handler(std::move(handler))
    , m_config(std::move(config))
    , m_positionStream(*m_handler)
{
    showOnControlsNow(*m_handler);
}

void AudioService::showOnControlsNow(BaseAudioHandler &handler)
{
    // The one there lets go of the bus first; the next asks for it after.
    m_mediaControls.reset();
    if (getIt().isRegistered<MediaControls>())
        m_mediaControls = getIt().get<MediaControls>().attach(handler);
}

// If lease 1 is followed by lease 2, destroying 1 changes nothing, and destroying 2 brings back
// the audio handler even while 1 still exists.
std::unique_ptr<QObject> AudioService::showOnControls(BaseAudioHandler &other)
{
    if (!getIt().isRegistered<MediaControls>())
        return nullptr;
    showOnControlsNow(other);
    const quint64 lease = ++m_controlsLease;
    // The weak pointer lets a lease outlive the service; its end then does nothing.
    return std::make_unique<ControlsLease>([service = weak_from_this(), lease] {
        const std::shared_ptr<AudioService> alive = service.lock();
        if (alive && alive->m_controlsLease == lease)
            alive->showOnControlsNow(*alive->m_handler);
    });
}

AudioService::~AudioService()
{
    m_mediaControls.reset(); // the desktop lets go before the handler does
}
