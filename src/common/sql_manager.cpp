/*
 * Runs the catalogue's SQL as jobs on the database thread. A query or a change wraps its
 * statements in a lambda, onDatabase() hands that over together with the connection for the
 * current path, and the coroutine awaits the result. The connection map is touched only inside
 * jobs, so it has no lock. The statements built here take their table and column names from the
 * schema, while values are bound.
 */
#include "common/sql_manager.h"
#include "common/catalogue_schema.h"
#include "common/database_error.h"
#include "common/database_thread.h"
#include "common/log.h"
#include "common/catalogue_database.h"
#include "common/notices.h"
#include "common/sqlite_connection.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <memory>

// Each operation keeps its future in a local before awaiting it: GCC 12 may destroy
// temporaries of a co_await full-expression twice.

namespace {

// A table name cannot be a bound parameter, so callers splice the schema's own copy into the SQL;
// an unknown name throws before any statement is built.
const CatalogueTable &checkedTable(const QString &name)
{
    const CatalogueTable *table = CatalogueSchema::table(name);
    if (!table)
        throw DatabaseError(QStringLiteral("no such table: %1").arg(name));
    return *table;
}

QString insertStatement(const CatalogueTable &table, const QStringList &columns)
{
    for (const QString &column : columns) {
        if (!table.columns.contains(column))
            throw DatabaseError(QStringLiteral("table %1 has no column %2").arg(table.name, column));
    }
    QString placeholders = QStringLiteral("?");
    // The first ? is already there: three columns add two more, giving "?,?,?". Needs at least one
    // column.
    placeholders += QStringLiteral(",?").repeated(columns.size() - 1);
    return QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)").arg(table.name, columns.join(u','), placeholders);
}

void bindRow(SqliteConnection::Statement &statement, const Row &row)
{
    // SQLite numbers parameters from 1, the list from 0. Values go in by position, so the
    // statement must be built from this row's own key order.
    for (int i = 0; i < row.size(); ++i)
        statement.bind(i + 1, row.values().at(i));
}

QList<Row> readAll(SqliteConnection::Statement &statement)
{
    QList<Row> rows;
    if (!statement.step())
        return rows;
    QStringList names;
    const int count = statement.columnCount();
    for (int i = 0; i < count; ++i)
        names.append(statement.columnName(i));
    const Row::Keys keys = Row::makeKeys(std::move(names));
    // The step above already stands on the first row, so it is read before stepping again; a plain
    // while loop would lose it.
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
    // Held by pointer, so a connection keeps its address when the hash grows and references from
    // at() stay valid.
    QHash<QString, std::shared_ptr<SqliteConnection>> open;

    SqliteConnection &at(const QString &path)
    {
        auto it = open.find(path);
        if (it == open.end()) {
            CatalogueDatabase::Opened opened = CatalogueDatabase::open(path);
            if (!opened.notice.isEmpty()) {
                // Said in the window, from the interface thread.
                if (QCoreApplication *app = QCoreApplication::instance())
                    QMetaObject::invokeMethod(app, [notice = opened.notice] { Notices::tell(notice); }, Qt::QueuedConnection);
            }
            it = open.insert(path, std::shared_ptr<SqliteConnection>(std::move(opened.connection)));
        }
        return **it;
    }
};

// The path is resolved on the calling thread, the connection only inside the job. The job shares
// ownership of the map, so the map lives as long as a job needs it.
template<class Job>
auto SqlManager::onDatabase(Job job) const
{
    const QString path = databasePath();
    return m_thread.run([connections = m_connections, path, job = std::move(job)]() mutable {
        return job(connections->at(path));
    });
}

SqlManager::SqlManager()
    : m_connections(std::make_shared<Connections>())
{
}

SqlManager::~SqlManager()
{
    // Closed on the thread that used them, after everything handed over before.
    m_thread.run([connections = m_connections] { connections->open.clear(); });
    m_thread.drain();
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

// Opens the file if need be. The pointer does not own the connection, which goes away when the
// destructor clears the map.
QCoro::Task<const SqliteConnection *> SqlManager::createDatabase() const
{
    auto job = onDatabase([](SqliteConnection &db) -> const SqliteConnection * { return &db; });
    co_return co_await job;
}

// Parameters come by value because the coroutine can outlive the caller's arguments; the lambda
// copies the name again for the other thread. Without ORDER BY, the row order is not promised.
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
        select.bind(1, id);
        return readAll(select);
    });
    co_return co_await job;
}

QCoro::Task<qint64> SqlManager::insertMap(QString table, Row values) const
{
    auto job = onDatabase([table, values](SqliteConnection &db) {
        SqliteConnection::Statement insert(db, insertStatement(checkedTable(table), values.keys()));
        bindRow(insert, values);
        insert.step();
        // Read in the same job, before another insert on this connection can change it.
        return db.lastInsertRowId();
    });
    co_return co_await job;
}

QCoro::Task<int> SqlManager::deleteAll(QString table) const
{
    auto job = onDatabase([table](SqliteConnection &db) {
        db.exec(QStringLiteral("DELETE FROM %1").arg(checkedTable(table).name));
        return db.changes();
    });
    co_return co_await job;
}

QCoro::Task<int> SqlManager::replaceAll(QString table, QList<Row> rows) const
{
    auto job = onDatabase([table, rows = std::move(rows)](SqliteConnection &db) {
        // Checked before the transaction opens, so an unknown table leaves nothing to roll back.
        const CatalogueTable &target = checkedTable(table);
        // IMMEDIATE takes the write lock now. It stands outside the try: if it fails, there is no
        // transaction to undo.
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        int stored = 0;
        try {
            db.exec(QStringLiteral("DELETE FROM %1").arg(target.name));
            // Rows of one download share their key list, so one prepared statement serves them all.
            std::unique_ptr<SqliteConnection::Statement> insert;
            QStringList insertKeys;
            for (const Row &row : rows) {
                if (!insert || row.keys() != insertKeys) {
                    insertKeys = row.keys();
                    // An unknown column throws here, outside the inner try, so it undoes the whole
                    // replacement instead of skipping one row.
                    insert = std::make_unique<SqliteConnection::Statement>(db, insertStatement(target, insertKeys));
                }
                try {
                    bindRow(*insert, row);
                    insert->step();
                    ++stored;
                } catch (const DatabaseError &e) {
                    qCWarning(lcDb).noquote() << QStringLiteral("%1: row %2 not stored: %3")
                                                     .arg(target.name, row.value(u"id").toString(), e.message());
                }
                // Needed after a failed row too: SQLite takes no new bindings on a statement that
                // has been stepped and not reset.
                insert->reset();
            }
            insert.reset();
            db.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            // Brings the deleted rows back. The insert statement, local to the try, is already
            // destroyed by now.
            db.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        return stored;
    });
    co_return co_await job;
}

// Runs on the same thread as replaceAll(), so it reads the table before or after a replacement,
// not during one.
QCoro::Task<CatalogueRows> SqlManager::queryCatalogue(QString table, QString nullTitle) const
{
    // The copies are made where the rows are read, off the interface thread.
    auto job = onDatabase([table, nullTitle](SqliteConnection &db) { return CatalogueRows::read(db, table, nullTitle); });
    co_return co_await job;
}
