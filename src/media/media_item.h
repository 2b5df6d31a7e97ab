#pragma once

#include "common/lazy_list.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// One playable audio entry as the audio service knows it: a recording, or a video
// heard as sound alone. Never changed in place: a change is a copy with one field
// replaced. Two items are equal when their ids and kinds are (a video and a
// recording may have the same id).
struct MediaItem
{
    QString id;
    QString title;
    QString album;
    QString artist;
    std::optional<qint64> durationMs;
    QUrl artUri;
    bool playable = true;
    bool video = false;
    // "url" (required: the address to play), "number", "attribution", "license"
    QVariantMap extras;

    // Those four keys, made once: an entry's map shares them instead of holding
    // copies of its own (a queue holds an entry per recording).
    static const QStringList &extraKeys();

    MediaItem withDuration(std::optional<qint64> duration) const
    {
        MediaItem copy = *this;
        copy.durationMs = duration;
        return copy;
    }

    // The form QML reads.
    QVariantMap toVariantMap() const;

    friend bool operator==(const MediaItem &a, const MediaItem &b) { return a.id == b.id && a.video == b.video; }
};

Q_DECLARE_METATYPE(MediaItem)

// A queue: its entries are made when read (a queue of a whole catalogue reads the
// catalogue's own rows).
using MediaItemList = LazyList<MediaItem>;
