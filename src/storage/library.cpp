#include "storage/library.h"
#include "common/notices.h"
#include "storage/library_database.h"
#include "storage/library_schema.h"
#include "storage/sqlite_connection.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QStandardPaths>

// Each operation keeps its future in a local before awaiting it: GCC 12 may destroy
// temporaries of a co_await full-expression twice.

struct Library::Connection
{
    QString path;
    std::unique_ptr<SqliteConnection> open;

    SqliteConnection &get()
    {
        if (!open) {
            LibraryDatabase::Opened opened = LibraryDatabase::open(path);
            if (!opened.notice.isEmpty())
                Notices::tell(opened.notice);
            open = std::move(opened.connection);
        }
        return *open;
    }
};

template<class Job>
auto Library::onDatabase(Job job) const
{
    return m_thread->run([connection = m_connection, job = std::move(job)]() mutable { return job(connection->get()); });
}

Library::Library(std::shared_ptr<DatabaseThread> thread, QString path)
    : m_connection(std::make_shared<Connection>(Connection{std::move(path), {}}))
    , m_thread(std::move(thread))
{
}

Library::~Library()
{
    // Closed on the thread that used it, after everything handed over before.
    m_thread->run([connection = m_connection] { connection->open.reset(); });
    m_thread->drain();
}

QString Library::defaultPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(data).filePath(QString::fromLatin1(LibrarySchema::fileName));
}

QCoro::Task<> Library::open() const
{
    auto opening = onDatabase([](SqliteConnection &) {});
    co_await opening;
}
