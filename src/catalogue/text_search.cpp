/*
 * Narrows a list of row indices to the rows matching the typed text, by marking matches over the
 * whole table and then picking the marked ones.
 */
#include "catalogue/text_search.h"

namespace TextSearch {

QString term(const QString &typed)
{
    return typed.trimmed();
}

std::optional<QList<int>> narrow(const CatalogueRows &rows, std::optional<QList<int>> shown, const QString &typed)
{
    const QString wanted = term(typed);
    if (wanted.isEmpty())
        return shown;
    using C = CatalogueRows::Column;
    const QByteArray needle = ValueColumn::foldAscii(wanted.toUtf8());
    // Each column marks its matching rows once; the shown rows then keep their order.
    std::vector<char> matches(size_t(rows.size()), 0);
    for (const C column : {C::Title, C::Speaker, C::Number})
        rows.column(column).markRowsContaining(needle, matches);
    QList<int> kept;
    if (shown) {
        // The entries are row indices, not positions: {2, 5, 7} with rows 5 and 6 marked gives
        // {5}.
        for (const int row : *shown) {
            if (matches[size_t(row)])
                kept.append(row);
        }
    } else {
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (matches[size_t(row)])
                kept.append(int(row));
        }
    }
    // No match gives an empty list, not std::nullopt, which would mean every row.
    return kept;
}

} // namespace TextSearch
