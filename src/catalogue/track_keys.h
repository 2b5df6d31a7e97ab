#pragma once

#include "common/row.h"
#include "storage/library_item.h"

// The keys of a track row (what a tap hands the player as a queue entry), in order:
// id, title, album, artist, artUri, attribution, license, number, url.
const Row::Keys &trackKeys();
// A video's track row, heard as sound in the audio queue: the same keys and "video"
// (true) after them.
const Row::Keys &videoTrackKeys();

// An item the library holds, as a track row made from its snapshot: it plays when
// the catalogue no longer lists it (a video as its sound).
Row trackRowOf(const LibraryItem &item, const ItemSnapshot &snapshot);
