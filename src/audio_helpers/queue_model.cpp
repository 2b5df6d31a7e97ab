#include "audio_helpers/queue_model.h"

#include <algorithm>

QueueModel::QueueModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void QueueModel::setItems(const QList<MediaItem> &items)
{
    // Items are equal by id, so these compare which entries stand where.
    const qsizetype before = m_items.size();
    if (items.size() == before && std::equal(items.begin(), items.end(), m_items.begin())) {
        m_items = items;
        if (before > 0)
            emit dataChanged(index(0), index(int(before - 1)));
        return;
    }
    if (items.size() == before - 1) {
        const auto [left, right] = std::mismatch(items.begin(), items.end(), m_items.begin());
        const auto gone = int(left - items.begin());
        if (std::equal(left, items.end(), right + 1)) {
            beginRemoveRows({}, gone, gone);
            m_items = items;
            endRemoveRows();
            return;
        }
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
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MediaItem &item = m_items.at(index.row());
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
