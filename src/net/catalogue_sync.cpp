#include "net/catalogue_sync.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "storage/sql_manager.h"

CatalogueSync::CatalogueSync(QUrl baseUrl, HttpLimits limits, QObject *parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_http(limits)
{
}

void CatalogueSync::setStatus(const QString &table, Status status)
{
    m_status.insert(table, status);
    emit statusChanged(table);
}

QCoro::Task<int> CatalogueSync::download(const Catalogue &catalogue)
{
    Status status = m_status.value(catalogue.table);
    status.running = true;
    setStatus(catalogue.table, status);
    std::optional<CatalogueError::Cause> failure;
    int stored = 0;
    try {
        auto downloading = CatalogueDownload::download(m_http, getIt().get<SqlManager>(), catalogue, m_baseUrl);
        stored = co_await downloading;
    } catch (const CatalogueError &e) {
        failure = e.cause();
        setStatus(catalogue.table, Status{false, true, failure});
        throw;
    } catch (...) {
        // Not the server's doing (the database could not take the rows): the last word stays.
        status.running = false;
        setStatus(catalogue.table, status);
        throw;
    }
    setStatus(catalogue.table, Status{false, true, std::nullopt});
    co_return stored;
}

void CatalogueSync::markSkipped(const Catalogue &catalogue, CatalogueError::Cause cause)
{
    setStatus(catalogue.table, Status{false, true, cause});
}

QCoro::Task<bool> CatalogueSync::refresh(const Catalogue &catalogue, std::function<QCoro::Task<>()> reload)
{
    bool downloaded = false;
    try {
        auto downloading = download(catalogue);
        co_await downloading;
        downloaded = true;
    } catch (const std::exception &e) {
        qCWarning(lcSync).noquote() << e.what();
    }
    if (!downloaded)
        co_return false;
    if (reload) {
        QCoro::Task<> reloading = reload();
        co_await reloading;
    }
    co_return true;
}
