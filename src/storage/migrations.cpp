/*
 * Compares the version stored in the database with each step's number and runs only the later
 * steps, so calling it again on an up-to-date file changes nothing.
 */
#include "storage/migrations.h"
#include "common/log.h"
#include "storage/database_error.h"
#include "storage/database_files.h"

namespace Migrations {

int apply(SqliteConnection &db, const QList<Migration> &steps)
{
    int version = DatabaseFiles::userVersion(db);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Migration &step = steps.at(i);
        Q_ASSERT(step.version == i + 1);
        // With three steps, a file at version 1 skips the first and runs 2 and 3. A file already
        // past the last step runs none, and its own higher number is returned.
        if (step.version <= version)
            continue;
        try {
            DatabaseFiles::inTransaction(db, [&] {
                step.apply(db);
                db.exec(QStringLiteral("PRAGMA user_version=%1").arg(step.version));
            });
        } catch (const DatabaseError &e) {
            throw DatabaseError(QStringLiteral("%1: step %2 (%3) failed: %4")
                                    .arg(db.path()).arg(step.version).arg(QLatin1String(step.what), e.message()));
        }
        const QString taken = QStringLiteral("%1 taken to version %2 (%3)").arg(db.path()).arg(step.version).arg(QLatin1String(step.what));
        if (db.path() == QLatin1String(":memory:"))
            qCDebug(lcDb).noquote() << taken;
        else
            qCInfo(lcDb).noquote() << taken;
        version = step.version;
    }
    return version;
}

} // namespace Migrations
