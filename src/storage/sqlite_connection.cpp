/*
 * Wraps SQLite's C handles so that failed opens, prepares, binds and steps become DatabaseError
 * and destructors release what was acquired. A Statement is prepared on one connection, has its
 * parameters bound from index 1, is stepped row by row and gives its columns, counted from 0, as
 * QVariants; after reset it can be bound and stepped again. It refers to its connection for error
 * texts, so the connection object must outlive it.
 */
#include "storage/sqlite_connection.h"
#include "storage/database_error.h"
#include "common/log.h"

#include <cmath>
#include <limits>
#include <memory>

SqliteConnection::SqliteConnection(const QString &path, Access access)
    : m_path(path)
{
    // NOMUTEX, added below, leaves out SQLite's own lock on the connection, so two threads must
    // not use it at the same time.
    const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The message is copied before the handle is closed, as it belongs to the handle. SQLite
        // gives no handle when it cannot allocate one, hence the text made from the code alone.
        const QString message = QStringLiteral("cannot open %1: %2")
                                    .arg(path, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc)));
        // A constructor that throws gets no destructor call, so the handle is released here.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DatabaseError(message);
    }
    // A statement that meets another connection's lock retries for up to 5 s before it fails as
    // busy.
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close_v2(m_db);
}

bool SqliteConnection::isReadOnly() const
{
    return sqlite3_db_readonly(m_db, "main") == 1;
}

void SqliteConnection::setCheckpointOnClose(bool checkpoint)
{
    // The SQLite option is the negative one, "no checkpoint on close", so the flag is turned
    // round: true passes 0.
    if (sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr) != SQLITE_OK)
        throw DatabaseError(errorText());
}

void SqliteConnection::exec(const QString &sql)
{
    // Takes one SQL statement per call: preparing compiles only the first in the text. Rows it
    // yields are stepped over and dropped.
    Statement statement(*this, sql);
    while (statement.step()) {
    }
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_db);
}

QString SqliteConnection::errorText() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

SqliteConnection::Statement::Statement(SqliteConnection &db, const QString &sql)
    : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db.m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw DatabaseError(QStringLiteral("%1 (in: %2)").arg(db.errorText(), sql));
}

SqliteConnection::Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteConnection::Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // A null variant is bound as NULL whatever its type. A null QString inside a variant does not
    // count as null in Qt 6 and is stored as empty text.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        // JSON has one number type: a whole number is bound as an integer, as it was written.
        const double d = value.toDouble();
        // 3.0 is bound as the integer 3, 2.5 as a real. The limit lies just under 2^53 (about
        // 9.007e15), up to which a double holds every whole number exactly; infinities and NaN
        // fail the test and stay real.
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15)
            rc = sqlite3_bind_int64(m_stmt, index, qint64(d));
        else
            rc = sqlite3_bind_double(m_stmt, index, d);
        break;
    }
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone before the
        // statement is stepped.
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        throw DatabaseError(QStringLiteral("cannot store a value of type %1").arg(QString::fromLatin1(value.typeName())));
    }
    if (rc != SQLITE_OK)
        throw DatabaseError(m_db.errorText());
}

void SqliteConnection::Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        throw DatabaseError(m_db.errorText());
}

void SqliteConnection::Statement::bindInteger(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        throw DatabaseError(m_db.errorText());
}

// Keeps a whole number as a real, unlike bind, which would turn 3.0 into an integer.
void SqliteConnection::Statement::bindReal(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        throw DatabaseError(m_db.errorText());
}

void SqliteConnection::Statement::bindText(int index, const char *utf8, qsizetype size)
{
    // Checked before the cast below, which would otherwise cut the size down to a wrong int.
    if (size > std::numeric_limits<int>::max())
        throw DatabaseError(QStringLiteral("text of %1 bytes is too long").arg(size));
    if (sqlite3_bind_text(m_stmt, index, utf8, int(size), SQLITE_TRANSIENT) != SQLITE_OK)
        throw DatabaseError(m_db.errorText());
}

bool SqliteConnection::Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DatabaseError(m_db.errorText());
}

void SqliteConnection::Statement::reset()
{
    // The result is ignored because sqlite3_reset repeats the error of the last step, which step
    // has already thrown.
    sqlite3_reset(m_stmt);
    // Resetting alone keeps the bound values; once cleared, a parameter not bound again is NULL.
    sqlite3_clear_bindings(m_stmt);
}

QVariant SqliteConnection::Statement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT:
        // The byte count keeps text with embedded zero bytes whole, and the QString is a copy,
        // since SQLite's buffer lasts only until the next step or reset.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index)),
                                          sqlite3_column_bytes(m_stmt, index)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, index)),
                                   sqlite3_column_bytes(m_stmt, index)));
    default:
        // NULL becomes an invalid QVariant, which bind writes back as NULL.
        return QVariant();
    }
}

int SqliteConnection::Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteConnection::Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}
