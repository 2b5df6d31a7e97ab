#pragma once

#include <QAbstractListModel>
#include <QList>
#include <functional>

// How the rows of a list (by their ids) became others, as one structural change: the
// rows both lists share at their start and at their end stay where they are; of the
// rows between, as many as both lists have are changed in place, and the rest are
// inserted or removed after those. A stream added at the top is one row inserted, an
// entry gone one row removed: a view keeps its place and its current row.
struct RowEdit
{
    int kept = 0;    // the rows shared at the start
    int before = 0;  // the rows between, in the old list
    int after = 0;   // and in the new one

    static RowEdit between(const QList<qint64> &oldIds, const QList<qint64> &newIds);
};

// A list model whose rows a new load replaces in place (see RowEdit), never by a
// reset, which sends its views back to their first row.
class EditedListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Tells the views the rows went from oldIds to newIds; swap makes the model hold
    // the new rows, and runs between the change's begin and end.
    void replaceRows(const QList<qint64> &oldIds, const QList<qint64> &newIds, const std::function<void()> &swap);
};
