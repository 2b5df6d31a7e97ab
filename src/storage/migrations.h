#pragma once

#include "storage/sqlite_connection.h"

#include <QList>
#include <functional>

// One step of a database's schema: what it changes, and the version (PRAGMA
// user_version) a file has once it is taken. Steps are never edited once
// released: a change to the schema is a new step at the end.
struct Migration
{
    int version;
    const char *what; // for the log
    std::function<void(SqliteConnection &)> apply;
};

namespace Migrations {

// Takes the open file from its version through every later step, in order, each
// in a transaction of its own that also sets the version, so a file left between
// two steps carries on from the one it reached. Yields the version reached. A step
// that fails is rolled back and throws DatabaseError; the steps before it stay.
// Steps are numbered 1, 2, 3 ... in order.
int apply(SqliteConnection &db, const QList<Migration> &steps);

} // namespace Migrations
