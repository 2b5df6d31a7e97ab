#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The states and modes of playback, defined once for every layer: the engine, the
// audio player, the handler's published state, the hub, the system's media controls
// and the screens (QML reads them as Playback.ProcessingState.Ready and so on).
namespace Playback {
Q_NAMESPACE
QML_ELEMENT
// Values are read with their enum's name (Playback.RepeatMode.All): several share a
// name. Qt also takes the enums of a type's properties in as that type's own, unscoped
// (PageManager.All), where they clash: a QML type whose properties use them says
// Q_CLASSINFO("RegisterEnumsFromRelatedTypes", "false").
Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

// An engine is never Completed: only the audio player's list completes.
enum class ProcessingState { Idle, Loading, Buffering, Ready, Completed };
Q_ENUM_NS(ProcessingState)

// The repeat button steps through None, One and All in that order. Group is a mode of
// the system's media controls; the player treats it as All.
enum class RepeatMode { None, One, All, Group };
Q_ENUM_NS(RepeatMode)

// Group, again from the system's media controls, is treated as All.
enum class ShuffleMode { None, All, Group };
Q_ENUM_NS(ShuffleMode)

// Why an item could not be played, as far as the user can tell: the server did not
// answer, it has no such file, the address is not one we play, the file cannot be
// decoded, the connection broke off during playback, there is no sound output.
enum class Failure { None, Unreachable, NotFound, Unsupported, Undecodable, ConnectionLost, NoOutput, Other };
Q_ENUM_NS(Failure)

} // namespace Playback

// Short names for C++. A signal, slot or invokable names the types in full
// (Playback::ProcessingState): connections by signature and QML know them by that.
using Playback::ProcessingState;
using Playback::RepeatMode;
using Playback::ShuffleMode;
using PlaybackFailure = Playback::Failure;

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
    ProcessingState processingState = ProcessingState::Idle;
    bool playing = false;
    QList<MediaControl> controls;
    QList<int> compactActionIndices;
    QSet<MediaAction> systemActions;
    RepeatMode repeatMode = RepeatMode::None;
    ShuffleMode shuffleMode = ShuffleMode::None;
    qint64 updatePositionMs = 0;
    qint64 bufferedPositionMs = 0;
    double speed = 1.0;
    std::optional<int> queueIndex;
    qint64 updateTimeMs = QDateTime::currentMSecsSinceEpoch(); // wall clock when the record was made

    // Where playback is now, advanced from the update position while it runs.
    qint64 currentPositionMs(qint64 nowMs = QDateTime::currentMSecsSinceEpoch()) const
    {
        if (!playing || processingState != ProcessingState::Ready)
            return updatePositionMs;
        return updatePositionMs + qint64(double(nowMs - updateTimeMs) * speed);
    }
};

inline size_t qHash(MediaAction action, size_t seed = 0)
{
    return ::qHash(int(action), seed);
}
