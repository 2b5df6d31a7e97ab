#pragma once

#include "storage/database_files.h"

#include <QString>
#include <memory>

// Opens the listener's library so that the app can always run on it, never at the
// cost of the file:
// - a new or older file is taken to the app's version by the library's steps;
// - a file written by a newer version of the app is left exactly as it is (opened
//   read-only to learn its version) and the run uses an empty library in memory;
// - a damaged file (not a database, or failing SQLite's check) is set aside as
//   "<name>.bad-<date>" and a fresh one takes its place;
// - a file whose step fails keeps what it had (the step rolls back), and so does
//   one in a folder the app cannot write: both leave the run an empty library in memory.
namespace LibraryDatabase {

using Opened = OpenedDatabase;

// Runs on the database thread. Throws DatabaseError only if not even a library in
// memory can be made.
Opened open(const QString &path);

} // namespace LibraryDatabase
