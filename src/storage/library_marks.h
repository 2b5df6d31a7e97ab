#pragma once

#include "storage/library_item.h"

#include <QString>

// An item the listener keeps among their favourites, with what the library holds
// of it. Times are milliseconds since 1970 (UTC).
struct Favourite
{
    LibraryItem item;
    ItemSnapshot snapshot;
    qint64 addedAt = 0;

    friend bool operator==(const Favourite &, const Favourite &) = default;
};

// A moment of a recording or video the listener marked to come back to, with a
// note of theirs (the empty text: none). Its id is made when it is added.
struct Bookmark
{
    QString id;
    LibraryItem item;
    ItemSnapshot snapshot;
    qint64 positionMs = 0;
    QString note;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    friend bool operator==(const Bookmark &, const Bookmark &) = default;
};
