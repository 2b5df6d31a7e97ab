#pragma once

#include "media/media_item.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <optional>

class BaseAudioHandler;

// The listening session, kept across runs: the queue (enough of each entry to play
// and show it without the catalogue), the current entry and its position, shuffle
// and repeat, volume and speed. It lives in a small file of its own in the app's
// data folder, written whole each time (never half), off the interface thread.
//
// Saved when it changes: at each change of entry, queue or setting, at a pause,
// and at quit. While playing, the place within the entry is kept every 5 s in a
// small file of its own ("<name>.place"), so a long queue is not written again
// each time; it counts when it names the session's current entry. A session file
// that is missing starts an empty session; one that cannot be read is kept beside
// it as "<name>.bad".
class SessionKeeper : public QObject
{
    Q_OBJECT

public:
    // What is kept, as the file holds it.
    struct Session
    {
        QList<MediaItem> queue; // in play order
        int current = -1;       // place of the current entry in the queue
        qint64 positionMs = 0;
        bool shuffle = false;
        QString repeat; // "none", "one" or "all"
        double volume = 1.0;
        bool muted = false;
        double speed = 1.0;
    };

    SessionKeeper(BaseAudioHandler &handler, QString path = defaultPath(), QObject *parent = nullptr);
    ~SessionKeeper() override;

    static QString defaultPath();

    // Puts the last session back: the mini player shows its entry, paused at its
    // position; the settings are as they were. Then keeps the session from there on.
    QCoro::Task<> restore();
    // Writes the session now and waits for it (at quit).
    void saveNow();

    // The file's contents for a session, and back (nullopt when it is not one).
    static QByteArray toJson(const Session &session);
    static std::optional<Session> fromJson(const QByteArray &json);

signals:
    // A write has reached the file (tests, benchmarks).
    void saved();

private:
    void keep();
    Session current() const;
    void scheduleSave();
    void save();
    void savePlace();
    QString placePath() const { return m_path + QStringLiteral(".place"); }

    BaseAudioHandler &m_handler;
    QString m_path;
    QThreadPool m_writer; // one thread, so writes land in order
    QTimer m_soon;        // gathers the changes of one moment into one write
    QTimer m_whilePlaying;
    bool m_keeping = false;
    bool m_closed = false; // after the last write at quit: what follows is the app going
    QString m_lastEntry;
    bool m_wasPlaying = false;
};
