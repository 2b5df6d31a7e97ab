/*
 * Implements a row as a list of values beside a list of keys of the same length, matched by
 * position. The key list is immutable and may be shared between rows, so adding a key gives the
 * row a new list.
 */
#include "common/row.h"

namespace {
const QStringList &emptyKeys()
{
    static const QStringList keys;
    return keys;
}
} // namespace

Row::Row(Keys keys, QVariantList values)
    : m_keys(std::move(keys))
    , m_values(std::move(values))
{
    Q_ASSERT(m_values.size() == this->keys().size());
}

Row::Row(std::initializer_list<std::pair<QString, QVariant>> pairs)
{
    QStringList keys;
    for (const auto &[key, value] : pairs) {
        keys.append(key);
        m_values.append(value);
    }
    m_keys = makeKeys(std::move(keys));
}

Row::Keys Row::makeKeys(QStringList keys)
{
    return std::make_shared<const QStringList>(std::move(keys));
}

const QStringList &Row::keys() const
{
    return m_keys ? *m_keys : emptyKeys();
}

qsizetype Row::indexOf(QStringView key) const
{
    const QStringList &k = keys();
    // The first match wins. If a key was given twice, as a=1 and a=2, value() reads 1, while
    // toVariantMap() keeps the later 2.
    for (qsizetype i = 0; i < k.size(); ++i) {
        if (k.at(i) == key)
            return i;
    }
    return -1;
}

QVariant Row::value(QStringView key) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? QVariant() : m_values.at(i);
}

QString Row::text(QStringView key) const
{
    const QVariant v = value(key);
    return v.isNull() ? QString() : v.toString();
}

void Row::insert(const QString &key, const QVariant &value)
{
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        m_values[i] = value;
        return;
    }
    // Append to a copy: other rows may hold the same key list and have no value for the new key.
    QStringList k = keys();
    k.append(key);
    m_keys = makeKeys(std::move(k));
    m_values.append(value);
}

QVariantMap Row::toVariantMap() const
{
    QVariantMap map;
    const QStringList &k = keys();
    for (qsizetype i = 0; i < k.size(); ++i)
        map.insert(k.at(i), m_values.at(i));
    return map;
}

bool operator==(const Row &a, const Row &b)
{
    // Key order counts, so the same pairs in another order make an unequal row.
    return a.keys() == b.keys() && a.m_values == b.m_values;
}
