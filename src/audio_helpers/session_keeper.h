#pragma once

#include "audio_helpers/session_file.h"
#include "media/media_item.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <optional>

class BaseAudioHandler;

// The listening session, kept across runs: the queue (enough of each entry to play
// and show it without the catalogue), the current entry and its position, shuffle
// and repeat, volume, speed and levelling, in small files of their own in the app's data
// folder (SessionFile), written off the interface thread.
//
// Saved when it changes: at each change of entry, queue or setting, at a pause,
// and at quit; the queue's own file only when its entries changed. While playing,
// the place within the entry is kept every 5 s. A session file that is missing
// starts an empty session; one that cannot be read is kept beside it as
// "<name>.bad" (and an unreadable queue file as "<name>.queue.bad").
class SessionKeeper : public QObject
{
    Q_OBJECT

public:
    using Session = SessionFile::Session;

    SessionKeeper(BaseAudioHandler &handler, QString path = defaultPath(), QObject *parent = nullptr);
    ~SessionKeeper() override;

    static QString defaultPath();

    // Puts the last session back: the mini player shows its entry, paused at its
    // position; the settings are as they were. Then keeps the session from there on.
    QCoro::Task<> restore();
    // Writes the session now and waits for it (at quit).
    void saveNow();

signals:
    // A save has reached the files, or failed to (tests, benchmarks). A save that a
    // later one overtook before it was written tells nothing.
    void saved();

private:
    void keep();
    Session current() const;
    void scheduleSave();
    void save();
    void savePlace();
    void setAside(const QString &path, const QString &what);

    BaseAudioHandler &m_handler;
    QString m_path;
    QThreadPool m_writer; // one thread, so writes land in order
    QTimer m_soon;        // gathers the changes of one moment into one write
    QTimer m_whilePlaying;
    bool m_keeping = false;
    bool m_closed = false; // after the last write at quit: what follows is the app going
    // Saves asked for so far. A save still waiting for the writer when a later one is
    // asked for is dropped: the later one writes all it would, and a long queue's
    // file is written once, not once per removal made while it was being written.
    std::atomic<quint64> m_saves = 0;
    QString m_lastEntry;
    bool m_wasPlaying = false;
    // The queue its file holds, while it does: a queue with the same entries is not
    // written again. Read and set on the writer's thread only (and by restore,
    // before the first write).
    std::optional<MediaItemList> m_queueOnDisk;
    // An entry failed since one last played (the server down, no network): the
    // session goes on naming the place it named before, not the entries skipped
    // meanwhile, so the next run carries on where the listener was.
    bool m_failing = false;
    struct Place
    {
        MediaItemList queue;
        int current = -1;
        qint64 positionMs = 0;
    };
    Place m_kept; // the place last named while nothing failed
};
