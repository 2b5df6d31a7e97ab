/*
 * Keeps listening states, favourites, bookmarks and downloads in memory and carries their changes
 * into an SQLite file. A change is made in memory first, then queued as a transaction on the
 * database thread, and signalled without waiting for the file; queries of the file come back
 * through futures. open() merges the file's contents into what the run has done meanwhile. For
 * that the changers note their keys in the ChangedBeforeOpen sets until m_opened is true, and the
 * run's records win. Favourites, bookmarks, downloads and history are read by joining the item
 * table, so jobs that add one write the item's row first.
 */
#include "storage/library.h"
#include "common/async.h"
#include "common/notices.h"
#include "storage/database_files.h"
#include "storage/library_database.h"
#include "storage/library_schema.h"
#include "storage/listening_rules.h"
#include "storage/sqlite_connection.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

// Each operation keeps its future in a local before awaiting it: GCC 12 may destroy
// temporaries of a co_await full-expression twice.

namespace {

// A null text becomes NULL and an empty one stays an empty text; the coalesce in upsertSnapshot
// relies on that difference.
void bindText(SqliteConnection::Statement &statement, int index, const QString &text)
{
    if (text.isNull()) {
        statement.bindNull(index);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    statement.bindText(index, utf8.constData(), utf8.size());
}

// The counterpart of optionalAt: no value is stored as NULL.
void bindOptional(SqliteConnection::Statement &statement, int index, std::optional<qint64> value)
{
    if (value)
        statement.bindInteger(index, *value);
    else
        statement.bindNull(index);
}

// An invalid QVariant stands for NULL here, so a stored 0 stays distinct from no value at all.
std::optional<qint64> optionalAt(const SqliteConnection::Statement &statement, int column)
{
    const QVariant value = statement.column(column);
    return value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
}

// Inserts the item with its snapshot or, when the library has it, takes the
// snapshot's known texts; then the caller's update of its state.
void upsertSnapshot(SqliteConnection &db, const LibraryItem &item, const ItemSnapshot &snapshot, qint64 at)
{
    // On conflict, coalesce keeps the stored text wherever the new one is null: a stored title "A"
    // survives a null title, but an empty title replaces it. snapshot_at moves on either way.
    SqliteConnection::Statement upsert(
        db, QStringLiteral("INSERT INTO item(kind,id,title,number,year,speaker,attribution,license,url,thumbnail,snapshot_at) "
                           "VALUES(?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(kind,id) DO UPDATE SET "
                           "title=coalesce(excluded.title,title),number=coalesce(excluded.number,number),"
                           "year=coalesce(excluded.year,year),speaker=coalesce(excluded.speaker,speaker),"
                           "attribution=coalesce(excluded.attribution,attribution),license=coalesce(excluded.license,license),"
                           "url=coalesce(excluded.url,url),thumbnail=coalesce(excluded.thumbnail,thumbnail),"
                           "snapshot_at=excluded.snapshot_at"));
    bindText(upsert, 1, LibraryItem::kindName(item.kind));
    bindText(upsert, 2, item.id);
    // The eight texts take parameters 3 to 10, in the order of the column list, which leaves
    // column at 11, the place of snapshot_at.
    int column = 3;
    for (const QString *text : {&snapshot.title, &snapshot.number, &snapshot.year, &snapshot.speaker, &snapshot.attribution,
                                &snapshot.license, &snapshot.url, &snapshot.thumbnail})
        bindText(upsert, column++, *text);
    upsert.bindInteger(column, at);
    upsert.step();
}

// Runs an UPDATE of the item's row, its first two parameters the item.
void updateItem(SqliteConnection &db, const LibraryItem &item, const QString &set,
                const std::function<void(SqliteConnection::Statement &)> &bindRest = {})
{
    // The set text stands before the WHERE clause, so its own parameters must be numbered from ?3:
    // a bare ? there would count as the first and take the kind's value. An item without a row is
    // left without one, and nothing fails.
    SqliteConnection::Statement update(db, QStringLiteral("UPDATE item SET %1 WHERE kind=?1 AND id=?2").arg(set));
    bindText(update, 1, LibraryItem::kindName(item.kind));
    bindText(update, 2, item.id);
    if (bindRest)
        bindRest(update);
    update.step();
}

// The columns readEntry reads, from the item table as i.
const QString entryColumns = QStringLiteral(
    "i.kind,i.id,i.title,i.number,i.year,i.speaker,i.attribution,i.license,i.url,i.thumbnail,"
    "i.position_ms,i.duration_ms,i.finished_at,i.last_played_at,i.play_count");

// The snapshot's texts, from the item table as i, in the order readSnapshot reads them.
const QString snapshotColumns = QStringLiteral("i.title,i.number,i.year,i.speaker,i.attribution,i.license,i.url,i.thumbnail");

ItemSnapshot readSnapshot(const SqliteConnection::Statement &row, int firstColumn)
{
    ItemSnapshot snapshot;
    // The order must be that of snapshotColumns and of the texts in entryColumns; otherwise texts
    // land in the wrong fields without any error.
    QString *texts[] = {&snapshot.title, &snapshot.number, &snapshot.year, &snapshot.speaker,
                        &snapshot.attribution, &snapshot.license, &snapshot.url, &snapshot.thumbnail};
    for (int i = 0; i < 8; ++i) {
        const QVariant value = row.column(firstColumn + i);
        *texts[i] = value.isValid() ? value.toString() : QString();
    }
    return snapshot;
}

// Yields nothing when the stored kind's name is not recognised. The list readers then skip that
// row instead of failing the whole load.
std::optional<LibraryItem> readItem(const SqliteConnection::Statement &row, int kindColumn, int idColumn)
{
    const std::optional<LibraryItem::Kind> kind = LibraryItem::kindNamed(row.column(kindColumn).toString());
    if (!kind)
        return std::nullopt;
    return LibraryItem{*kind, row.column(idColumn).toString()};
}

// The numbers follow entryColumns: 0 and 1 are the item, 2 to 9 the snapshot, 10 to 14 the state.
// playedAtColumn is the place of an extra column behind those; -1 takes last_played_at instead, or
// 0 when that is NULL.
std::optional<LibraryEntry> readEntry(const SqliteConnection::Statement &row, int playedAtColumn)
{
    const std::optional<LibraryItem> item = readItem(row, 0, 1);
    if (!item)
        return std::nullopt;
    LibraryEntry entry;
    entry.item = *item;
    entry.snapshot = readSnapshot(row, 2);
    entry.state.positionMs = optionalAt(row, 10);
    entry.state.durationMs = optionalAt(row, 11);
    entry.state.finishedAt = optionalAt(row, 12);
    entry.state.lastPlayedAt = optionalAt(row, 13);
    entry.state.playCount = row.column(14).toInt();
    entry.playedAt = playedAtColumn >= 0 ? row.column(playedAtColumn).toLongLong() : entry.state.lastPlayedAt.value_or(0);
    return entry;
}

QList<LibraryEntry> readEntries(SqliteConnection::Statement &select, int playedAtColumn)
{
    QList<LibraryEntry> entries;
    while (select.step()) {
        if (std::optional<LibraryEntry> entry = readEntry(select, playedAtColumn))
            entries.append(std::move(*entry));
    }
    return entries;
}

// Takes in every item row of a known kind, also one written only to hold the texts of a favourite,
// a bookmark or a download.
QHash<LibraryItem, ItemState> readStates(SqliteConnection &db)
{
    QHash<LibraryItem, ItemState> states;
    SqliteConnection::Statement select(
        db, QStringLiteral("SELECT kind,id,position_ms,duration_ms,finished_at,last_played_at,play_count FROM item"));
    while (select.step()) {
        const std::optional<LibraryItem> item = readItem(select, 0, 1);
        if (!item)
            continue;
        ItemState state;
        state.positionMs = optionalAt(select, 2);
        state.durationMs = optionalAt(select, 3);
        state.finishedAt = optionalAt(select, 4);
        state.lastPlayedAt = optionalAt(select, 5);
        state.playCount = select.column(6).toInt();
        states.insert(*item, state);
    }
    return states;
}

// The one added first first: rowids order those of one millisecond.
QList<Favourite> readFavourites(SqliteConnection &db)
{
    QList<Favourite> favourites;
    // Columns 0 to 2 are the favourite's own, so its snapshot starts at 3. The inner join leaves
    // out a favourite that has no item row.
    SqliteConnection::Statement select(
        db, QStringLiteral("SELECT f.kind,f.id,f.added_at,%1 FROM favourite f JOIN item i ON i.kind=f.kind AND i.id=f.id "
                           "ORDER BY f.added_at,f.rowid")
                .arg(snapshotColumns));
    while (select.step()) {
        if (const std::optional<LibraryItem> item = readItem(select, 0, 1))
            favourites.append(Favourite{*item, readSnapshot(select, 3), select.column(2).toLongLong()});
    }
    return favourites;
}

QList<Bookmark> readBookmarks(SqliteConnection &db)
{
    QList<Bookmark> bookmarks;
    // The bookmark's own seven columns are 0 to 6, and the snapshot starts at 7. Ordering by
    // created_at, then rowid, gives the order in which they were added.
    SqliteConnection::Statement select(
        db, QStringLiteral("SELECT b.id,b.kind,b.item_id,b.position_ms,b.note,b.created_at,b.updated_at,%1 FROM bookmark b "
                           "JOIN item i ON i.kind=b.kind AND i.id=b.item_id ORDER BY b.created_at,b.rowid")
                .arg(snapshotColumns));
    while (select.step()) {
        const std::optional<LibraryItem> item = readItem(select, 1, 2);
        if (!item)
            continue;
        bookmarks.append(Bookmark{select.column(0).toString(), *item, readSnapshot(select, 7), select.column(3).toLongLong(),
                                  select.column(4).toString(), select.column(5).toLongLong(), select.column(6).toLongLong()});
    }
    return bookmarks;
}

QList<Download> readDownloads(SqliteConnection &db)
{
    QList<Download> downloads;
    // The download's own twelve columns are 0 to 11, and the snapshot starts at 12. A row with an
    // unrecognised kind or state name is skipped.
    SqliteConnection::Statement select(
        db, QStringLiteral("SELECT d.kind,d.id,d.url,d.file_name,d.size,d.bytes_done,d.etag,d.last_modified,d.state,d.error,"
                           "d.requested_at,d.finished_at,%1 FROM download d JOIN item i ON i.kind=d.kind AND i.id=d.id "
                           "ORDER BY d.requested_at,d.rowid")
                .arg(snapshotColumns));
    while (select.step()) {
        const std::optional<LibraryItem> item = readItem(select, 0, 1);
        const std::optional<Download::State> state = Download::stateNamed(select.column(8).toString());
        if (!item || !state)
            continue;
        Download d;
        d.item = *item;
        d.url = select.column(2).toString();
        d.fileName = select.column(3).toString();
        d.size = optionalAt(select, 4);
        d.bytesDone = select.column(5).toLongLong();
        d.etag = select.column(6).toString();
        d.lastModified = select.column(7).toString();
        d.state = *state;
        d.error = select.column(9).toString();
        d.requestedAt = select.column(10).toLongLong();
        d.finishedAt = optionalAt(select, 11);
        d.snapshot = readSnapshot(select, 12);
        downloads.append(std::move(d));
    }
    return downloads;
}

void writeDownload(SqliteConnection &db, const Download &d)
{
    // Unlike the snapshot's upsert, this one replaces each value outright: an empty size or a null
    // etag clears what was stored. The caller writes the item's row first, as readDownloads joins
    // on it.
    SqliteConnection::Statement upsert(
        db, QStringLiteral("INSERT INTO download(kind,id,url,file_name,size,bytes_done,etag,last_modified,state,error,"
                           "requested_at,finished_at) VALUES(?,?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(kind,id) DO UPDATE SET "
                           "url=excluded.url,file_name=excluded.file_name,size=excluded.size,bytes_done=excluded.bytes_done,"
                           "etag=excluded.etag,last_modified=excluded.last_modified,state=excluded.state,error=excluded.error,"
                           "requested_at=excluded.requested_at,finished_at=excluded.finished_at"));
    bindText(upsert, 1, LibraryItem::kindName(d.item.kind));
    bindText(upsert, 2, d.item.id);
    // A null address goes in as an empty text, where bindText would otherwise write NULL.
    bindText(upsert, 3, d.url.isNull() ? QStringLiteral("") : d.url);
    bindText(upsert, 4, d.fileName);
    bindOptional(upsert, 5, d.size);
    upsert.bindInteger(6, d.bytesDone);
    bindText(upsert, 7, d.etag);
    bindText(upsert, 8, d.lastModified);
    bindText(upsert, 9, Download::stateName(d.state));
    bindText(upsert, 10, d.error);
    upsert.bindInteger(11, d.requestedAt);
    bindOptional(upsert, 12, d.finishedAt);
    upsert.step();
}

// A download is known by its item, so an item has one at most. mergedRecords takes this and the
// other key functions as plain function pointers.
LibraryItem downloadKey(const Download &download)
{
    return download.item;
}

// What open() reads of the file.
struct LibraryContents
{
    QHash<LibraryItem, ItemState> states;
    QList<Favourite> favourites;
    QList<Bookmark> bookmarks;
    QList<Download> downloads;
};

// The file's records, but for those the run changed, with the run's; in the order
// of adding.
template<class Record, class Key>
QList<Record> mergedRecords(const QList<Record> &fromFile, const QList<Record> &fromRun, const QSet<Key> &changedByRun,
                            Key (*keyOf)(const Record &), qint64 Record::*addedAt)
{
    // A record the run removed is in changedByRun but not in fromRun, and so disappears. With
    // A(10) and B(20) in the file, and a run that removed A and added C(15), the changed keys are
    // A and C: B is kept, C is appended, and sorting gives C, B.
    QList<Record> merged;
    for (const Record &record : fromFile) {
        if (!changedByRun.contains(keyOf(record)))
            merged.append(record);
    }
    merged.append(fromRun);
    // Stable, so records of the same millisecond keep their order, the file's before the run's.
    std::stable_sort(merged.begin(), merged.end(), [addedAt](const Record &a, const Record &b) { return a.*addedAt < b.*addedAt; });
    return merged;
}

LibraryItem favouriteKey(const Favourite &favourite)
{
    return favourite.item;
}

// Keyed by its own id and not by the item, as one item can have several bookmarks.
QString bookmarkKey(const Bookmark &bookmark)
{
    return bookmark.id;
}

} // namespace

// Shared by the Library and its queued jobs, so it lives until the last of them is done. The open
// connection is used, opened and closed only in jobs on the database thread, which is why it needs
// no lock.
struct Library::Connection
{
    QString path;
    std::unique_ptr<SqliteConnection> open;

    SqliteConnection &get()
    {
        // The first job opens the file, so constructing a Library does not touch it. When opening
        // throws, that job fails and open stays empty, so the next job tries again.
        if (!open) {
            LibraryDatabase::Opened opened = LibraryDatabase::open(path);
            if (!opened.notice.isEmpty())
                Notices::tell(opened.notice);
            open = std::move(opened.connection);
        }
        return *open;
    }
};

// The job gets a shared hold on the connection and not this, so running it does not depend on the
// Library. Jobs keep their order, which lets a query see the writes queued before it.
template<class Job>
auto Library::onDatabase(Job job) const
{
    return m_thread->run([connection = m_connection, job = std::move(job)]() mutable { return job(connection->get()); });
}

// Queues the job as one transaction and returns at once. When the job throws, nothing of it stays
// in the file, while the change in memory stands for the rest of the run.
template<class Job>
void Library::write(Job job, QString what)
{
    auto written = onDatabase([job = std::move(job)](SqliteConnection &db) {
        DatabaseFiles::inTransaction(db, [&] { job(db); });
    });
    // The lambda captures nothing and takes the future as a parameter: parameters live in the
    // coroutine's frame, while captures would be gone with this temporary lambda as soon as it
    // first suspends.
    startDetached([](QFuture<void> future) -> QCoro::Task<> { co_await future; }(std::move(written)), std::move(what));
}

Library::Library(std::shared_ptr<DatabaseThread> thread, QString path, QObject *parent)
    : QObject(parent)
    , m_connection(std::make_shared<Connection>(Connection{std::move(path), {}}))
    , m_thread(std::move(thread))
{
}

Library::~Library()
{
    // Closed on the thread that used it, after everything handed over before.
    m_thread->run([connection = m_connection] { connection->open.reset(); });
    // Blocks until the closing job has run, and with it the writes queued before, so a change made
    // just before destruction still reaches the file. The thread may be shared, and then the jobs
    // of its other users are waited for too.
    m_thread->drain();
}

// Only puts the path together; the folder is not created here.
QString Library::defaultPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(data).filePath(QString::fromLatin1(LibrarySchema::fileName));
}

// Wall-clock time, so that values from different runs can be compared and sorted together.
qint64 Library::now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Loads the file once. Changes may be made before and during the read; they are merged with its
// result below. When the read throws, m_opened is still false, so open() can be called again.
QCoro::Task<> Library::open()
{
    if (m_opened)
        co_return;
    // The Library may be destroyed while the coroutine waits, and this would then dangle.
    const QPointer<Library> self(this);
    auto reading = onDatabase([](SqliteConnection &db) {
        return LibraryContents{readStates(db), readFavourites(db), readBookmarks(db), readDownloads(db)};
    });
    LibraryContents read = co_await reading;
    // self is tested first, because reading m_opened goes through this. m_opened is tested again
    // since two calls may both have been waiting; the one that resumes second must not merge
    // again.
    if (!self || m_opened)
        co_return;
    m_opened = true;
    // Told once, as opened(): a list of many items redraws once, not once per item.
    for (auto it = read.states.cbegin(); it != read.states.cend(); ++it) {
        // A state set during this run is not replaced by the one just read.
        if (!m_changedBeforeOpen.contains(it.key()))
            m_states.insert(it.key(), it.value());
    }
    m_changedBeforeOpen.clear();

    // One snapshot per marked item: the file's, updated by what this run was given.
    QHash<LibraryItem, ItemSnapshot> snapshots;
    for (const Favourite &favourite : std::as_const(read.favourites))
        snapshots.insert(favourite.item, favourite.snapshot);
    // A favourite and a bookmark of one item were both read from the same item row, so it does not
    // matter that this replaces the favourite's snapshot.
    for (const Bookmark &bookmark : std::as_const(read.bookmarks))
        snapshots.insert(bookmark.item, bookmark.snapshot);
    // For an item the file had no mark of, value() gives an empty snapshot to build on.
    for (const Favourite &favourite : std::as_const(m_favourites))
        snapshots.insert(favourite.item, snapshots.value(favourite.item).updatedBy(favourite.snapshot));
    for (const Bookmark &bookmark : std::as_const(m_bookmarks))
        snapshots.insert(bookmark.item, snapshots.value(bookmark.item).updatedBy(bookmark.snapshot));

    // Must come after the snapshots are gathered: up to here m_favourites and m_bookmarks hold the
    // run's records alone, and afterwards the two sources can no longer be told apart.
    m_favourites = mergedRecords(read.favourites, m_favourites, m_favouritesChangedBeforeOpen, &favouriteKey, &Favourite::addedAt);
    m_bookmarks = mergedRecords(read.bookmarks, m_bookmarks, m_bookmarksChangedBeforeOpen, &bookmarkKey, &Bookmark::createdAt);
    // Built anew from the merged list, so that isFavourite() and favourites() agree.
    m_favouriteItems.clear();
    for (Favourite &favourite : m_favourites) {
        favourite.snapshot = snapshots.value(favourite.item);
        m_favouriteItems.insert(favourite.item);
    }
    for (Bookmark &bookmark : m_bookmarks)
        bookmark.snapshot = snapshots.value(bookmark.item);
    m_favouritesChangedBeforeOpen.clear();
    m_bookmarksChangedBeforeOpen.clear();
    // Downloads take no part in the shared snapshots; each keeps the one it was read or handed
    // over with.
    m_downloads = mergedRecords(read.downloads, m_downloads, m_downloadsChangedBeforeOpen, &downloadKey, &Download::requestedAt);
    m_downloadItems.clear();
    for (const Download &d : std::as_const(m_downloads))
        m_downloadItems.insert(d.item);
    m_downloadsChangedBeforeOpen.clear();
    // Comes last, when the lists and their sets agree, as a connected slot may call back into the
    // Library at once.
    emit opened();
}

// Answered from memory, so before open() is done it knows only what this run has set. The methods
// that change a state take a missing one as a default ItemState.
std::optional<ItemState> Library::state(const LibraryItem &item) const
{
    const auto it = m_states.constFind(item);
    return it == m_states.cend() ? std::nullopt : std::optional<ItemState>(*it);
}

// Changes memory alone; the caller queues the matching write.
void Library::setState(const LibraryItem &item, const ItemState &state)
{
    // Noted before the comparison below, so that setting an equal state also counts as this run's
    // decision.
    if (!m_opened)
        m_changedBeforeOpen.insert(item);
    auto it = m_states.find(item);
    if (it != m_states.end() && *it == state)
        return;
    m_states.insert(item, state);
    emit stateChanged(item);
}

void Library::leftAt(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 positionMs,
                     std::optional<qint64> durationMs, bool toItsEnd)
{
    // The end is tested first, since a position at the end would usually count as a place too.
    // Otherwise a position of at least minimumPlaceMs is kept, and a shorter one clears the place.
    if (toItsEnd || ListeningRules::isAtEnd(positionMs, durationMs)) {
        markFinished(item, snapshot);
    } else if (positionMs >= ListeningRules::minimumPlaceMs) {
        keepPlace(item, snapshot, positionMs, durationMs);
        return;
    } else {
        // Too little heard for a place (or taken back to the beginning and left
        // there): it starts from its beginning.
        clearPlace(item);
    }
    // Reached after markFinished or clearPlace, neither of which stores a length. keepPlace stores
    // it along with the place, hence the return above.
    if (durationMs)
        keepDuration(item, snapshot, *durationMs);
}

void Library::keepPlace(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 positionMs,
                        std::optional<qint64> durationMs)
{
    const qint64 at = now();
    // Starts from the known state, so that finishedAt and playCount survive. The this-> is needed
    // because the new variable already hides the method's name in its own initialiser.
    ItemState state = this->state(item).value_or(ItemState{});
    state.positionMs = std::max<qint64>(positionMs, 0);
    // A missing length leaves the known one alone, here as in the coalesce(?4,duration_ms) below.
    if (durationMs)
        state.durationMs = durationMs;
    state.lastPlayedAt = at;
    setState(item, state);
    // The job runs later on another thread, so it captures copies. The inner lambda may capture by
    // reference, because updateItem calls it before returning.
    write(
        [=](SqliteConnection &db) {
            // Creates the row when the item is new; the UPDATE after it would otherwise find
            // nothing to change.
            upsertSnapshot(db, item, snapshot, at);
            updateItem(db, item, QStringLiteral("position_ms=?3,duration_ms=coalesce(?4,duration_ms),last_played_at=?5"),
                       [&](SqliteConnection::Statement &update) {
                           update.bindInteger(3, *state.positionMs);
                           bindOptional(update, 4, durationMs);
                           update.bindInteger(5, at);
                       });
        },
        QStringLiteral("keeping the place in %1").arg(item.id));
}

void Library::clearPlace(const LibraryItem &item)
{
    ItemState state = this->state(item).value_or(ItemState{});
    // Without a known place there is nothing to write. With one, the item's row was already made
    // when the place was kept, so no snapshot is needed here.
    if (!state.positionMs)
        return;
    state.positionMs.reset();
    setState(item, state);
    write([=](SqliteConnection &db) { updateItem(db, item, QStringLiteral("position_ms=NULL")); },
          QStringLiteral("clearing the place in %1").arg(item.id));
}

void Library::keepDuration(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 durationMs)
{
    ItemState state = this->state(item).value_or(ItemState{});
    // An unknown length differs from any number, so the first one is stored. Leaving an item again
    // with the same length costs no write.
    if (state.durationMs == durationMs)
        return;
    state.durationMs = durationMs;
    setState(item, state);
    const qint64 at = now();
    write(
        [=](SqliteConnection &db) {
            upsertSnapshot(db, item, snapshot, at);
            updateItem(db, item, QStringLiteral("duration_ms=?3"),
                       [&](SqliteConnection::Statement &update) { update.bindInteger(3, durationMs); });
        },
        QStringLiteral("keeping the length of %1").arg(item.id));
}

void Library::markFinished(const LibraryItem &item, const ItemSnapshot &snapshot)
{
    const qint64 at = now();
    ItemState state = this->state(item).value_or(ItemState{});
    // Clearing the place is what takes the item out of inProgress(), which selects the rows that
    // have one.
    state.positionMs.reset();
    state.finishedAt = at;
    state.lastPlayedAt = at;
    setState(item, state);
    write(
        [=](SqliteConnection &db) {
            upsertSnapshot(db, item, snapshot, at);
            // ?3 is used twice, so both times are the same. finish_count is counted in the file
            // alone, and readStates does not read it.
            updateItem(db, item, QStringLiteral("position_ms=NULL,finished_at=?3,last_played_at=?3,finish_count=finish_count+1"),
                       [&](SqliteConnection::Statement &update) { update.bindInteger(3, at); });
        },
        QStringLiteral("marking %1 played").arg(item.id));
}

// Takes back only the finish time. The place that markFinished cleared does not return, and
// play_count, finish_count and last_played_at stay as they are.
void Library::markUnfinished(const LibraryItem &item)
{
    ItemState state = this->state(item).value_or(ItemState{});
    if (!state.finishedAt)
        return;
    state.finishedAt.reset();
    setState(item, state);
    write([=](SqliteConnection &db) { updateItem(db, item, QStringLiteral("finished_at=NULL")); },
          QStringLiteral("marking %1 not played").arg(item.id));
}

QCoro::Task<QList<LibraryEntry>> Library::inProgress() const
{
    // Asks the file and not m_states, because an entry also needs the item's texts, which the
    // states do not have.
    auto reading = onDatabase([](SqliteConnection &db) {
        SqliteConnection::Statement select(
            db, QStringLiteral("SELECT %1 FROM item i WHERE i.position_ms IS NOT NULL ORDER BY i.last_played_at DESC")
                    .arg(entryColumns));
        return readEntries(select, -1);
    });
    co_return co_await reading;
}

QCoro::Task<QList<LibraryEntry>> Library::recentlyPlayed() const
{
    // The inner query leaves one row per item, with its latest time. If one item was played at 100
    // and 300 and another at 200, the list has the first with 300, then the second with 200.
    auto reading = onDatabase([](SqliteConnection &db) {
        SqliteConnection::Statement select(
            db, QStringLiteral("SELECT %1,h.at FROM (SELECT kind,id,max(played_at) AS at FROM history GROUP BY kind,id) h "
                               "JOIN item i ON i.kind=h.kind AND i.id=h.id ORDER BY h.at DESC")
                    .arg(entryColumns));
        // 15 is h.at, right behind the fifteen entryColumns at 0 to 14; a column added there moves
        // it.
        return readEntries(select, 15);
    });
    co_return co_await reading;
}

// The item is taken by value, as the coroutine may outlast the caller's argument. The result is
// empty when the file has no row for it.
QCoro::Task<std::optional<LibraryEntry>> Library::entry(LibraryItem item) const
{
    auto reading = onDatabase([item](SqliteConnection &db) -> std::optional<LibraryEntry> {
        SqliteConnection::Statement select(db, QStringLiteral("SELECT %1 FROM item i WHERE i.kind=?1 AND i.id=?2").arg(entryColumns));
        bindText(select, 1, LibraryItem::kindName(item.kind));
        bindText(select, 2, item.id);
        return select.step() ? readEntry(select, -1) : std::nullopt;
    });
    co_return co_await reading;
}

void Library::clearHistory()
{
    // Empties the history table alone: places, finish times and play counts are in the item table
    // and stay.
    write([](SqliteConnection &db) { db.exec(QStringLiteral("DELETE FROM history")); }, QStringLiteral("clearing the history"));
    // The deletion may not have run yet, but a slot that calls recentlyPlayed() now has its query
    // queued behind it.
    emit historyChanged();
}

void Library::recordListening(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 startedAt, qint64 listenedMs)
{
    ItemState state = this->state(item).value_or(ItemState{});
    ++state.playCount;
    setState(item, state);
    const qint64 at = now();
    write(
        [=](SqliteConnection &db) {
            upsertSnapshot(db, item, snapshot, at);
            // Adds to the count in the file instead of writing state.playCount: before open() is
            // done, memory does not know the earlier listenings, and writing its count would lose
            // them.
            updateItem(db, item, QStringLiteral("play_count=play_count+1"));
            SqliteConnection::Statement insert(db, QStringLiteral("INSERT INTO history(kind,id,played_at,listened_ms) VALUES(?,?,?,?)"));
            bindText(insert, 1, LibraryItem::kindName(item.kind));
            bindText(insert, 2, item.id);
            insert.bindInteger(3, startedAt);
            insert.bindInteger(4, std::max<qint64>(listenedMs, 0));
            insert.step();
        },
        QStringLiteral("recording a listening of %1").arg(item.id));
    emit historyChanged();
}

// Keeps the favourites and bookmarks of one item on the same texts: the new snapshot is laid over
// the one they share, each of them gets the result, and the caller uses it for the record it is
// about to add. Only memory changes; in the file upsertSnapshot does the same for the item's row.
ItemSnapshot Library::keepMarkedSnapshot(const LibraryItem &item, const ItemSnapshot &snapshot)
{
    std::optional<ItemSnapshot> kept;
    for (const Favourite &favourite : std::as_const(m_favourites)) {
        if (favourite.item == item)
            kept = favourite.snapshot;
    }
    // Looked at only when the item is no favourite, as its marks share one snapshot and any of
    // them will do.
    for (const Bookmark &bookmark : std::as_const(m_bookmarks)) {
        if (!kept && bookmark.item == item)
            kept = bookmark.snapshot;
    }
    if (!kept)
        return snapshot;
    const ItemSnapshot updated = kept->updatedBy(snapshot);
    for (Favourite &favourite : m_favourites) {
        if (favourite.item == item)
            favourite.snapshot = updated;
    }
    for (Bookmark &bookmark : m_bookmarks) {
        if (bookmark.item == item)
            bookmark.snapshot = updated;
    }
    return updated;
}

// Asks the set kept beside m_favourites; whatever changes one must change the other.
bool Library::isFavourite(const LibraryItem &item) const
{
    return m_favouriteItems.contains(item);
}

void Library::setFavourite(const LibraryItem &item, const ItemSnapshot &snapshot, bool favourite)
{
    const bool was = isFavourite(item);
    // Before the file is read it may hold a mark this run does not know of yet: the
    // change is written, and wins over the file, even when it seems to change nothing.
    const bool decidedHere = m_opened || m_favouritesChangedBeforeOpen.contains(item);
    // Take a call with false before the file is read, for an item this run has not marked: was
    // equals favourite, yet decidedHere is false, so the key is noted and a DELETE is queued, and
    // open() leaves out a mark it finds. The same call made again returns here.
    if (was == favourite && decidedHere)
        return;
    if (!m_opened)
        m_favouritesChangedBeforeOpen.insert(item);
    if (favourite) {
        const qint64 at = now();
        if (!was) {
            m_favourites.append(Favourite{item, keepMarkedSnapshot(item, snapshot), at});
            m_favouriteItems.insert(item);
        }
        write(
            [=](SqliteConnection &db) {
                upsertSnapshot(db, item, snapshot, at);
                // The file may hold the mark already, read or not; it then takes the new time, as
                // the record in memory has it.
                SqliteConnection::Statement insert(
                    db, QStringLiteral("INSERT INTO favourite(kind,id,added_at) VALUES(?,?,?) "
                                       "ON CONFLICT(kind,id) DO UPDATE SET added_at=excluded.added_at"));
                bindText(insert, 1, LibraryItem::kindName(item.kind));
                bindText(insert, 2, item.id);
                insert.bindInteger(3, at);
                insert.step();
            },
            QStringLiteral("marking %1 a favourite").arg(item.id));
    } else {
        // Only the mark goes. The item's row stays, as it also holds the listening state and the
        // texts that bookmarks and downloads read.
        m_favourites.removeIf([&](const Favourite &f) { return f.item == item; });
        m_favouriteItems.remove(item);
        write(
            [=](SqliteConnection &db) {
                SqliteConnection::Statement remove(db, QStringLiteral("DELETE FROM favourite WHERE kind=? AND id=?"));
                bindText(remove, 1, LibraryItem::kindName(item.kind));
                bindText(remove, 2, item.id);
                remove.step();
            },
            QStringLiteral("taking %1 out of the favourites").arg(item.id));
    }
    // A change made only for the file's sake is not signalled, because isFavourite() answers as it
    // did before.
    if (was != favourite)
        emit favouriteChanged(item);
}

QList<Favourite> Library::favourites() const
{
    // New marks are appended, so reading the list backwards puts the latest first.
    QList<Favourite> newestFirst(m_favourites.crbegin(), m_favourites.crend());
    return newestFirst;
}

// Yields -1 for an unknown id. The index holds only until m_bookmarks next changes.
qsizetype Library::bookmarkIndex(const QString &id) const
{
    for (qsizetype i = 0; i < m_bookmarks.size(); ++i) {
        if (m_bookmarks.at(i).id == id)
            return i;
    }
    return -1;
}

QString Library::addBookmark(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 positionMs, const QString &note)
{
    const qint64 at = now();
    // A random id lets the bookmark exist at once, without asking the file for a free one. A
    // negative position becomes 0, and a null note an empty text, which bindText does not turn
    // into NULL.
    Bookmark bookmark{QUuid::createUuid().toString(QUuid::WithoutBraces), item, keepMarkedSnapshot(item, snapshot),
                      std::max<qint64>(positionMs, 0), note.isNull() ? QStringLiteral("") : note, at, at};
    m_bookmarks.append(bookmark);
    // When this write is queued before open()'s read, the read finds the bookmark too. Noting its
    // id makes the merge drop the file's copy, so it is not listed twice.
    if (!m_opened)
        m_bookmarksChangedBeforeOpen.insert(bookmark.id);
    write(
        [=](SqliteConnection &db) {
            upsertSnapshot(db, item, snapshot, at);
            SqliteConnection::Statement insert(
                db, QStringLiteral("INSERT INTO bookmark(id,kind,item_id,position_ms,note,created_at,updated_at) "
                                   "VALUES(?,?,?,?,?,?,?)"));
            bindText(insert, 1, bookmark.id);
            bindText(insert, 2, LibraryItem::kindName(item.kind));
            bindText(insert, 3, item.id);
            insert.bindInteger(4, bookmark.positionMs);
            bindText(insert, 5, bookmark.note);
            insert.bindInteger(6, at);
            insert.bindInteger(7, at);
            insert.step();
        },
        QStringLiteral("bookmarking %1").arg(item.id));
    emit bookmarksChanged();
    return bookmark.id;
}

void Library::setBookmarkNote(const QString &id, const QString &note)
{
    const qsizetype i = bookmarkIndex(id);
    const QString given = note.isNull() ? QStringLiteral("") : note;
    // Only a bookmark known in memory can be changed, and a note that stays the same moves no
    // updatedAt.
    if (i < 0 || m_bookmarks.at(i).note == given)
        return;
    const qint64 at = now();
    m_bookmarks[i].note = given;
    // createdAt stays, so the bookmark keeps its place in the lists, which follow the order of
    // adding.
    m_bookmarks[i].updatedAt = at;
    if (!m_opened)
        m_bookmarksChangedBeforeOpen.insert(id);
    write(
        [=](SqliteConnection &db) {
            SqliteConnection::Statement update(db, QStringLiteral("UPDATE bookmark SET note=?,updated_at=? WHERE id=?"));
            bindText(update, 1, given);
            update.bindInteger(2, at);
            bindText(update, 3, id);
            update.step();
        },
        QStringLiteral("noting bookmark %1").arg(id));
    emit bookmarksChanged();
}

void Library::removeBookmark(const QString &id)
{
    const qsizetype i = bookmarkIndex(id);
    // Before the file is read, one this run does not know of yet may be in it.
    if (i < 0 && m_opened)
        return;
    if (i >= 0)
        m_bookmarks.removeAt(i);
    // The id is now noted without a record to go with it, which makes open() leave out the file's
    // bookmark if the read still finds one.
    if (!m_opened)
        m_bookmarksChangedBeforeOpen.insert(id);
    write(
        [=](SqliteConnection &db) {
            SqliteConnection::Statement remove(db, QStringLiteral("DELETE FROM bookmark WHERE id=?"));
            bindText(remove, 1, id);
            remove.step();
        },
        QStringLiteral("removing bookmark %1").arg(id));
    // For an id unknown in memory the deletion is queued all the same, but no list has changed, so
    // there is no signal.
    if (i >= 0)
        emit bookmarksChanged();
}

std::optional<Bookmark> Library::bookmark(const QString &id) const
{
    const qsizetype i = bookmarkIndex(id);
    return i < 0 ? std::nullopt : std::optional<Bookmark>(m_bookmarks.at(i));
}

QList<Bookmark> Library::bookmarks(const LibraryItem &item) const
{
    QList<Bookmark> ofItem;
    for (const Bookmark &bookmark : m_bookmarks) {
        if (bookmark.item == item)
            ofItem.append(bookmark);
    }
    // By place in the recording; bookmarks at the same place stay in the order they were added.
    std::stable_sort(ofItem.begin(), ofItem.end(),
                     [](const Bookmark &a, const Bookmark &b) { return a.positionMs < b.positionMs; });
    return ofItem;
}

QList<Bookmark> Library::allBookmarks() const
{
    QList<Bookmark> newestFirst(m_bookmarks.crbegin(), m_bookmarks.crend());
    return newestFirst;
}

QList<Download> Library::downloads() const
{
    return m_downloads;
}

std::optional<Download> Library::download(const LibraryItem &item) const
{
    // The set spares items without a download the walk through the list.
    if (!m_downloadItems.contains(item))
        return std::nullopt;
    for (const Download &d : m_downloads) {
        if (d.item == item)
            return d;
    }
    return std::nullopt;
}

void Library::keepDownload(const Download &download)
{
    // Noted ahead of the early return, so the run's record wins over the file's in any case.
    if (!m_opened)
        m_downloadsChangedBeforeOpen.insert(download.item);
    const auto it = std::find_if(m_downloads.begin(), m_downloads.end(), [&](const Download &d) { return d.item == download.item; });
    // Handing over an unchanged record causes neither a write nor a signal.
    if (it != m_downloads.end() && *it == download)
        return;
    // Replaced where it stands, so a download keeps its place in the list while its progress
    // changes.
    if (it != m_downloads.end())
        *it = download;
    else
        m_downloads.append(download);
    m_downloadItems.insert(download.item);
    const qint64 at = now();
    write(
        [=](SqliteConnection &db) {
            // Comes first because the download is read back through a join with this row; both are
            // in one transaction, so neither is stored alone.
            upsertSnapshot(db, download.item, download.snapshot, at);
            writeDownload(db, download);
        },
        QStringLiteral("keeping the download of %1").arg(download.item.id));
    emit downloadChanged(download.item);
}

void Library::removeDownload(const LibraryItem &item)
{
    const qsizetype removed = m_downloads.removeIf([&](const Download &d) { return d.item == item; });
    m_downloadItems.remove(item);
    // Once the file has been read, memory knows its downloads, so nothing removed means nothing to
    // delete. Before that, the file may hold one, and the deletion is queued regardless.
    if (!removed && m_opened)
        return;
    if (!m_opened)
        m_downloadsChangedBeforeOpen.insert(item);
    write(
        [=](SqliteConnection &db) {
            // Forgets the record alone; the downloaded file and the item's row are not touched
            // here.
            SqliteConnection::Statement remove(db, QStringLiteral("DELETE FROM download WHERE kind=? AND id=?"));
            bindText(remove, 1, LibraryItem::kindName(item.kind));
            bindText(remove, 2, item.id);
            remove.step();
        },
        QStringLiteral("forgetting the download of %1").arg(item.id));
    if (removed)
        emit downloadChanged(item);
}
