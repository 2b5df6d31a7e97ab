#pragma once

#include "common/play_queue_source.h"
#include "storage/library_item.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class Library;

// A list of the listener's own ("我的"): the recordings and videos in progress,
// those played recently, or the favourites, from the library, so an item shows and
// plays when the catalogue no longer lists it. Audio items tapped play with the
// list's other audio items as their queue (a PlayQueueSource, as a catalogue list
// is). It follows the library: a change of place, mark, favourite or history
// reloads it.
class LibraryList : public QAbstractListModel, public PlayQueueSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(PlayQueueSource)
    Q_PROPERTY(Shows shows READ shows WRITE setShows NOTIFY showsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Set once the library has answered.
    Q_PROPERTY(bool loaded READ loaded NOTIFY countChanged)

public:
    // Favourites: the recordings and videos, the one marked last first.
    enum class Shows { InProgress, RecentlyPlayed, Favourites };
    Q_ENUM(Shows)

    enum Role {
        IdRole = Qt::UserRole + 1,
        IsVideoRole,
        TitleRole,
        NumberRole,
        SpeakerRole,
        ThumbnailRole,
        SubtitleRole,
        LengthRole,
        ProgressRole,
        ProgressTextRole,
        FinishedRole,
        // The day it was last played (a favourite: marked so): "今天", "昨天", or the date.
        DayRole,
        // Among the listener's favourites.
        FavouriteRole,
        // The item's address, as the library keeps it.
        UrlRole,
        // Its download, as a catalogue list's rows read them.
        DownloadStateRole,
        DownloadProgressRole,
        DownloadStaleRole,
    };

    explicit LibraryList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Shows shows() const { return m_shows; }
    void setShows(Shows shows);
    int count() const { return rowCount(); }
    bool loaded() const { return m_loaded; }

    // Whether the row is a video (a tap opens its page) and its id.
    Q_INVOKABLE bool isVideo(int row) const;
    Q_INVOKABLE QString idAt(int row) const;
    // Marks the row's item heard (seen) to its end, or not.
    Q_INVOKABLE void setFinished(int row, bool finished);
    // Makes the row's item one of the listener's favourites, or not.
    Q_INVOKABLE void setFavourite(int row, bool favourite);
    // Puts the row's address on the clipboard.
    Q_INVOKABLE void copyLink(int row) const;
    // Downloads the row's item from its address (again: the one there was thrown away first).
    Q_INVOKABLE bool download(int row, bool again = false);
    // Forgets the history (the places and marks stay).
    Q_INVOKABLE void clearHistory();

    std::optional<Queue> queueFrom(int row) const override;
    // Any row's track, a video's too, when its address may be played as sound.
    std::optional<Row> trackAt(int row) const override;

signals:
    void showsChanged();
    void countChanged();

private:
    QCoro::Task<> reload();
    // What the list shows, from the library (the favourites at once).
    QCoro::Task<QList<LibraryEntry>> readEntries() const;
    QList<LibraryEntry> favouriteEntries() const;
    void onFavouriteChanged(const LibraryItem &item);
    void scheduleReload();

    Library *m_library = nullptr;
    Shows m_shows = Shows::InProgress;
    QList<LibraryEntry> m_entries;
    bool m_loaded = false;
    quint64 m_reloads = 0;
    QTimer m_soon; // gathers the changes of one moment into one reload
};
