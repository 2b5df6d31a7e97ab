#include "media/video_player.h"
#include "common/log.h"

#include <QCoro/QCoroFuture>
#include <algorithm>

namespace {
constexpr int kPositionPollMs = 250;

// For the log: the address, or why it is not one.
QString described(const QUrl &url)
{
    // toDisplayString leaves out a password held in the address, keeping it from the log.
    return url.isValid() ? url.toDisplayString() : QStringLiteral("(an invalid address: %1)").arg(url.errorString());
}
} // namespace

VideoPlayer::VideoPlayer(QUrl uri, std::unique_ptr<PlaybackEngine> engine, Output output, QObject *parent)
    : QObject(parent)
    , m_uri(std::move(uri))
    , m_output(output)
    , m_engine(std::move(engine))
{
    PlaybackEngine *e = m_engine.get();
    connect(e, &PlaybackEngine::stateChanged, this, [this](ProcessingState state) {
        if (state == ProcessingState::Ready || state == ProcessingState::Buffering)
            finishInitialization(true);
        const bool buffering = state == ProcessingState::Buffering || state == ProcessingState::Loading;
        if (buffering != m_buffering) {
            m_buffering = buffering;
            emit bufferingChanged();
        }
    });
    connect(e, &PlaybackEngine::playingChanged, this, [this](bool playing) {
        if (playing == m_playing)
            return;
        m_playing = playing;
        emit playingChanged();
    });
    connect(e, &PlaybackEngine::durationChanged, this, [this](std::optional<qint64> duration) {
        const qint64 value = duration.value_or(-1);
        if (value == m_duration)
            return;
        m_duration = value;
        emit durationChanged();
    });
    connect(e, &PlaybackEngine::bufferedChanged, this, [this](qint64 buffered) {
        m_buffered = buffered;
        emit bufferedChanged();
    });
    connect(e, &PlaybackEngine::endOfItem, this, [this] {
        if (m_stream) {
            m_engine->stop();
            onFailed(QStringLiteral("the stream ended"), PlaybackFailure::ConnectionLost);
            return;
        }
        // The engine holds an ended item at its end with the play switch on; a
        // looping player starts it again from the beginning.
        emit playedToItsEnd();
        if (m_looping)
            m_engine->seek(0);
        pollPosition();
    });
    connect(e, &PlaybackEngine::failed, this, &VideoPlayer::onFailed);

    m_outcome.start();
    m_positionPoll.setInterval(kPositionPollMs);
    connect(&m_positionPoll, &QTimer::timeout, this, &VideoPlayer::pollPosition);
}

VideoPlayer::~VideoPlayer()
{
    // The engine is a member and outlives this body, so its signals are cut before the rest of the
    // player goes away.
    m_engine->disconnect(this);
    // Settles an open outcome as false while the object can still emit.
    finishInitialization(false);
}

QCoro::Task<bool> VideoPlayer::initialize()
{
    if (!m_initialized && !m_initializing) {
        m_initializing = true;
        if (m_output == Output::None || m_surfaceReady)
            open();
    }
    // The outcome comes through a future, which resumes the waiting coroutine from
    // the event loop whatever becomes of the player: a page's player is deleted with
    // the page, at once, and a resumption queued on the player would go with it and
    // leave every coroutine waiting on it suspended for good. For the same reason
    // nothing of the player is read after the wait.
    const QFuture<bool> outcome = m_outcome.future();
    co_return co_await outcome;
}

void VideoPlayer::open()
{
    if (m_released)
        return;
    qCDebug(lcVideo) << "Opening video" << described(m_uri);
    m_engine->load(m_uri, 0);
}

void VideoPlayer::finishInitialization(bool ok)
{
    if (m_initialized)
        return;
    m_initialized = ok;
    m_initializing = false;
    if (ok) {
        m_positionPoll.start();
        emit isInitializedChanged();
    }
    m_outcome.addResult(ok);
    m_outcome.finish();
    emit initializationFinished(ok);
}

void VideoPlayer::onFailed(const QString &message, PlaybackFailure kind)
{
    qCWarning(lcVideo).noquote() << "Video" << described(m_uri) << "cannot be played:" << message;
    // Text and kind are stored before the signals, so slots read the new failure. If the video had
    // already opened, finishInitialization below does nothing and the rest still applies.
    m_errorText = message;
    m_failure = kind;
    emit errorTextChanged();
    emit failed();
    finishInitialization(false);
    m_positionPoll.stop();
    // Reset by hand, since the engine keeps its play switch across a stop and need not report a
    // change.
    if (m_playing) {
        m_playing = false;
        emit playingChanged();
    }
}

void VideoPlayer::pollPosition()
{
    if (const auto held = m_engine->heldRange(); held != m_held) {
        m_held = held;
        emit heldRangeChanged();
    }
    const qint64 position = m_engine->positionMs();
    if (position == m_position)
        return;
    m_position = position;
    emit positionChanged();
}

void VideoPlayer::play()
{
    if (m_released)
        return;
    // Played to its end without looping: play means from the beginning again.
    // (A stream's length, if the engine gives one, is only how much it has received.)
    if (!m_stream && !m_looping && m_duration > 0 && m_position >= m_duration - kPositionPollMs)
        m_engine->seek(0);
    m_engine->play();
}

void VideoPlayer::pause()
{
    m_engine->pause();
}

void VideoPlayer::seekTo(qint64 positionMs)
{
    if (m_released || !isInitialized())
        return;
    if (m_duration > 0 && !m_stream)
        positionMs = std::min(positionMs, m_duration);
    positionMs = std::max<qint64>(positionMs, 0);
    m_engine->seek(positionMs);
    pollPosition();
    emit seeked(positionMs);
}

void VideoPlayer::setLooping(bool looping)
{
    if (looping == m_looping)
        return;
    m_looping = looping;
    emit loopingChanged();
}

void VideoPlayer::setVolume(int percent)
{
    // Clamped before comparing, so 130 at full volume neither reaches the engine nor signals.
    percent = std::clamp(percent, 0, 100);
    if (percent == m_volume)
        return;
    m_volume = percent;
    m_engine->setVolume(percent);
    emit volumeChanged();
}

void VideoPlayer::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    m_engine->setMuted(muted);
    emit mutedChanged();
}

void VideoPlayer::setLevelling(bool on)
{
    if (on == m_levelling)
        return;
    m_levelling = on;
    m_engine->setLevelling(on);
    emit levellingChanged();
}

void VideoPlayer::setSpeed(double speed)
{
    if (speed <= 0 || qFuzzyCompare(speed, m_speed))
        return;
    m_speed = speed;
    m_engine->setSpeed(speed);
    emit speedChanged();
}

void VideoPlayer::release()
{
    if (m_released)
        return;
    // Set first, so a slot run by the steps below cannot open or play again. Deletion is left to
    // the event loop, which lets a caller inside one of this object's signals return first.
    m_released = true;
    qCDebug(lcVideo) << "Releasing video" << described(m_uri);
    m_positionPoll.stop();
    m_engine->stop();
    finishInitialization(false);
    deleteLater();
}

void VideoPlayer::surfaceAttached()
{
    if (m_surfaceReady)
        return;
    m_surfaceReady = true;
    // If initialize has not been called yet, it will find m_surfaceReady set and open the video
    // itself.
    if (m_initializing)
        open();
}

void VideoPlayer::surfaceFailed(const QString &why)
{
    qCWarning(lcVideo).noquote() << "Video" << described(m_uri) << "has nowhere to draw:" << why;
    // Ends a pending initialize with false; once the outcome is settled, only the log line
    // remains.
    finishInitialization(false);
}
