#pragma once

#include "storage/database_thread.h"
#include "storage/library_download.h"
#include "storage/library_item.h"
#include "storage/library_marks.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class SqliteConnection;

// The only door to the listener's library (library.db in the app's data folder;
// see LibraryDatabase for what is done with a file it cannot use): every
// statement on it is written here, and runs on the database thread, after
// everything handed to that thread before it. The file is opened, and taken to
// the app's version, by the first operation.
//
// The items' states, the favourites and the bookmarks are also held here, on the
// interface thread (a library has few of them): a change is seen by every reader at
// once (a list's row, the player choosing where to start, a page's heart) and
// written to the file behind it; reading one never waits for the database.
class Library : public QObject
{
    Q_OBJECT

public:
    explicit Library(std::shared_ptr<DatabaseThread> thread, QString path = defaultPath(), QObject *parent = nullptr);
    // Waits for the operations started so far, then closes the file.
    ~Library() override;
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    static QString defaultPath();

    // Opens the file and reads every item's state, the favourites and the bookmarks;
    // until it has, the library knows what the run changed, and those changes win
    // over what the file held. A file that cannot be used as it is is said once in
    // the window.
    QCoro::Task<> open();

    // The listener's state of the item; none when the library has nothing of it.
    std::optional<ItemState> state(const LibraryItem &item) const;

    // Playback left the item at positionMs (toItsEnd: it played to its end): at its
    // end (ListeningRules) it is marked played, from 10 s in the place is kept, and
    // before that it starts from its beginning next time. Its length, when known, is
    // kept in every case.
    void leftAt(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 positionMs,
                std::optional<qint64> durationMs, bool toItsEnd);

    // Where the item was left, and its length when known. The snapshot's texts are
    // kept with it (a null text keeps the one the library had).
    void keepPlace(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 positionMs,
                   std::optional<qint64> durationMs);
    // No place any more: it starts from its beginning.
    void clearPlace(const LibraryItem &item);
    // Its length, once playing it told, its place left as it is.
    void keepDuration(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 durationMs);
    // Heard to its end (or marked so): its place is cleared and it is marked played.
    void markFinished(const LibraryItem &item, const ItemSnapshot &snapshot);
    // The played mark taken off; its place stays cleared.
    void markUnfinished(const LibraryItem &item);
    // A listening of the item that began at startedAt and lasted listenedMs.
    void recordListening(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 startedAt, qint64 listenedMs);

    // The items in progress (with a place), the one played last first.
    QCoro::Task<QList<LibraryEntry>> inProgress() const;
    // Every item a listening of which is in the history, the one played last first,
    // each with its last listening's time.
    QCoro::Task<QList<LibraryEntry>> recentlyPlayed() const;
    // What the library holds of one item; none when it has nothing of it.
    QCoro::Task<std::optional<LibraryEntry>> entry(LibraryItem item) const;
    // Forgets every listening of the history (places and played marks stay).
    void clearHistory();

    // Favourites. Marking one keeps the snapshot with it (a null text keeps the one
    // the library had), so it still shows and plays once the catalogue drops it.
    bool isFavourite(const LibraryItem &item) const;
    void setFavourite(const LibraryItem &item, const ItemSnapshot &snapshot, bool favourite);
    // The one added last first.
    QList<Favourite> favourites() const;

    // Bookmarks: a moment of an item, with a note. Adding one keeps the snapshot as
    // a favourite does, and yields its id at once.
    QString addBookmark(const LibraryItem &item, const ItemSnapshot &snapshot, qint64 positionMs,
                        const QString &note = {});
    void setBookmarkNote(const QString &id, const QString &note);
    void removeBookmark(const QString &id);
    std::optional<Bookmark> bookmark(const QString &id) const;
    // One item's, by position (the same position: the one added first first).
    QList<Bookmark> bookmarks(const LibraryItem &item) const;
    // Every item's, the one added last first.
    QList<Bookmark> allBookmarks() const;

    // Downloads, in the order they were asked for. Keeping one writes its record
    // whole (and the snapshot with its item, as a favourite does); reading one never
    // waits for the database.
    QList<Download> downloads() const;
    std::optional<Download> download(const LibraryItem &item) const;
    void keepDownload(const Download &download);
    // Forgets the record (the file is the caller's to remove).
    void removeDownload(const LibraryItem &item);

    static qint64 now();

signals:
    // The item's state changed.
    void stateChanged(const LibraryItem &item);
    // Every item's state, the favourites and the bookmarks are known from the file
    // (each item's is not told apart).
    void opened();
    // The item was marked a favourite, or no longer is.
    void favouriteChanged(const LibraryItem &item);
    // A bookmark was added, removed or given another note.
    void bookmarksChanged();
    // A listening went into the history, or the history was cleared.
    void historyChanged();
    // The item's download record was kept, changed or forgotten (opened() tells the
    // file's records).
    void downloadChanged(const LibraryItem &item);

private:
    struct Connection;

    // Runs job(connection) on the database thread; yields what the job returns or
    // rethrows what it throws.
    template<class Job>
    auto onDatabase(Job job) const;
    // Hands a write to the database thread; a failure is logged with what it was.
    template<class Job>
    void write(Job job, QString what);
    void setState(const LibraryItem &item, const ItemState &state);
    // The snapshot kept with the item's marks, updated by a newer one.
    ItemSnapshot keepMarkedSnapshot(const LibraryItem &item, const ItemSnapshot &snapshot);
    qsizetype bookmarkIndex(const QString &id) const;

    std::shared_ptr<Connection> m_connection; // used on the database thread only
    std::shared_ptr<DatabaseThread> m_thread;
    QHash<LibraryItem, ItemState> m_states;
    bool m_opened = false;
    QSet<LibraryItem> m_changedBeforeOpen; // their states here are newer than the file's
    QList<Favourite> m_favourites; // the one added first first
    QSet<LibraryItem> m_favouriteItems; // the same, to look one up: every list row asks
    QList<Bookmark> m_bookmarks;   // the one added first first
    // Marked or unmarked before the file was read: here is newer than the file.
    QSet<LibraryItem> m_favouritesChangedBeforeOpen;
    // Bookmarks added, changed or removed before the file was read, by id.
    QSet<QString> m_bookmarksChangedBeforeOpen;
    QList<Download> m_downloads; // the one asked first first
    QSet<LibraryItem> m_downloadItems; // the same, to look one up: every list row asks
    QSet<LibraryItem> m_downloadsChangedBeforeOpen;
};
