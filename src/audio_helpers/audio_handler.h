#pragma once

#include "media/audio_player.h"
#include "media/base_audio_handler.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <memory>

class AudioService;
class PlaybackEngine;

// The application's audio handler: the single owner of the audio player and of
// the sources it plays. It turns the player's events into the published playback
// state, queue and current item, and carries out every playback command, from
// the screens and from the system's media controls alike.
class MyAudioHandler : public BaseAudioHandler
{
    Q_OBJECT

public:
    explicit MyAudioHandler(std::unique_ptr<PlaybackEngine> engine);

    AudioPlayer &player() { return *_player; }

    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(qint64 positionMs) override;
    QCoro::Task<> skipToNext() override;
    QCoro::Task<> skipToPrevious() override;
    QCoro::Task<> skipToQueueItem(int index) override;
    QCoro::Task<> addQueueItem(MediaItem item) override;
    QCoro::Task<> removeQueueItemAt(int index) override;
    QCoro::Task<> insertQueueItem(int position, MediaItem item) override;
    QCoro::Task<> moveQueueItem(int fromPosition, int toPosition) override;
    QCoro::Task<> clearQueueButCurrent() override;
    QCoro::Task<> setRepeatMode(RepeatMode mode) override;
    QCoro::Task<> setShuffleMode(ShuffleMode mode) override;
    QCoro::Task<> customAction(QString name) override;
    QCoro::Task<> stop() override;
    QCoro::Task<> retryQueue() override;
    QCoro::Task<> restoreQueue(MediaItemList items, int startIndex, qint64 positionMs, QList<int> shuffleOrder) override;
    int loadOrderIndex(int queuePosition) const override;
    int currentQueuePosition() const override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<> setMuted(bool muted) override;
    QCoro::Task<> setLevelling(bool on) override;
    void setStartPosition(StartPosition where) override;
    // 0.5 to 2, pitch kept; outside that the nearest end.
    QCoro::Task<> setSpeed(double speed) override;
    // By the service's intervals (10 s), within the item.
    QCoro::Task<> fastForward() override;
    QCoro::Task<> rewind() override;

    // Replaces the whole queue and starts loading it at startIndex (at positionMs
    // when given); returns before the load has finished.
    QCoro::Task<> setNewPlaylist(MediaItemList items, int startIndex, std::optional<qint64> positionMs = std::nullopt) override;
    QCoro::Task<> setQueueItems(MediaItemList items, int startIndex, std::optional<qint64> positionMs = std::nullopt);

private:
    QCoro::Task<> _loadEmptyPlaylist();
    void _notifyAudioHandlerAboutPlaybackEvents();
    void _listenForDurationChanges();
    void _listenForSequenceStateChanges();
    void _listenForFailures();
    void skipFailedItem(int index, PlaybackFailure cause, bool wasPlaying);
    // The next entry after index in play order that has not failed yet, or none.
    std::optional<int> nextPlayable(int index) const;
    void forgetFailures();
    QCoro::Task<> loadRestoredQueue(int startIndex, qint64 positionMs, QList<int> shuffleOrder);
    static AudioSource _createAudioSource(const MediaItem &item);
    static MediaItem itemOf(const AudioSource &source) { return source.tag.value<MediaItem>(); }
    // The player's sources: each made from its entry when the player reads it.
    LazyList<AudioSource> audioSources() const;
    // The entries in the order they play: the published queue.
    MediaItemList inPlayOrder() const;

    // Whether the published queue is the player's list in play order, so that an edit
    // of the list makes the same edit of it.
    bool queueInStep() const;
    // After an edit of the player's list (whose report made no queue meanwhile): the
    // queue as the same edit made it, so a view learns what the edit was, or, when
    // the queue was not in step, the player's list as it stands.
    void publishEdited(const MediaItemList &edited, bool inStep);
    // The failed entries' load-order indices after the load order changed.
    template<class NewIndex>
    void moveFailures(NewIndex newIndex);

    void publishPlaybackEvent(const AudioPlayer::PlaybackEvent &event);
    void updateCurrentDuration(std::optional<qint64> durationMs);

    std::unique_ptr<AudioPlayer> _player;
    // The queue's entries in load order, in step with the player's sources.
    MediaItemList m_items;
    // Entries (load order) that failed since one last played; reset by a new queue.
    QSet<int> m_failed;
    // Entries that failed one after the other since one last played.
    int m_failedInARow = 0;
    static constexpr int kFailuresThatStop = 3;
    bool m_outputUnavailable = false;
    // The player's sequence and play order the queue was last built from: the player
    // tells them with every event, and a long queue is built again only when they change.
    LazyList<AudioSource> m_queuedSequence;
    quint64 m_queuedOrder = 0; // the shuffled order's revision
    bool m_queuedShuffled = false;
    // An edit of the queue is under way: it publishes the queue itself.
    bool m_editing = false;
};

// Starts the background audio service with a new MyAudioHandler, playing on engine
// (the platform's audio engine when none is given), and yields the running service;
// its handler() is the new MyAudioHandler.
QCoro::Task<std::shared_ptr<AudioService>> initAudioService(std::unique_ptr<PlaybackEngine> engine = {});
