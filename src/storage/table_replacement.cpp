#include "storage/table_replacement.h"
#include "storage/database_error.h"
#include "common/log.h"

namespace TableReplacement {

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

void warnRowLeftOut(const CatalogueTable &table, const QVariant &id, const QString &reason)
{
    qCWarning(lcDb).noquote() << QStringLiteral("%1: row %2 not stored: %3").arg(table.name, id.toString(), reason);
}

namespace {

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
        bind(column, [] { return QVariant(); }, [&] { m_insert.bindNull(column + 1); });
    }
    void setInteger(int column, qint64 value) override
    {
        bind(column, [&] { return QVariant(qlonglong(value)); }, [&] { m_insert.bindInteger(column + 1, value); });
    }
    void setBool(int column, bool value) override
    {
        bind(column, [&] { return QVariant(value); }, [&] { m_insert.bindInteger(column + 1, value ? 1 : 0); });
    }
    void setReal(int column, double value) override
    {
        bind(column, [&] { return QVariant(value); }, [&] { m_insert.bindReal(column + 1, value); });
    }
    void setText(int column, std::string_view utf8) override
    {
        bind(column, [&] { return QVariant(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))); },
             [&] { m_insert.bindText(column + 1, utf8.data(), qsizetype(utf8.size())); });
    }
    void setUnstorable(int column, const char *typeName) override
    {
        bind(column, [] { return QVariant(); }, [&] {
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
    // id() gives the value as the row's id, made only for the id column: to name the
    // row should it be left out.
    template<class Id, class Bind>
    void bind(int column, Id id, Bind bindValue)
    {
        Q_ASSERT(column >= 0 && column < m_faults.size());
        if (column == m_idColumn)
            m_id = id();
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

} // namespace

int replace(SqliteConnection &db, const CatalogueTable &table, const QStringList &columns,
            const std::function<void(TableWriter &)> &fill)
{
    return inTransaction(db, table, [&] {
        // Made and finalized inside the transaction, before COMMIT or ROLLBACK.
        StatementWriter writer(db, table, columns);
        fill(writer);
        return writer.stored();
    });
}

} // namespace TableReplacement
