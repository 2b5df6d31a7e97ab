#include "storage/catalogue_rows.h"
#include "storage/catalogue_schema.h"
#include "storage/database_error.h"
#include "storage/sqlite_connection.h"

namespace {

// A missing value gives a null QString; a stored empty text stays an empty, non-null one.
QString textOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

ValueColumn &columnOf(ValueColumn &column) { return column; }
ValueColumn &columnOf(ValueColumn *column) { return *column; }

// Reads every row of a table whose columns are its integer key and then texts, in
// table order, into ids and one ValueColumn a text column (a missing value stays
// missing, except a title's, which becomes nullTitle), and finishes the columns.
template<class Columns>
void readColumns(SqliteConnection &db, const CatalogueTable &schema, QList<qint64> &ids, Columns &columns,
                 qsizetype titleColumn, const QString &nullTitle)
{
    Q_ASSERT(schema.columns.size() == qsizetype(std::size(columns)) + 1);
    SqliteConnection::Statement select(db, QStringLiteral("SELECT %1 FROM %2").arg(schema.columns.join(u','), schema.name));
    while (select.step()) {
        ids.append(select.column(0).toLongLong());
        for (qsizetype c = 0; c < qsizetype(std::size(columns)); ++c) {
            QString text = textOf(select.column(int(c) + 1));
            if (c == titleColumn && text.isNull())
                text = nullTitle;
            columnOf(columns[c]).append(text);
        }
    }
    ids.squeeze();
    for (auto &column : columns)
        columnOf(column).finish();
}

} // namespace

const Row::Keys &CatalogueRows::keys()
{
    static const Row::Keys keys = Row::makeKeys({
        QStringLiteral("id"), QStringLiteral("number"), QStringLiteral("year"), QStringLiteral("title"),
        QStringLiteral("speaker"), QStringLiteral("attribution"), QStringLiteral("license"),
        QStringLiteral("url"), QStringLiteral("thumbnail"),
    });
    return keys;
}

CatalogueRows CatalogueRows::read(SqliteConnection &db, const QString &table, const QString &nullTitle)
{
    const CatalogueTable *schema = CatalogueSchema::table(table);
    if (!schema || schema->columns != *keys())
        throw DatabaseError(QStringLiteral("not a catalogue table: %1").arg(table));
    CatalogueRows out;
    // Titles and addresses hardly repeat, so looking them up would cost more than it saves.
    for (const Column c : {Title, Url, Thumbnail})
        out.columns[c] = ValueColumn(ValueColumn::Repeats::Unique);
    readColumns(db, *schema, out.ids, out.columns, Title, nullTitle);
    return out;
}

LivestreamRows LivestreamRows::read(SqliteConnection &db, const QString &nullTitle)
{
    const CatalogueTable *schema = CatalogueSchema::table(u"livestream");
    Q_ASSERT(schema && schema->columns.size() == 3);
    LivestreamRows out;
    std::array<ValueColumn *, 2> columns{&out.titles, &out.urls};
    readColumns(db, *schema, out.ids, columns, 0, nullTitle);
    return out;
}

Row CatalogueRows::row(qsizetype i) const
{
    QVariantList values;
    values.reserve(1 + TextColumnCount);
    values.append(ids.at(i));
    for (const ValueColumn &column : columns)
        values.append(column.isNull(i) ? QVariant() : QVariant(column.text(i)));
    return Row(keys(), std::move(values));
}
