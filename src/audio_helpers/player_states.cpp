#include "audio_helpers/player_states.h"

QString toString(ButtonState state)
{
    switch (state) {
    case ButtonState::paused: return QStringLiteral("ButtonState.paused");
    case ButtonState::playing: return QStringLiteral("ButtonState.playing");
    case ButtonState::loading: return QStringLiteral("ButtonState.loading");
    }
    return {};
}

QString toString(RepeatState state)
{
    switch (state) {
    case RepeatState::off: return QStringLiteral("RepeatState.off");
    case RepeatState::repeatSong: return QStringLiteral("RepeatState.repeatSong");
    case RepeatState::repeatPlaylist: return QStringLiteral("RepeatState.repeatPlaylist");
    }
    return {};
}

RepeatState nextState(RepeatState state)
{
    switch (state) {
    case RepeatState::off: return RepeatState::repeatSong;
    case RepeatState::repeatSong: return RepeatState::repeatPlaylist;
    case RepeatState::repeatPlaylist: return RepeatState::off;
    }
    return RepeatState::off;
}
