#pragma once

#include "media/media_item.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The queue as the screens list it, in play order. A row's values are read only
// when a view shows that row, so a queue of a whole catalogue costs a view no more
// than the rows on screen. A change is told as what it is where the lists tell it
// without reading their entries (entries put in, taken out, an entry moved, all but
// some taken out; the same entries with new values), so an open list keeps its place
// and a dragged row its delegate; anything else lays the list out anew.
class QueueModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { TitleRole = Qt::UserRole + 1, ArtistRole, NumberRole };

    explicit QueueModel(QObject *parent = nullptr);

    void setItems(const MediaItemList &items);
    const MediaItemList &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    MediaItemList m_items;
};
