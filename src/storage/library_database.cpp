#include "storage/library_database.h"
#include "common/log.h"
#include "storage/database_error.h"
#include "storage/database_files.h"
#include "storage/library_schema.h"
#include "storage/migrations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <optional>

namespace {

// The file is a database, but one that a newer version of the app wrote.
class NewerThanApp : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// The file is not a database, or SQLite finds it damaged.
class Damaged : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// The version in the file's header, read without SQLite, which opening a file in
// WAL mode would make files beside it for; none when the file does not start as a
// database does.
std::optional<int> headerVersion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith("SQLite format 3"))
        return std::nullopt;
    return qFromBigEndian<qint32>(header.constData() + 60); // PRAGMA user_version
}

void throwIfNewer(int version)
{
    if (version > LibrarySchema::version())
        throw NewerThanApp(QStringLiteral("version %1, newer than this app's %2").arg(version).arg(LibrarySchema::version()));
}

std::unique_ptr<SqliteConnection> migrated(std::unique_ptr<SqliteConnection> db)
{
    db->exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    Migrations::apply(*db, LibrarySchema::migrations());
    return db;
}

// The file at path, ready for the app. Until it is known to be a file of this
// version or older and undamaged, nothing of it is written: not even the log of a
// newer app's last transactions, which closing would otherwise write into it.
std::unique_ptr<SqliteConnection> openFile(const QString &path)
{
    auto db = std::make_unique<SqliteConnection>(path);
    if (db->isReadOnly())
        throw DatabaseError(QStringLiteral("%1 can only be read").arg(path));
    db->setCheckpointOnClose(false);
    int version = 0;
    try {
        version = DatabaseFiles::userVersion(*db); // a file that is not a database fails here
    } catch (const DatabaseError &e) {
        throw Damaged(e.message());
    }
    throwIfNewer(version);
    const QString verdict = [&] {
        SqliteConnection::Statement quickCheck(*db, QStringLiteral("PRAGMA quick_check"));
        return quickCheck.step() ? quickCheck.column(0).toString() : QString();
    }();
    if (verdict != QLatin1String("ok"))
        throw Damaged(QStringLiteral("damaged: %1").arg(verdict));
    db->setCheckpointOnClose(true);
    // WAL: a reader never waits for a write, and a crash loses at most the last one.
    db->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    return migrated(std::move(db));
}

LibraryDatabase::Opened inMemory(const QString &why, const QString &notice)
{
    qCWarning(lcDb).noquote() << why << "; the library is kept in memory for this run";
    return {migrated(std::make_unique<SqliteConnection>(QStringLiteral(":memory:"))), notice};
}

} // namespace

namespace LibraryDatabase {

Opened open(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    const QString cannotKeep = QCoreApplication::translate("LibraryDatabase", "无法写入资料库（%1），本次的收听记录只保存在内存中").arg(path);
    const QString newer = QCoreApplication::translate("LibraryDatabase", "资料库来自较新版本的 Quilmer，已原样保留；本次的收听记录只保存在内存中");
    if (!DatabaseFiles::isWritableFolder(folder))
        return inMemory(QStringLiteral("%1 is not a folder the app can write to").arg(folder), cannotKeep);
    try {
        // The usual case of a newer app's file, told without opening it at all.
        if (const std::optional<int> version = headerVersion(path))
            throwIfNewer(*version);
        auto db = openFile(path);
        qCDebug(lcDb) << "opened" << path;
        return {std::move(db), {}};
    } catch (const NewerThanApp &e) {
        return inMemory(QStringLiteral("%1 is left as it is: %2").arg(path, e.message()), newer);
    } catch (const Damaged &e) {
        qCWarning(lcDb).noquote() << path << "cannot be used:" << e.message();
    } catch (const DatabaseError &e) {
        // Kept as it is (a step that failed rolled back): the next run tries again.
        return inMemory(e.message(), cannotKeep);
    }
    // Damaged: keep it, and start afresh beside it.
    const QString aside = DatabaseFiles::setAside(path);
    if (aside.isEmpty())
        return inMemory(QStringLiteral("%1 cannot be set aside").arg(path), cannotKeep);
    qCWarning(lcDb).noquote() << path << "was set aside as" << aside << "; a new library takes its place";
    try {
        return {openFile(path), QCoreApplication::translate("LibraryDatabase", "资料库已损坏，已另存为 %1，并新建资料库").arg(QFileInfo(aside).fileName())};
    } catch (const DatabaseError &e) {
        return inMemory(e.message(), cannotKeep);
    }
}

} // namespace LibraryDatabase
