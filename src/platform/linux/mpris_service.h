#pragma once

#include "media/base_audio_handler.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class MprisPlayerAdaptor;

// The system's media controls on a Linux desktop: the audio handler shown as an
// MPRIS2 player on the session bus. Every request from the desktop goes to the
// same handler commands the app uses; the handler's published values come back
// as properties, and each change is announced with only what changed. Position
// is announced on seeks (Seeked) and together with state changes, never per
// tick: clients advance it themselves from PlaybackStatus and Rate.
class MprisService : public QObject
{
    Q_OBJECT

public:
    ~MprisService() override;

    // Publishes handler on the session bus. Gives nullptr (logged once) when there is
    // no bus or this process serves the player already. The bus name is asked for
    // without waiting: when another program holds it, the service says so once in
    // the log and stays off the bus; the app runs on without.
    static std::unique_ptr<MprisService> start(BaseAudioHandler &handler);
    static std::unique_ptr<MprisService> start(BaseAudioHandler &handler, QDBusConnection connection);

    static QString serviceName();
    static QString objectPath();
    // The track id an item is known by: an object path made of its id alone,
    // outside /org/mpris, which MPRIS reserves for its own paths; a video heard in
    // the queue has a path of its own, apart from a recording of the same id.
    static QString trackIdFor(const QString &itemId, bool video = false);

    BaseAudioHandler &handler() const { return m_handler; }
    // Whether the player holds its bus name (the answer may still be on its way).
    bool isPublished() const { return m_published; }
    QDBusConnection connection() const { return m_connection; }

    // The player's values as the desktop reads them.
    QString playbackStatus() const;
    QString loopStatus() const;
    bool shuffle() const;
    QVariantMap metadata() const;
    qint64 positionUs() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    // The current track's id, or the "no track" path when nothing is loaded.
    QString currentTrackId() const;
    std::optional<qint64> lengthUs() const;

signals:
    // The bus has answered the request for the name.
    void publishingSettled(bool published);

private:
    MprisService(BaseAudioHandler &handler, QDBusConnection connection);
    void requestName();

    // Whether the handler's published state offers the action (its controls, and
    // the actions the system may send without one).
    bool offers(MediaAction action) const;
    bool hasAnotherItem() const;
    // The player properties that can change, Position aside, keyed by name.
    QVariantMap playerProperties() const;
    void scheduleAnnouncement();
    void announceChanges();

    BaseAudioHandler &m_handler;
    QDBusConnection m_connection;
    MprisPlayerAdaptor *m_player = nullptr;
    QVariantMap m_announced;
    bool m_announcementPending = false;
    bool m_objectRegistered = false;
    bool m_published = false;
};
