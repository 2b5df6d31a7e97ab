#include "storage/value_column.h"

#include <QSet>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

bool hasCapitals(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Calls hit(v) for each value v of a buffer (value v spans bounds[v-1] .. bounds[v])
// that holds the needle, in one pass with glibc's memmem; a hit that runs across two
// values is none.
template<typename Hit>
void markHits(const QByteArray &bytes, const QList<quint32> &bounds, QByteArrayView needle, Hit hit)
{
    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    const char *from = begin;
    while (from < end) {
        const char *found =
            static_cast<const char *>(memmem(from, size_t(end - from), needle.data(), size_t(needle.size())));
        if (!found)
            return;
        const quint32 at = quint32(found - begin);
        const auto bound = std::upper_bound(bounds.cbegin(), bounds.cend(), at);
        if (bound == bounds.cend())
            return;
        if (at + quint32(needle.size()) <= *bound) {
            hit(bound - bounds.cbegin());
            from = begin + *bound; // the rest of this value cannot add anything
        } else {
            from = found + 1;
        }
    }
}

} // namespace

ValueColumn::ValueColumn(Repeats repeats)
    : m_repeats(repeats)
{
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
        m_shared.append(value);
        const quint32 number = quint32(m_shared.size());
        m_lookup.insert(value, number);
        m_valueOfRow.append(number);
        return;
    }
    // Encoded straight into the buffer: room for the longest UTF-8, then cut to size.
    const qsizetype used = m_bytes.size();
    m_bytes.resize(used + value.size() * 3);
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    char *const end = toUtf8.appendToBuffer(m_bytes.data() + used, value);
    m_bytes.resize(end - m_bytes.constData());
    m_bounds.append(quint32(m_bytes.size()));
    m_valueOfRow.append(quint32(m_bounds.size() - 1));
}

void ValueColumn::finish()
{
    QHash<QString, quint32>().swap(m_lookup);
    if (m_repeats == Repeats::Unique) {
        m_capitals = {};
        for (quint32 v = 1; v <= valueCount(); ++v) {
            const QByteArrayView bytes = valueBytes(v);
            if (!hasCapitals(bytes))
                continue;
            m_capitals.bytes += foldAscii(bytes);
            m_capitals.bounds.append(quint32(m_capitals.bytes.size()));
            m_capitals.values.append(v);
        }
        m_capitals.bytes.squeeze();
        m_capitals.bounds.squeeze();
        m_capitals.values.squeeze();
    }
    m_bytes.squeeze();
    m_bounds.squeeze();
    m_valueOfRow.squeeze();
}

quint32 ValueColumn::valueCount() const
{
    return m_repeats == Repeats::Shared ? quint32(m_shared.size()) : quint32(m_bounds.size() - 1);
}

QByteArrayView ValueColumn::valueBytes(quint32 value) const
{
    const quint32 start = m_bounds.at(value - 1);
    return QByteArrayView(m_bytes).sliced(start, m_bounds.at(value) - start);
}

QString ValueColumn::valueText(quint32 value) const
{
    if (value == noValue)
        return {};
    if (m_repeats == Repeats::Shared)
        return m_shared.at(value - 1);
    const QString text = QString::fromUtf8(valueBytes(value));
    return text.isNull() ? QStringLiteral("") : text; // a stored empty text is not "no value"
}

QStringList ValueColumn::distinctValues() const
{
    QStringList values;
    if (m_valueOfRow.contains(noValue))
        values.append(QString());
    if (m_repeats == Repeats::Shared)
        return values + m_shared;
    QSet<QByteArrayView> seen; // a Unique column may hold repeats
    for (quint32 v = 1; v <= valueCount(); ++v) {
        const QByteArrayView bytes = valueBytes(v);
        if (seen.contains(bytes))
            continue;
        seen.insert(bytes);
        values.append(valueText(v));
    }
    return values;
}

QStringList ValueColumn::distinctValuesOf(const QList<int> &rows) const
{
    // Value numbers are marked, not texts compared: one look-up per row.
    std::vector<char> seen(valueCount() + 1, 0);
    QStringList values;
    QSet<QByteArrayView> seenBytes; // a Unique column may hold repeats
    for (const int row : rows) {
        const quint32 value = m_valueOfRow.at(row);
        if (seen[value])
            continue;
        seen[value] = 1;
        if (m_repeats == Repeats::Unique && value != noValue) {
            const QByteArrayView bytes = valueBytes(value);
            if (seenBytes.contains(bytes))
                continue;
            seenBytes.insert(bytes);
        }
        values.append(valueText(value));
    }
    return values;
}

QList<int> ValueColumn::rowsEqualTo(const QString &text) const
{
    QList<int> everyRow(m_valueOfRow.size());
    std::iota(everyRow.begin(), everyRow.end(), 0);
    return rowsEqualTo(text, everyRow);
}

QList<int> ValueColumn::rowsEqualTo(const QString &text, const QList<int> &among) const
{
    QList<int> rows;
    const bool alsoMissing = text.isEmpty();
    if (m_repeats == Repeats::Shared) {
        // The text is stored once, so comparing value numbers is comparing texts.
        const qsizetype found = m_shared.indexOf(text);
        if (found < 0 && !alsoMissing)
            return rows;
        const quint32 wanted = found < 0 ? noValue : quint32(found + 1);
        for (const int i : among) {
            const quint32 value = m_valueOfRow.at(i);
            if (value == wanted || (alsoMissing && value == noValue))
                rows.append(i);
        }
        return rows;
    }
    // UTF-8 is one to one with the texts the database gives, so equal bytes are equal texts.
    const QByteArray wanted = text.toUtf8();
    for (const int i : among) {
        const quint32 value = m_valueOfRow.at(i);
        if (value == noValue ? alsoMissing : valueBytes(value) == QByteArrayView(wanted))
            rows.append(i);
    }
    return rows;
}


QByteArray ValueColumn::foldAscii(QByteArrayView utf8)
{
    QByteArray folded(utf8.data(), utf8.size());
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

void ValueColumn::markRowsContaining(QByteArrayView foldedNeedle, std::vector<char> &marks) const
{
    if (foldedNeedle.isEmpty())
        return;
    std::vector<char> valueMatches(valueCount() + 1, 0); // [noValue] stays 0
    if (m_repeats == Repeats::Shared) {
        for (quint32 v = 1; v <= valueCount(); ++v)
            valueMatches[v] = foldAscii(m_shared.at(v - 1).toUtf8()).contains(foldedNeedle);
    } else {
        // The buffer as stored holds every hit in a value without capitals (the needle
        // is folded); the values with capitals are searched in their folded copies.
        markHits(m_bytes, m_bounds, foldedNeedle, [&](qsizetype i) { valueMatches[size_t(i)] = 1; });
        markHits(m_capitals.bytes, m_capitals.bounds, foldedNeedle,
                 [&](qsizetype i) { valueMatches[m_capitals.values.at(i - 1)] = 1; });
    }
    for (qsizetype row = 0; row < m_valueOfRow.size(); ++row) {
        if (valueMatches[m_valueOfRow.at(row)])
            marks[row] = 1;
    }
}
