/*
 * Turns the play and repeat buttons' states into text and steps the repeat mode; the switches have
 * no default, and a value outside the enumerators falls through to the last return.
 */
#include "audio_helpers/player_states.h"

QString toString(ButtonState state)
{
    switch (state) {
    case ButtonState::Paused: return QStringLiteral("ButtonState.paused");
    case ButtonState::Playing: return QStringLiteral("ButtonState.playing");
    case ButtonState::Loading: return QStringLiteral("ButtonState.loading");
    }
    return {};
}

QString toString(RepeatState state)
{
    switch (state) {
    case RepeatState::None: return QStringLiteral("RepeatState.off");
    case RepeatState::One: return QStringLiteral("RepeatState.repeatSong");
    // Both modes give one text, so the text alone cannot tell Group from All.
    case RepeatState::All:
    case RepeatState::Group: return QStringLiteral("RepeatState.repeatPlaylist");
    }
    return {};
}

RepeatState nextState(RepeatState state)
{
    switch (state) {
    case RepeatState::None: return RepeatState::One;
    case RepeatState::One: return RepeatState::All;
    // No step leads into Group, but a press while in it turns repeat off.
    case RepeatState::All:
    case RepeatState::Group: return RepeatState::None;
    }
    return RepeatState::None;
}
