#pragma once

#include <QString>
#include <QtGlobal>

// What the progress bars show: position, how far the item is buffered, and its
// length (zero until known). A new record always counts as a change.
struct ProgressBarState
{
    qint64 current = 0;
    qint64 buffered = 0;
    qint64 total = 0;
};

// What the play button shows.
enum class ButtonState { paused, playing, loading };

// The repeat mode as the screens show it, in the order the button steps through.
enum class RepeatState { off, repeatSong, repeatPlaylist };

QString toString(ButtonState state);
QString toString(RepeatState state);

// The state after a press of the repeat button: off → repeatSong → repeatPlaylist → off.
RepeatState nextState(RepeatState state);
