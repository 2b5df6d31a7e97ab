#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

// The one thread that talks to SQLite. Jobs run one at a time, in the order they
// were handed over, so a statement issued after another sees its effect; results
// come back to the caller's thread through the returned future.
class DatabaseThread
{
public:
    DatabaseThread();
    // Waits for the jobs handed over so far.
    ~DatabaseThread();
    DatabaseThread(const DatabaseThread &) = delete;
    DatabaseThread &operator=(const DatabaseThread &) = delete;

    template<class Job>
    auto run(Job &&job)
    {
        return QtConcurrent::run(&m_pool, std::forward<Job>(job));
    }

    // Blocks until every job handed over so far has run (tests and shutdown).
    void drain() { m_pool.waitForDone(); }

private:
    QThreadPool m_pool;
};
