#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "common/row.h"

// A list whose rows can be played as a queue: what a tap on a row hands to the
// player. The screens pass the list itself, so a queue of many rows goes from one
// C++ side to the other without a JavaScript object made for each row.
class PlayQueueSource
{
public:
    virtual ~PlayQueueSource() = default;
    // Hands the playable rows, in list order, to `take` one at a time as track rows
    // (id, title, album, artist, artUri, attribution, license, number, url), so the
    // taker can turn each into its own form before the next is made: a long queue
    // is never held in two forms at once. Returns the tapped row's place among
    // them; nothing, with nothing handed over, when that row cannot be played.
    virtual std::optional<int> queueFrom(int row, const std::function<void(const Row &)> &take) const = 0;
};

#define PlayQueueSource_iid "org.quilmer.PlayQueueSource"
Q_DECLARE_INTERFACE(PlayQueueSource, PlayQueueSource_iid)
