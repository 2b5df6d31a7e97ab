#pragma once

#include <QObject>
#include <QVariantMap>

// A list whose rows can be played as a queue: what a tap on a row hands to the
// player. The screens pass the list itself, so a queue of many rows goes from one
// C++ side to the other without a JavaScript object made for each row.
class PlayQueueSource
{
public:
    virtual ~PlayQueueSource() = default;
    // {"trackMaps": the rows to queue as track maps, "start": the tapped row's place
    // among them}; empty when the row cannot be played.
    virtual QVariantMap playQueue(int row) const = 0;
};

#define PlayQueueSource_iid "org.quilmer.PlayQueueSource"
Q_DECLARE_INTERFACE(PlayQueueSource, PlayQueueSource_iid)
