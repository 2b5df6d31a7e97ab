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
    SqliteConnection::Statement select(db, QStringLiteral("SELECT %1 FROM %2").arg(keys()->join(u','), schema->name));

    CatalogueRows out;
    // Titles and addresses hardly repeat, so looking them up would cost more than it saves.
    for (const Column c : {Title, Url, Thumbnail})
        out.columns[c] = ValueColumn(ValueColumn::Repeats::Unique);
    while (select.step()) {
        out.ids.append(select.column(0).toLongLong());
        for (int c = 0; c < TextColumnCount; ++c) {
            QString text = textOf(select.column(c + 1));
            if (c == Title && text.isNull())
                text = nullTitle;
            out.columns[c].append(text);
        }
    }
    out.ids.squeeze();
    for (ValueColumn &column : out.columns)
        column.finish();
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
