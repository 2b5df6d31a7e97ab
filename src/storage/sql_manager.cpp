/*
 * Turns each catalogue operation into a job that runs on the database thread and hands its result
 * back through an awaited future. The public methods copy or move their arguments into the job,
 * onDatabase adds the path and the shared connection map, and the job receives the connection for
 * that path. In the statements built here, table names go through checkedTable before they enter
 * the SQL text, while values are bound. Both replaceAll forms leave the transaction to
 * TableReplacement.
 */
#include "storage/sql_manager.h"
#include "storage/catalogue_schema.h"
#include "storage/database_error.h"
#include "storage/database_files.h"
#include "storage/database_thread.h"
#include "common/log.h"
#include "storage/catalogue_database.h"
#include "common/notices.h"
#include "storage/sqlite_connection.h"
#include "storage/table_replacement.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <memory>

// Each operation keeps its future in a local before awaiting it: GCC 12 may destroy
// temporaries of a co_await full-expression twice.

namespace {

// SQLite cannot bind a table name as a parameter, so the name becomes part of the SQL text and has
// to match the schema first. The methods call this inside their jobs, so an unknown name reaches
// the caller as an exception when the result is awaited.
const CatalogueTable &checkedTable(const QString &name)
{
    const CatalogueTable *table = CatalogueSchema::table(name);
    if (!table)
        throw DatabaseError(QStringLiteral("no such table: %1").arg(name));
    return *table;
}

// SQLite numbers parameters from 1, so value 0 goes to parameter 1. The statement must have been
// prepared with this row's keys in the same order.
void bindRow(SqliteConnection::Statement &statement, const Row &row)
{
    for (int i = 0; i < row.size(); ++i)
        statement.bind(i + 1, row.values().at(i));
}

QList<Row> readAll(SqliteConnection::Statement &statement)
{
    QList<Row> rows;
    // An empty result returns here, before any column name is read.
    if (!statement.step())
        return rows;
    QStringList names;
    const int count = statement.columnCount();
    for (int i = 0; i < count; ++i)
        names.append(statement.columnName(i));
    // Built once per result and handed to every row, so the names are not gathered again for each
    // one.
    const Row::Keys keys = Row::makeKeys(std::move(names));
    // The step above already stands on the first row, so it has to be read before stepping again;
    // a plain while loop would lose it.
    do {
        QVariantList values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(statement.column(i));
        rows.append(Row(keys, std::move(values)));
    } while (statement.step());
    return rows;
}

} // namespace

// The open files, one connection per path, made on first use.
struct SqlManager::Connections
{
    // Keyed by path. Entries leave only when the manager is destroyed, so a connection stays open
    // between operations.
    QHash<QString, std::shared_ptr<SqliteConnection>> open;

    SqliteConnection &at(const QString &path)
    {
        auto it = open.find(path);
        if (it == open.end()) {
            CatalogueDatabase::Opened opened = CatalogueDatabase::open(path);
            // Reached only when the file is opened, so a notice is not repeated by later
            // operations on the same connection.
            if (!opened.notice.isEmpty())
                Notices::tell(opened.notice);
            it = open.insert(path, std::shared_ptr<SqliteConnection>(std::move(opened.connection)));
        }
        return **it;
    }
};

template<class Job>
auto SqlManager::onDatabase(Job job) const
{
    const QString path = databasePath();
    // The job holds its own share of the map, so the map lives as long as any job that needs it.
    // The connection is looked up inside the job, which keeps the map on one thread.
    return m_thread->run([connections = m_connections, path, job = std::move(job)]() mutable {
        return job(connections->at(path));
    });
}

SqlManager::SqlManager(std::shared_ptr<DatabaseThread> thread)
    : m_connections(std::make_shared<Connections>())
    , m_thread(std::move(thread))
{
}

SqlManager::~SqlManager()
{
    // Closed on the thread that used them, after everything handed over before.
    m_thread->run([connections = m_connections] { connections->open.clear(); });
    m_thread->drain();
}

QString SqlManager::databasePath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(QString::fromLatin1(CatalogueSchema::databaseFileName));
}

QCoro::Task<QString> SqlManager::getDatabasePath() const
{
    co_return databasePath();
}

QCoro::Task<const SqliteConnection *> SqlManager::createDatabase() const
{
    // The map keeps ownership: the pointer is good only until the manager's destructor clears it.
    auto job = onDatabase([](SqliteConnection &db) -> const SqliteConnection * { return &db; });
    co_return co_await job;
}

QCoro::Task<QList<Row>> SqlManager::queryList(QString table) const
{
    auto job = onDatabase([table](SqliteConnection &db) {
        SqliteConnection::Statement select(db, QStringLiteral("SELECT * FROM %1").arg(checkedTable(table).name));
        return readAll(select);
    });
    co_return co_await job;
}

QCoro::Task<QList<Row>> SqlManager::queryByParams(QString table, QString id) const
{
    auto job = onDatabase([table, id](SqliteConnection &db) {
        SqliteConnection::Statement select(db, QStringLiteral("SELECT * FROM %1 WHERE id=?").arg(checkedTable(table).name));
        // The id is bound as text; when the column has a numeric affinity, SQLite converts it for
        // the comparison.
        select.bind(1, id);
        return readAll(select);
    });
    co_return co_await job;
}

QCoro::Task<qint64> SqlManager::insertMap(QString table, Row values) const
{
    auto job = onDatabase([table, values](SqliteConnection &db) {
        SqliteConnection::Statement insert(db, TableReplacement::insertStatement(checkedTable(table), values.keys()));
        bindRow(insert, values);
        insert.step();
        // Read in the same job as the insert, so no other operation's insert can come between and
        // change the value.
        return db.lastInsertRowId();
    });
    co_return co_await job;
}

QCoro::Task<int> SqlManager::deleteAll(QString table) const
{
    auto job = onDatabase([table](SqliteConnection &db) {
        db.exec(QStringLiteral("DELETE FROM %1").arg(checkedTable(table).name));
        // Counts the rows of the DELETE just run, so it has to be read before another statement
        // changes data on this connection.
        return db.changes();
    });
    co_return co_await job;
}

QCoro::Task<qint64> SqlManager::rowCount(QString table) const
{
    auto job = onDatabase([table](SqliteConnection &db) {
        SqliteConnection::Statement select(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(checkedTable(table).name));
        return select.step() ? select.column(0).toLongLong() : qint64(0);
    });
    co_return co_await job;
}

QCoro::Task<int> SqlManager::replaceAll(QString table, QList<Row> rows) const
{
    auto job = onDatabase([table, rows = std::move(rows)](SqliteConnection &db) {
        const CatalogueTable &target = checkedTable(table);
        return TableReplacement::inTransaction(db, target, [&] {
            int stored = 0;
            // Rows of one download share their key list, so one prepared statement serves them all.
            std::unique_ptr<SqliteConnection::Statement> insert;
            QStringList insertKeys;
            for (const Row &row : rows) {
                // A new statement is prepared only when the keys differ from the previous row's:
                // rows with keys A, A, B prepare two statements, while A, B, A prepare three.
                if (!insert || row.keys() != insertKeys) {
                    insertKeys = row.keys();
                    // Outside the try below: a key the table does not have ends the whole
                    // replacement instead of leaving out one row.
                    insert = std::make_unique<SqliteConnection::Statement>(db, TableReplacement::insertStatement(target, insertKeys));
                }
                // Caught per row, so a value that cannot be bound or a constraint that fails costs
                // only that row, and the loop goes on.
                try {
                    bindRow(*insert, row);
                    insert->step();
                    ++stored;
                } catch (const DatabaseError &e) {
                    TableReplacement::warnRowLeftOut(target, row.value(u"id"), e.message());
                }
                // Needed after a failed row too: SQLite refuses new bindings on a statement that
                // has been stepped and not reset, and values bound before the failure must not
                // stay for the next row.
                insert->reset();
            }
            return stored;
        });
    });
    co_return co_await job;
}

QCoro::Task<int> SqlManager::replaceAll(QString table, QStringList columns, std::function<void(TableWriter &)> fill) const
{
    auto job = onDatabase([table, columns, fill = std::move(fill)](SqliteConnection &db) {
        return TableReplacement::replace(db, checkedTable(table), columns, fill);
    });
    co_return co_await job;
}

QCoro::Task<CatalogueRows> SqlManager::queryCatalogue(QString table, QString nullTitle) const
{
    // The copies are made where the rows are read, off the interface thread.
    auto job = onDatabase([table, nullTitle](SqliteConnection &db) { return CatalogueRows::read(db, table, nullTitle); });
    co_return co_await job;
}

QCoro::Task<LivestreamRows> SqlManager::queryLivestream(QString nullTitle) const
{
    auto job = onDatabase([nullTitle](SqliteConnection &db) { return LivestreamRows::read(db, nullTitle); });
    co_return co_await job;
}
