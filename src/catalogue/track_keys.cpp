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

Row trackRowOf(const QString &id, const ItemSnapshot &snapshot)
{
    const auto orNull = [](const QString &text) { return text.isNull() ? QVariant() : QVariant(text); };
    const ItemSnapshot &s = snapshot;
    return Row(trackKeys(), {id, s.title, QStringLiteral("All"), s.speaker, s.thumbnail, s.attribution, s.license,
                             orNull(s.number), s.url});
}
