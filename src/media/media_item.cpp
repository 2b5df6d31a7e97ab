/*
 * Turns an item into the map QML reads and holds the one shared list of keys for an item's extras.
 */
#include "media/media_item.h"

QVariantMap MediaItem::toVariantMap() const
{
    // An unknown duration keeps its key but holds an invalid QVariant, which QML sees as undefined
    // rather than 0.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("album"), album},
        {QStringLiteral("artist"), artist},
        {QStringLiteral("duration"), durationMs ? QVariant(*durationMs) : QVariant()},
        {QStringLiteral("artUri"), artUri.toString()},
        {QStringLiteral("extras"), extras},
        {QStringLiteral("isVideo"), video},
    };
}

const QStringList &MediaItem::extraKeys()
{
    static const QStringList keys{QStringLiteral("url"), QStringLiteral("number"), QStringLiteral("attribution"),
                                  QStringLiteral("license")};
    return keys;
}
