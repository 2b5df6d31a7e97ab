#pragma once

#include "audio_helpers/player_states.h"
#include "audio_helpers/queue_model.h"
#include "common/registry_singleton.h"
#include "common/row.h"
#include "media/media_item.h"
#include "media/playback_state.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class BaseAudioHandler;

// The one place where the screens meet audio playback. It follows the audio
// handler's published values and the position stream, and keeps the values the
// screens show as properties whose setters notify at once, only on a change (a
// new progress record or list always counts as one). Every playback command of
// the screens goes through it. QML reaches the registry's instance as PageManager.
class PageManager : public QObject, public RegistrySingleton<PageManager>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    friend RegistrySingleton;
    // Playback's values are read through Playback alone (playback_state.h).
    Q_CLASSINFO("RegisterEnumsFromRelatedTypes", "false")

    Q_PROPERTY(QVariant currentSong READ currentSongValue NOTIFY currentSongChanged)
    Q_PROPERTY(Playback::ProcessingState processingState READ processingStateNotifier NOTIFY processingStateChanged)
    Q_PROPERTY(int playlistLength READ playlistLength NOTIFY playlistChanged)
    Q_PROPERTY(qreal progressCurrent READ progressCurrent NOTIFY progressChanged)
    Q_PROPERTY(qreal progressBuffered READ progressBuffered NOTIFY progressChanged)
    Q_PROPERTY(qreal progressTotal READ progressTotal NOTIFY progressChanged)
    Q_PROPERTY(Playback::RepeatMode repeatButton READ repeatButtonNotifier NOTIFY repeatButtonChanged)
    Q_PROPERTY(bool isFirstSong READ isFirstSong NOTIFY isFirstSongChanged)
    Q_PROPERTY(PlayerStates::ButtonState playButton READ playButtonNotifier NOTIFY playButtonChanged)
    Q_PROPERTY(bool isLastSong READ isLastSong NOTIFY isLastSongChanged)
    Q_PROPERTY(bool isShuffleModeEnabled READ isShuffleModeEnabled NOTIFY isShuffleModeEnabledChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    // None of the queue's entries can be played; the cause of the last failure.
    Q_PROPERTY(bool queueUnplayable READ queueUnplayable NOTIFY queueUnplayableChanged)
    Q_PROPERTY(Playback::Failure queueFailure READ queueFailure NOTIFY queueUnplayableChanged)
    // The queue in play order, as a list model (roles title, artist, number), and the
    // current entry's place in it.
    Q_PROPERTY(QueueModel *queue READ queueModel CONSTANT)
    Q_PROPERTY(int queuePosition READ queuePosition NOTIFY queuePositionChanged)
    // The sound: volume 0 to 1, mute, speed (0.5 to 2).
    Q_PROPERTY(qreal volume READ volume NOTIFY soundChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY soundChanged)
    // The loudness levelled ("音量均衡"): recordings and the player pages' sound alike.
    Q_PROPERTY(bool levelling READ levelling NOTIFY soundChanged)
    Q_PROPERTY(qreal speed READ speed NOTIFY speedChanged)

public:
    // Attaches the six listeners; completes at once.
    Q_INVOKABLE void init();
    // Asks the handler to release the player for good; does not wait.
    Q_INVOKABLE void dispose();

    // Commands of the screens (started, not awaited, from QML).
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void seek(qreal positionMs);
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void repeat();
    Q_INVOKABLE void shuffle();
    // Tries the queue again after none of its entries could be played.
    Q_INVOKABLE void retry();
    // 10 s forward or back within the item.
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void skipBackward();
    // The entry at a place of the queue (play order): play it, or take it out.
    Q_INVOKABLE void playQueueEntry(int position);
    Q_INVOKABLE void removeQueueEntry(int position);
    // Moves the entry at one place of the queue (play order) to another; the current
    // entry plays on. With shuffle on, that changes the shuffled order.
    Q_INVOKABLE void moveQueueEntry(int from, int to);
    // Takes every entry out of the queue but the one playing, which plays on.
    Q_INVOKABLE void clearQueue();
    Q_INVOKABLE void setVolume(qreal volume);
    Q_INVOKABLE void setMuted(bool muted);
    Q_INVOKABLE void setLevelling(bool on);
    Q_INVOKABLE void setSpeed(qreal speed);
    // The speeds offered.
    Q_INVOKABLE static QVariantList speeds();

    // The item right after the current entry, or at the queue's end; an item already
    // queued is queued again, as a second entry. With nothing current the item is a
    // queue of its own, and plays.
    QCoro::Task<> playNext(MediaItem item);
    QCoro::Task<> addToQueue(MediaItem item);

    // The awaitable forms the play request waits on.
    QCoro::Task<> playAS();
    QCoro::Task<> setShuffleMode(ShuffleMode mode);
    QCoro::Task<> stop();
    QCoro::Task<> loadPlaylistAndSet(QVariantList trackMaps, int startIndex);
    // The start entry loads at positionMs when one is given, else where the player starts it.
    QCoro::Task<> loadPlaylistAndSet(MediaItemList items, int startIndex, std::optional<qint64> positionMs = std::nullopt);
    Q_INVOKABLE QCoro::QmlTask stopFromQml();

    // A queue entry from a track's id, title, album, artist, artUri, url, number,
    // attribution and license (and video, when it is one), given as a map (from QML)
    // or a row (from a list).
    static MediaItem mediaItemFromTrackMap(const QVariantMap &track);
    static MediaItem mediaItemFromTrackRow(const Row &track);
    static QList<MediaItem> mediaItemsFromTrackMaps(const QVariantList &tracks);

    // The observable values.
    const std::optional<MediaItem> &currentSongNotifier() const { return m_currentSong; }
    ProcessingState processingStateNotifier() const { return m_processingState; }
    const MediaItemList &playlistNotifier() const { return m_queueModel.items(); }
    const ProgressBarState &progressNotifier() const { return m_progress; }
    RepeatState repeatButtonNotifier() const { return m_repeat; }
    bool isFirstSong() const { return m_isFirstSong; }
    ButtonState playButtonNotifier() const { return m_playButton; }
    bool isLastSong() const { return m_isLastSong; }
    bool isShuffleModeEnabled() const { return m_isShuffleModeEnabled; }
    bool isPlaying() const { return m_isPlaying; }
    bool isDisposed() const { return m_disposed; }
    bool queueUnplayable() const { return m_queueUnplayable; }
    QueueModel *queueModel() { return &m_queueModel; }
    int queuePosition() const { return m_queuePosition; }
    qreal volume() const;
    bool muted() const;
    bool levelling() const;
    qreal speed() const { return m_speed; }
    PlaybackFailure queueFailure() const { return m_queueFailure; }

signals:
    void currentSongChanged();
    void processingStateChanged();
    void playlistChanged();
    void progressChanged();
    void repeatButtonChanged();
    void isFirstSongChanged();
    void playButtonChanged();
    void isLastSongChanged();
    void isShuffleModeEnabledChanged();
    void isPlayingChanged();
    void queueUnplayableChanged();
    void queuePositionChanged();
    void soundChanged();
    void speedChanged();

private:
    PageManager();
    void _listenToChangesInPlaylist();
    void _listenToPlaybackState();
    void _listenToCurrentPosition();
    void _listenToBufferedPosition();
    void _listenToTotalDuration();
    void _listenToChangesInSong();
    void _updateSkipButtons();
    void _listenForFailures();
    void _listenToModesAndSound();
    void _updateQueuePosition();
    // Tells how many entries were skipped after the first of a run (named at once).
    void _endSkippedRun();
    // Puts the item in at a place of the queue, or makes it the queue and plays it.
    QCoro::Task<> queueItem(MediaItem item, bool next);

    void setCurrentSong(std::optional<MediaItem> item);
    void setProcessingState(ProcessingState state);
    void setPlaylist(MediaItemList items);
    void setProgress(ProgressBarState progress);
    void setRepeat(RepeatState state);
    void setFirstSong(bool value);
    void setPlayButton(ButtonState state);
    void setLastSong(bool value);
    void setShuffleEnabled(bool value);
    void setPlaying(bool value);

    QVariant currentSongValue() const;
    int playlistLength() const { return int(m_queueModel.items().size()); }
    qreal progressCurrent() const { return qreal(m_progress.current); }
    qreal progressBuffered() const { return qreal(m_progress.buffered); }
    qreal progressTotal() const { return qreal(m_progress.total); }

    std::optional<MediaItem> m_currentSong;
    ProcessingState m_processingState = ProcessingState::Idle;
    QueueModel m_queueModel; // holds the playlist the hub shows
    int m_queuePosition = -1;
    ProgressBarState m_progress;
    RepeatState m_repeat = RepeatState::None;
    bool m_isFirstSong = true;
    ButtonState m_playButton = ButtonState::Paused;
    bool m_isLastSong = true;
    bool m_isShuffleModeEnabled = false;
    bool m_isPlaying = false;
    bool m_queueUnplayable = false;
    // What the handler last published, so a change made elsewhere (the desktop's
    // media controls) shows here, and the hub's own requests are not undone by a
    // state published before they arrived.
    RepeatMode m_publishedRepeat = RepeatMode::None;
    ShuffleMode m_publishedShuffle = ShuffleMode::None;
    qreal m_speed = 1.0;
    bool m_toldNoOutput = false;
    int m_skippedInRun = 0; // entries that could not be played since one last played
    PlaybackFailure m_queueFailure = PlaybackFailure::None;
    BaseAudioHandler *_audioHandler;
    bool m_initialised = false;
    bool m_disposed = false;
};
