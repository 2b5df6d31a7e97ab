/*
 * Keeps a row count that follows a source model's size divided by the columns, and carries no data
 * of its own. Inserts and removals in the source go to recount(), which tells views only of rows
 * gained or lost at the end. Resets and layout changes go through reset(), which uses the same
 * recount inside a model reset.
 */
#include "catalogue/grid_rows.h"

#include <algorithm>

GridRows::GridRows(QObject *parent)
    : QAbstractListModel(parent)
{
}

int GridRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant GridRows::data(const QModelIndex &, int) const
{
    return {};
}

void GridRows::setSource(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->disconnect(this);
    m_source = source;
    if (source) {
        // A new list (another choice, a pull's reload) starts the grid again from its top.
        connect(source, &QAbstractItemModel::modelReset, this, &GridRows::reset);
        connect(source, &QAbstractItemModel::layoutChanged, this, &GridRows::reset);
        connect(source, &QAbstractItemModel::rowsInserted, this, &GridRows::recount);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &GridRows::recount);
        connect(source, &QObject::destroyed, this, &GridRows::recount);
    }
    recount();
    emit sourceChanged();
}

void GridRows::setColumns(int columns)
{
    // At least 1, since recount() divides by it.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Every row holds other entries now: the grid starts again, as it did with a number.
    reset();
    emit columnsChanged();
}

void GridRows::reset()
{
    beginResetModel();
    // While this is set, recount() only stores the number: insert or remove notices must not be
    // nested in a reset.
    m_resetting = true;
    recount();
    m_resetting = false;
    endResetModel();
}

void GridRows::recount()
{
    const int entries = m_source ? m_source->rowCount() : 0;
    // Rounds up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows, and no entries give 0.
    const int rows = (entries + m_columns - 1) / m_columns;
    if (m_resetting) {
        m_rows = rows;
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}
