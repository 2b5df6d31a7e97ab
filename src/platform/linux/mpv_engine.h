#pragma once

#include "common/address_rule.h"
#include "media/playback_engine.h"
#include "platform/linux/mpv_ready_core.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct mpv_event_end_file;
struct mpv_event_property;

// A PlaybackEngine on one libmpv player. Commands go to mpv asynchronously; mpv's
// reports come back on the engine's thread through the wakeup callback, so all
// state lives on that one thread and nothing is locked.
//
// Audio output: Options::audioOutput picks mpv's `ao` (empty: mpv's default). The
// environment variable QUILMER_AUDIO_OUTPUT overrides it (e.g. `null`), so tests,
// CI and end-to-end runs decode in real time without a sound card.
//
// Listeners must not delete the engine from inside one of its signals (use
// deleteLater): a report may be followed by another from the same mpv event.
class MpvEngine : public PlaybackEngine
{
    Q_OBJECT

public:
    struct Options
    {
        QString audioOutput;
        // Without video mpv decodes no pictures at all (vid=no, vo=null).
        bool audioOnly = true;
        // What it plays: only addresses the AddressRule allows for it are handed to
        // mpv; everything else fails.
        AddressRule::Use use = AddressRule::Use::Recording;
        // The most of an item held in memory ahead of the playing position and behind
        // it (mpv's demuxer cache); 0 leaves mpv's own limits (150 MiB, 50 MiB).
        // mpv's would hold an hour-long recording over the network whole: about
        // 150 MiB for an hour of 128 kbit/s MP3, its packets' bookkeeping included.
        // 16 MiB is some seven minutes of that each way; seeks further fetch again.
        qint64 cacheAheadBytes = 16 << 20;
        qint64 cacheBehindBytes = 16 << 20;
        // Further mpv options as key=value, applied last (a video player's vo, hwdec...).
        QStringList extraOptions;
    };

    explicit MpvEngine(QObject *parent = nullptr);
    explicit MpvEngine(const Options &options, QObject *parent = nullptr);
    ~MpvEngine() override;

    void load(const QUrl &url, qint64 startPositionMs) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(qint64 positionMs) override;

    qint64 positionMs() const override { return m_positionMs; }
    qint64 bufferedMs() const override { return m_item.bufferedMs; }
    std::optional<HeldRange> heldRange() const override { return m_item.held; }
    double speed() const override { return m_speed; }

    // mpv applies these whenever it can, also before it has started.
    void setSpeed(double speed) override;
    void setVolume(int percent) override;
    void setMuted(bool muted) override;
    void setLevelling(bool on) override;

    ProcessingState state() const { return m_state; }
    // The handle (mpv is started if it has not been yet); null if mpv could not start.
    mpv_handle *handle();
    // A second handle on the same player for a renderer on another thread. The player
    // lives on until that handle is destroyed too, so a renderer can free its render
    // context after the engine is gone; null if mpv could not start.
    mpv_handle *createRendererClient();

    // What mpv is started with for these options, before the listener's own settings
    // (play switch, speed, volume, mute); a player made ahead with them fits.
    static QList<MpvReadyCore::Setting> coreSettings(const Options &options);

private:
    // mpv starts with the first item, so an engine that never plays costs nothing;
    // it takes the player made ahead (MpvReadyCore) when there is one that fits.
    bool ensureStarted();
    static void wakeup(void *engine);
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleEndFile(const mpv_event_end_file &end);
    void handleProperty(int id, const mpv_event_property &prop);
    void readCacheState(const mpv_event_property &prop);
    void handleReply(const mpv_event &event);
    void getProperties(std::initializer_list<int> properties);
    void setPause(bool paused);
    void sendSeek(qint64 positionMs);
    void open();
    void fail(QString message);
    void failLater(const QString &message);
    void updateState();
    void setState(ProcessingState state);
    void reportBuffered();
    void reportEnd();
    void resetItem();
    std::uint64_t tag(int kind, int property = 0) const;

    Options m_options;
    mpv_handle *m_mpv = nullptr;
    bool m_startFailed = false;
    bool m_playSwitch = false;
    double m_speedSetting = 1.0;
    int m_volumeSetting = 100;
    bool m_mutedSetting = false;
    bool m_levellingSetting = false;
    bool m_coreShared = false; // a renderer holds a handle of its own

    std::atomic<bool> m_wakeupPosted{false};

    // Each load() or stop() starts a new generation; replies tagged with an older
    // one, and the events of mpv's earlier playlist entries, are dropped.
    std::uint32_t m_generation = 0;

    // What the engine knows of the current item; a new item replaces it whole.
    struct Item
    {
        bool awaitingStart = false;           // loadfile accepted; the next START_FILE is ours
        std::int64_t entryId = -1;            // mpv's playlist entry of the item
        bool fileLoaded = false;              // its values (time, length, cache) are current
        bool open = false;                    // its length is known and reported
        std::optional<qint64> pendingSeekMs;  // asked for while the item was opening
        QElapsedTimer seekInFlight;           // valid from a seek until it lands: time readings are the old place's
        std::optional<qint64> durationMs;
        qint64 bufferedMs = 0;
        qint64 reportedBufferedMs = -1;
        std::optional<HeldRange> held;        // the cached range around the position
        bool eofReached = false;
        bool endReported = false;
        QString complaint;                    // mpv's first warning about the item
        std::optional<QString> failure;       // reported once the drain has read mpv's log
    };
    Item m_item;

    ProcessingState m_state = ProcessingState::Idle;
    qint64 m_positionMs = 0;
    QTimer m_bufferedThrottle;
    double m_speed = 1.0;

    bool m_paused = true;
    bool m_reportedPlaying = false;
    bool m_pausedForCache = false;
    bool m_seeking = false;
    bool m_coreIdle = true;
};
