#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// One text column of a catalogue list, stored compactly: every distinct value once,
// and for each row the number of its value. A list of 100,000 rows then costs about
// as much as the database file, where a QVariant per value costs four times as much.
class ValueColumn
{
public:
    // Shared: repeats are looked up while filling and stored once, as one QString each
    // (speakers, years), so handing a value out copies nothing.
    // Unique: values are appended back to back in one UTF-8 buffer, without the look-up
    // (titles, addresses): mostly ASCII addresses take half the room of UTF-16, and
    // every page the load does not touch is a page fault saved.
    enum class Repeats { Shared, Unique };

    ValueColumn() = default;
    explicit ValueColumn(Repeats repeats);

    // A null QString is "no value": it reads as the empty text but stays apart from it.
    void append(const QString &value);
    // Ends the filling: frees the look-up table and any spare capacity, and makes
    // what the search needs. A column is searched only once finished.
    void finish();

    qsizetype size() const { return m_valueOfRow.size(); }
    QString text(qsizetype row) const { return valueText(m_valueOfRow.at(row)); }
    bool isNull(qsizetype row) const { return m_valueOfRow.at(row) == noValue; }

    // The values in the order they first occur; "no value" as a null QString.
    QStringList distinctValues() const;
    // The values of these rows (indices into this column), each once, in the order
    // they first occur among them; "no value" as a null QString.
    QStringList distinctValuesOf(const QList<int> &rows) const;
    // The rows holding exactly this text (the empty text also finds the rows without
    // a value, which read as it); on a Shared column the scan compares numbers only.
    QList<int> rowsEqualTo(const QString &text) const;
    // Rows of `among` (indices into this column) holding exactly this text, in their order.
    QList<int> rowsEqualTo(const QString &text, const QList<int> &among) const;
    // Sets marks[row] for every row whose value contains the needle (UTF-8, folded
    // with foldAscii), with ASCII letters matched regardless of case. marks has a
    // place for every row.
    void markRowsContaining(QByteArrayView foldedNeedle, std::vector<char> &marks) const;

    // Upper-case ASCII letters made lower case; every other byte (all of a
    // multi-byte UTF-8 character) as it is.
    static QByteArray foldAscii(QByteArrayView utf8);

private:
    static constexpr quint32 noValue = 0;

    quint32 valueCount() const;
    QString valueText(quint32 value) const;
    QByteArrayView valueBytes(quint32 value) const; // Unique only

    Repeats m_repeats = Repeats::Shared;
    QStringList m_shared; // Shared: value v (from 1) is m_shared[v-1]
    QByteArray m_bytes;   // Unique: value v is the UTF-8 of m_bounds[v-1] .. m_bounds[v]
    QList<quint32> m_bounds{0};
    QList<quint32> m_valueOfRow;
    QHash<QString, quint32> m_lookup; // only while filling a Shared column
    // Unique: the values holding capital letters again, folded, for the search
    // (values v = values[i-1] spans bounds[i-1] .. bounds[i]). Made by finish().
    struct
    {
        QByteArray bytes;
        QList<quint32> bounds{0};
        QList<quint32> values;
    } m_capitals;

};
