#include "audio_helpers/session_keeper.h"
#include "common/log.h"
#include "media/base_audio_handler.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kSaveWhilePlayingMs = 5000;
constexpr int kGatherMs = 300;
constexpr int kFormat = 1;

QString repeatText(RepeatMode mode)
{
    switch (mode) {
    case RepeatMode::One: return QStringLiteral("one");
    case RepeatMode::All:
    case RepeatMode::Group: return QStringLiteral("all");
    case RepeatMode::None: break;
    }
    return QStringLiteral("none");
}

RepeatMode repeatMode(const QString &text)
{
    if (text == u"one")
        return RepeatMode::One;
    if (text == u"all")
        return RepeatMode::All;
    return RepeatMode::None;
}

QJsonObject entryJson(const MediaItem &item)
{
    QJsonObject entry{
        {QStringLiteral("id"), item.id},
        {QStringLiteral("title"), item.title},
        {QStringLiteral("album"), item.album},
        {QStringLiteral("artist"), item.artist},
        {QStringLiteral("artUri"), item.artUri.toString()},
    };
    for (auto it = item.extras.cbegin(); it != item.extras.cend(); ++it)
        entry.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return entry;
}

std::optional<MediaItem> entryFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject entry = value.toObject();
    if (!entry.value(u"url").isString())
        return std::nullopt;
    MediaItem item;
    item.id = entry.value(u"id").toString();
    item.title = entry.value(u"title").toString();
    item.album = entry.value(u"album").toString();
    item.artist = entry.value(u"artist").toString();
    item.artUri = QUrl(entry.value(u"artUri").toString());
    for (const QString &key : MediaItem::extraKeys())
        item.extras.insert(key, entry.value(key).toVariant());
    return item;
}

// The place within the current entry, as the place file holds it.
QByteArray placeJson(const QString &entry, qint64 positionMs)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("entry"), entry}, {QStringLiteral("positionMs"), positionMs}})
        .toJson(QJsonDocument::Compact);
}

// Writes the file whole or not at all.
void writeWhole(const QString &path, const QByteArray &contents, const char *what)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) < 0 || !file.commit())
        qCWarning(lcAudio).noquote() << what << "cannot be saved to" << path << ":" << file.errorString();
}

// The place kept for the session's current entry since the session was written, if any.
std::optional<qint64> keptPlace(const QString &path, const QString &entry)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject place = QJsonDocument::fromJson(file.readAll()).object();
    if (place.value(u"entry").toString() != entry || !place.value(u"positionMs").isDouble())
        return std::nullopt;
    return std::max<qint64>(0, place.value(u"positionMs").toInteger());
}

} // namespace

SessionKeeper::SessionKeeper(BaseAudioHandler &handler, QString path, QObject *parent)
    : QObject(parent)
    , m_handler(handler)
    , m_path(std::move(path))
{
    m_writer.setMaxThreadCount(1);
    m_soon.setSingleShot(true);
    m_soon.setInterval(kGatherMs);
    connect(&m_soon, &QTimer::timeout, this, &SessionKeeper::save);
    m_whilePlaying.setInterval(kSaveWhilePlayingMs);
    connect(&m_whilePlaying, &QTimer::timeout, this, &SessionKeeper::savePlace);
}

SessionKeeper::~SessionKeeper()
{
    m_writer.waitForDone();
}

QString SessionKeeper::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("session.json"));
}

QByteArray SessionKeeper::toJson(const Session &session)
{
    QJsonArray queue;
    for (const MediaItem &item : session.queue)
        queue.append(entryJson(item));
    const QJsonObject root{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("queue"), queue},
        {QStringLiteral("current"), session.current},
        {QStringLiteral("positionMs"), session.positionMs},
        {QStringLiteral("shuffle"), session.shuffle},
        {QStringLiteral("repeat"), session.repeat},
        {QStringLiteral("volume"), session.volume},
        {QStringLiteral("muted"), session.muted},
        {QStringLiteral("speed"), session.speed},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<SessionKeeper::Session> SessionKeeper::fromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject() || document.object().value(u"format").toInt() != kFormat)
        return std::nullopt;
    const QJsonObject root = document.object();
    Session session;
    for (const QJsonValue &value : root.value(u"queue").toArray()) {
        const std::optional<MediaItem> item = entryFrom(value);
        if (!item)
            return std::nullopt;
        session.queue.append(*item);
    }
    session.current = root.value(u"current").toInt(-1);
    if (session.current >= session.queue.size())
        return std::nullopt;
    session.positionMs = std::max<qint64>(0, root.value(u"positionMs").toInteger());
    session.shuffle = root.value(u"shuffle").toBool();
    session.repeat = root.value(u"repeat").toString(QStringLiteral("none"));
    session.volume = std::clamp(root.value(u"volume").toDouble(1.0), 0.0, 1.0);
    session.muted = root.value(u"muted").toBool();
    session.speed = std::clamp(root.value(u"speed").toDouble(1.0), 0.5, 2.0);
    return session;
}

QCoro::Task<> SessionKeeper::restore()
{
    const QString path = m_path;
    const QString place = placePath();
    auto reading = QtConcurrent::run(&m_writer, [path, place]() -> std::pair<bool, std::optional<Session>> {
        QFile file(path);
        if (!file.exists())
            return {true, std::nullopt};
        if (!file.open(QIODevice::ReadOnly))
            return {false, std::nullopt};
        std::optional<Session> session = fromJson(file.readAll());
        if (session && session->current >= 0) {
            if (const auto kept = keptPlace(place, session->queue.at(session->current).id))
                session->positionMs = *kept;
        }
        return {session.has_value(), session};
    });
    const auto [readable, session] = co_await reading;
    if (!readable) {
        const QString aside = m_path + QStringLiteral(".bad");
        QFile::remove(aside);
        QFile::rename(m_path, aside);
        qCWarning(lcAudio).noquote() << "the listening session in" << m_path
                                     << "cannot be read; starting afresh (kept as" << aside << ")";
    }
    if (session) {
        auto volume = m_handler.setVolume(session->volume);
        co_await volume;
        auto muted = m_handler.setMuted(session->muted);
        co_await muted;
        auto speed = m_handler.setSpeed(session->speed);
        co_await speed;
        auto repeat = m_handler.setRepeatMode(repeatMode(session->repeat));
        co_await repeat;
        if (session->current >= 0) {
            // Kept in play order: with shuffle on, that order is the shuffled one.
            QList<int> order;
            if (session->shuffle) {
                for (int i = 0; i < session->queue.size(); ++i)
                    order.append(i);
            }
            m_lastEntry = session->queue.at(session->current).id;
            auto restoring = m_handler.restoreQueue(session->queue, session->current, session->positionMs, order);
            co_await restoring;
        }
    }
    keep();
}

void SessionKeeper::keep()
{
    if (m_keeping)
        return;
    m_keeping = true;
    m_handler.queue.listen(this, [this](const QList<MediaItem> &) { scheduleSave(); });
    m_handler.mediaItem.listen(this, [this](const std::optional<MediaItem> &item) {
        const QString entry = item ? item->id : QString();
        if (entry != m_lastEntry) {
            m_lastEntry = entry;
            scheduleSave();
        }
    });
    m_handler.playbackState.listen(this, [this](const PlaybackState &state) {
        const bool playing = state.playing && state.processingState == ProcessingState::Ready;
        if (playing && !m_whilePlaying.isActive())
            m_whilePlaying.start();
        if (!playing)
            m_whilePlaying.stop();
        if (playing != m_wasPlaying) {
            m_wasPlaying = playing;
            scheduleSave(); // a pause keeps the place it stopped at
        }
    });
    connect(&m_handler, &BaseAudioHandler::soundChanged, this, &SessionKeeper::scheduleSave);
}

SessionKeeper::Session SessionKeeper::current() const
{
    const PlaybackState &state = m_handler.playbackState.value();
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    Session session;
    session.queue = m_handler.queue.value();
    // Stopped, nothing is current: there is nothing to come back to.
    session.current = item && state.processingState != ProcessingState::Idle ? int(session.queue.indexOf(*item)) : -1;
    session.positionMs = session.current < 0 ? 0 : state.currentPositionMs();
    session.shuffle = state.shuffleMode != ShuffleMode::None;
    session.repeat = repeatText(state.repeatMode);
    session.volume = m_handler.volume();
    session.muted = m_handler.muted();
    session.speed = state.speed;
    return session;
}

void SessionKeeper::scheduleSave()
{
    if (m_closed)
        return;
    if (!m_soon.isActive())
        m_soon.start();
}

void SessionKeeper::save()
{
    m_soon.stop();
    if (m_closed)
        return;
    // The values are copied here (the queue's items are shared, not copied); the
    // file is made on the writer's thread.
    const QString path = m_path;
    const QString place = placePath();
    QtConcurrent::run(&m_writer, [path, place, session = current()] {
        writeWhole(path, toJson(session), "the listening session");
        // The session's own place now counts; an older place file must not.
        const QString entry = session.current >= 0 ? session.queue.at(session.current).id : QString();
        writeWhole(place, placeJson(entry, session.positionMs), "the place in the recording");
    }).then(this, [this] { emit saved(); });
}

void SessionKeeper::savePlace()
{
    if (m_closed)
        return;
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    if (!item)
        return;
    const QString place = placePath();
    QtConcurrent::run(&m_writer, [place, contents = placeJson(item->id, m_handler.playbackState.value().currentPositionMs())] {
        writeWhole(place, contents, "the place in the recording");
    }).then(this, [this] { emit saved(); });
}

void SessionKeeper::saveNow()
{
    if (!m_keeping || m_closed)
        return;
    save();
    m_closed = true;
    m_whilePlaying.stop();
    m_writer.waitForDone();
}
