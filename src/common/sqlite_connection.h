#pragma once

#include "common/row.h"

#include <QString>
#include <sqlite3.h>

// One open SQLite file, with the catalogue schema created when the file is new.
// Used only on the database thread; SqlManager keeps one per path.
class SqliteConnection
{
public:
    // Opens path (and creates the schema in a new file). Throws DatabaseError.
    explicit SqliteConnection(const QString &path);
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
    void createSchemaIfNew();

    QString m_path;
    sqlite3 *m_db = nullptr;
};
