#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

// An item as the library names it: its kind and the catalogue's id, as text (ids
// go past 2^53, where a number in QML or JSON would no longer tell them apart).
struct LibraryItem
{
    enum class Kind { Audio, Video, Live };

    Kind kind = Kind::Audio;
    QString id;

    // The name of the kind in the library's files: "audio", "video", "live".
    static QString kindName(Kind kind);
    static std::optional<Kind> kindNamed(QStringView name);

    friend bool operator==(const LibraryItem &, const LibraryItem &) = default;
};

inline size_t qHash(const LibraryItem &item, size_t seed = 0)
{
    return qHashMulti(seed, int(item.kind), item.id);
}

// What the catalogue said of an item when it was last seen: kept so that the item
// still shows and plays once the catalogue no longer lists it. A null text is one
// not known this time, which keeps what the library had.
struct ItemSnapshot
{
    QString title;
    QString number;
    QString year;
    QString speaker;
    QString attribution;
    QString license;
    QString url;
    QString thumbnail;

    // This snapshot with the texts a newer one knows (its null texts keep these).
    ItemSnapshot updatedBy(const ItemSnapshot &newer) const;

    friend bool operator==(const ItemSnapshot &, const ItemSnapshot &) = default;
};

// The listener's state of an item. Times are milliseconds since 1970 (UTC).
struct ItemState
{
    // Where it was left; none: from the beginning.
    std::optional<qint64> positionMs;
    // Its length, once playing it told.
    std::optional<qint64> durationMs;
    // When it was last heard (or seen) to its end: the played mark.
    std::optional<qint64> finishedAt;
    std::optional<qint64> lastPlayedAt;
    int playCount = 0;

    bool finished() const { return finishedAt.has_value(); }
    // Shown as heard (seen) to its end: marked so, and not taken up again since.
    bool showsFinished() const { return finished() && !positionMs; }

    friend bool operator==(const ItemState &, const ItemState &) = default;
};

// An item as a list of the listener's own shows it: what it is, what the catalogue
// said of it, the listener's state of it, and when it was last played.
struct LibraryEntry
{
    LibraryItem item;
    ItemSnapshot snapshot;
    ItemState state;
    qint64 playedAt = 0;
};
