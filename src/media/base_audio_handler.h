#pragma once

#include "media/media_item.h"
#include "media/playback_state.h"
#include "media/published_value.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The buttons of a headset or a keyboard's media keys.
enum class MediaButton { Media, Next, Previous };

// The background audio service's handler role: the one object that owns audio
// playback and receives every command, from the app and from the system's media
// controls alike. It publishes the playback state, the queue and the current item.
// Requests a handler does not take up are ignored here; stop publishes idle.
class BaseAudioHandler : public QObject
{
    Q_OBJECT

public:
    explicit BaseAudioHandler(QObject *parent = nullptr);
    ~BaseAudioHandler() override;

    PublishedValue<PlaybackState> playbackState;
    PublishedValue<MediaItemList> queue;
    PublishedValue<std::optional<MediaItem>> mediaItem;

    virtual QCoro::Task<> play();
    virtual QCoro::Task<> pause();
    virtual QCoro::Task<> seek(qint64 positionMs);
    virtual QCoro::Task<> skipToNext();
    virtual QCoro::Task<> skipToPrevious();
    virtual QCoro::Task<> skipToQueueItem(int index);
    // Appends an entry to the queue (see insertQueueItem).
    virtual QCoro::Task<> addQueueItem(MediaItem item);
    virtual QCoro::Task<> removeQueueItemAt(int index);
    // Edits of the queue that leave the current entry playing as it is. Places are
    // those of the published queue (play order), as skipToQueueItem takes them.
    // Puts an entry in at a place (at the queue's length, after the last): the place
    // after the current entry plays it next, shuffle on or off.
    virtual QCoro::Task<> insertQueueItem(int position, MediaItem item);
    // Moves the entry at one place to another; with shuffle on, that changes the
    // shuffled order only.
    virtual QCoro::Task<> moveQueueItem(int fromPosition, int toPosition);
    // Takes every entry out but the current one.
    virtual QCoro::Task<> clearQueueButCurrent();
    virtual QCoro::Task<> setRepeatMode(RepeatMode mode);
    virtual QCoro::Task<> setShuffleMode(ShuffleMode mode);
    virtual QCoro::Task<> customAction(QString name);
    // Publishes an idle state; completes once it has reached the listeners.
    virtual QCoro::Task<> stop();
    // Replaces the whole queue with items and starts loading it at startIndex.
    // The start entry loads at positionMs when one is given, else at its start position.
    virtual QCoro::Task<> setNewPlaylist(MediaItemList items, int startIndex, std::optional<qint64> positionMs = std::nullopt);

    // Requests the system may send that this application leaves to the base.
    virtual QCoro::Task<> fastForward();
    virtual QCoro::Task<> rewind();
    virtual QCoro::Task<> setSpeed(double speed);

    // Tries the queue again after none of its entries could be played.
    virtual QCoro::Task<> retryQueue();
    // Puts back a queue kept from an earlier run: the item at startIndex is loaded at
    // positionMs and waits, paused; shuffleOrder, when it fits, is its play order.
    virtual QCoro::Task<> restoreQueue(MediaItemList items, int startIndex, qint64 positionMs, QList<int> shuffleOrder);

    // The load-order index of the entry at a place of the published queue (which is
    // in play order): what removeQueueItemAt takes.
    virtual int loadOrderIndex(int queuePosition) const { return queuePosition; }
    // The place of the player's current entry in the published queue, -1 when there
    // is none: found from the play order, never by reading the queue's entries.
    virtual int currentQueuePosition() const { return -1; }

    // Where an entry starts when playback moves to it and no place is given (a tap on
    // a list, a step, the queue): its beginning, unless told otherwise here.
    using StartPosition = std::function<qint64(const MediaItem &item)>;
    virtual void setStartPosition(StartPosition) {}

    // The sound's settings, kept across items: volume from 0 to 1, mute, and the
    // loudness levelled (for the player pages' sound too, which read it here).
    virtual QCoro::Task<> setVolume(double volume);
    virtual QCoro::Task<> setMuted(bool muted);
    virtual QCoro::Task<> setLevelling(bool on);
    double volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    bool levelling() const { return m_levelling; }

    // A media button: play/pause follows the published state.
    QCoro::Task<> click(MediaButton button);

signals:
    // A seek was carried out (the system's media controls announce it).
    void seeked(qint64 positionMs);
    // An entry could not be played; the handler has moved on to the next playable
    // one, if there is one.
    void itemFailed(const MediaItem &item, Playback::Failure cause);
    // None of the queue's entries can be played (the last failure's cause), or, with
    // false, one could again (it played, or the queue changed).
    void queueUnplayableChanged(bool unplayable, Playback::Failure cause);
    // The volume, mute or levelling changed.
    void soundChanged();
    // Playback left an entry, where it was (and its length, when known): another
    // plays, the queue changed, it was played to its end (toItsEnd) or stopped.
    // Sent at once; a listener must not command the handler from it.
    void itemLeft(const MediaItem &item, qint64 positionMs, std::optional<qint64> durationMs, bool toItsEnd);

protected:
    void setQueueUnplayable(bool unplayable, PlaybackFailure cause = PlaybackFailure::None);

private:
    bool m_queueUnplayable = false;
    double m_volume = 1.0;
    bool m_muted = false;
    bool m_levelling = false;
};
