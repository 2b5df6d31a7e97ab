#include "platform/audio_service.h"
#include "common/log.h"
#include "platform/mpris_service.h"
#include "platform/mpv_engine.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
std::unique_ptr<PositionStream> g_positionStream;
std::unique_ptr<MprisService> g_mpris; // null without a session bus
}

PositionStream::PositionStream(BaseAudioHandler &handler, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
{
    connect(&m_timer, &QTimer::timeout, this, &PositionStream::emitIfChanged);
    m_handler.playbackState.listen(this, [this](const PlaybackState &state) {
        emitIfChanged();
        const bool moving = state.playing && state.processingState == AudioProcessingState::Ready;
        if (!moving) {
            m_timer.stop();
            return;
        }
        const auto &current = m_handler.mediaItem.value();
        m_timer.start(periodMs(current ? current->durationMs : std::nullopt));
    });
    m_handler.mediaItem.listen(this, [this](const std::optional<MediaItem> &item) {
        if (m_timer.isActive())
            m_timer.setInterval(periodMs(item ? item->durationMs : std::nullopt));
    });
}

int PositionStream::periodMs(std::optional<qint64> durationMs)
{
    if (!durationMs || *durationMs <= 0)
        return 16;
    return int(std::clamp<qint64>(*durationMs / 800, 16, 200));
}

void PositionStream::emitIfChanged()
{
    const qint64 position = m_handler.playbackState.value().currentPositionMs();
    if (m_last == position)
        return;
    m_last = position;
    emit positionChanged(position);
}

namespace AudioService {

const AudioServiceConfig &configuration()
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

QCoro::Task<std::shared_ptr<BaseAudioHandler>> init(std::function<std::shared_ptr<BaseAudioHandler>()> builder,
                                                   AudioServiceConfig config)
{
    Q_UNUSED(config); // nothing of it applies to a desktop session
    std::shared_ptr<BaseAudioHandler> handler = builder();
    g_positionStream = std::make_unique<PositionStream>(*handler);
    g_mpris = MprisService::start(*handler);
    co_return handler;
}

std::unique_ptr<PlaybackEngine> createEngine()
{
    return std::make_unique<MpvEngine>(); // it takes its output from QUILMER_AUDIO_OUTPUT itself
}

void shutdown()
{
    g_mpris.reset();
    g_positionStream.reset();
}

PositionStream &positionStream()
{
    Q_ASSERT(g_positionStream);
    return *g_positionStream;
}

} // namespace AudioService
