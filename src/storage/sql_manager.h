#pragma once

#include "storage/catalogue_rows.h"
#include "storage/database_thread.h"
#include "common/row.h"
#include "storage/table_writer.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class SqliteConnection;

// The single access path to the catalogue database: every statement the app runs
// is written here. Each operation resolves the path and opens or reuses the shared
// connection on the database thread, then runs there. Values are always bound as
// parameters; table and column names are accepted only from the catalogue schema.
class SqlManager
{
public:
    // On the app's database thread (shared with the library), or on one of its own.
    explicit SqlManager(std::shared_ptr<DatabaseThread> thread = std::make_shared<DatabaseThread>());
    // Waits for the operations started so far, then closes the connections.
    ~SqlManager();
    SqlManager(const SqlManager &) = delete;
    SqlManager &operator=(const SqlManager &) = delete;

    QCoro::Task<QString> getDatabasePath() const;
    // The open database (the same connection for every call with the same path).
    QCoro::Task<const SqliteConnection *> createDatabase() const;
    QCoro::Task<QList<Row>> queryList(QString table) const;
    QCoro::Task<QList<Row>> queryByParams(QString table, QString id) const;
    // Insert-or-replace; yields the row key of the stored row.
    QCoro::Task<qint64> insertMap(QString table, Row values) const;
    QCoro::Task<int> deleteAll(QString table) const;
    // How many rows the table holds (a read only: nothing is written).
    QCoro::Task<qint64> rowCount(QString table) const;

    // Replaces a whole table in one transaction, so no reader ever sees it half filled.
    // A row that cannot be stored is logged and left out; the others are kept.
    // Yields the number of rows stored.
    QCoro::Task<int> replaceAll(QString table, QList<Row> rows) const;
    // The same with the rows written by fill as it reads them (see TableWriter), on
    // the database thread inside the one transaction: no list of rows is ever held,
    // and no reader sees the table half filled. When fill throws, the table keeps
    // its rows and the exception reaches the caller; one that is not a QException
    // arrives inside a QUnhandledException.
    QCoro::Task<int> replaceAll(QString table, QStringList columns, std::function<void(TableWriter &)> fill) const;

    // Every row of a catalogue table (video or video_audio) as a list screen keeps
    // them, read and copied on the database thread; see CatalogueRows::read.
    QCoro::Task<CatalogueRows> queryCatalogue(QString table, QString nullTitle) const;
    // The livestream table as the live list keeps it; see LivestreamRows::read.
    QCoro::Task<LivestreamRows> queryLivestream(QString nullTitle) const;

    static QString databasePath();

private:
    struct Connections;

    // Runs job(connection) on the database thread, with the shared connection for the
    // path as it is now; yields what the job returns or rethrows what it throws.
    template<class Job>
    auto onDatabase(Job job) const;

    std::shared_ptr<Connections> m_connections; // used on the database thread only
    std::shared_ptr<DatabaseThread> m_thread;
};
