#pragma once

#include "storage/catalogue_schema.h"
#include "storage/database_files.h"
#include "storage/sqlite_connection.h"
#include "storage/table_writer.h"

#include <QStringList>
#include <QVariant>
#include <functional>

// A catalogue table replaced whole, in one transaction, on a connection of the
// database thread (SqlManager's), or of a program that reads answers alone (the
// fuzzing of the answer reader).
namespace TableReplacement {

// INSERT OR REPLACE of these columns; throws DatabaseError for a column the table lacks.
QString insertStatement(const CatalogueTable &table, const QStringList &columns);
void warnRowLeftOut(const CatalogueTable &table, const QVariant &id, const QString &reason);

// Runs fill (which yields the rows it stored) in one transaction that first empties
// the table; anything fill throws rolls it all back.
template<class Fill>
int inTransaction(SqliteConnection &db, const CatalogueTable &target, Fill fill)
{
    return DatabaseFiles::inTransaction(db, [&] {
        db.exec(QStringLiteral("DELETE FROM %1").arg(target.name));
        return fill();
    });
}

// Replaces the table with the rows fill writes as it reads them (see TableWriter):
// a row that cannot be stored is logged and left out; anything fill throws rolls it
// all back and goes on to the caller. Yields the rows stored.
int replace(SqliteConnection &db, const CatalogueTable &table, const QStringList &columns,
            const std::function<void(TableWriter &)> &fill);

} // namespace TableReplacement
