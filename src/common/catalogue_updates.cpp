#include "common/catalogue_updates.h"

CatalogueUpdates &CatalogueUpdates::instance()
{
    static CatalogueUpdates *updates = new CatalogueUpdates; // lives as long as the process
    return *updates;
}
