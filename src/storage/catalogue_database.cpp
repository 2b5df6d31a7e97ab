#include "storage/catalogue_database.h"
#include "storage/catalogue_schema.h"
#include "storage/database_files.h"
#include "storage/database_error.h"
#include "common/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A file that is there but not a usable catalogue database of ours.
class NotOurs : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// The file or its folder can be read but not written.
class CannotWrite : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

void createSchema(SqliteConnection &db)
{
    DatabaseFiles::inTransaction(db, [&] {
        for (const CatalogueTable &table : CatalogueSchema::tables())
            db.exec(table.createStatement);
        db.exec(QStringLiteral("PRAGMA user_version=%1").arg(CatalogueSchema::version));
    });
}

// Whether the open file holds our schema: our version and our tables with their
// columns, every page readable. A new, empty file gets the schema.
void checkOrCreateSchema(SqliteConnection &db)
{
    const int version = DatabaseFiles::userVersion(db); // a file that is not a database fails here
    if (version == 0 && DatabaseFiles::tableCount(db) == 0) {
        createSchema(db);
        return;
    }
    if (version != CatalogueSchema::version)
        throw NotOurs(QStringLiteral("schema version %1, not %2").arg(version).arg(CatalogueSchema::version));
    for (const CatalogueTable &table : CatalogueSchema::tables()) {
        if (DatabaseFiles::columnsOf(db, QStringLiteral("main"), table.name) != table.columns)
            throw NotOurs(QStringLiteral("table %1 is not the catalogue's").arg(table.name));
    }
    // A file cut short (the cheap check; reading every page would hold up each start).
    // With a -wal file beside it, the pages may still be there.
    if (!QFileInfo::exists(db.path() + QLatin1String("-wal"))) {
        SqliteConnection::Statement pages(db, QStringLiteral("PRAGMA page_count"));
        SqliteConnection::Statement pageSize(db, QStringLiteral("PRAGMA page_size"));
        const qint64 expected = (pages.step() ? pages.column(0).toLongLong() : 0)
                                * (pageSize.step() ? pageSize.column(0).toLongLong() : 0);
        if (QFileInfo(db.path()).size() < expected)
            throw NotOurs(QStringLiteral("cut short: %1 of %2 bytes").arg(QFileInfo(db.path()).size()).arg(expected));
    }
}

// The file at path, ready for the app: writable, in WAL mode, with our schema.
std::unique_ptr<SqliteConnection> openFile(const QString &path)
{
    auto db = std::make_unique<SqliteConnection>(path);
    if (db->isReadOnly())
        throw CannotWrite(QStringLiteral("%1 can only be read").arg(path));
    checkOrCreateSchema(*db);
    // WAL lets a reader see the last committed table while a sync writes the next one.
    db->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    return db;
}

// A database in memory with our schema and, when the file at path is ours and
// readable, its rows.
std::unique_ptr<SqliteConnection> openInMemory(const QString &path)
{
    auto db = std::make_unique<SqliteConnection>(QStringLiteral(":memory:"));
    createSchema(*db);
    if (!QFileInfo(path).isFile())
        return db;
    try {
        SqliteConnection::Statement attach(*db, QStringLiteral("ATTACH DATABASE ? AS earlier"));
        attach.bind(1, path);
        attach.step();
    } catch (const DatabaseError &e) {
        qCWarning(lcDb).noquote() << "the rows of" << path << "cannot be read:" << e.message();
        return db;
    }
    for (const CatalogueTable &table : CatalogueSchema::tables()) {
        try {
            if (DatabaseFiles::columnsOf(*db, QStringLiteral("earlier"), table.name) == table.columns)
                db->exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM earlier.%1").arg(table.name));
        } catch (const DatabaseError &e) {
            qCWarning(lcDb).noquote() << "the rows of" << table.name << "in" << path << "cannot be read:" << e.message();
        }
    }
    db->exec(QStringLiteral("DETACH DATABASE earlier"));
    return db;
}

} // namespace

namespace CatalogueDatabase {

Opened open(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    const auto inMemory = [&path](const QString &why) {
        qCWarning(lcDb).noquote() << why << "; the catalogue is kept in memory for this run";
        return Opened{openInMemory(path),
                      QCoreApplication::translate("CatalogueDatabase", "无法写入本地目录（%1），本次的目录只保存在内存中").arg(path)};
    };
    if (!DatabaseFiles::isWritableFolder(folder))
        return inMemory(QStringLiteral("%1 is not a folder the app can write to").arg(folder));
    try {
        auto db = openFile(path);
        qCDebug(lcDb) << "opened" << path;
        return Opened{std::move(db), {}};
    } catch (const CannotWrite &e) {
        return inMemory(e.message());
    } catch (const DatabaseError &e) {
        qCWarning(lcDb).noquote() << path << "cannot be used:" << e.message();
    }
    // Not ours, damaged or in the way: keep it, and start afresh beside it.
    const QString aside = DatabaseFiles::setAside(path);
    if (aside.isEmpty())
        return inMemory(QStringLiteral("%1 cannot be set aside").arg(path));
    qCWarning(lcDb).noquote() << path << "was set aside as" << aside << "; a new catalogue database takes its place";
    try {
        auto db = openFile(path);
        return Opened{std::move(db), QCoreApplication::translate("CatalogueDatabase", "本地目录副本无法使用，已另存为 %1，并重新下载目录")
                                           .arg(QFileInfo(aside).fileName())};
    } catch (const DatabaseError &e) {
        return inMemory(e.message());
    }
}

} // namespace CatalogueDatabase
