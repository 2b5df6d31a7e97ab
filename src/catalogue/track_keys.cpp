#include "catalogue/track_keys.h"

const Row::Keys &trackKeys()
{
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
