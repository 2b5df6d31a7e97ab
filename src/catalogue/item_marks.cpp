/*
 * Ties one item, named by kind and id, to its favourite mark, bookmarks and download. The library
 * and the queue hold the marks; this object keeps only the item's name and details, and builds a
 * snapshot from the details whenever it hands the item on. Kind and id arrive separately, so until
 * both name an item the reads yield false or empty and the writes do nothing.
 */
#include "catalogue/item_marks.h"
#include "catalogue/downloads.h"
#include "common/service_locator.h"
#include "net/download_queue.h"
#include "storage/library.h"

#include <cmath>

ItemMarks::ItemMarks(QObject *parent)
    : QObject(parent)
    , m_bookmarks(new BookmarkList(this))
{
    // Without a library the pointer stays null, and the methods that use it test for that.
    if (!getIt().isRegistered<Library>())
        return;
    m_library = &getIt().get<Library>();
    connect(m_library, &Library::favouriteChanged, this, [this](const LibraryItem &changed) {
        // While no item is named, item() is empty and equals no changed item, so nothing is
        // announced.
        if (item() == changed)
            emit favouriteChanged();
    });
    connect(m_library, &Library::opened, this, &ItemMarks::favouriteChanged);
}

void ItemMarks::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_bookmarks->setKind(kind);
    emit itemChanged();
    // The mark is looked up by kind and id, so a new name can change its value without the library
    // saying anything.
    emit favouriteChanged();
}

void ItemMarks::setItemId(const QString &id)
{
    if (id == m_itemId)
        return;
    m_itemId = id;
    m_bookmarks->setItemId(id);
    emit itemChanged();
    emit favouriteChanged();
}

void ItemMarks::setDetails(const QVariant &details)
{
    if (details == m_details)
        return;
    m_details = details;
    emit detailsChanged();
}

std::optional<LibraryItem> ItemMarks::item() const
{
    const std::optional<LibraryItem::Kind> kind = LibraryItem::kindNamed(m_kind);
    // A kind that kindNamed() does not know, or an empty id, names no item.
    if (!kind || m_itemId.isEmpty())
        return std::nullopt;
    return LibraryItem{*kind, m_itemId};
}

bool ItemMarks::download(bool again)
{
    const std::optional<LibraryItem> one = item();
    DownloadQueue *queue = Downloads::queue();
    // Details that are no map, such as undefined, carry no address to fetch, so the queue is not
    // asked.
    if (!one || !queue || !m_details.canConvert<QVariantMap>())
        return false;
    const ItemSnapshot snapshot = snapshotOf(m_details.toMap());
    return again ? queue->redownload(*one, snapshot, snapshot.url) : queue->request(*one, snapshot, snapshot.url);
}

bool ItemMarks::favourite() const
{
    const std::optional<LibraryItem> one = item();
    return m_library && one && m_library->isFavourite(*one);
}

void ItemMarks::setFavourite(bool favourite)
{
    if (const std::optional<LibraryItem> one = item(); m_library && one)
        m_library->setFavourite(*one, snapshotOf(m_details.toMap()), favourite);
}

QString ItemMarks::addBookmark(qreal positionMs)
{
    const std::optional<LibraryItem> one = item();
    if (!m_library || !one)
        return {};
    // NaN, infinity and negative positions become 0, as converting the first two to an integer is
    // undefined; 1500.7 becomes 1500.
    const qint64 at = std::isfinite(positionMs) ? qint64(std::max<qreal>(positionMs, 0)) : 0;
    return m_library->addBookmark(*one, snapshotOf(m_details.toMap()), at);
}

ItemSnapshot ItemMarks::snapshotOf(const QVariantMap &details)
{
    // A track names the speaker "artist" and the picture "artUri", and keeps its
    // address, number and credits in "extras" (the now-playing page's currentSong); a
    // row has them all at the top, the speaker as "speaker", the picture "thumbnail".
    const QVariantMap extras = details.value(QStringLiteral("extras")).toMap();
    // Tries each key in the details before looking in the extras, so a value at the top wins over
    // one nested below. With {"speaker", "artist"}, a row's "speaker" is taken first and a track's
    // "artist" is the fallback.
    const auto text = [&details, &extras](std::initializer_list<const char *> keys) {
        for (const QVariantMap *from : {&details, &extras}) {
            for (const char *key : keys) {
                const QVariant value = from->value(QLatin1String(key));
                if (value.isValid() && !value.isNull())
                    return value.toString();
            }
        }
        // No key held a value: the text is a null string, which can still be told from an empty
        // one.
        return QString();
    };
    ItemSnapshot s;
    s.title = text({"title"});
    s.number = text({"number"});
    s.year = text({"year"});
    s.speaker = text({"speaker", "artist"});
    s.attribution = text({"attribution"});
    s.license = text({"license"});
    s.url = text({"url"});
    s.thumbnail = text({"thumbnail", "artUri"});
    return s;
}
