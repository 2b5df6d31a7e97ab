#include "storage/database_thread.h"

DatabaseThread::DatabaseThread()
{
    m_pool.setMaxThreadCount(1);
    // Keep the thread for the whole run: the connections are opened on it.
    m_pool.setExpiryTimeout(-1);
    m_pool.setObjectName(QStringLiteral("database"));
}

DatabaseThread::~DatabaseThread()
{
    drain();
}
