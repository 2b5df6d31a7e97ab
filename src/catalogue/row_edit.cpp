#include "catalogue/row_edit.h"

#include <algorithm>

RowEdit RowEdit::between(const QList<qint64> &oldIds, const QList<qint64> &newIds)
{
    const qsizetype shorter = std::min(oldIds.size(), newIds.size());
    qsizetype start = 0;
    while (start < shorter && oldIds.at(start) == newIds.at(start))
        ++start;
    qsizetype end = 0;
    while (end < shorter - start && oldIds.at(oldIds.size() - 1 - end) == newIds.at(newIds.size() - 1 - end))
        ++end;
    return RowEdit{int(start), int(oldIds.size() - start - end), int(newIds.size() - start - end)};
}

void EditedListModel::replaceRows(const QList<qint64> &oldIds, const QList<qint64> &newIds, const std::function<void()> &swap)
{
    const RowEdit edit = RowEdit::between(oldIds, newIds);
    const int changed = std::min(edit.before, edit.after);
    if (edit.after > edit.before) {
        beginInsertRows({}, edit.kept + changed, edit.kept + edit.after - 1);
        swap();
        endInsertRows();
    } else if (edit.after < edit.before) {
        beginRemoveRows({}, edit.kept + changed, edit.kept + edit.before - 1);
        swap();
        endRemoveRows();
    } else {
        swap();
    }
    // Any row kept may have new texts; the views redraw only those they show.
    if (!newIds.isEmpty())
        emit dataChanged(index(0), index(int(newIds.size()) - 1));
}
