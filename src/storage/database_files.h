#pragma once

#include "storage/sqlite_connection.h"

#include <QString>
#include <memory>

// What both databases do with their files: read what a file is, run work in one
// transaction, and move a file the app cannot use out of the way without losing it.
// A database opened so that the app can run on it, whatever its file was like.
struct OpenedDatabase
{
    std::unique_ptr<SqliteConnection> connection;
    // For the user, once, when the file could not be used as it is; empty otherwise.
    QString notice;
};

namespace DatabaseFiles {

// PRAGMA user_version (0 for a new file). Throws DatabaseError on a file that is
// not a database.
int userVersion(SqliteConnection &db);
int tableCount(SqliteConnection &db);
// The columns of a table of the schema (main, or an attached one), in order.
QStringList columnsOf(SqliteConnection &db, const QString &schemaName, const QString &table);

bool isWritableFolder(const QString &folder);

// Moves the file (with SQLite's files beside it) to "<path>.bad-<date>"; yields the
// new name, or an empty text when it could not be moved.
QString setAside(const QString &path);

// Runs work in one transaction that takes the write lock at once; anything work
// throws rolls it all back and goes on to the caller.
template<class Work>
auto inTransaction(SqliteConnection &db, Work work)
{
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            db.exec(QStringLiteral("COMMIT"));
        } else {
            auto result = work();
            db.exec(QStringLiteral("COMMIT"));
            return result;
        }
    } catch (...) {
        // The failure goes on as it was: a full disk has SQLite roll back by itself,
        // and a ROLLBACK then would fail in its place.
        if (db.inTransaction())
            db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace DatabaseFiles
