#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The rows of a grid over a list model: as many as it takes to hold the source's
// rows `columns` to a row, with no roles of their own (a row shows its tiles through
// a ModelSlice). Rows the source inserts or removes add or take rows at the end, never
// a reset as a number for a model would be: the grid keeps its place and current row.
// A reset of the source (a new list), or another number of columns, resets the rows.
class GridRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)

public:
    explicit GridRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    int columns() const { return m_columns; }
    void setColumns(int columns);

signals:
    void sourceChanged();
    void columnsChanged();

private:
    void recount();
    void reset();

    QPointer<QAbstractItemModel> m_source;
    int m_columns = 1;
    int m_rows = 0;
    bool m_resetting = false;
};
