#include "storage/library_schema.h"

namespace LibrarySchema {

namespace {

void execAll(SqliteConnection &db, std::initializer_list<const char *> statements)
{
    for (const char *sql : statements)
        db.exec(QString::fromUtf8(sql));
}

// Per item: the snapshot (as the catalogue last gave it) and the listener's state
// of it. A place of NULL is "from the beginning"; finished_at is the played mark.
// history: one row per listening, for "recently played".
void itemsAndHistory(SqliteConnection &db)
{
    execAll(db, {
        "CREATE TABLE item("
        "kind TEXT NOT NULL CHECK(kind IN ('audio','video','live')),"
        "id TEXT NOT NULL,"
        "title TEXT,number TEXT,year TEXT,speaker TEXT,attribution TEXT,license TEXT,url TEXT,thumbnail TEXT,"
        "snapshot_at INTEGER NOT NULL,"
        "position_ms INTEGER,"
        "duration_ms INTEGER,"
        "finished_at INTEGER,"
        "last_played_at INTEGER,"
        "play_count INTEGER NOT NULL DEFAULT 0,"
        "finish_count INTEGER NOT NULL DEFAULT 0,"
        "PRIMARY KEY(kind,id)) WITHOUT ROWID",
        // "Continue listening": the items with a place, most recent first.
        "CREATE INDEX item_in_progress ON item(last_played_at) WHERE position_ms IS NOT NULL",
        "CREATE TABLE history("
        "kind TEXT NOT NULL,"
        "id TEXT NOT NULL,"
        "played_at INTEGER NOT NULL,"
        "listened_ms INTEGER NOT NULL DEFAULT 0,"
        "FOREIGN KEY(kind,id) REFERENCES item(kind,id) ON DELETE CASCADE)",
        "CREATE INDEX history_by_time ON history(played_at)",
        "CREATE INDEX history_of_item ON history(kind,id)",
    });
}

// The listener's marks: favourites, and bookmarks (a moment of an item, with a
// note). Both name an item of the item table, whose snapshot keeps them showing
// once the catalogue drops it. A bookmark's id is made by the app, so adding one
// needs no answer from the file; rowids keep the order of adding within a
// millisecond.
void favouritesAndBookmarks(SqliteConnection &db)
{
    execAll(db, {
        "CREATE TABLE favourite("
        "kind TEXT NOT NULL,"
        "id TEXT NOT NULL,"
        "added_at INTEGER NOT NULL,"
        "PRIMARY KEY(kind,id),"
        "FOREIGN KEY(kind,id) REFERENCES item(kind,id) ON DELETE CASCADE)",
        "CREATE TABLE bookmark("
        "id TEXT NOT NULL PRIMARY KEY,"
        "kind TEXT NOT NULL,"
        "item_id TEXT NOT NULL,"
        "position_ms INTEGER NOT NULL CHECK(position_ms >= 0),"
        "note TEXT NOT NULL DEFAULT '',"
        "created_at INTEGER NOT NULL,"
        "updated_at INTEGER NOT NULL,"
        "FOREIGN KEY(kind,item_id) REFERENCES item(kind,id) ON DELETE CASCADE)",
        "CREATE INDEX bookmark_of_item ON bookmark(kind,item_id)",
    });
}

// Downloads: one per item, its file named by the app inside the downloads folder,
// how far it got and the first answer's validators (to resume with If-Range).
void downloads(SqliteConnection &db)
{
    execAll(db, {
        "CREATE TABLE download("
        "kind TEXT NOT NULL CHECK(kind IN ('audio','video')),"
        "id TEXT NOT NULL,"
        "url TEXT NOT NULL,"
        "file_name TEXT NOT NULL,"
        "size INTEGER,"
        "bytes_done INTEGER NOT NULL DEFAULT 0,"
        "etag TEXT,"
        "last_modified TEXT,"
        "state TEXT NOT NULL CHECK(state IN ('queued','running','paused','failed','finished')),"
        "error TEXT,"
        "requested_at INTEGER NOT NULL,"
        "finished_at INTEGER,"
        "PRIMARY KEY(kind,id),"
        "FOREIGN KEY(kind,id) REFERENCES item(kind,id) ON DELETE CASCADE)",
        "CREATE UNIQUE INDEX download_file ON download(file_name)",
    });
}

} // namespace

const QList<Migration> &migrations()
{
    // Append only: a released step is what files out there were made with.
    static const QList<Migration> steps{
        {1, "items and history", itemsAndHistory},
        {2, "favourites and bookmarks", favouritesAndBookmarks},
        {3, "downloads", downloads},
    };
    return steps;
}

int version()
{
    return migrations().last().version;
}

} // namespace LibrarySchema
