#pragma once

#include "media/base_audio_handler.h"
#include "media/position_stream.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// How the background audio service presents itself. The notification, channel,
// badge, foreground and artwork settings concern mobile platforms; they are kept
// here as data for a port, the desktop shows its media controls through MPRIS.
struct AudioServiceConfig
{
    bool resumeOnClick = true;
    QString notificationChannelId;
    QString notificationChannelName;
    std::optional<QString> notificationChannelDescription;
    std::optional<QString> notificationColor;
    QString notificationIcon;
    bool showNotificationBadge = false;
    bool notificationClickStartsActivity = true;
    bool notificationOngoing = true;
    bool stopForegroundOnPause = true;
    std::optional<int> artDownscaleWidth;
    std::optional<int> artDownscaleHeight;
    int fastForwardIntervalSeconds = 10;
    int rewindIntervalSeconds = 10;
    bool preloadArtwork = false;
};

// The background audio service: it hosts the one audio handler, its position
// stream, and the system's media controls over it. The registry holds it; it
// lets go of the media controls before the handler.
class AudioService : public std::enable_shared_from_this<AudioService>
{
public:
    using HandlerBuilder = std::function<std::shared_ptr<BaseAudioHandler>()>;

    static const AudioServiceConfig &configuration();

    // Starts the service: applies the configuration, builds the handler and attaches
    // the registry's media controls (when it has any). Yields the running service. A
    // failure of the media controls is logged; the handler still works.
    static QCoro::Task<std::shared_ptr<AudioService>> init(HandlerBuilder builder, AudioServiceConfig config);

    AudioService(std::shared_ptr<BaseAudioHandler> handler, AudioServiceConfig config);
    ~AudioService();
    AudioService(const AudioService &) = delete;
    AudioService &operator=(const AudioService &) = delete;

    BaseAudioHandler &handler() const { return *m_handler; }
    const std::shared_ptr<BaseAudioHandler> &sharedHandler() const { return m_handler; }
    PositionStream &positionStream() { return m_positionStream; }
    // Shows another handler on the system's media controls instead of the audio
    // handler (a player page's video, while the page is there) until the returned
    // object is destroyed; then the audio handler again. The last one asked for wins.
    // Null without media controls.
    std::unique_ptr<QObject> showOnControls(BaseAudioHandler &other);
    const AudioServiceConfig &config() const { return m_config; }

private:
    std::shared_ptr<BaseAudioHandler> m_handler;
    AudioServiceConfig m_config;
    PositionStream m_positionStream;
    void showOnControlsNow(BaseAudioHandler &handler);

    std::unique_ptr<QObject> m_mediaControls; // null without system media controls
    quint64 m_controlsLease = 0; // the last showOnControls, which alone may end
};
