/*
 * Puts a stored session back into the audio handler, then watches that handler and writes its
 * state out again as it changes. Calling restore() comes first: it reads the files, applies what
 * they hold and only then attaches the listeners. From there changes pass through a short
 * gathering timer to a full save, while a second timer writes only the place during playback.
 * Handler state is copied before a write is queued, so the writer's single thread works from that
 * copy and not from the live handler. After saveNow() nothing more is accepted.
 */
#include "audio_helpers/session_keeper.h"
#include "common/log.h"
#include "media/base_audio_handler.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <numeric>

namespace {

constexpr int kSaveWhilePlayingMs = 5000;
constexpr int kGatherMs = 300;

QString repeatText(RepeatMode mode)
{
    switch (mode) {
    case RepeatMode::One: return QStringLiteral("one");
    case RepeatMode::All:
    // A grouped repeat is stored as "all", so it comes back as RepeatMode::All in the next run.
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
    // Queued saves use m_saves and m_queueOnDisk, which are declared after m_writer and so
    // destroyed before it; they must finish while those members exist. A change still gathering in
    // m_soon is not written here.
    m_writer.waitForDone();
}

QString SessionKeeper::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("session.json"));
}

QCoro::Task<> SessionKeeper::restore()
{
    auto reading = QtConcurrent::run(&m_writer, [path = m_path] { return SessionFile::read(path); });
    const SessionFile::Read read = co_await reading;
    // Unreadable files are moved away before keep() attaches the listeners, since a later save
    // would write over them.
    if (read.status == SessionFile::Read::Unreadable)
        setAside(m_path, QStringLiteral("the listening session"));
    if (read.queueUnreadable)
        setAside(SessionFile::queuePath(m_path), QStringLiteral("the queue of the listening session"));
    if (read.status == SessionFile::Read::Found) {
        const Session &session = read.session;
        auto volume = m_handler.setVolume(session.volume);
        co_await volume;
        auto muted = m_handler.setMuted(session.muted);
        co_await muted;
        auto levelling = m_handler.setLevelling(session.levelling);
        co_await levelling;
        auto speed = m_handler.setSpeed(session.speed);
        co_await speed;
        auto repeat = m_handler.setRepeatMode(repeatMode(session.repeat));
        co_await repeat;
        // With no current entry the queue is not handed to the handler, even if its file held
        // entries. m_queueOnDisk then stays empty, so the next save writes the queue file again.
        if (session.current >= 0) {
            // Kept in play order: with shuffle on, that order is the shuffled one.
            QList<int> order;
            if (session.shuffle) {
                order.resize(session.queue.size());
                // A queue of three gives 0, 1, 2; with shuffle off the list stays empty.
                std::iota(order.begin(), order.end(), 0);
            }
            m_lastEntry = SessionFile::entryOf(session.queue.at(session.current));
            // If the restored entry fails before any save has run, current() still has this place
            // to name.
            m_kept = {session.queue, session.current, session.positionMs};
            // The queue the handler publishes has these entries. No write is under way
            // yet: the writer's own record can be set from here.
            if (read.queueFromItsFile)
                m_queueOnDisk = session.queue;
            auto restoring = m_handler.restoreQueue(session.queue, session.current, session.positionMs, order);
            co_await restoring;
        }
    }
    keep();
}

void SessionKeeper::setAside(const QString &path, const QString &what)
{
    const QString aside = path + QStringLiteral(".bad");
    // QFile::rename does not replace an existing file, so an older copy has to go first; only the
    // latest unreadable file is kept.
    QFile::remove(aside);
    QFile::rename(path, aside);
    qCWarning(lcAudio).noquote() << what << "in" << path << "cannot be read; starting afresh (kept as" << aside << ")";
}

void SessionKeeper::keep()
{
    // A second restore() would otherwise attach every listener twice.
    if (m_keeping)
        return;
    m_keeping = true;
    m_handler.queue.listen(this, [this](const MediaItemList &) { scheduleSave(); });
    m_handler.mediaItem.listen(this, [this](const std::optional<MediaItem> &item) {
        const QString entry = item ? SessionFile::entryOf(*item) : QString();
        if (entry != m_lastEntry) {
            m_lastEntry = entry;
            scheduleSave();
        }
    });
    connect(&m_handler, &BaseAudioHandler::itemFailed, this, [this] { m_failing = true; });
    m_handler.playbackState.listen(this, [this](const PlaybackState &state) {
        if (state.processingState == ProcessingState::Ready)
            m_failing = false; // an entry plays again
        const bool playing = state.playing && state.processingState == ProcessingState::Ready;
        // Starting a running QTimer begins its interval again, so state changes less than 5 s
        // apart would keep putting off savePlace().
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
    // The kept index means something only in the queue it was taken from. If the entries were
    // replaced while failing, the handler's own position is used instead.
    if (m_failing && session.queue.sameEntries(m_kept.queue)) {
        session.current = m_kept.current;
        session.positionMs = m_kept.positionMs;
    } else {
        // Stopped, nothing is current: there is nothing to come back to. An entry
        // that failed leaves the player idle too, but on an entry.
        const bool stopped = state.processingState == ProcessingState::Idle && !m_failing;
        session.current = item && !stopped ? m_handler.currentQueuePosition() : -1;
        session.positionMs = session.current < 0 ? 0 : state.currentPositionMs();
    }
    session.shuffle = state.shuffleMode != ShuffleMode::None;
    session.repeat = repeatText(state.repeatMode);
    session.volume = m_handler.volume();
    session.muted = m_handler.muted();
    session.levelling = m_handler.levelling();
    session.speed = state.speed;
    return session;
}

void SessionKeeper::scheduleSave()
{
    if (m_closed)
        return;
    // A running timer is not restarted, so steady changes cannot delay the save: changes at 0, 100
    // and 250 ms give one save at about 300 ms.
    if (!m_soon.isActive())
        m_soon.start();
}

void SessionKeeper::save()
{
    // saveNow() also calls this directly, and a pending timeout would only repeat the work.
    m_soon.stop();
    if (m_closed)
        return;
    // The values are taken here (the queue is shared, not copied); the files are
    // made on the writer's thread, the queue's only when its entries differ from those
    // its file holds. That is decided there, after the writes before it have landed
    // or failed: a session must never name an entry of a queue that did not reach
    // its file.
    const Session session = current();
    if (!m_failing)
        m_kept = {session.queue, session.current, session.positionMs};
    const quint64 thisSave = ++m_saves;
    QtConcurrent::run(&m_writer, [this, session, thisSave] {
        // If saves 7 and 8 are asked for while 6 is being written, 7 finds the counter at 8 and
        // leaves without writing. savePlace() does not raise the counter, so a place write never
        // displaces a full save.
        if (thisSave != m_saves.load())
            return false;
        // An empty record means the file's entries are not known, as after a failed write or a
        // session read in its first form, and forces the queue out.
        const bool withQueue = !m_queueOnDisk || !session.queue.sameEntries(*m_queueOnDisk);
        const bool written = SessionFile::write(m_path, session, withQueue);
        if (written)
            m_queueOnDisk = session.queue;
        else
            m_queueOnDisk.reset(); // all written again with the next save
        return true;
    }).then(this, [this](bool tried) {
        if (tried)
            emit saved();
    });
}

void SessionKeeper::savePlace()
{
    if (m_closed)
        return;
    const std::optional<MediaItem> &item = m_handler.mediaItem.value();
    if (!item)
        return;
    QtConcurrent::run(&m_writer, [path = m_path, entry = SessionFile::entryOf(*item),
                                  positionMs = m_handler.playbackState.value().currentPositionMs()] {
        SessionFile::writePlace(path, entry, positionMs);
    }).then(this, [this] { emit saved(); });
}

void SessionKeeper::saveNow()
{
    if (!m_keeping || m_closed)
        return;
    // This must come before m_closed is set, because save() returns at once when closed.
    save();
    m_closed = true;
    m_whilePlaying.stop();
    m_writer.waitForDone();
}
