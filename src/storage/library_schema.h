#pragma once

#include "storage/migrations.h"

// The listener's own database: what they did with the items (places, lengths,
// played marks, history, favourites, bookmarks, downloads), with a snapshot of each item's texts and address so that
// it still shows and plays once the catalogue no longer lists it. Changed only by
// the steps below, in order; never replaced by a catalogue sync.
//
// Items are named by their kind ('audio', 'video', 'live') and the catalogue's id
// as text: ids go past 2^53. Times are milliseconds since 1970 (UTC).
namespace LibrarySchema {

inline constexpr auto fileName = "library.db";

const QList<Migration> &migrations();
// The version a file has once every step is taken.
int version();

} // namespace LibrarySchema
