#include "storage/sql_manager.h"
#include "storage/catalogue_schema.h"
#include "storage/database_error.h"
#include "storage/database_files.h"
#include "storage/database_thread.h"
#include "common/log.h"
#include "storage/catalogue_database.h"
#include "common/notices.h"
#include "storage/sqlite_connection.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <memory>

// Each operation keeps its future in a local before awaiting it: GCC 12 may destroy
// temporaries of a co_await full-expression twice.

namespace {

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
    placeholders += QStringLiteral(",?").repeated(columns.size() - 1);
    return QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)").arg(table.name, columns.join(u','), placeholders);
}

void bindRow(SqliteConnection::Statement &statement, const Row &row)
{
    for (int i = 0; i < row.size(); ++i)
        statement.bind(i + 1, row.values().at(i));
}

void warnRowLeftOut(const CatalogueTable &table, const QVariant &id, const QString &reason)
{
    qCWarning(lcDb).noquote() << QStringLiteral("%1: row %2 not stored: %3").arg(table.name, id.toString(), reason);
}

// Runs fill (which yields the rows it stored) in one transaction that first empties
// the table; anything fill throws rolls it all back.
template<class Fill>
int replaceInTransaction(SqliteConnection &db, const CatalogueTable &target, Fill fill)
{
    return DatabaseFiles::inTransaction(db, [&] {
        db.exec(QStringLiteral("DELETE FROM %1").arg(target.name));
        return fill();
    });
}

// Binds each value as it comes. A value that cannot be bound does not end the
// replacement: like bindRow's failure it leaves the row out, logged with the same
// words (the first bad column in column order, the id as its QVariant reads).
class StatementWriter final : public TableWriter
{
public:
    StatementWriter(SqliteConnection &db, const CatalogueTable &table, const QStringList &columns)
        : m_db(db)
        , m_table(table)
        , m_insert(db, insertStatement(table, columns))
        , m_idColumn(int(columns.indexOf(QStringLiteral("id"))))
        , m_faults(columns.size())
    {
    }

    int stored() const { return m_stored; }

    void setNull(int column) override
    {
        bind(column, QVariant(), [&] { m_insert.bindNull(column + 1); });
    }
    void setInteger(int column, qint64 value) override
    {
        bind(column, QVariant(qlonglong(value)), [&] { m_insert.bindInteger(column + 1, value); });
    }
    void setBool(int column, bool value) override
    {
        bind(column, QVariant(value), [&] { m_insert.bindInteger(column + 1, value ? 1 : 0); });
    }
    void setReal(int column, double value) override
    {
        bind(column, QVariant(value), [&] { m_insert.bindReal(column + 1, value); });
    }
    void setText(int column, std::string_view utf8) override
    {
        // Only an id is made a QString, to name its row should the row be left out.
        const QVariant id = column == m_idColumn ? QVariant(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))) : QVariant();
        bind(column, id, [&] { m_insert.bindText(column + 1, utf8.data(), qsizetype(utf8.size())); });
    }
    void setUnstorable(int column, const char *typeName) override
    {
        bind(column, QVariant(), [&] {
            throw DatabaseError(QStringLiteral("cannot store a value of type %1").arg(QLatin1String(typeName)));
        });
    }

    void endRow() override
    {
        try {
            if (m_faulty) {
                for (const QString &fault : std::as_const(m_faults)) {
                    if (!fault.isNull())
                        throw DatabaseError(fault);
                }
            }
            m_insert.step();
            ++m_stored;
        } catch (const DatabaseError &e) {
            warnRowLeftOut(m_table, m_id, e.message());
        }
        startRow();
    }

    void restart() override
    {
        startRow();
        m_db.exec(QStringLiteral("DELETE FROM %1").arg(m_table.name));
        m_stored = 0;
    }

private:
    template<class Bind>
    void bind(int column, QVariant id, Bind bindValue)
    {
        Q_ASSERT(column >= 0 && column < m_faults.size());
        if (column == m_idColumn)
            m_id = std::move(id);
        if (m_faulty)
            m_faults[column] = QString();
        try {
            bindValue();
        } catch (const DatabaseError &e) {
            m_faults[column] = e.message();
            m_faulty = true;
        }
    }

    void startRow()
    {
        m_insert.reset();
        m_id = QVariant();
        if (m_faulty) {
            m_faults.fill(QString());
            m_faulty = false;
        }
    }

    SqliteConnection &m_db;
    const CatalogueTable &m_table;
    SqliteConnection::Statement m_insert;
    const int m_idColumn;
    QVariant m_id;           // the row's id, to name the row when it is left out
    QList<QString> m_faults; // why a column's value could not be bound (null: it was)
    bool m_faulty = false;   // some entry of m_faults is set
    int m_stored = 0;
};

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
    QHash<QString, std::shared_ptr<SqliteConnection>> open;

    SqliteConnection &at(const QString &path)
    {
        auto it = open.find(path);
        if (it == open.end()) {
            CatalogueDatabase::Opened opened = CatalogueDatabase::open(path);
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
        const CatalogueTable &target = checkedTable(table);
        return replaceInTransaction(db, target, [&] {
            int stored = 0;
            // Rows of one download share their key list, so one prepared statement serves them all.
            std::unique_ptr<SqliteConnection::Statement> insert;
            QStringList insertKeys;
            for (const Row &row : rows) {
                if (!insert || row.keys() != insertKeys) {
                    insertKeys = row.keys();
                    insert = std::make_unique<SqliteConnection::Statement>(db, insertStatement(target, insertKeys));
                }
                try {
                    bindRow(*insert, row);
                    insert->step();
                    ++stored;
                } catch (const DatabaseError &e) {
                    warnRowLeftOut(target, row.value(u"id"), e.message());
                }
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
        const CatalogueTable &target = checkedTable(table);
        return replaceInTransaction(db, target, [&] {
            // Made and finalized inside the transaction, before COMMIT or ROLLBACK.
            StatementWriter writer(db, target, columns);
            fill(writer);
            return writer.stored();
        });
    });
    co_return co_await job;
}

QCoro::Task<CatalogueRows> SqlManager::queryCatalogue(QString table, QString nullTitle) const
{
    // The copies are made where the rows are read, off the interface thread.
    auto job = onDatabase([table, nullTitle](SqliteConnection &db) { return CatalogueRows::read(db, table, nullTitle); });
    co_return co_await job;
}
