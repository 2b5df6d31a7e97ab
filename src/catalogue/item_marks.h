#pragma once

#include "catalogue/bookmark_list.h"
#include "storage/library_item.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Library;

// The listener's marks of the one item a page shows (the recording playing, the
// video open): whether it is a favourite, and its bookmarks. What the page knows
// of the item (details) is kept with a mark, so the mark still shows and plays once
// the catalogue drops the item.
class ItemMarks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "audio" or "video", and the item's id as text.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY itemChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemChanged)
    // The item's texts as a map: a track's (title, artist, album, artUri, url,
    // number, attribution, license, as PageManager.currentSong gives them) or a
    // catalogue row's (title, speaker, number, year, attribution, license, url,
    // thumbnail). A key left out keeps what the library had; undefined is no map.
    Q_PROPERTY(QVariant details READ details WRITE setDetails NOTIFY detailsChanged)
    Q_PROPERTY(bool favourite READ favourite WRITE setFavourite NOTIFY favouriteChanged)
    // The item's address, from its details (a track keeps it in its extras).
    Q_PROPERTY(QString address READ address NOTIFY detailsChanged)
    // The item's bookmarks, by position.
    Q_PROPERTY(BookmarkList *bookmarks READ bookmarks CONSTANT)

public:
    explicit ItemMarks(QObject *parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    QVariant details() const { return m_details; }
    void setDetails(const QVariant &details);
    bool favourite() const;
    void setFavourite(bool favourite);
    QString address() const { return snapshotOf(m_details.toMap()).url; }
    BookmarkList *bookmarks() const { return m_bookmarks; }

    // Bookmarks the item at positionMs, without a note (BookmarkList.setNote gives it
    // one); the bookmark's id, or the empty text when no item is named.
    Q_INVOKABLE QString addBookmark(qreal positionMs);

    // Downloads the item from the address its details give (again: the download
    // there was is thrown away first); false when it cannot be.
    Q_INVOKABLE bool download(bool again = false);

    // The snapshot a details map gives.
    static ItemSnapshot snapshotOf(const QVariantMap &details);

signals:
    void itemChanged();
    void detailsChanged();
    void favouriteChanged();

private:
    std::optional<LibraryItem> item() const;

    Library *m_library = nullptr;
    QString m_kind;
    QString m_itemId;
    QVariant m_details;
    BookmarkList *m_bookmarks; // a child
};
