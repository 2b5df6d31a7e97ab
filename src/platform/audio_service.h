#pragma once

#include "platform/base_audio_handler.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class PlaybackEngine;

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

// The position of the current item while something listens: emitted right after
// each published playback state and then at a period of the item's length / 800,
// kept between 16 and 200 ms, only when it changed. It runs only while playback
// moves, so an idle player costs nothing.
class PositionStream : public QObject
{
    Q_OBJECT

public:
    explicit PositionStream(BaseAudioHandler &handler, QObject *parent = nullptr);
    static int periodMs(std::optional<qint64> durationMs);

signals:
    void positionChanged(qint64 positionMs);

private:
    void emitIfChanged();

    BaseAudioHandler &m_handler;
    QTimer m_timer;
    std::optional<qint64> m_last;
};

namespace AudioService {

const AudioServiceConfig &configuration();

// Starts the service: applies the configuration, builds the handler, and connects
// the system's media controls to it. A failure of the media controls is logged;
// the handler still works.
QCoro::Task<std::shared_ptr<BaseAudioHandler>> init(std::function<std::shared_ptr<BaseAudioHandler>()> builder,
                                                   AudioServiceConfig config);

// The engine an audio handler plays with: mpv, with the output QUILMER_AUDIO_OUTPUT names.
std::unique_ptr<PlaybackEngine> createEngine();

// The position stream of the running service's handler.
PositionStream &positionStream();

// Ends the service's own parts (media controls, position stream) before the handler goes.
void shutdown();

} // namespace AudioService
