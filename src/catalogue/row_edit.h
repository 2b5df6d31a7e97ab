#pragma once

#include <QAbstractListModel>
#include <QList>
#include <functional>
#include <optional>

// How the rows of a list (by their ids) became others: the rows that left, then the
// rows that came, each as runs of rows, when the rows kept are in the same order in
// both lists (as a catalogue's are, in table order). A stream added at the top is one
// row inserted, an entry gone one row removed: a view keeps its place and its current
// row. None when the rows kept changed order.
struct RowEdit
{
    struct Run
    {
        int first = 0;
        int count = 0;
        bool operator==(const Run &) const = default;
    };
    QList<Run> removed;  // rows of the old list, from its end towards its start
    QList<Run> inserted; // rows of the new list, from its start towards its end
    // For each row kept, its row in the new list (in order).
    QList<int> keptInNew;

    static std::optional<RowEdit> between(const QList<qint64> &oldIds, const QList<qint64> &newIds);
};

// A list model whose rows a new load replaces in place (see RowEdit), never by a
// reset, which sends its views back to their first row. While it tells its views of
// the change, the rows they know are some of the model's own: the model's rowCount()
// and data() ask knownRowCount() and ownRow().
class EditedListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Beyond this many runs a change is told as a reset: a list replaced through.
    static constexpr int maxRuns = 64;

protected:
    // Tells the views the rows went from oldIds to newIds; swap makes the model hold
    // the new rows (and is called once, while the views are being told).
    void replaceRows(const QList<qint64> &oldIds, const QList<qint64> &newIds, const std::function<void()> &swap);

    // How many rows the views know, given how many the model holds.
    int knownRowCount(int ownRows) const { return m_known ? int(m_known->size()) : ownRows; }
    // The model's own row behind a row the views know.
    int ownRow(int knownRow) const { return m_known ? m_known->at(knownRow) : knownRow; }

private:
    std::optional<QList<int>> m_known; // while telling: the own rows the views know
};
