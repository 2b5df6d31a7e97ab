#pragma once

#include "media/media_item.h"

#include <QString>
#include <optional>

// The listening session as its files hold it.
//
// The session file holds the settings, the current entry and its place; the queue
// is in a file of its own beside it ("<name>.queue"), written only when the entries
// change: a queue of a whole catalogue is many megabytes, the rest a few hundred
// bytes. Both files are read and written as streams, never as a whole document, and
// a queue read back is held as compact columns whose entries are made when read. A
// session file of the first form, with the queue inside it, is read too.
namespace SessionFile {

struct Session
{
    MediaItemList queue; // in play order
    int current = -1;    // place of the current entry in the queue
    qint64 positionMs = 0;
    bool shuffle = false;
    QString repeat; // "none", "one" or "all"
    double volume = 1.0;
    bool muted = false;
    double speed = 1.0;
    bool levelling = false; // absent from the files of earlier versions: off
};

// How the files name an entry: by its id, a video's marked as one (a recording and
// a video may have the same id).
QString entryOf(const MediaItem &item);

// The files beside the session file: its queue, and the place within the current
// entry, which is kept every few seconds while playing and counts only for the entry
// it names.
QString queuePath(const QString &sessionPath);
QString placePath(const QString &sessionPath);

// Each writes its file whole or not at all; false when it could not be written.
bool writeSession(const QString &sessionPath, const Session &session); // all but the queue
bool writeQueue(const QString &sessionPath, const MediaItemList &queue);
bool writePlace(const QString &sessionPath, const QString &entry, qint64 positionMs);
// The session, its queue first (unless the queue's file already holds these entries:
// withQueue false), then the place it names, which is now the one that counts. Stops
// at the first file that could not be written.
bool write(const QString &sessionPath, const Session &session, bool withQueue = true);

struct Read
{
    enum Status { Missing, Unreadable, Found };
    Status status = Missing;
    Session session;
    // The session's queue file could not be read: the session comes back without
    // its queue.
    bool queueUnreadable = false;
    // The queue came from its own file (not from a session file of the first form).
    bool queueFromItsFile = false;
};

// The session at path with its queue, at the kept place when that names its current
// entry. The current entry is the one the session names: found again by its id when
// the queue file was written after the session (the app stopped between the two),
// none when it is not in the queue.
Read read(const QString &sessionPath);

} // namespace SessionFile
