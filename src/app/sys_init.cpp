#include "app/sys_init.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "net/catalogue_sync.h"

QCoro::Task<> sysInit()
{
    CatalogueSync &sync = getIt().get<CatalogueSync>();
    const QList<const Catalogue *> order{&Catalogue::live(), &Catalogue::video(), &Catalogue::audio()};
    for (qsizetype i = 0; i < order.size(); ++i) {
        try {
            auto downloading = sync.download(*order.at(i));
            // Unchanged since the last run: the lists already show what it holds.
            if (co_await downloading)
                sync.announceReplacement(order.at(i)->table);
        } catch (const std::exception &e) {
            qCWarning(lcSync).noquote() << e.what();
            // The lists of the catalogues skipped say why they did not come.
            if (const auto *failed = dynamic_cast<const CatalogueError *>(&e)) {
                for (qsizetype later = i + 1; later < order.size(); ++later)
                    sync.markSkipped(*order.at(later), failed->cause());
            }
            co_return;
        }
    }
}
