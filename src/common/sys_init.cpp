/*
 * Runs catalogue downloads as coroutines, with the SqlManager from the service locator and the
 * base address from Settings. sysInit announces each replaced table through CatalogueUpdates,
 * while refreshCatalogue leaves updating the screen to its callback.
 */
#include "common/sys_init.h"
#include "common/catalogue_download.h"
#include "common/catalogue_updates.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "common/settings.h"
#include "common/sql_manager.h"
#include "platform/http_client.h"

QCoro::Task<> sysInit()
{
    const SqlManager &sql = getIt().get<SqlManager>();
    HttpClient http; // one client for all three requests
    const QUrl base = Settings::catalogueBaseUrl();
    try {
        for (const Catalogue *catalogue : {&Catalogue::live(), &Catalogue::video(), &Catalogue::audio()}) {
            auto downloading = CatalogueDownload::download(http, sql, *catalogue, base);
            co_await downloading;
            // Reached only once the download has finished without throwing.
            emit CatalogueUpdates::instance().startUpTableReplaced(catalogue->table);
        }
    } catch (const std::exception &e) {
        qCWarning(lcSync).noquote() << e.what();
    }
}

// The catalogue is held by reference across suspensions, so it must outlive the task.
QCoro::Task<bool> refreshCatalogue(const Catalogue &catalogue, std::function<QCoro::Task<>()> reload)
{
    const SqlManager &sql = getIt().get<SqlManager>();
    HttpClient http;
    const QUrl base = Settings::catalogueBaseUrl();
    bool downloaded = false;
    try {
        auto downloading = CatalogueDownload::download(http, sql, catalogue, base);
        co_await downloading;
        downloaded = true;
    } catch (const std::exception &e) {
        qCWarning(lcSync).noquote() << e.what();
    }
    if (!downloaded)
        co_return false;
    if (reload) {
        // Runs outside the try block, so an exception from reload reaches the caller instead of
        // the log.
        QCoro::Task<> reloading = reload();
        co_await reloading;
    }
    co_return true;
}
