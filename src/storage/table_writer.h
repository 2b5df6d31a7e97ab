#pragma once

#include <QtGlobal>
#include <string_view>

// Where a reader of rows puts them as it goes, one row at a time and column by
// column (columns counted from 0, in the order the writer was made with): the
// values go straight to the insert statement, with no row object in between. A
// column not set in a row is NULL; setting a column again replaces its value.
class TableWriter
{
public:
    virtual ~TableWriter() = default;

    virtual void setNull(int column) = 0;
    virtual void setInteger(int column, qint64 value) = 0;
    // Stored as 1 or 0.
    virtual void setBool(int column, bool value) = 0;
    virtual void setReal(int column, double value) = 0;
    virtual void setText(int column, std::string_view utf8) = 0;
    // A value SQLite cannot hold, of the named QVariant type (QVariantList,
    // QVariantMap): the row is logged and left out when it ends, as a Row holding
    // such a value would be.
    virtual void setUnstorable(int column, const char *typeName) = 0;

    // Stores the row set so far and starts the next one. A row that cannot be
    // stored is logged and left out; the others are kept.
    virtual void endRow() = 0;
    // Drops the rows stored so far, to start the table over.
    virtual void restart() = 0;
};
