#pragma once

#include "common/async.h"
#include "common/service_locator.h"
#include "net/catalogue_sync.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

// How a list screen's model (anything with `QCoro::Task<> fetch()` and
// `reloadAfterDownload()`) stays current:
// it reloads when a download it did not ask for (the start-up one, a periodic check)
// has replaced its table, and a pull-to-refresh downloads its catalogue again and then
// reloads it. A list that is gone by then is left alone.
namespace ListReloading {

// Reloads `list` whenever such a download replaces the table `table()` names.
template<class List>
void followDownloads(List *list, std::function<QString()> table)
{
    QObject::connect(&getIt().get<CatalogueSync>(), &CatalogueSync::tableReplaced, list,
                     [list, table = std::move(table)](const QString &replaced) {
                         if (!replaced.isEmpty() && replaced == table())
                             startDetached(list->reloadAfterDownload(),
                                           QStringLiteral("Reloading the %1 list").arg(replaced));
                     });
}

// Downloads `catalogue` again, then reloads `list` if it is still there. Yields
// whether the download succeeded.
template<class List>
QCoro::Task<bool> refresh(const Catalogue &catalogue, List *list)
{
    const QPointer<List> self(list);
    std::function<QCoro::Task<>()> reload = [self]() -> QCoro::Task<> {
        if (self)
            return self->fetch();
        return []() -> QCoro::Task<> { co_return; }();
    };
    auto refreshing = getIt().get<CatalogueSync>().refresh(catalogue, reload);
    const bool ok = co_await refreshing;
    co_return ok;
}

} // namespace ListReloading
