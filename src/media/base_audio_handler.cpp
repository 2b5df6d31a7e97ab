/*
 * Gives the handler's commands their fallback behaviour. The playback and queue requests from play
 * to restoreQueue finish at once and change nothing, so a subclass overrides the ones it serves
 * and a caller can await any of them. The sound settings are stored here and announced through
 * soundChanged only when the stored value really changes. stop publishes through playbackState,
 * and click reads that same published state to turn a media button into one of the virtual
 * commands.
 */
#include "media/base_audio_handler.h"
#include "common/event_loop.h"

#include <algorithm>
#include <cmath>

BaseAudioHandler::BaseAudioHandler(QObject *parent)
    : QObject(parent)
{
}

BaseAudioHandler::~BaseAudioHandler() = default;

QCoro::Task<> BaseAudioHandler::play() { co_return; }
QCoro::Task<> BaseAudioHandler::pause() { co_return; }
QCoro::Task<> BaseAudioHandler::seek(qint64) { co_return; }
QCoro::Task<> BaseAudioHandler::skipToNext() { co_return; }
QCoro::Task<> BaseAudioHandler::skipToPrevious() { co_return; }
QCoro::Task<> BaseAudioHandler::skipToQueueItem(int) { co_return; }
QCoro::Task<> BaseAudioHandler::addQueueItem(MediaItem) { co_return; }
QCoro::Task<> BaseAudioHandler::removeQueueItemAt(int) { co_return; }
QCoro::Task<> BaseAudioHandler::insertQueueItem(int, MediaItem) { co_return; }
QCoro::Task<> BaseAudioHandler::moveQueueItem(int, int) { co_return; }
QCoro::Task<> BaseAudioHandler::clearQueueButCurrent() { co_return; }
QCoro::Task<> BaseAudioHandler::setRepeatMode(RepeatMode) { co_return; }
QCoro::Task<> BaseAudioHandler::setShuffleMode(ShuffleMode) { co_return; }
QCoro::Task<> BaseAudioHandler::customAction(QString) { co_return; }
QCoro::Task<> BaseAudioHandler::fastForward() { co_return; }
QCoro::Task<> BaseAudioHandler::rewind() { co_return; }
QCoro::Task<> BaseAudioHandler::setSpeed(double) { co_return; }
QCoro::Task<> BaseAudioHandler::setNewPlaylist(MediaItemList, int, std::optional<qint64>) { co_return; }
QCoro::Task<> BaseAudioHandler::retryQueue() { co_return; }
QCoro::Task<> BaseAudioHandler::restoreQueue(MediaItemList, int, qint64, QList<int>) { co_return; }

QCoro::Task<> BaseAudioHandler::setVolume(double volume)
{
    // NaN passes through std::clamp, because its comparisons are false, and it differs even from
    // itself, so once stored a repeat of the same call would emit again.
    if (std::isnan(volume))
        co_return; // not a volume: it would also make the saved session unreadable
    // Clamped before the comparison: at 1.0, a request for 1.5 becomes 1.0 and emits nothing.
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume != m_volume) {
        m_volume = volume;
        emit soundChanged();
    }
    co_return;
}

QCoro::Task<> BaseAudioHandler::setMuted(bool muted)
{
    if (muted != m_muted) {
        m_muted = muted;
        emit soundChanged();
    }
    co_return;
}

QCoro::Task<> BaseAudioHandler::setLevelling(bool on)
{
    if (on != m_levelling) {
        m_levelling = on;
        emit soundChanged();
    }
    co_return;
}

void BaseAudioHandler::setQueueUnplayable(bool unplayable, PlaybackFailure cause)
{
    // Only a switch between the two states is reported: while the queue is already unplayable, a
    // further call with another cause is dropped.
    if (unplayable == m_queueUnplayable)
        return;
    m_queueUnplayable = unplayable;
    emit queueUnplayableChanged(unplayable, cause);
}

QCoro::Task<> BaseAudioHandler::stop()
{
    // Starts from the last published record, so the modes, speed, position and queue index carry
    // over into the idle one.
    PlaybackState idle = playbackState.value();
    idle.processingState = ProcessingState::Idle;
    idle.updateTimeMs = QDateTime::currentMSecsSinceEpoch();
    playbackState.publish(idle);
    auto delivered = afterPostedEvents();
    co_await delivered;
}

QCoro::Task<> BaseAudioHandler::click(MediaButton button)
{
    switch (button) {
    case MediaButton::Media:
        // Looks at the playing switch alone, not the processing state: a press during loading
        // pauses if playing is already set.
        if (playbackState.value().playing) {
            auto pausing = pause();
            co_await pausing;
        } else {
            auto playing = play();
            co_await playing;
        }
        break;
    case MediaButton::Next: {
        auto skipping = skipToNext();
        co_await skipping;
        break;
    }
    case MediaButton::Previous: {
        auto skipping = skipToPrevious();
        co_await skipping;
        break;
    }
    }
}
