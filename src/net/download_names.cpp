/*
 * Turns an item's kind and id into its download's file names, an empty string meaning that none
 * can be made.
 */
#include "net/download_names.h"

namespace DownloadNames {

bool isValidId(QStringView id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' || c == u'_';
    });
}

QString fileName(const LibraryItem &item)
{
    if (item.kind == LibraryItem::Kind::Live || !isValidId(item.id))
        return {};
    return LibraryItem::kindName(item.kind) + u'-' + item.id;
}

QString partName(const LibraryItem &item)
{
    const QString name = fileName(item);
    // Empty stays empty: a bare ".part" would pass the callers' isEmpty() checks.
    return name.isEmpty() ? name : name + QStringLiteral(".part");
}

} // namespace DownloadNames
