/*
 * Turns the library's stored downloads into list rows and play queues. The rows are a copy taken
 * by reload(), which runs at construction, when the queue reports a change and when the library
 * opens; a progress signal only makes views read the state and progress roles again. Titles and
 * addresses come from the copy, while state, progress and playability are asked of the library and
 * the queue at the moment of the call. Pausing, resuming and removing are handed to the queue by
 * item and do not touch the copied rows themselves.
 */
#include "catalogue/download_list.h"
#include "catalogue/downloads.h"
#include "catalogue/track_keys.h"
#include "common/service_locator.h"
#include "net/download_queue.h"
#include "storage/library.h"

DownloadList::DownloadList(QObject *parent)
    : QAbstractListModel(parent)
{
    if (DownloadQueue *queue = Downloads::queue()) {
        connect(queue, &DownloadQueue::changed, this, &DownloadList::reload);
        // The handler does not learn which item moved on, so the whole range is announced. An
        // empty list has no last index to name, hence the check.
        connect(queue, &DownloadQueue::progressed, this, [this] {
            if (rowCount() > 0)
                emit dataChanged(index(0), index(rowCount() - 1), {StateRole, ProgressRole, ProgressTextRole});
        });
    }
    if (getIt().isRegistered<Library>())
        connect(&getIt().get<Library>(), &Library::opened, this, &DownloadList::reload);
    reload();
}

void DownloadList::reload()
{
    const int before = rowCount();
    beginResetModel();
    // With no library registered the list is empty, so data() asks for the library only once a row
    // has come from it.
    m_downloads = getIt().isRegistered<Library>() ? getIt().get<Library>().downloads() : QList<Download>{};
    endResetModel();
    if (rowCount() != before)
        emit countChanged();
}

int DownloadList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_downloads.size());
}

QVariant DownloadList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Download &d = m_downloads.at(index.row());
    switch (role) {
    case ItemIdRole: return d.item.id;
    case IsVideoRole: return d.item.kind == LibraryItem::Kind::Video;
    case TitleRole: return d.snapshot.title;
    case SubtitleRole: {
        // Trimming drops the joining space when the speaker or the attribution is empty: number
        // "12", speaker "A" and no attribution give "12 A".
        const QString rest = (d.snapshot.speaker + u' ' + d.snapshot.attribution).trimmed();
        return d.snapshot.number.isEmpty() ? rest : d.snapshot.number + u' ' + rest;
    }
    case ThumbnailRole: return d.snapshot.thumbnail;
    case UrlRole: return d.url;
    case StateRole: return QVariant::fromValue(Downloads::stateOf(getIt().get<Library>().download(d.item)));
    case ProgressRole: return Downloads::progressOf(d.item);
    case ProgressTextRole: return Downloads::progressText(d.item);
    default: return {};
    }
}

QHash<int, QByteArray> DownloadList::roleNames() const
{
    return {{ItemIdRole, "itemId"},   {IsVideoRole, "isVideo"}, {TitleRole, "title"},
            {SubtitleRole, "subtitle"}, {ThumbnailRole, "thumbnail"}, {UrlRole, "url"},
            {StateRole, "downloadState"}, {ProgressRole, "downloadProgress"}, {ProgressTextRole, "downloadText"}};
}

bool DownloadList::isVideo(int row) const
{
    return row >= 0 && row < rowCount() && m_downloads.at(row).item.kind == LibraryItem::Kind::Video;
}

QString DownloadList::idAt(int row) const
{
    return row >= 0 && row < rowCount() ? m_downloads.at(row).item.id : QString();
}

bool DownloadList::canPlay(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    // Asked anew because the copied row may lag behind; a download that is gone by now gives
    // false.
    const std::optional<Download> d = getIt().get<Library>().download(m_downloads.at(row).item);
    return d && d->hasWholeFile();
}

void DownloadList::pause(int row)
{
    if (DownloadQueue *queue = Downloads::queue(); queue && row >= 0 && row < rowCount())
        queue->pause(m_downloads.at(row).item);
}

void DownloadList::resume(int row)
{
    if (DownloadQueue *queue = Downloads::queue(); queue && row >= 0 && row < rowCount())
        queue->resume(m_downloads.at(row).item);
}

void DownloadList::remove(int row)
{
    if (DownloadQueue *queue = Downloads::queue(); queue && row >= 0 && row < rowCount())
        queue->remove(m_downloads.at(row).item);
}

std::optional<PlayQueueSource::Queue> DownloadList::queueFrom(int row) const
{
    if (isVideo(row) || !canPlay(row))
        return std::nullopt;
    QList<Row> tracks;
    int start = 0;
    for (int r = 0; r < rowCount(); ++r) {
        if (isVideo(r) || !canPlay(r))
            continue;
        // The size before the append is the tapped row's place in the queue: with finished
        // recordings in rows 0 and 2 and a video in row 1, a tap on row 2 gives start 1.
        if (r == row)
            start = int(tracks.size());
        tracks.append(*trackAt(r));
    }
    return Queue{LazyList<Row>(std::move(tracks)), start};
}

// Unlike queueFrom(), this does not turn videos away: a video with a whole file gives a track too.
std::optional<Row> DownloadList::trackAt(int row) const
{
    if (!canPlay(row))
        return std::nullopt;
    // Its address as it was fetched from: the player is handed the file in its place.
    const Download &d = m_downloads.at(row);
    ItemSnapshot snapshot = d.snapshot;
    snapshot.url = d.url;
    return trackRowOf(d.item, snapshot);
}
