/*
 * Works out what the two dropdowns offer and which rows their choices leave. Both sides ask
 * restricts() whether a choice counts, so no choice and "All" behave alike.
 */
#include "catalogue/value_filter.h"

#include <QSet>
#include <algorithm>

namespace ValueFilter {

QString all()
{
    return QStringLiteral("All");
}

QStringList valueList(const QStringList &values, Order order)
{
    const QString allValue = all();
    QStringList distinct;
    QSet<QString> seen;
    for (const QString &value : values) {
        // Null and empty texts become one value here: "b", null, "All", "a", "" in ascending order
        // yields "All", "", "a", "b".
        const QString text = value.isNull() ? QStringLiteral("") : value;
        if (text == allValue || seen.contains(text))
            continue;
        seen.insert(text);
        distinct.append(text);
    }
    // QString's operator< compares UTF-16 code units, with a proper prefix first.
    if (order == Order::Ascending)
        std::sort(distinct.begin(), distinct.end());
    else
        std::sort(distinct.begin(), distinct.end(), std::greater<QString>());
    // Added after sorting, so it stands first in either order.
    distinct.prepend(allValue);
    return distinct;
}

bool restricts(const Choice &choice)
{
    return choice && *choice != all();
}

std::optional<QList<int>> shownRows(const ValueColumn &years, const ValueColumn &speakers, const Choices &choices)
{
    const bool byYear = restricts(choices.year);
    const bool bySpeaker = restricts(choices.speaker);
    // The rows of the year are found first and the speaker is then looked for among those alone.
    if (byYear && bySpeaker)
        return speakers.rowsEqualTo(*choices.speaker, years.rowsEqualTo(*choices.year));
    if (byYear)
        return years.rowsEqualTo(*choices.year);
    if (bySpeaker)
        return speakers.rowsEqualTo(*choices.speaker);
    // Differs from an empty list, which means that no row matches.
    return std::nullopt;
}

QStringList offeredValues(const ValueColumn &column, Order order, const ValueColumn &other, const Choice &otherChoice)
{
    if (!restricts(otherChoice))
        return valueList(column.distinctValues(), order);
    return valueList(column.distinctValuesOf(other.rowsEqualTo(*otherChoice)), order);
}

} // namespace ValueFilter
