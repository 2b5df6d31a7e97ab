/*
 * Turns the sync status of one table into the reason a list is empty. Status changes of other
 * tables are ignored, and follow reads the status at once rather than waiting for a change.
 */
#include "catalogue/catalogue_availability.h"
#include "common/service_locator.h"
#include "net/catalogue_sync.h"

CatalogueAvailability::CatalogueAvailability(QObject *parent)
    : QObject(parent)
{
    connect(&getIt().get<CatalogueSync>(), &CatalogueSync::statusChanged, this, [this](const QString &table) {
        if (table == m_table)
            update();
    });
}

void CatalogueAvailability::follow(const QString &table)
{
    m_table = table;
    update();
}

void CatalogueAvailability::update()
{
    // A failure outranks an ended download; with neither, the reason stays Loading.
    const CatalogueSync::Status status = getIt().get<CatalogueSync>().status(m_table);
    Reason reason = Reason::Loading;
    if (status.failure)
        reason = *status.failure == CatalogueError::Cause::Unreachable ? Reason::Unreachable : Reason::ServerError;
    else if (status.ended)
        reason = Reason::NoneSent;
    if (reason == m_reason)
        return;
    m_reason = reason;
    emit reasonChanged();
}
