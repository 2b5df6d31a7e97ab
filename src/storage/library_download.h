#pragma once

#include "storage/library_item.h"

#include <QString>
#include <optional>

// A recording or video the listener asked to keep on disk, and how far it got. Its
// file is named by the app (kind and id) inside the downloads folder; the name is
// kept relative to that folder, so the folder may move. Times are milliseconds since
// 1970 (UTC).
struct Download
{
    enum class State { Queued, Running, Paused, Failed, Finished };

    LibraryItem item;
    // The item's texts when it was asked for: the "下载" list shows them once the
    // catalogue drops the item.
    ItemSnapshot snapshot;
    // The address it is (was) fetched from.
    QString url;
    QString fileName;
    // The whole file's size, once an answer told it.
    std::optional<qint64> size;
    qint64 bytesDone = 0;
    // The validators of the first answer, for a resumed request's If-Range.
    QString etag;
    QString lastModified;
    State state = State::Queued;
    // Why it stopped, when it failed (the window's words).
    QString error;
    qint64 requestedAt = 0;
    // When its file was last made whole: it has one to play, also while it is fetched
    // again from a new address (the file stays until the new one replaces it).
    std::optional<qint64> finishedAt;

    bool finished() const { return state == State::Finished; }
    bool hasWholeFile() const { return finished() || finishedAt.has_value(); }

    static QString stateName(State state);
    static std::optional<State> stateNamed(QStringView name);

    friend bool operator==(const Download &, const Download &) = default;
};
