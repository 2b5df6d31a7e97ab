#include "catalogue/value_filter.h"

#include <QSet>
#include <algorithm>
#include <numeric>

ValueColumn::ValueColumn(Repeats repeats)
    : m_repeats(repeats)
{
}

void ValueColumn::reserve(qsizetype rows)
{
    m_valueOfRow.reserve(rows);
    if (m_repeats == Repeats::Unique)
        m_bounds.reserve(rows + 1);
}

void ValueColumn::append(const QString &value)
{
    if (value.isNull()) {
        m_valueOfRow.append(noValue);
        return;
    }
    if (m_repeats == Repeats::Shared) {
        const auto found = m_lookup.constFind(value);
        if (found != m_lookup.cend()) {
            m_valueOfRow.append(*found);
            return;
        }
    }
    m_buffer.append(value);
    m_bounds.append(quint32(m_buffer.size()));
    const quint32 number = quint32(m_bounds.size() - 1);
    if (m_repeats == Repeats::Shared)
        m_lookup.insert(value, number);
    m_valueOfRow.append(number);
}

void ValueColumn::finish()
{
    QHash<QString, quint32>().swap(m_lookup);
    m_buffer.squeeze();
    m_bounds.squeeze();
    m_valueOfRow.squeeze();
}

QStringView ValueColumn::valueText(quint32 value) const
{
    if (value == noValue)
        return {};
    const quint32 start = m_bounds.at(value - 1);
    return QStringView(m_buffer).sliced(start, m_bounds.at(value) - start);
}

QStringList ValueColumn::distinctValues() const
{
    QStringList values;
    QSet<QStringView> seen; // a Unique column may hold repeats
    for (quint32 v = 1; v < quint32(m_bounds.size()); ++v) {
        const QStringView text = valueText(v);
        if (m_repeats == Repeats::Unique) {
            if (seen.contains(text))
                continue;
            seen.insert(text);
        }
        values.append(text.toString());
    }
    return values;
}

QList<quint32> ValueColumn::valuesEqualTo(QStringView text) const
{
    QList<quint32> values;
    for (quint32 v = 1; v < quint32(m_bounds.size()); ++v) {
        if (valueText(v) == text) {
            values.append(v);
            if (m_repeats == Repeats::Shared)
                break;
        }
    }
    return values;
}

QList<int> ValueColumn::rowsEqualTo(QStringView text) const
{
    QList<int> everyRow(m_valueOfRow.size());
    std::iota(everyRow.begin(), everyRow.end(), 0);
    return rowsEqualTo(text, everyRow);
}

QList<int> ValueColumn::rowsEqualTo(QStringView text, const QList<int> &among) const
{
    QList<int> rows;
    if (m_repeats == Repeats::Shared) {
        // The text is stored once, so comparing value numbers is comparing texts.
        const QList<quint32> values = valuesEqualTo(text);
        if (values.isEmpty())
            return rows;
        const quint32 wanted = values.first();
        for (const int i : among) {
            if (m_valueOfRow.at(i) == wanted)
                rows.append(i);
        }
        return rows;
    }
    for (const int i : among) {
        if (m_valueOfRow.at(i) != noValue && view(i) == text)
            rows.append(i);
    }
    return rows;
}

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
        if (value.isEmpty() || value == allValue || seen.contains(value))
            continue;
        seen.insert(value);
        distinct.append(value);
    }
    // QString's operator< compares UTF-16 code units, with a proper prefix first.
    if (order == Order::Ascending)
        std::sort(distinct.begin(), distinct.end());
    else
        std::sort(distinct.begin(), distinct.end(), std::greater<QString>());
    distinct.prepend(allValue);
    return distinct;
}

bool restricts(const QString &choice)
{
    return !choice.isEmpty() && choice != all();
}

std::optional<QList<int>> shownRows(const ValueColumn &years, const ValueColumn &speakers, const Choices &choices)
{
    const bool byYear = restricts(choices.year);
    const bool bySpeaker = restricts(choices.speaker);
    if (byYear && bySpeaker)
        return speakers.rowsEqualTo(choices.speaker, years.rowsEqualTo(choices.year));
    if (byYear)
        return years.rowsEqualTo(choices.year);
    if (bySpeaker)
        return speakers.rowsEqualTo(choices.speaker);
    return std::nullopt;
}

} // namespace ValueFilter
