#pragma once

#include "storage/library_item.h"

#include <QString>
#include <optional>

// What a list says of an entry's place and length, the same in every list.
namespace EntryTexts {

// A length as a clock shows it: "4:05", "1:02:03".
QString clock(qint64 ms);
// How much is left of an item in progress ("剩余 12 分钟"), that it was heard or seen to
// its end ("已听完", for a video "已看完"), or the empty text.
QString progress(const std::optional<ItemState> &state, LibraryItem::Kind kind);
// How far in an item in progress is, from 0 to 1; 0 for any other.
double fraction(const std::optional<ItemState> &state);

} // namespace EntryTexts
