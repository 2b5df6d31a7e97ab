#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

enum class AudioProcessingState { Idle, Loading, Buffering, Ready, Completed };
enum class AudioRepeatMode { None, One, All, Group };
enum class AudioShuffleMode { None, All, Group };

// What a media control or a system request asks for.
enum class MediaAction { SkipToPrevious, Play, Pause, Stop, SkipToNext, Seek, SeekForward, SeekBackward };

struct MediaControl
{
    QString icon; // the service's standard icon for the action
    QString label;
    MediaAction action;

    friend bool operator==(const MediaControl &, const MediaControl &) = default;
};

// The audio service's record of where playback stands, published by the handler.
struct PlaybackState
{
    AudioProcessingState processingState = AudioProcessingState::Idle;
    bool playing = false;
    QList<MediaControl> controls;
    QList<int> compactActionIndices;
    QSet<MediaAction> systemActions;
    AudioRepeatMode repeatMode = AudioRepeatMode::None;
    AudioShuffleMode shuffleMode = AudioShuffleMode::None;
    qint64 updatePositionMs = 0;
    qint64 bufferedPositionMs = 0;
    double speed = 1.0;
    std::optional<int> queueIndex;
    qint64 updateTimeMs = QDateTime::currentMSecsSinceEpoch(); // wall clock when the record was made

    // Where playback is now, advanced from the update position while it runs.
    qint64 currentPositionMs(qint64 nowMs = QDateTime::currentMSecsSinceEpoch()) const
    {
        if (!playing || processingState != AudioProcessingState::Ready)
            return updatePositionMs;
        return updatePositionMs + qint64(double(nowMs - updateTimeMs) * speed);
    }
};

inline size_t qHash(MediaAction action, size_t seed = 0)
{
    return ::qHash(int(action), seed);
}
