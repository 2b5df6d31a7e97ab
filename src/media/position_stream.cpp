/*
 * Derives positions from the published playback state and the clock, without asking an engine. The
 * state listener starts and stops the timer; the item listener only adjusts its period.
 */
#include "media/position_stream.h"

#include <algorithm>

PositionStream::PositionStream(BaseAudioHandler &handler, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
{
    connect(&m_timer, &QTimer::timeout, this, &PositionStream::emitIfChanged);
    m_handler.playbackState.listen(this, [this](const PlaybackState &state) {
        // Comes before the timer decision, so a pause or a seek while paused is still reported.
        emitIfChanged();
        const bool moving = state.playing && state.processingState == ProcessingState::Ready;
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
    // 80 s gives 100 ms; 8 s would give 10 and is raised to 16; 4 minutes would give 300 and is
    // cut to 200.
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
