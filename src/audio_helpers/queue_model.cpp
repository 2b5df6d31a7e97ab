/*
 * Serves a media item list to views row by row: setItems swaps the list and signals the narrowest
 * change it recognises, while rowCount and data answer from the list held.
 */
#include "audio_helpers/queue_model.h"

QueueModel::QueueModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void QueueModel::setItems(const MediaItemList &items)
{
    const qsizetype before = m_items.size();
    if (items.sameEntries(m_items)) {
        m_items = items;
        // An empty list has no last row to name, so nothing is signalled.
        if (before > 0)
            emit dataChanged(index(0), index(int(before - 1)));
        return;
    }
    if (const std::optional<qsizetype> gone = items.placeRemovedFrom(m_items)) {
        // First and last are both inclusive, so one row is named twice; this must come before
        // m_items changes.
        beginRemoveRows({}, int(*gone), int(*gone));
        m_items = items;
        endRemoveRows();
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

int QueueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant QueueModel::data(const QModelIndex &index, int role) const
{
    // An out-of-range row stops here, before at() is asked for it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MediaItem item = m_items.at(index.row());
    switch (role) {
    case TitleRole:
        return item.title;
    case ArtistRole:
        return item.artist;
    case NumberRole:
        return item.extras.value(QStringLiteral("number")).toString();
    default:
        return {};
    }
}

QHash<int, QByteArray> QueueModel::roleNames() const
{
    return {{TitleRole, "title"}, {ArtistRole, "artist"}, {NumberRole, "number"}};
}
