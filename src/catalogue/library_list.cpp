/*
 * Lists the library's entries in one of three selections, and passes what is done to a row on to
 * the library, the download queue or the clipboard. Library signals and a new selection start a
 * short timer, whose end runs reload(); that reads the entries and either updates the rows in
 * place or resets the model. Favourite marks and downloads are not stored in the entries: data()
 * asks for them each time, so a redraw is enough to show their changes. The row methods check the
 * row's range themselves.
 */
#include "catalogue/library_list.h"
#include "catalogue/downloads.h"
#include "net/download_queue.h"
#include "common/clipboard.h"
#include "catalogue/entry_texts.h"
#include "catalogue/track_keys.h"
#include "common/address_rule.h"
#include "common/async.h"
#include "common/service_locator.h"
#include "storage/library.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>

namespace {

// The milliseconds a first change waits, so that those following it closely share one reload.
constexpr int kGatherMs = 200;

QString dayOf(qint64 at)
{
    const QDate day = QDateTime::fromMSecsSinceEpoch(at).date();
    const QDate today = QDate::currentDate();
    if (day == today)
        return QCoreApplication::translate("LibraryList", "今天");
    // Tested before the year, so on 1 January the day before still reads as "昨天" and not as a date
    // of another year.
    if (day == today.addDays(-1))
        return QCoreApplication::translate("LibraryList", "昨天");
    if (day.year() == today.year())
        return QCoreApplication::translate("LibraryList", "%1月%2日").arg(day.month()).arg(day.day());
    return QCoreApplication::translate("LibraryList", "%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

} // namespace

LibraryList::LibraryList(QObject *parent)
    : QAbstractListModel(parent)
{
    m_soon.setSingleShot(true);
    m_soon.setInterval(kGatherMs);
    connect(&m_soon, &QTimer::timeout, this, [this] { startDetached(reload(), QStringLiteral("reading the library")); });
    if (getIt().isRegistered<Library>()) {
        m_library = &getIt().get<Library>();
        connect(m_library, &Library::stateChanged, this, &LibraryList::scheduleReload);
        connect(m_library, &Library::historyChanged, this, &LibraryList::scheduleReload);
        connect(m_library, &Library::opened, this, &LibraryList::scheduleReload);
        connect(m_library, &Library::favouriteChanged, this, &LibraryList::onFavouriteChanged);
    }
    if (DownloadQueue *queue = Downloads::queue()) {
        // The redraw names only the download roles and covers the whole list, as it does not look
        // at which item the queue's signal was about.
        const auto redraw = [this] {
            if (rowCount() > 0)
                emit dataChanged(index(0), index(rowCount() - 1), {DownloadStateRole, DownloadProgressRole, DownloadStaleRole});
        };
        connect(queue, &DownloadQueue::changed, this, redraw);
        connect(queue, &DownloadQueue::progressed, this, redraw);
    }
    // The first reading goes through the timer too, so a selection set meanwhile is served by that
    // same reload.
    scheduleReload();
}

void LibraryList::setShows(Shows shows)
{
    if (shows == m_shows)
        return;
    m_shows = shows;
    emit showsChanged();
    scheduleReload();
}

void LibraryList::scheduleReload()
{
    // A running timer is left alone: restarting it at each change would put the reload off for as
    // long as changes kept coming.
    if (!m_soon.isActive())
        m_soon.start();
}

QCoro::Task<> LibraryList::reload()
{
    if (!m_library)
        co_return;
    const QPointer<LibraryList> self(this);
    // Numbers this reload, so that after the wait it can tell whether a newer one has begun. If
    // reload 1 is still waiting when reload 2 starts, m_reloads is 2 and the result of 1 is
    // dropped, whichever finishes first.
    const quint64 thisReload = ++m_reloads;
    auto reading = readEntries();
    QList<LibraryEntry> entries = co_await reading;
    // The pointer is tested first: m_reloads is a member and must not be read once the list is
    // gone.
    if (!self || thisReload != m_reloads)
        co_return; // gone, or a later reload decides
    // Until something was loaded this is false, so the first reading resets the model and
    // announces the count even when it is empty. Both ends are given to the comparison, so lists
    // of different lengths count as different.
    const bool sameItems = m_loaded && std::equal(entries.cbegin(), entries.cend(), m_entries.cbegin(), m_entries.cend(),
                                                  [](const LibraryEntry &a, const LibraryEntry &b) { return a.item == b.item; });
    if (sameItems) {
        // The same items in the same order (a place moved on as one plays): the rows
        // stay, so a reader's place in the list and the keyboard's current row do too.
        m_entries = std::move(entries);
        // An empty list has no last row to name: the range would end at row -1.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1));
        co_return;
    }
    beginResetModel();
    m_entries = std::move(entries);
    m_loaded = true;
    endResetModel();
    emit countChanged();
}

// Picks the reading by the selection in force at the call; a selection changed later starts a
// reload of its own.
QCoro::Task<QList<LibraryEntry>> LibraryList::readEntries() const
{
    // Nothing of the list is read after a wait: it may be gone by then.
    switch (m_shows) {
    case Shows::InProgress: {
        auto reading = m_library->inProgress();
        co_return co_await reading;
    }
    case Shows::RecentlyPlayed: {
        auto reading = m_library->recentlyPlayed();
        co_return co_await reading;
    }
    case Shows::Favourites: break;
    }
    co_return favouriteEntries();
}

QList<LibraryEntry> LibraryList::favouriteEntries() const
{
    QList<LibraryEntry> entries;
    for (const Favourite &favourite : m_library->favourites()) {
        // A live stream is not a list's row here: its page is the live list's.
        if (favourite.item.kind == LibraryItem::Kind::Live)
            continue;
        // A favourite without a state in the library gets a default one, so it is still listed.
        entries.append(LibraryEntry{favourite.item, favourite.snapshot,
                                    m_library->state(favourite.item).value_or(ItemState{}), favourite.addedAt});
    }
    return entries;
}

void LibraryList::onFavouriteChanged(const LibraryItem &item)
{
    // Here the change can add or remove a row, so the entries are read again; in the other
    // selections only the mark on matching rows is redrawn.
    if (m_shows == Shows::Favourites) {
        scheduleReload();
        return;
    }
    for (int r = 0; r < rowCount(); ++r) {
        if (m_entries.at(r).item == item)
            emit dataChanged(index(r), index(r), {FavouriteRole});
    }
}

int LibraryList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LibraryList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LibraryEntry &entry = m_entries.at(index.row());
    const ItemSnapshot &s = entry.snapshot;
    // Wrapped because EntryTexts takes an optional; at this point it holds a value.
    const std::optional<ItemState> state = entry.state;
    switch (role) {
    case IdRole: return entry.item.id;
    case IsVideoRole: return entry.item.kind == LibraryItem::Kind::Video;
    case TitleRole: return s.title;
    case NumberRole: return s.number;
    case SpeakerRole: return s.speaker;
    case ThumbnailRole: return s.thumbnail;
    case SubtitleRole: return s.number.isEmpty() ? s.speaker : s.number + u' ' + s.speaker;
    case LengthRole: return entry.state.durationMs ? EntryTexts::clock(*entry.state.durationMs) : QString();
    case ProgressRole: return EntryTexts::fraction(state);
    case ProgressTextRole: return EntryTexts::progress(state, entry.item.kind);
    case FinishedRole: return entry.state.showsFinished();
    case DayRole: return dayOf(entry.playedAt);
    case FavouriteRole: return m_library && m_library->isFavourite(entry.item);
    case UrlRole: return s.url;
    case DownloadStateRole: return QVariant::fromValue(Downloads::stateOf(m_library ? m_library->download(entry.item) : std::nullopt));
    case DownloadProgressRole: return Downloads::progressOf(entry.item);
    case DownloadStaleRole: {
        const std::optional<Download> d = m_library ? m_library->download(entry.item) : std::nullopt;
        // Stale needs both a download and a known address that differ; a row without an address is
        // not called stale.
        return d && !s.url.isEmpty() && d->url != s.url;
    }
    default: return {};
    }
}

QHash<int, QByteArray> LibraryList::roleNames() const
{
    return {
        {IdRole, "id"}, {IsVideoRole, "isVideo"}, {TitleRole, "title"}, {NumberRole, "number"}, {SpeakerRole, "speaker"},
        {ThumbnailRole, "thumbnail"}, {SubtitleRole, "subtitle"}, {LengthRole, "length"}, {ProgressRole, "progress"},
        {ProgressTextRole, "progressText"}, {FinishedRole, "finished"}, {DayRole, "day"}, {FavouriteRole, "favourite"}, {UrlRole, "url"},
        {DownloadStateRole, "downloadState"}, {DownloadProgressRole, "downloadProgress"}, {DownloadStaleRole, "downloadStale"},
    };
}

bool LibraryList::isVideo(int row) const
{
    return row >= 0 && row < rowCount() && m_entries.at(row).item.kind == LibraryItem::Kind::Video;
}

QString LibraryList::idAt(int row) const
{
    return row >= 0 && row < rowCount() ? m_entries.at(row).item.id : QString();
}

// The entry is not altered here: the row shows the new mark once a reload has read it back. The
// snapshot goes along only when marking as finished.
void LibraryList::setFinished(int row, bool finished)
{
    if (!m_library || row < 0 || row >= rowCount())
        return;
    const LibraryEntry &entry = m_entries.at(row);
    if (finished)
        m_library->markFinished(entry.item, entry.snapshot);
    else
        m_library->markUnfinished(entry.item);
}

void LibraryList::setFavourite(int row, bool favourite)
{
    if (!m_library || row < 0 || row >= rowCount())
        return;
    const LibraryEntry &entry = m_entries.at(row);
    m_library->setFavourite(entry.item, entry.snapshot, favourite);
}

void LibraryList::copyLink(int row) const
{
    if (row >= 0 && row < rowCount() && getIt().isRegistered<Clipboard>())
        getIt().get<Clipboard>().setText(m_entries.at(row).snapshot.url);
}

bool LibraryList::download(int row, bool again)
{
    DownloadQueue *queue = Downloads::queue();
    if (row < 0 || row >= rowCount() || !queue)
        return false;
    const LibraryEntry &entry = m_entries.at(row);
    // Both calls take the address from the row's own snapshot, so a stale download is fetched anew
    // from the address the row has now.
    return again ? queue->redownload(entry.item, entry.snapshot, entry.snapshot.url)
                 : queue->request(entry.item, entry.snapshot, entry.snapshot.url);
}

void LibraryList::clearHistory()
{
    if (m_library)
        m_library->clearHistory();
}

// Builds a queue of the list's rows without the videos, starting at the chosen one; a video as the
// chosen row gives none.
std::optional<PlayQueueSource::Queue> LibraryList::queueFrom(int row) const
{
    if (row < 0 || row >= rowCount() || isVideo(row))
        return std::nullopt;
    QList<Row> tracks;
    int start = 0;
    for (int r = 0; r < rowCount(); ++r) {
        if (isVideo(r))
            continue;
        // The start is a place among the tracks, not a row number: with audio, video, audio, audio
        // and row 3 chosen, two tracks come before it, so the start is 2.
        if (r == row)
            start = int(tracks.size());
        tracks.append(trackRowOf(m_entries.at(r).item, m_entries.at(r).snapshot));
    }
    return Queue{LazyList<Row>(std::move(tracks)), start};
}

std::optional<Row> LibraryList::trackAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const LibraryEntry &entry = m_entries.at(row);
    // A live entry, or an address the rule does not allow for a recording, yields no track. A
    // video is not turned away for its kind here, unlike in queueFrom().
    if (entry.item.kind == LibraryItem::Kind::Live || !AddressRule::allows(entry.snapshot.url, AddressRule::Use::Recording))
        return std::nullopt;
    return trackRowOf(entry.item, entry.snapshot);
}
