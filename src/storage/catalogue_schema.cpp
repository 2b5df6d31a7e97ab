/*
 * Keeps the fixed description of the catalogue tables as static data and answers lookups from it.
 * The list is built on the first call of tables(), and table() scans that same list, so the
 * pointers it gives stay valid for the run.
 */
#include "storage/catalogue_schema.h"

namespace CatalogueSchema {

namespace {
// Shared by video and video_audio. Its names and order must match both CREATE TABLE texts below,
// as nothing here compares them.
const QStringList catalogueColumns{
    QStringLiteral("id"), QStringLiteral("number"), QStringLiteral("year"),
    QStringLiteral("title"), QStringLiteral("speaker"), QStringLiteral("attribution"),
    QStringLiteral("license"), QStringLiteral("url"), QStringLiteral("thumbnail"),
};
} // namespace

const QList<CatalogueTable> &tables()
{
    static const QList<CatalogueTable> all{
        {QStringLiteral("livestream"),
         {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("url")},
         QStringLiteral("CREATE TABLE livestream(id INTEGER PRIMARY KEY,title TEXT,url TEXT)")},
        {QStringLiteral("video"), catalogueColumns,
         QStringLiteral("CREATE TABLE video(id INTEGER PRIMARY KEY,number TEXT,year TEXT,title TEXT,speaker TEXT,"
                        "attribution TEXT,license TEXT,url TEXT,thumbnail TEXT)")},
        {QStringLiteral("video_audio"), catalogueColumns,
         QStringLiteral("CREATE TABLE video_audio(id INTEGER PRIMARY KEY,number TEXT,year TEXT,title TEXT,speaker TEXT,"
                        "attribution TEXT,license TEXT,url TEXT,thumbnail TEXT)")},
    };
    return all;
}

const CatalogueTable *table(QStringView name)
{
    // The names must match exactly, case included.
    for (const CatalogueTable &t : tables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

} // namespace CatalogueSchema
