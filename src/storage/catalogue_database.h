#pragma once

#include "storage/database_files.h"

#include <QString>
#include <memory>

// Opens the catalogue database so that the app can always run on it. A file that
// is not one of ours or cannot be read (not a database, damaged, a future schema,
// other columns, a folder in its place) is never deleted or written over: it is
// set aside as "<name>.bad-<date>" and a fresh file takes its place. Where nothing
// can be written (a read-only folder or file, no documents folder), the database
// lives in memory for the run, holding the rows the old file could still give.
namespace CatalogueDatabase {

using Opened = OpenedDatabase;

// Runs on the database thread. Throws DatabaseError only if not even a database
// in memory can be made.
Opened open(const QString &path);

} // namespace CatalogueDatabase
