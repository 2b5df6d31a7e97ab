#pragma once

#include "common/row.h"

#include <QString>
#include <sqlite3.h>

// One open SQLite file. Used only on the database thread; one instance per path
// for the whole process, created with the catalogue schema on first open.
class SqliteConnection
{
public:
    // The shared connection for path, opened (and the schema created) on first use. Throws DatabaseError.
    static SqliteConnection &openShared(const QString &path);

    class Statement
    {
    public:
        Statement(SqliteConnection &db, const QString &sql);
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;

        void bind(int index, const QVariant &value);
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

    ~SqliteConnection();

private:
    explicit SqliteConnection(const QString &path);
    void createSchemaIfNew();

    QString m_path;
    sqlite3 *m_db = nullptr;
};
