#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// A run of another list model's rows as a model of its own: `length` rows from `first`,
// fewer where the source ends, with the source's roles. A row of the video grid shows
// its tiles through one, so a tile reads the catalogue's roles as a list row does.
// Moving the run (a grid row reused for another) and the source's resets and changes
// come out as changes of the rows that stay and rows added or taken off at the end:
// the tiles are kept and only their values change.
class ModelSlice : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int first READ first WRITE setFirst NOTIFY firstChanged)
    Q_PROPERTY(int length READ length WRITE setLength NOTIFY lengthChanged)

public:
    explicit ModelSlice(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    int first() const { return m_first; }
    void setFirst(int first);
    int length() const { return m_length; }
    void setLength(int length);

signals:
    void sourceChanged();
    void firstChanged();
    void lengthChanged();

private:
    // The run's rows after the run moved or the source changed its rows.
    void refill();
    void forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    QPointer<QAbstractItemModel> m_source;
    int m_first = 0;
    int m_length = 0;
    int m_size = 0; // the rows shown: m_length, or fewer where the source ends
};
