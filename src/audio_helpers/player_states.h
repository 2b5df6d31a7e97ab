#pragma once

#include "media/playback_state.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

// What the progress bars show: position, how far the item is buffered, and its
// length (zero until known). A new record always counts as a change.
struct ProgressBarState
{
    qint64 current = 0;
    qint64 buffered = 0;
    qint64 total = 0;
};

// The states of the player's buttons as the screens show them (QML reads them as
// PlayerStates.ButtonState.Playing and so on).
namespace PlayerStates {
Q_NAMESPACE
QML_ELEMENT

// What the play button shows.
enum class ButtonState { Paused, Playing, Loading };
Q_ENUM_NS(ButtonState)

} // namespace PlayerStates

using PlayerStates::ButtonState;

// The repeat mode as the repeat button shows it: the handler's own modes, stepped
// through in their order None (off), One (the song), All (the playlist).
using RepeatState = RepeatMode;

// The text forms: "ButtonState.paused", "RepeatState.off", "RepeatState.repeatSong",
// "RepeatState.repeatPlaylist".
QString toString(ButtonState state);
QString toString(RepeatState state);

// The state after a press of the repeat button: off → repeatSong → repeatPlaylist → off.
RepeatState nextState(RepeatState state);
