/*
 * Defines the key lists of track rows and fills such a row from a library item's snapshot, with
 * one more value when the item is a video.
 */
#include "catalogue/track_keys.h"

const Row::Keys &trackKeys()
{
    // Built on the first call and shared by every later one.
    static const Row::Keys keys = Row::makeKeys({
        QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("album"), QStringLiteral("artist"),
        QStringLiteral("artUri"), QStringLiteral("attribution"), QStringLiteral("license"),
        QStringLiteral("number"), QStringLiteral("url"),
    });
    return keys;
}

const Row::Keys &videoTrackKeys()
{
    static const Row::Keys keys = Row::makeKeys(*trackKeys() + QStringList{QStringLiteral("video")});
    return keys;
}

Row trackRowOf(const LibraryItem &item, const ItemSnapshot &snapshot)
{
    const auto orNull = [](const QString &text) { return text.isNull() ? QVariant() : QVariant(text); };
    const ItemSnapshot &s = snapshot;
    // Values are matched to keys by position, so this order must follow trackKeys(). A null number
    // becomes an invalid QVariant, unlike an empty one.
    QVariantList values{item.id, s.title, QStringLiteral("All"), s.speaker, s.thumbnail, s.attribution, s.license,
                        orNull(s.number), s.url};
    if (item.kind != LibraryItem::Kind::Video)
        return Row(trackKeys(), std::move(values));
    values.append(true);
    return Row(videoTrackKeys(), std::move(values));
}
