/*
 * Asks SQLite what a database file holds, and renames a file with its companions by path alone.
 */
#include "storage/database_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DatabaseFiles {

int userVersion(SqliteConnection &db)
{
    SqliteConnection::Statement query(db, QStringLiteral("PRAGMA user_version"));
    return query.step() ? query.column(0).toInt() : 0;
}

int tableCount(SqliteConnection &db)
{
    SqliteConnection::Statement query(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'"));
    return query.step() ? query.column(0).toInt() : 0;
}

QStringList columnsOf(SqliteConnection &db, const QString &schemaName, const QString &table)
{
    SqliteConnection::Statement info(db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schemaName, table));
    QStringList columns;
    while (info.step())
        columns.append(info.column(1).toString());
    return columns;
}

bool isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString setAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = QStringLiteral("%1.bad-%2").arg(path, stamp);
    // A second file set aside within the same second ends in "-2", the next in "-3", so an earlier
    // one is not replaced.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = QStringLiteral("%1.bad-%2-%3").arg(path, stamp).arg(n);
    if (!QFile::rename(path, aside) && !QDir().rename(path, aside))
        return {};
    // SQLite looks for these by the database's own name, so they must follow it: committed changes
    // may still be in the -wal file alone.
    for (const char *suffix : {"-wal", "-shm"}) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    }
    return aside;
}

} // namespace DatabaseFiles
