#pragma once

#include <QtGlobal>
#include <optional>

// When a place in a recording or video counts, and when it has been heard to its end.
namespace ListeningRules {

// Left within its last 30 s, or its last 5 % when that is shorter, an item counts as
// heard to its end; one whose length is not known never does.
inline bool isAtEnd(qint64 positionMs, std::optional<qint64> durationMs)
{
    if (!durationMs || *durationMs <= 0)
        return false;
    const qint64 endLength = std::min<qint64>(30'000, *durationMs / 20);
    return positionMs >= *durationMs - endLength;
}

// A place counts from this far in; an item left before it starts again from its beginning.
inline constexpr qint64 minimumPlaceMs = 10'000;
// A listening this long is one for the history.
inline constexpr qint64 minimumListeningMs = 10'000;
// A recording takes up a little before where it was left, so the listener hears the
// words before the break again.
inline constexpr qint64 recordingLeadInMs = 3'000;
// How often the place is kept while an item plays.
inline constexpr int keepWhilePlayingMs = 5'000;

} // namespace ListeningRules
