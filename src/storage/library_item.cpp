/*
 * Maps an item's kind to its name and back, and merges two snapshots text by text.
 */
#include "storage/library_item.h"

QString LibraryItem::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Audio: return QStringLiteral("audio");
    case Kind::Video: return QStringLiteral("video");
    case Kind::Live: return QStringLiteral("live");
    }
    return {};
}

std::optional<LibraryItem::Kind> LibraryItem::kindNamed(QStringView name)
{
    // Names are compared through kindName(), so they are written once; a new kind must join this
    // list too, or its name is not found.
    for (const Kind kind : {Kind::Audio, Kind::Video, Kind::Live}) {
        if (name == kindName(kind))
            return kind;
    }
    return std::nullopt;
}

ItemSnapshot ItemSnapshot::updatedBy(const ItemSnapshot &newer) const
{
    ItemSnapshot updated = *this;
    QString ItemSnapshot::*const texts[] = {&ItemSnapshot::title, &ItemSnapshot::number, &ItemSnapshot::year,
                                            &ItemSnapshot::speaker, &ItemSnapshot::attribution, &ItemSnapshot::license,
                                            &ItemSnapshot::url, &ItemSnapshot::thumbnail};
    for (QString ItemSnapshot::*text : texts) {
        // Null is the test, not empty: a newer title of "" replaces "Talk", while a null one
        // leaves it.
        if (!(newer.*text).isNull())
            updated.*text = newer.*text;
    }
    return updated;
}
