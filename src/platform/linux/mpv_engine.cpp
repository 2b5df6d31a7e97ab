#include "platform/linux/mpv_engine.h"
#include "common/log.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <initializer_list>
#include <mpv/client.h>
#include <utility>
#include <vector>

namespace {

// Observed properties; the id comes back as the event's reply_userdata.
enum Property : int {
    Duration = 1,
    TimePos,
    CacheTime,
    PausedForCache,
    Seeking,
    CoreIdle,
    EofReached,
    Pause,
    Speed,
    CacheState,
};

struct Observed
{
    Property id;
    const char *name;
    mpv_format format;
};

constexpr Observed kObserved[] = {
    {Duration, "duration", MPV_FORMAT_DOUBLE},
    {TimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {CacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE},
    {PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
    {Seeking, "seeking", MPV_FORMAT_FLAG},
    {CoreIdle, "core-idle", MPV_FORMAT_FLAG},
    {EofReached, "eof-reached", MPV_FORMAT_FLAG},
    {Pause, "pause", MPV_FORMAT_FLAG},
    {Speed, "speed", MPV_FORMAT_DOUBLE},
    // Its seekable ranges: what a seek reaches without fetching again.
    {CacheState, "demuxer-cache-state", MPV_FORMAT_NODE},
};

const Observed &observed(Property id)
{
    return *std::find_if(std::begin(kObserved), std::end(kObserved), [id](const Observed &o) { return o.id == id; });
}

// What an asynchronous request was for, so its reply can be matched to it.
enum Reply : int { Untracked = 0, LoadReply, GetReply };

using Setting = MpvReadyCore::Setting;

constexpr qint64 kBufferedReportIntervalMs = 250;

// The loudness levelling: lavfi's dynamic normaliser. Its gain follows each quarter
// second, smoothed over the 15 around it (3.75 s), so a pause between sentences is
// shorter than its window and is not raised; it aims at a level of 0.18 (RMS) but
// never lets a peak past 0.7 (-3 dBFS, well under -1 dBTP), and raises a quiet
// recording by 20 dB at most. From the first moment on, after a start or a seek
// alike (b=1: left alone, it would start at the recording's own level and take 1.5 s
// to reach its gain). Chosen over speechnorm (peaks near 0 dBFS, the pauses
// raised) and loudnorm (three times the cost, 192 kHz inside, and 3 s of look-ahead);
// the measurements are in bench/README.md. mpv applies a change of `af` while playing
// without losing the place.
constexpr const char *kLevellingFilter = "lavfi=[dynaudnorm=f=250:g=15:p=0.7:m=10:r=0.18:b=1]";

qint64 toMs(double seconds)
{
    return qRound64(seconds * 1000.0);
}

QByteArray toSeconds(qint64 ms)
{
    return QByteArray::number(double(std::max<qint64>(ms, 0)) / 1000.0, 'f', 3);
}

std::optional<double> numberOf(const mpv_event_property &prop)
{
    if (prop.format == MPV_FORMAT_DOUBLE && prop.data)
        return *static_cast<const double *>(prop.data);
    return std::nullopt;
}

// The value under `key` in an mpv map, or null.
const mpv_node *member(const mpv_node &map, const char *key)
{
    if (map.format != MPV_FORMAT_NODE_MAP || !map.u.list)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (qstrcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    }
    return nullptr;
}

std::optional<double> doubleOf(const mpv_node *node)
{
    if (node && node->format == MPV_FORMAT_DOUBLE)
        return node->u.double_;
    return std::nullopt;
}

bool flagOf(const mpv_event_property &prop)
{
    return prop.format == MPV_FORMAT_FLAG && prop.data && *static_cast<const int *>(prop.data) != 0;
}

// What mpv's words about a failed item tell the user. Items that had opened and
// then failed lost their connection on the way.
PlaybackFailure classify(const QString &message, bool wasOpen)
{
    const auto says = [&message](const char *words) { return message.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (says("refused:"))
        return PlaybackFailure::Unsupported;
    if (says("HTTP error 404") || says("HTTP error 410") || says("404 Not Found"))
        return PlaybackFailure::NotFound;
    if (says("unrecognized file format") || says("Failed to recognize file format") || says("Invalid data"))
        return PlaybackFailure::Undecodable;
    if (wasOpen)
        return PlaybackFailure::ConnectionLost;
    if (says("Connection refused") || says("timed out") || says("Failed to resolve") || says("unreachable")
        || says("No route to host") || says("Connection reset") || says("could not be opened")
        || says("loading failed"))
        return PlaybackFailure::Unreachable;
    return PlaybackFailure::Other;
}

// Sends a command with named arguments, which keeps working when mpv adds
// positional ones (as loadfile did after 0.35).
int commandAsync(mpv_handle *mpv, std::uint64_t tag, std::initializer_list<std::pair<const char *, QByteArray>> args)
{
    std::vector<mpv_node> values;
    std::vector<char *> keys;
    for (const auto &[key, value] : args) {
        mpv_node node{};
        node.format = MPV_FORMAT_STRING;
        node.u.string = const_cast<char *>(value.constData());
        values.push_back(node);
        keys.push_back(const_cast<char *>(key));
    }
    mpv_node_list list{int(values.size()), values.data(), keys.data()};
    mpv_node map{};
    map.format = MPV_FORMAT_NODE_MAP;
    map.u.list = &list;
    return mpv_command_node_async(mpv, tag, &map); // mpv copies the arguments
}

} // namespace

MpvEngine::MpvEngine(QObject *parent)
    : MpvEngine(Options{}, parent)
{
}

MpvEngine::MpvEngine(const Options &options, QObject *parent)
    : PlaybackEngine(parent)
    , m_options(options)
{
    m_bufferedThrottle.setSingleShot(true);
    m_bufferedThrottle.setInterval(int(kBufferedReportIntervalMs));
    connect(&m_bufferedThrottle, &QTimer::timeout, this, &MpvEngine::reportBuffered);
}

QList<MpvReadyCore::Setting> MpvEngine::coreSettings(const Options &options)
{
    // No user configuration, scripts, key bindings or terminal: the app alone drives
    // this player. keep-open without its pause holds an ended item at its end, and
    // the play switch is ours, never mpv's.
    QList<Setting> settings = {
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"terminal", "no"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"keep-open-pause", "no"},
        {"network-timeout", "20"},
        {"cache", "yes"},
        {"audio-client-name", "quilmer"},
    };
    if (options.audioOnly) {
        settings.append(Setting("vid", "no"));
        settings.append(Setting("vo", "null"));
    }
    if (options.cacheAheadBytes > 0)
        settings.append(Setting("demuxer-max-bytes", QByteArray::number(options.cacheAheadBytes)));
    if (options.cacheBehindBytes > 0)
        settings.append(Setting("demuxer-max-back-bytes", QByteArray::number(options.cacheBehindBytes)));
    const QByteArray forcedOutput = qgetenv("QUILMER_AUDIO_OUTPUT");
    const QByteArray output = !forcedOutput.isEmpty() ? forcedOutput : options.audioOutput.toUtf8();
    if (!output.isEmpty())
        settings.append(Setting("ao", output));
    for (const QString &extra : options.extraOptions) {
        const qsizetype eq = extra.indexOf(u'=');
        if (eq <= 0)
            qCWarning(lcPlatform) << "Ignoring mpv option without a value:" << extra;
        else
            settings.append(Setting(extra.left(eq).toUtf8(), extra.mid(eq + 1).toUtf8()));
    }
    return settings;
}

bool MpvEngine::ensureStarted()
{
    if (m_mpv || m_startFailed)
        return m_mpv != nullptr;
    m_startFailed = true; // until it has worked

    // What the listener set before the player started.
    const QList<Setting> own = {
        {"pause", m_playSwitch ? "no" : "yes"},
        {"speed", QByteArray::number(m_speedSetting)},
        {"volume", QByteArray::number(m_volumeSetting)},
        {"mute", m_mutedSetting ? "yes" : "no"},
        {"af", m_levellingSetting ? kLevellingFilter : ""},
    };
    // Numbers are formatted the C way by now (Platform::setUpProcess), as mpv needs.
    const QList<Setting> settings = coreSettings(m_options);
    m_mpv = MpvReadyCore::take(settings);
    if (m_mpv) {
        for (const auto &[key, value] : own)
            mpv_set_property_string(m_mpv, key.constData(), value.constData());
    } else {
        m_mpv = MpvReadyCore::start(settings + own);
        if (!m_mpv)
            return false;
    }
    mpv_request_log_messages(m_mpv, "warn");
    for (const Observed &p : kObserved)
        mpv_observe_property(m_mpv, p.id, p.name, p.format);
    mpv_set_wakeup_callback(m_mpv, &MpvEngine::wakeup, this);
    m_startFailed = false;
    return true;
}

MpvEngine::~MpvEngine()
{
    if (!m_mpv)
        return;
    // Once this returns mpv calls no more; wakeups already posted die with the object.
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    // With a renderer attached the player must outlive this handle: the renderer
    // frees its context on its own thread, and destroys the player with its handle.
    if (m_coreShared)
        mpv_destroy(m_mpv);
    else
        mpv_terminate_destroy(m_mpv);
}

mpv_handle *MpvEngine::handle()
{
    ensureStarted();
    return m_mpv;
}

mpv_handle *MpvEngine::createRendererClient()
{
    if (!ensureStarted())
        return nullptr;
    mpv_handle *client = mpv_create_client(m_mpv, "renderer");
    if (client)
        m_coreShared = true;
    return client;
}

void MpvEngine::setSpeed(double speed)
{
    m_speedSetting = speed;
    if (!m_mpv)
        return;
    mpv_set_property_async(m_mpv, Untracked, "speed", MPV_FORMAT_DOUBLE, &speed);
}

void MpvEngine::setVolume(int percent)
{
    m_volumeSetting = std::clamp(percent, 0, 100);
    if (!m_mpv)
        return;
    double volume = m_volumeSetting;
    mpv_set_property_async(m_mpv, Untracked, "volume", MPV_FORMAT_DOUBLE, &volume);
}

void MpvEngine::setMuted(bool muted)
{
    m_mutedSetting = muted;
    if (!m_mpv)
        return;
    int flag = muted ? 1 : 0;
    mpv_set_property_async(m_mpv, Untracked, "mute", MPV_FORMAT_FLAG, &flag);
}

void MpvEngine::setLevelling(bool on)
{
    m_levellingSetting = on;
    if (!m_mpv)
        return;
    const char *filters = on ? kLevellingFilter : "";
    mpv_set_property_async(m_mpv, Untracked, "af", MPV_FORMAT_STRING, &filters);
}

void MpvEngine::wakeup(void *engine)
{
    // Called on one of mpv's threads: only hand over to ours, once per drain.
    auto *self = static_cast<MpvEngine *>(engine);
    if (!self->m_wakeupPosted.exchange(true))
        QMetaObject::invokeMethod(self, &MpvEngine::drainEvents, Qt::QueuedConnection);
}

void MpvEngine::load(const QUrl &url, qint64 startPositionMs)
{
    ++m_generation;
    resetItem();
    m_state = ProcessingState::Loading;
    m_positionMs = std::max<qint64>(startPositionMs, 0);

    QString refusal;
    if (!ensureStarted())
        refusal = QStringLiteral("mpv is not available");
    else if (!AddressRule::allows(url, m_options.use))
        refusal = QStringLiteral("refused: %1 (not an address the app plays)")
                      .arg(url.isValid() ? url.toDisplayString() : QStringLiteral("an invalid address (%1)").arg(url.errorString()));
    if (!refusal.isEmpty()) {
        // Whatever played before must not play on under the failed item.
        if (m_mpv) {
            const char *stopCommand[] = {"stop", nullptr};
            mpv_command_async(m_mpv, Untracked, stopCommand);
        }
        failLater(refusal);
        return;
    }

    // Percent-encoded: mpv passes the string to the server as it is.
    const QByteArray target = url.toString(QUrl::FullyEncoded).toUtf8();
    qCDebug(lcPlatform) << "Loading" << target << "at" << m_positionMs << "ms";
    const int rc = commandAsync(m_mpv, tag(LoadReply),
                                {{"name", "loadfile"}, {"url", target}, {"flags", "replace"},
                                 {"options", "start=" + toSeconds(m_positionMs)}});
    if (rc < 0)
        failLater(QString::fromUtf8(mpv_error_string(rc)));
}

void MpvEngine::play()
{
    setPause(false);
}

void MpvEngine::pause()
{
    setPause(true);
}

void MpvEngine::stop()
{
    ++m_generation;
    resetItem();
    m_state = ProcessingState::Idle;
    m_positionMs = 0;
    if (m_mpv) {
        const char *stopCommand[] = {"stop", nullptr};
        mpv_command_async(m_mpv, Untracked, stopCommand);
    }
}

void MpvEngine::seek(qint64 positionMs)
{
    if (m_state == ProcessingState::Idle)
        return;
    positionMs = std::max<qint64>(positionMs, 0);
    // A seek may leave the end, and the end reached again is a new end.
    m_item.endReported = false;
    if (m_item.fileLoaded) {
        sendSeek(positionMs);
    } else {
        m_item.pendingSeekMs = positionMs; // mpv cannot seek an item it has not opened
        m_positionMs = positionMs;
    }
}

void MpvEngine::setPause(bool paused)
{
    m_playSwitch = !paused; // applied when mpv starts, if it has not yet
    if (!m_mpv)
        return;
    int flag = paused ? 1 : 0;
    mpv_set_property_async(m_mpv, Untracked, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvEngine::sendSeek(qint64 positionMs)
{
    // Until the seek lands, readings show where playback is going: mpv may still
    // report times from before it, queued or read before the seek was done.
    m_positionMs = positionMs;
    m_item.seekInFlight.start();
    commandAsync(m_mpv, Untracked, {{"name", "seek"}, {"target", toSeconds(positionMs)}, {"flags", "absolute"}});
}

void MpvEngine::drainEvents()
{
    m_wakeupPosted = false;
    const QPointer<MpvEngine> alive(this);
    while (m_mpv) {
        const mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
        if (!alive)
            return; // a listener deleted us
    }
    // mpv hands out its log after its events, so a failure waits for the log line
    // that says why.
    if (m_item.failure)
        fail(*std::exchange(m_item.failure, std::nullopt));
}

void MpvEngine::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        handleProperty(int(event.reply_userdata), *static_cast<const mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_GET_PROPERTY_REPLY:
        handleReply(event);
        break;
    case MPV_EVENT_START_FILE:
        // mpv answers loadfile before it starts the entry, so the first start after
        // our answer is our item; starts before it belong to earlier loads.
        // (The engine is Loading since load() already.)
        if (m_item.awaitingStart) {
            m_item.awaitingStart = false;
            m_item.entryId = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        }
        break;
    case MPV_EVENT_FILE_LOADED:
        if (m_item.entryId < 0 || m_item.fileLoaded)
            break;
        m_item.fileLoaded = true;
        // Reports from before this point may have been the last item's, so ask for
        // the values as they are; the length comes last and opens the item.
        getProperties({CacheTime, EofReached, Duration});
        if (m_item.pendingSeekMs)
            sendSeek(*std::exchange(m_item.pendingSeekMs, std::nullopt));
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // A seek has landed. Where a value went away and came back (an end left and
        // reached again) mpv reports no change, so ask for the values as they are.
        m_item.seekInFlight.invalidate();
        if (m_item.fileLoaded)
            getProperties({TimePos, EofReached});
        break;
    case MPV_EVENT_END_FILE:
        handleEndFile(*static_cast<const mpv_event_end_file *>(event.data));
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        const QString text = QString::fromUtf8(message->text).trimmed();
        qCDebug(lcPlatform).noquote() << "mpv" << message->prefix << message->level << text;
        if (message->log_level <= MPV_LOG_LEVEL_WARN && m_state != ProcessingState::Idle && m_item.complaint.isEmpty())
            m_item.complaint = QString::fromUtf8(message->prefix) + QStringLiteral(": ") + text;
        // mpv plays on without sound; whoever drives it decides what that means.
        if (text.startsWith(QLatin1String("Could not open/initialize audio device")))
            emit outputUnavailable(text);
        break;
    }
    default:
        break;
    }
}

void MpvEngine::getProperties(std::initializer_list<int> properties)
{
    for (int id : properties) {
        const Observed &o = observed(Property(id));
        mpv_get_property_async(m_mpv, tag(GetReply, id), o.name, o.format);
    }
}

void MpvEngine::handleEndFile(const mpv_event_end_file &end)
{
    if (m_item.entryId < 0 || end.playlist_entry_id != m_item.entryId)
        return; // an earlier item, ended by our own load or stop
    if (end.reason == MPV_END_FILE_REASON_REDIRECT) {
        // The URL was a playlist; mpv goes on with its first entry, which is ours.
        m_item.entryId = -1;
        m_item.awaitingStart = true;
        return;
    }
    if (end.reason == MPV_END_FILE_REASON_ERROR)
        m_item.failure = QString::fromUtf8(mpv_error_string(end.error));
    else if (!m_item.fileLoaded)
        m_item.failure = QStringLiteral("the item could not be opened");
    else
        m_item.failure = QStringLiteral("mpv dropped the item"); // keep-open should hold every end
}

void MpvEngine::handleProperty(int id, const mpv_event_property &prop)
{
    switch (id) {
    case Pause:
        m_paused = flagOf(prop);
        updateState();
        if (m_reportedPlaying != !m_paused) {
            m_reportedPlaying = !m_paused;
            emit playingChanged(m_reportedPlaying);
        }
        return;
    case Speed:
        m_speed = numberOf(prop).value_or(1.0);
        return;
    case PausedForCache:
        m_pausedForCache = flagOf(prop);
        updateState();
        return;
    case Seeking:
        m_seeking = flagOf(prop);
        updateState();
        return;
    case CoreIdle:
        m_coreIdle = flagOf(prop);
        updateState();
        return;
    default:
        break;
    }

    // The rest describes the item; until it is open these may still be the last item's.
    if (!m_item.fileLoaded)
        return;
    const std::optional<double> number = numberOf(prop);
    switch (id) {
    case TimePos:
        // A seek mpv gives up on (a stream it cannot seek in) never lands; the
        // stale readings come within moments of the seek, so a second is plenty.
        if (m_item.seekInFlight.isValid() && m_item.seekInFlight.hasExpired(1000))
            m_item.seekInFlight.invalidate();
        if (number && !m_item.seekInFlight.isValid())
            m_positionMs = toMs(*number);
        break;
    case Duration:
        // A length does not go away; an item without one reports none when it opens.
        if (number && toMs(*number) != m_item.durationMs) {
            m_item.durationMs = toMs(*number);
            if (m_item.open)
                emit durationChanged(m_item.durationMs);
        }
        break;
    case CacheTime:
        m_item.bufferedMs = number ? toMs(*number) : 0;
        if (m_item.open && !m_bufferedThrottle.isActive())
            reportBuffered();
        break;
    case CacheState:
        readCacheState(prop);
        break;
    case EofReached:
        m_item.eofReached = flagOf(prop);
        if (!m_item.eofReached)
            m_item.endReported = false;
        else
            m_item.seekInFlight.invalidate(); // a seek past the end lands there
        updateState();
        reportEnd();
        break;
    default:
        break;
    }
}

void MpvEngine::readCacheState(const mpv_event_property &prop)
{
    // The ranges come in no order and may overlap: the one that holds the playing
    // position, or else the newest (a seek has just left every range).
    std::optional<HeldRange> held;
    const mpv_node *ranges = prop.format == MPV_FORMAT_NODE && prop.data
                                 ? member(*static_cast<const mpv_node *>(prop.data), "seekable-ranges")
                                 : nullptr;
    if (ranges && ranges->format == MPV_FORMAT_NODE_ARRAY && ranges->u.list) {
        for (int i = 0; i < ranges->u.list->num; ++i) {
            const mpv_node &range = ranges->u.list->values[i];
            const std::optional<double> start = doubleOf(member(range, "start"));
            const std::optional<double> end = doubleOf(member(range, "end"));
            if (!start || !end || *end < *start)
                continue;
            const HeldRange candidate{toMs(*start), toMs(*end)};
            const bool holdsPosition = candidate.startMs <= m_positionMs && m_positionMs <= candidate.endMs;
            const bool heldHoldsPosition = held && held->startMs <= m_positionMs && m_positionMs <= held->endMs;
            if (!held || (holdsPosition && !heldHoldsPosition)
                || (holdsPosition == heldHoldsPosition && candidate.endMs > held->endMs))
                held = candidate;
        }
    }
    m_item.held = held;
}

void MpvEngine::handleReply(const mpv_event &event)
{
    const auto generation = std::uint32_t(event.reply_userdata >> 16);
    const int kind = int((event.reply_userdata >> 8) & 0xff);
    const int property = int(event.reply_userdata & 0xff);
    if (kind == Untracked || generation != m_generation)
        return;
    switch (kind) {
    case LoadReply:
        if (event.error < 0)
            fail(QString::fromUtf8(mpv_error_string(event.error)));
        else
            m_item.awaitingStart = true;
        break;
    case GetReply:
        if (event.error >= 0)
            handleProperty(property, *static_cast<const mpv_event_property *>(event.data));
        if (property == Duration && m_item.fileLoaded && !m_item.open)
            open();
        break;
    default:
        break;
    }
}

void MpvEngine::open()
{
    m_item.open = true;
    emit durationChanged(m_item.durationMs);
    updateState();
    reportBuffered();
    reportEnd();
}

void MpvEngine::fail(QString message)
{
    // The first complaint is usually the cause ("HTTP error 404", "Connection refused").
    if (!m_item.complaint.isEmpty())
        message += QStringLiteral(" (%1)").arg(m_item.complaint);
    qCDebug(lcPlatform).noquote() << "Item failed:" << message;
    const PlaybackFailure kind = classify(message, m_item.open);
    ++m_generation;
    resetItem();
    m_state = ProcessingState::Idle;
    const std::uint32_t generation = m_generation;
    emit failed(message, kind);
    if (generation == m_generation)
        emit stateChanged(ProcessingState::Idle);
}

void MpvEngine::failLater(const QString &message)
{
    qCWarning(lcPlatform).noquote() << "Not playing:" << message;
    const std::uint32_t generation = m_generation;
    // Reported from the event loop like any other outcome of a load.
    QMetaObject::invokeMethod(
        this,
        [this, generation, message] {
            if (generation == m_generation)
                fail(message);
        },
        Qt::QueuedConnection);
}

void MpvEngine::updateState()
{
    if (!m_item.open)
        return;
    // Waiting for data, a seek, or a core that should play but cannot yet; an item
    // held at its end is ready, though mpv's core is idle there.
    const bool waiting = !m_item.eofReached && (m_pausedForCache || m_seeking || (m_coreIdle && !m_paused));
    setState(waiting ? ProcessingState::Buffering : ProcessingState::Ready);
}

void MpvEngine::setState(ProcessingState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void MpvEngine::reportBuffered()
{
    if (!m_item.open || m_item.bufferedMs == m_item.reportedBufferedMs)
        return;
    m_item.reportedBufferedMs = m_item.bufferedMs;
    emit bufferedChanged(m_item.bufferedMs);
    m_bufferedThrottle.start(); // later changes wait for it, then go out as one
}

void MpvEngine::reportEnd()
{
    if (!m_item.open || !m_item.eofReached || m_item.endReported)
        return;
    m_item.endReported = true;
    emit endOfItem();
}

void MpvEngine::resetItem()
{
    m_item = {};
    m_bufferedThrottle.stop();
}

std::uint64_t MpvEngine::tag(int kind, int property) const
{
    return (std::uint64_t(m_generation) << 16) | (std::uint64_t(kind) << 8) | std::uint64_t(property);
}
