#pragma once

#include "storage/database_thread.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class SqliteConnection;

// The only door to the listener's library (library.db in the app's data folder;
// see LibraryDatabase for what is done with a file it cannot use): every
// statement on it is written here, and runs on the database thread, after
// everything handed to that thread before it. The file is opened, and taken to
// the app's version, by the first operation.
class Library
{
public:
    explicit Library(std::shared_ptr<DatabaseThread> thread, QString path = defaultPath());
    // Waits for the operations started so far, then closes the file.
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    static QString defaultPath();

    // Opens the file now, so that the first real use does not wait for it. A file
    // that cannot be used as it is is said once in the window.
    QCoro::Task<> open() const;

private:
    struct Connection;

    // Runs job(connection) on the database thread; yields what the job returns or
    // rethrows what it throws.
    template<class Job>
    auto onDatabase(Job job) const;

    std::shared_ptr<Connection> m_connection; // used on the database thread only
    std::shared_ptr<DatabaseThread> m_thread;
};
