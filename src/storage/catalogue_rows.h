#pragma once

#include "common/row.h"
#include "storage/value_column.h"

#include <QList>
#include <QString>
#include <array>

class SqliteConnection;

// A screen's copy of one load of a catalogue table (video or video_audio), column
// by column: the integer keys, and the eight text columns stored compactly.
struct CatalogueRows
{
    enum Column { Number, Year, Title, Speaker, Attribution, License, Url, Thumbnail, TextColumnCount };

    QList<qint64> ids;
    std::array<ValueColumn, TextColumnCount> columns;

    // The nine keys of a row copy, in column order: id, number, year, title, speaker,
    // attribution, license, url, thumbnail.
    static const Row::Keys &keys();

    // Every row of a catalogue table, in table order, read straight into the columns
    // (no QVariant per value is kept). Runs on the database thread; throws DatabaseError.
    // A row without a title gets nullTitle (a null QString leaves it without one); any
    // other missing value stays missing and reads as the empty text.
    static CatalogueRows read(SqliteConnection &db, const QString &table, const QString &nullTitle);

    qsizetype size() const { return ids.size(); }
    const ValueColumn &column(Column c) const { return columns[c]; }
    // Row i with the nine keys; a missing value is an invalid QVariant.
    Row row(qsizetype i) const;
};

// The live list's copy of the livestream table, read as CatalogueRows reads its
// tables: the integer keys, the titles and the addresses stored compactly.
struct LivestreamRows
{
    QList<qint64> ids;
    ValueColumn titles{ValueColumn::Repeats::Unique};
    ValueColumn urls{ValueColumn::Repeats::Unique};

    // Every row, in table order; a row without a title gets nullTitle. Runs on the
    // database thread; throws DatabaseError.
    static LivestreamRows read(SqliteConnection &db, const QString &nullTitle);

    qsizetype size() const { return ids.size(); }
};
