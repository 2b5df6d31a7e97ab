#include "platform/linux/mpris_service.h"
#include "platform/linux/bus_names.h"
#include "platform/platform_services.h"
#include "common/async.h"
#include "media/playback_speeds.h"
#include "common/log.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace {

// The interface named in PropertiesChanged; it must match the player adaptor's D-Bus Interface
// entry.
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// The app runs fine without media controls; one line says why they are missing.
void reportUnavailable(const QString &why)
{
    qCInfo(lcPlatform).noquote() << "System media controls (MPRIS) are off:" << why;
}

} // namespace

// org.mpris.MediaPlayer2: who the player is. The desktop can bring the window
// forward, not quit the app.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    explicit MprisRootAdaptor(MprisService *service)
        : QDBusAbstractAdaptor(service)
    {
    }

    // Goes together with the empty Quit() below: a client is told not to offer it, and a call that
    // comes anyway does nothing.
    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Quilmer直播"); }
    QString desktopEntry() const { return QStringLiteral("quilmer"); }
    // Nothing from outside is ever opened, so no scheme or type is offered.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise() { Platform::showAppWindow(); }
    void Quit() {}
};

// org.mpris.MediaPlayer2.Player: reads the service's values and hands every
// command to the handler, exactly as the app's own buttons do.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayerAdaptor(MprisService *service)
        : QDBusAbstractAdaptor(service)
        , m_service(*service)
    {
    }

    QString playbackStatus() const { return m_service.playbackStatus(); }
    QString loopStatus() const { return m_service.loopStatus(); }
    bool shuffle() const { return m_service.shuffle(); }
    QVariantMap metadata() const { return m_service.metadata(); }
    qlonglong position() const { return m_service.positionUs(); }
    bool canGoNext() const { return m_service.canGoNext(); }
    bool canGoPrevious() const { return m_service.canGoPrevious(); }
    bool canPlay() const { return m_service.canPlay(); }
    bool canPause() const { return m_service.canPause(); }
    bool canSeek() const { return m_service.canSeek(); }
    bool canControl() const { return true; }
    // Speed and volume go the same way as the app's own: requests out of range are
    // brought into it, never refused (a rate of 0 would mean pause: MPRIS lets a
    // player ignore it, and this one does).
    double rate() const { return handler().playbackState.value().speed; }
    double minimumRate() const { return Playback::speeds.front(); }
    double maximumRate() const { return Playback::speeds.back(); }
    void setRate(double rate)
    {
        if (rate <= 0 || std::isnan(rate))
            return;
        startDetached(handler().setSpeed(std::clamp(rate, minimumRate(), maximumRate())),
                      QStringLiteral("setting the speed from the media controls"));
    }
    double volume() const { return handler().muted() ? 0.0 : handler().volume(); }
    void setVolume(double volume)
    {
        if (std::isnan(volume))
            return;
        volume = std::clamp(volume, 0.0, 1.0);
        startDetached(handler().setVolume(volume), QStringLiteral("setting the volume from the media controls"));
        if (volume > 0 && handler().muted())
            startDetached(handler().setMuted(false), QStringLiteral("unmuting from the media controls"));
    }

    void setLoopStatus(const QString &status)
    {
        // An unknown word leaves the mode as it is. Group is published as "Playlist" too, but
        // writing "Playlist" selects All.
        RepeatMode mode = RepeatMode::None;
        if (status == QLatin1String("Track"))
            mode = RepeatMode::One;
        else if (status == QLatin1String("Playlist"))
            mode = RepeatMode::All;
        else if (status != QLatin1String("None"))
            return;
        startDetached(handler().setRepeatMode(mode), QStringLiteral("setting the repeat mode from the media controls"));
    }

    void setShuffle(bool on)
    {
        // The bus knows only on and off: on selects All, while shuffle() reads every mode other
        // than None as on.
        startDetached(handler().setShuffleMode(on ? ShuffleMode::All : ShuffleMode::None),
                      QStringLiteral("setting shuffle from the media controls"));
    }

public slots:
    void Play() { startDetached(handler().play(), QStringLiteral("playing from the media controls")); }
    void Pause() { startDetached(handler().pause(), QStringLiteral("pausing from the media controls")); }
    void PlayPause()
    {
        // Passed on as a media button click; this slot does not look at the playback state itself.
        startDetached(handler().click(MediaButton::Media), QStringLiteral("play/pause from the media controls"));
    }
    void Stop() { startDetached(handler().stop(), QStringLiteral("stopping from the media controls")); }
    void Next() { startDetached(handler().skipToNext(), QStringLiteral("skipping ahead from the media controls")); }
    void Previous()
    {
        startDetached(handler().skipToPrevious(), QStringLiteral("skipping back from the media controls"));
    }

    // Relative, in microseconds; past the end means the next item.
    void Seek(qlonglong offsetUs)
    {
        // Without a known length there is no end to compare with, so the request is dropped, in
        // line with CanSeek being false.
        const std::optional<qint64> length = m_service.lengthUs();
        if (!length)
            return;
        // A jump back past the start stops at 0: from 5 s, an offset of -10 s gives 0 and not -5
        // s.
        const qint64 target = std::max<qint64>(0, m_service.positionUs() + offsetUs);
        // In a 180 s track at 175 s, an offset of +10 s gives 185 s and skips ahead. A target of
        // exactly 180 s is still a seek.
        if (target > *length) {
            Next();
            return;
        }
        seekTo(target);
    }

    // Absolute, in microseconds; a request meant for another track is stale.
    void SetPosition(const QDBusObjectPath &trackId, qlonglong positionUs)
    {
        const std::optional<qint64> length = m_service.lengthUs();
        // Unlike Seek(), a position outside the track is ignored, neither clamped nor turned into
        // a skip. Both 0 and the exact length are accepted.
        if (!length || trackId.path() != m_service.currentTrackId() || positionUs < 0 || positionUs > *length)
            return;
        seekTo(positionUs);
    }

    // Only the catalogue's own addresses are ever played: a request from any
    // program on the bus must not make the engine fetch what it names.
    // The trailing message lets the slot answer with an error instead of Qt's empty reply.
    void OpenUri(const QString &, const QDBusMessage &message)
    {
        // Must be set before the slot returns, or Qt would send its own reply besides the error
        // below.
        message.setDelayedReply(true);
        m_service.connection().send(
            message.createErrorReply(QDBusError::NotSupported, QStringLiteral("Quilmer plays only its own catalogue")));
    }

signals:
    void Seeked(qlonglong Position);

private:
    BaseAudioHandler &handler() const { return m_service.handler(); }

    void seekTo(qint64 positionUs)
    {
        // The handler seeks in whole milliseconds, so the rest is cut off: 1234567 µs becomes 1234
        // ms.
        startDetached(handler().seek(positionUs / 1000), QStringLiteral("seeking from the media controls"));
    }

    MprisService &m_service;
};

MprisService::MprisService(BaseAudioHandler &handler, QDBusConnection connection)
    : m_handler(handler)
    , m_connection(std::move(connection))
{
    new MprisRootAdaptor(this); // owned as a child, like the player adaptor
    // Has to exist before playerProperties() is called, which reads rate and volume through it.
    m_player = new MprisPlayerAdaptor(this);
    // The starting point for later comparisons: a notification that changes none of these values
    // leads to no signal.
    m_announced = playerProperties();
    m_handler.playbackState.listen(this, [this](const PlaybackState &) { scheduleAnnouncement(); });
    m_handler.queue.listen(this, [this](const MediaItemList &) { scheduleAnnouncement(); });
    m_handler.mediaItem.listen(this, [this](const std::optional<MediaItem> &) { scheduleAnnouncement(); });
    connect(&m_handler, &BaseAudioHandler::soundChanged, this, &MprisService::scheduleAnnouncement);
    // Sent at once, not through the queued announcement: Position is not among the compared
    // properties, so a jump would otherwise go unnoticed. 1500 ms goes out as 1500000 µs.
    connect(&m_handler, &BaseAudioHandler::seeked, this,
            [this](qint64 positionMs) { emit m_player->Seeked(positionMs * 1000); });
}

MprisService::~MprisService()
{
    if (!m_objectRegistered)
        return;
    m_connection.unregisterObject(objectPath());
    if (!m_published)
        return;
    // Nothing to wait for: the bus frees the name in order, before any later request.
    QDBusMessage release = BusNames::busDaemonCall(QStringLiteral("ReleaseName"));
    release << serviceName();
    m_connection.send(release);
}

std::unique_ptr<MprisService> MprisService::start(BaseAudioHandler &handler)
{
    return start(handler, QDBusConnection::sessionBus());
}

std::unique_ptr<MprisService> MprisService::start(BaseAudioHandler &handler, QDBusConnection connection)
{
    // Both failures here return null after one log line, so the caller simply has no media
    // controls.
    if (!connection.isConnected()) {
        reportUnavailable(QStringLiteral("no session bus (%1)").arg(connection.lastError().message()));
        return nullptr;
    }
    std::unique_ptr<MprisService> service(new MprisService(handler, connection));
    // On failure the path belongs to another object. The flag is still false then, so destroying
    // this service does not unregister that other object.
    if (!connection.registerObject(objectPath(), service.get(), QDBusConnection::ExportAdaptors)) {
        reportUnavailable(QStringLiteral("%1 is already served in this process").arg(objectPath()));
        return nullptr;
    }
    // Set before the name is requested, so that the object is already served when clients see the
    // name appear. The service is returned before the bus has answered; publishingSettled tells
    // the outcome.
    service->m_objectRegistered = true;
    service->requestName();
    return service;
}

void MprisService::requestName()
{
    // Asked without waiting: a slow bus must not hold up the interface.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(BusNames::requestName(serviceName())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        const uint answer = reply.isError() ? 0 : reply.value();
        if (BusNames::owns(answer)) {
            m_published = true;
        } else {
            m_connection.unregisterObject(objectPath());
            m_objectRegistered = false;
            reportUnavailable(reply.isError() ? reply.error().message()
                                              : QStringLiteral("another program holds %1").arg(serviceName()));
        }
        emit publishingSettled(m_published);
    });
}

QString MprisService::serviceName()
{
    return QStringLiteral("org.mpris.MediaPlayer2.quilmer");
}

QString MprisService::objectPath()
{
    return QStringLiteral("/org/mpris/MediaPlayer2");
}

QString MprisService::trackIdFor(const QString &itemId, bool video)
{
    // A path element takes only [A-Za-z0-9_]: every other byte becomes _XX, and
    // so does '_' itself, so two different ids never share a path.
    QString element;
    const QByteArray bytes = itemId.toUtf8();
    for (const char byte : bytes) {
        const uchar c = uchar(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            element.append(QLatin1Char(char(c)));
        else
            element.append(QStringLiteral("_%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper());
    }
    if (element.isEmpty())
        element = QStringLiteral("_");
    return (video ? QStringLiteral("/quilmer/video/") : QStringLiteral("/quilmer/track/")) + element;
}

QString MprisService::playbackStatus() const
{
    const PlaybackState &state = m_handler.playbackState.value();
    switch (state.processingState) {
    case ProcessingState::Idle:
    case ProcessingState::Completed:
        // Nothing plays on from here until a new command.
        return QStringLiteral("Stopped");
    // Waiting for data does not change the status: it follows the playing flag, so a short stall
    // is not shown as a pause.
    case ProcessingState::Loading:
    case ProcessingState::Buffering:
    case ProcessingState::Ready:
        break;
    }
    return state.playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QString MprisService::loopStatus() const
{
    switch (m_handler.playbackState.value().repeatMode) {
    case RepeatMode::None: return QStringLiteral("None");
    case RepeatMode::One: return QStringLiteral("Track");
    case RepeatMode::All:
    case RepeatMode::Group: return QStringLiteral("Playlist");
    }
    return QStringLiteral("None");
}

bool MprisService::shuffle() const
{
    return m_handler.playbackState.value().shuffleMode != ShuffleMode::None;
}

// Length of the current item in microseconds, or nothing if there is no item, no duration, or one
// of 0 or less. Seek(), SetPosition(), CanSeek, the published length and the cap on the position
// all rest on this one answer.
std::optional<qint64> MprisService::lengthUs() const
{
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    if (!item || !item->durationMs || *item->durationMs <= 0)
        return std::nullopt;
    return *item->durationMs * 1000;
}

QString MprisService::currentTrackId() const
{
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    return item ? trackIdFor(item->id, item->video) : kNoTrack;
}

QVariantMap MprisService::metadata() const
{
    QVariantMap map;
    // The id is there even without an item. It is wrapped as an object path because MPRIS expects
    // that D-Bus type, not a string.
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(currentTrackId())));
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    if (!item)
        return map;
    if (const std::optional<qint64> length = lengthUs())
        map.insert(QStringLiteral("mpris:length"), qlonglong(*length));
    // A desktop shows something for every track; an entry without a title is named so.
    map.insert(QStringLiteral("xesam:title"), item->title.isEmpty() ? QCoreApplication::translate("MprisService", "无标题") : item->title);
    // MPRIS defines the artist as a list of strings, so the single name is wrapped in one. Empty
    // fields are left out of the map altogether.
    if (!item->artist.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{item->artist});
    if (!item->album.isEmpty())
        map.insert(QStringLiteral("xesam:album"), item->album);
    if (!item->artUri.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), item->artUri.toString());
    return map;
}

qint64 MprisService::positionUs() const
{
    // The estimate is kept from going below 0 and, if the length is known, from passing it: 180200
    // ms in a 180000 ms track is reported as 180000000 µs.
    qint64 positionMs = std::max<qint64>(0, m_handler.playbackState.value().currentPositionMs());
    // Between two published states the estimate may run past the end.
    if (const std::optional<qint64> length = lengthUs())
        positionMs = std::min(positionMs, *length / 1000);
    return positionMs * 1000;
}

bool MprisService::offers(MediaAction action) const
{
    // What the handler publishes it offers: its controls and the system's actions.
    const PlaybackState &state = m_handler.playbackState.value();
    if (state.systemActions.contains(action))
        return true;
    return std::any_of(state.controls.begin(), state.controls.end(),
                       [action](const MediaControl &control) { return control.action == action; });
}

bool MprisService::hasAnotherItem() const
{
    // One item with repeat on still skips: it starts over.
    const qsizetype count = m_handler.queue.value().size();
    return count > 1 || (count == 1 && m_handler.playbackState.value().repeatMode != RepeatMode::None);
}

bool MprisService::canGoNext() const
{
    return hasAnotherItem() && offers(MediaAction::SkipToNext);
}

bool MprisService::canGoPrevious() const
{
    return hasAnotherItem() && offers(MediaAction::SkipToPrevious);
}

bool MprisService::canPlay() const
{
    // The controls hold either play or pause, as the player stands: either way both can be asked for.
    return !m_handler.queue.value().isEmpty() && (offers(MediaAction::Play) || offers(MediaAction::Pause));
}

bool MprisService::canPause() const
{
    return canPlay();
}

bool MprisService::canSeek() const
{
    return lengthUs().has_value() && offers(MediaAction::Seek);
}

// A snapshot of the properties that can change, under the names the adaptor declares, since
// clients match on them. Position is left out: it moves all the time while playing and would make
// every comparison differ. Fixed values such as MinimumRate need no announcement.
QVariantMap MprisService::playerProperties() const
{
    return {
        {QStringLiteral("Rate"), m_player->rate()},
        {QStringLiteral("Volume"), m_player->volume()},
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("LoopStatus"), loopStatus()},
        {QStringLiteral("Shuffle"), shuffle()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), canGoNext()},
        {QStringLiteral("CanGoPrevious"), canGoPrevious()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPause()},
        {QStringLiteral("CanSeek"), canSeek()},
    };
}

void MprisService::scheduleAnnouncement()
{
    // The three published values often change together: one signal covers them.
    if (m_announcementPending)
        return;
    m_announcementPending = true;
    // Queued, so it runs from the event loop after the handler's current update is done, and sees
    // the new state, queue and item together.
    QMetaObject::invokeMethod(this, &MprisService::announceChanges, Qt::QueuedConnection);
}

void MprisService::announceChanges()
{
    // Cleared before the values are read, so a change reported from here on schedules a fresh
    // round instead of being lost.
    m_announcementPending = false;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // Brought up to date even when nothing is sent, so the next round compares with the latest
    // values.
    m_announced = now;
    if (changed.isEmpty() || !m_objectRegistered)
        return;
    // A client restarts its own position clock on a new state or track, so it
    // gets the position then; while playback simply runs it never does.
    if (changed.contains(QStringLiteral("PlaybackStatus")) || changed.contains(QStringLiteral("Metadata")))
        changed.insert(QStringLiteral("Position"), positionUs());
    QDBusMessage signal = QDBusMessage::createSignal(objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The list at the end names properties that changed without their value being given; it is
    // empty because each change carries its value.
    signal << kPlayerInterface << changed << QStringList();
    m_connection.send(signal);
}

#include "mpris_service.moc"
