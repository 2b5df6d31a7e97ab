#pragma once

#include "storage/catalogue_rows.h"

#include <QList>
#include <QString>
#include <optional>

// The search field of the catalogue screens: rows whose title, speaker or number
// holds the typed text, as typed (Chinese text matches itself; Latin letters match
// regardless of case).
namespace TextSearch {

// The text a search looks for: the typed text without the spaces around it.
QString term(const QString &typed);

// The rows of `shown` (std::nullopt: every row) that match the term, in their order;
// an empty term leaves `shown` as it is.
std::optional<QList<int>> narrow(const CatalogueRows &rows, std::optional<QList<int>> shown, const QString &typed);

} // namespace TextSearch
