#include "app/sys_init.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "net/catalogue_sync.h"

QCoro::Task<> sysInit()
{
    CatalogueSync &sync = getIt().get<CatalogueSync>();
    try {
        for (const Catalogue *catalogue : {&Catalogue::live(), &Catalogue::video(), &Catalogue::audio()}) {
            auto downloading = sync.download(*catalogue);
            co_await downloading;
            sync.announceStartUpReplacement(catalogue->table);
        }
    } catch (const std::exception &e) {
        qCWarning(lcSync).noquote() << e.what();
    }
}
