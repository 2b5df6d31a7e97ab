#include "audio_helpers/sleep_timer.h"
#include "common/async.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "media/base_audio_handler.h"

#include <QJSEngine>
#include <algorithm>

namespace {
// How often the timer looks at the clock or at the recording: the pause lands
// within this of its time.
constexpr int kTickMs = 250;
// At the end of a recording the pause comes this much before its very end, so the
// player does not move on to the next one first.
constexpr qint64 kEndMarginMs = 400;
} // namespace

SleepTimer::SleepTimer(BaseAudioHandler &handler)
    : m_handler(handler)
{
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &SleepTimer::check);
}

void SleepTimer::start(int minutes)
{
    if (minutes <= 0) {
        cancel();
        return;
    }
    // Widened before multiplying, as an int would overflow from 35792 minutes. 15 minutes give
    // 900000 ms.
    m_deadline.setRemainingTime(qint64(minutes) * m_minuteMs);
    setActive(true, false);
}

void SleepTimer::startUntilEndOfItem()
{
    setActive(true, true);
}

void SleepTimer::cancel()
{
    setActive(false, false);
}

void SleepTimer::setActive(bool active, bool untilEnd)
{
    m_active = active;
    m_untilEnd = untilEnd;
    if (active)
        m_tick.start();
    else
        m_tick.stop();
    emit activeChanged();
    emit remainingChanged();
}

qint64 SleepTimer::remainingMs() const
{
    if (!m_active)
        return 0;
    if (!m_untilEnd)
        return std::max<qint64>(0, m_deadline.remainingTime());
    const PlaybackState &state = m_handler.playbackState.value();
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    if (!item || !item->durationMs)
        return 0;
    const double speed = state.speed > 0 ? state.speed : 1.0;
    // Real time, not recording time: 60000 ms left at speed 1.5 is 40000.
    return std::max<qint64>(0, qint64(double(*item->durationMs - state.currentPositionMs()) / speed));
}

void SleepTimer::check()
{
    emit remainingChanged();
    if (m_untilEnd) {
        const std::optional<MediaItem> &item = m_handler.mediaItem.value();
        // Without a known length this mode waits. A recording of 200000 ms pauses from 199600 on.
        if (item && item->durationMs && m_handler.playbackState.value().playing
            && m_handler.playbackState.value().currentPositionMs() >= *item->durationMs - kEndMarginMs)
            fallAsleep();
        return;
    }
    if (m_deadline.hasExpired())
        fallAsleep();
}

void SleepTimer::fallAsleep()
{
    qCInfo(lcAudio) << "sleep timer: pausing playback";
    // Stops the tick first, so no later tick asks for a second pause.
    cancel();
    startDetached(m_handler.pause(), QStringLiteral("pausing for the sleep timer"));
}
