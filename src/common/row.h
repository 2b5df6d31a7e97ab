#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// One row as a string-keyed map whose keys keep their order (the column order).
// Rows of one query share their key list, so a table of 100,000 rows pays for
// the column names once; each row holds only its values.
class Row
{
public:
    using Keys = std::shared_ptr<const QStringList>;

    Row() = default;
    Row(Keys keys, QVariantList values);
    Row(std::initializer_list<std::pair<QString, QVariant>> pairs);

    static Keys makeKeys(QStringList keys);

    const QStringList &keys() const;
    const QVariantList &values() const { return m_values; }
    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }

    bool contains(QStringView key) const { return indexOf(key) >= 0; }
    // The value under key; an invalid QVariant when the key is absent or the value is NULL.
    QVariant value(QStringView key) const;
    // The value as text; the empty text when absent or NULL.
    QString text(QStringView key) const;
    void insert(const QString &key, const QVariant &value);

    QVariantMap toVariantMap() const;

    friend bool operator==(const Row &a, const Row &b);

private:
    qsizetype indexOf(QStringView key) const;

    Keys m_keys;
    QVariantList m_values;
};

Q_DECLARE_METATYPE(Row)
