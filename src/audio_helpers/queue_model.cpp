/*
 * Holds the play queue and tells attached views how it changed. setItems() compares the new list
 * with the held one and picks the notice that fits: new values, rows put in, taken out or moved,
 * or a full reset. The held list is swapped between each begin and end call, so rowCount() agrees
 * with what the views were told.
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
        // An empty list has no last row to name, so nothing is told.
        if (before > 0)
            emit dataChanged(index(0), index(int(before - 1)));
        return;
    }
    if (const std::optional<ListEdit> edit = items.editFrom(m_items)) {
        const int place = int(edit->place);
        const int count = int(edit->count);
        switch (edit->kind) {
        case ListEdit::Inserted:
            beginInsertRows({}, place, place + count - 1);
            m_items = items;
            endInsertRows();
            return;
        case ListEdit::Removed:
            beginRemoveRows({}, place, place + count - 1);
            m_items = items;
            endRemoveRows();
            return;
        // Moving row 1 to 3 gives Qt row 4, while moving row 3 to 1 gives row 1.
        case ListEdit::Moved:
            // Qt names the row the moved one goes before, as it stands before the move.
            if (beginMoveRows({}, place, place, {}, edit->to > place ? int(edit->to) + 1 : int(edit->to))) {
                m_items = items;
                endMoveRows();
                return;
            }
            break;
        // With 10 rows, place 4 and count 3, rows 7 to 9 go first, then 0 to 3; taking the later
        // rows first leaves the earlier row numbers valid.
        case ListEdit::Sliced: {
            // Told as two removals: the rows after those kept, then the rows before.
            const int end = place + count;
            if (end < before) {
                beginRemoveRows({}, end, int(before - 1));
                m_items = m_items.removed(end, before - end);
                endRemoveRows();
            }
            if (place > 0) {
                beginRemoveRows({}, 0, place - 1);
                m_items = items;
                endRemoveRows();
            }
            m_items = items;
            return;
        }
        }
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

int QueueModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant QueueModel::data(const QModelIndex &index, int role) const
{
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
