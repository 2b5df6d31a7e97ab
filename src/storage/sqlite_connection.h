#pragma once

#include "common/row.h"

#include <QString>
#include <sqlite3.h>

// One open SQLite file (or, for ":memory:", a database in memory). Used only on
// the database thread.
class SqliteConnection
{
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens path for reading and writing, creating it if it is missing; a file the
    // process may only read is opened read-only. ReadOnly never creates or writes
    // the file (not even a checkpoint at close). Throws DatabaseError.
    explicit SqliteConnection(const QString &path, Access access = Access::ReadWrite);
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    class Statement
    {
    public:
        Statement(SqliteConnection &db, const QString &sql);
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;

        void bind(int index, const QVariant &value);
        // The same without a QVariant in between, for values read straight from an answer.
        void bindNull(int index);
        void bindInteger(int index, qint64 value);
        void bindReal(int index, double value);
        void bindText(int index, const char *utf8, qsizetype size);
        // Steps once; true while a row is available.
        bool step();
        void reset();
        QVariant column(int index) const;
        int columnCount() const;
        QString columnName(int index) const;

    private:
        SqliteConnection &m_db;
        sqlite3_stmt *m_stmt = nullptr;
    };

    void exec(const QString &sql);
    qint64 lastInsertRowId() const;
    int changes() const;
    QString errorText() const;
    const QString &path() const { return m_path; }
    bool isReadOnly() const;
    // Whether a transaction is open (SQLite ends one by itself on some failures,
    // a full disk among them).
    bool inTransaction() const { return sqlite3_get_autocommit(m_db) == 0; }
    // Whether closing the last connection to a file in WAL mode writes the log's
    // transactions into the file (SQLite's default): off, closing leaves the file as it is.
    void setCheckpointOnClose(bool checkpoint);

    ~SqliteConnection();

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};
