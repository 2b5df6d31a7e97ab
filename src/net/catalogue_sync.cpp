#include "net/catalogue_sync.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "common/sql_manager.h"

CatalogueSync::CatalogueSync(QUrl baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
{
}

QCoro::Task<int> CatalogueSync::download(const Catalogue &catalogue)
{
    auto downloading = CatalogueDownload::download(m_http, getIt().get<SqlManager>(), catalogue, m_baseUrl);
    co_return co_await downloading;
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
