#pragma once

#include <QString>
#include <QStringList>

// The three catalogue tables: their names, columns (in order) and creation statements.
// The columns are also the item members the catalogue download copies.
struct CatalogueTable
{
    QString name;
    QStringList columns;
    QString createStatement;
};

namespace CatalogueSchema {

inline constexpr int version = 1;
inline constexpr auto databaseFileName = "live_db.db";

const QList<CatalogueTable> &tables();
// The table called name, or nullptr when it is not one of ours.
const CatalogueTable *table(QStringView name);

} // namespace CatalogueSchema
