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

} // namespace

const QList<Migration> &migrations()
{
    // Append only: a released step is what files out there were made with.
    static const QList<Migration> steps{
        {1, "items and history", itemsAndHistory},
    };
    return steps;
}

int version()
{
    return migrations().last().version;
}

} // namespace LibrarySchema
