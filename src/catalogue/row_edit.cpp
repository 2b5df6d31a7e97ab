#include "catalogue/row_edit.h"

#include <QSet>
#include <algorithm>
#include <numeric>

namespace {

// The runs of consecutive rows for which in(row) holds.
QList<RowEdit::Run> runsOf(qsizetype rows, const auto &in)
{
    QList<RowEdit::Run> runs;
    for (int r = 0; r < rows; ++r) {
        if (!in(r))
            continue;
        if (!runs.isEmpty() && runs.last().first + runs.last().count == r)
            ++runs.last().count;
        else
            runs.append({r, 1});
    }
    return runs;
}

} // namespace

std::optional<RowEdit> RowEdit::between(const QList<qint64> &oldIds, const QList<qint64> &newIds)
{
    const QSet<qint64> inOld(oldIds.cbegin(), oldIds.cend());
    const QSet<qint64> inNew(newIds.cbegin(), newIds.cend());
    RowEdit edit;
    QList<qint64> keptOld;
    for (const qint64 id : oldIds) {
        if (inNew.contains(id))
            keptOld.append(id);
    }
    qsizetype next = 0;
    for (int r = 0; r < newIds.size(); ++r) {
        if (!inOld.contains(newIds.at(r)))
            continue;
        if (next >= keptOld.size() || keptOld.at(next) != newIds.at(r))
            return std::nullopt; // moved, or repeated another number of times
        ++next;
        edit.keptInNew.append(r);
    }
    if (next != keptOld.size())
        return std::nullopt;
    edit.removed = runsOf(oldIds.size(), [&](int r) { return !inNew.contains(oldIds.at(r)); });
    std::reverse(edit.removed.begin(), edit.removed.end());
    edit.inserted = runsOf(newIds.size(), [&](int r) { return !inOld.contains(newIds.at(r)); });
    return edit;
}

void EditedListModel::replaceRows(const QList<qint64> &oldIds, const QList<qint64> &newIds, const std::function<void()> &swap)
{
    const std::optional<RowEdit> edit = RowEdit::between(oldIds, newIds);
    if (!edit || edit->removed.size() + edit->inserted.size() > maxRuns) {
        beginResetModel();
        swap();
        endResetModel();
        return;
    }
    // The rows leave while the model still holds the old list...
    QList<int> known(oldIds.size());
    std::iota(known.begin(), known.end(), 0);
    m_known = known;
    for (const RowEdit::Run &run : edit->removed) {
        beginRemoveRows({}, run.first, run.first + run.count - 1);
        m_known->remove(run.first, run.count);
        endRemoveRows();
    }
    // ...the kept ones are the same rows of the new list...
    swap();
    m_known = edit->keptInNew;
    // ...and the new rows come, each run where it stands in the new list.
    for (const RowEdit::Run &run : edit->inserted) {
        beginInsertRows({}, run.first, run.first + run.count - 1);
        for (int r = run.first; r < run.first + run.count; ++r)
            m_known->insert(r, r);
        endInsertRows();
    }
    m_known.reset();
    // A row kept may have new texts; the views redraw only those they show.
    if (!newIds.isEmpty())
        emit dataChanged(index(0), index(int(newIds.size()) - 1));
}
