#pragma once

#include <QObject>
#include <optional>

#include "common/lazy_list.h"
#include "common/row.h"

// A list whose rows can be played as a queue: what a tap on a row hands to the
// player. The screens pass the list itself, so a queue of many rows goes from one
// C++ side to the other without a JavaScript object made for each row.
class PlayQueueSource
{
public:
    struct Queue
    {
        // Track rows (id, title, album, artist, artUri, attribution, license, number,
        // url, and for a video "video": true), each made when it is read, from the list
        // as it was at the tap: a later load of the list does not change them. Safe to
        // read from any thread.
        LazyList<Row> tracks;
        int start = 0; // the tapped row's place among them
        // Where the tapped entry starts (a bookmark's moment); none: where the player
        // would start it.
        std::optional<qint64> startPositionMs = std::nullopt;
    };

    virtual ~PlayQueueSource() = default;
    // The playable rows, in list order, and the tapped row's place among them; nothing
    // when that row cannot be played.
    virtual std::optional<Queue> queueFrom(int row) const = 0;
    // The row's track (as a queue's tracks are) when it can be played as sound in the
    // audio queue: a recording, or a video heard without its picture. Nothing for a
    // row that cannot be played, or outside the list.
    virtual std::optional<Row> trackAt(int row) const = 0;
};

#define PlayQueueSource_iid "org.quilmer.PlayQueueSource"
Q_DECLARE_INTERFACE(PlayQueueSource, PlayQueueSource_iid)
