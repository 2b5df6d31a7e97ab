#pragma once

#include "common/row.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class SqliteConnection;

// The single access path to the catalogue database. Stateless: every operation
// resolves the path and opens or reuses the shared connection on the database
// thread, then runs its one statement there. Values are always bound as
// parameters; table and column names are accepted only from the catalogue schema.
class SqlManager
{
public:
    QCoro::Task<QString> getDatabasePath() const;
    // The open database (the same connection for every call with the same path).
    QCoro::Task<const SqliteConnection *> createDatabase() const;
    QCoro::Task<QList<Row>> queryList(QString table) const;
    QCoro::Task<QList<Row>> queryByParams(QString table, QString id) const;
    // Insert-or-replace; yields the row key of the stored row.
    QCoro::Task<qint64> insertMap(QString table, Row values) const;
    QCoro::Task<int> deleteAll(QString table) const;

    // Replaces a whole table in one transaction, so no reader ever sees it half filled.
    // A row that cannot be stored is logged and left out; the others are kept.
    // Yields the number of rows stored.
    QCoro::Task<int> replaceAll(QString table, QList<Row> rows) const;

    static QString databasePath();
};
