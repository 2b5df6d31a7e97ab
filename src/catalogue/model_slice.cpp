/*
 * Presents a window onto another model, with row r here standing for source row m_first + r.
 * Resets, layout changes and row changes of the source, like a moved or resized window, end in
 * refill(), which adds or removes rows at the end to reach the new size. Changed values pass
 * through forwardDataChanged(), shifted and cut to the window. Only replacing or losing the source
 * resets this model.
 */
#include "catalogue/model_slice.h"

#include <algorithm>

ModelSlice::ModelSlice(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ModelSlice::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_size;
}

QVariant ModelSlice::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= m_size)
        return {};
    return m_source->data(m_source->index(m_first + index.row(), 0), role);
}

QHash<int, QByteArray> ModelSlice::roleNames() const
{
    return m_source ? m_source->roleNames() : QHash<int, QByteArray>();
}

void ModelSlice::setSource(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    // Another source may have other roles: only a reset tells the views.
    beginResetModel();
    // Without this the former source would go on calling refill() and forwardDataChanged() for
    // rows no longer shown.
    if (m_source)
        m_source->disconnect(this);
    m_source = source;
    if (source) {
        connect(source, &QAbstractItemModel::dataChanged, this, &ModelSlice::forwardDataChanged);
        connect(source, &QAbstractItemModel::modelReset, this, &ModelSlice::refill);
        connect(source, &QAbstractItemModel::layoutChanged, this, &ModelSlice::refill);
        connect(source, &QAbstractItemModel::rowsInserted, this, &ModelSlice::refill);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &ModelSlice::refill);
        connect(source, &QAbstractItemModel::rowsMoved, this, &ModelSlice::refill);
        // Gone, it has no rows (the pointer is already cleared by then).
        connect(source, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_size = 0;
            endResetModel();
            emit sourceChanged();
        });
    }
    m_size = source ? std::clamp(source->rowCount() - m_first, 0, m_length) : 0;
    endResetModel();
    emit sourceChanged();
}

void ModelSlice::setFirst(int first)
{
    first = std::max(0, first);
    if (first == m_first)
        return;
    m_first = first;
    // m_first must already be the new one here, as refill() works out the size from it and views
    // read data() again during its signals.
    refill();
    emit firstChanged();
}

void ModelSlice::setLength(int length)
{
    length = std::max(0, length);
    if (length == m_length)
        return;
    m_length = length;
    refill();
    emit lengthChanged();
}

void ModelSlice::refill()
{
    const int total = m_source ? m_source->rowCount() : 0;
    // With 10 source rows, m_first 8 and m_length 4 this gives 2; with m_first 12 the difference
    // is -2 and the window is empty.
    const int size = std::clamp(total - m_first, 0, m_length);
    // Taken before m_size changes below: the number of rows present both before and after.
    const int kept = std::min(size, m_size);
    if (size < m_size) {
        beginRemoveRows({}, size, m_size - 1);
        // The size changes between the begin and end calls, so rowCount() agrees with what the
        // views are told at each step.
        m_size = size;
        endRemoveRows();
    } else if (size > m_size) {
        beginInsertRows({}, m_size, size - 1);
        m_size = size;
        endInsertRows();
    }
    // Every row that stays may now show another entry, in any role.
    if (kept > 0)
        emit dataChanged(index(0), index(kept - 1));
}

void ModelSlice::forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // With m_first 6 and 3 rows shown, a change of source rows 4 to 7 becomes rows 0 to 1 here.
    // One that misses the window gives from > to and is dropped.
    const int from = std::max(topLeft.row() - m_first, 0);
    const int to = std::min(bottomRight.row() - m_first, m_size - 1);
    if (from <= to)
        emit dataChanged(index(from), index(to), roles);
}
