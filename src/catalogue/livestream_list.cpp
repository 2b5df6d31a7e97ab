/*
 * Holds the live section's rows and keeps them in step with the local livestream table. A first
 * fetch, a pull-to-refresh and a download started elsewhere all end in load(), which awaits the
 * query and then puts the new rows into m_rows, by a reset or in place. While an in-place change
 * is being told, rowCount() and data() answer for the rows the views know at that moment, which
 * may differ from those in m_rows.
 */
#include "catalogue/livestream_list.h"
#include "catalogue/list_reloading.h"
#include "net/catalogue_download.h"
#include "common/qml_task.h"
#include "common/service_locator.h"
#include "storage/sql_manager.h"

#include <QCoreApplication>
#include <QPointer>

LivestreamList::LivestreamList(QObject *parent)
    : EditedListModel(parent)
    , m_availability(new CatalogueAvailability(this))
{
    m_availability->follow(Catalogue::live().table);
    ListReloading::followDownloads(this, [] { return Catalogue::live().table; });
}

int LivestreamList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : knownRowCount(int(m_rows.size()));
}

QVariant LivestreamList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int i = ownRow(index.row());
    switch (role) {
    case IdRole: return QString::number(m_rows.ids.at(i)); // as text: QML's numbers would round ids past 2^53
    case TitleRole: return m_rows.titles.text(i);
    case UrlRole: return m_rows.urls.isNull(i) ? QVariant() : QVariant(m_rows.urls.text(i));
    default: return {};
    }
}

QHash<int, QByteArray> LivestreamList::roleNames() const
{
    return {{IdRole, "id"}, {TitleRole, "title"}, {UrlRole, "url"}};
}

QCoro::Task<> LivestreamList::load(bool inPlace)
{
    // The list may be destroyed while the query is awaited, so no member may be touched afterwards
    // until this pointer has been checked.
    QPointer<LivestreamList> self(this);
    // A stream without a title is listed as "error"; the table keeps it without one.
    auto reading = getIt().get<SqlManager>().queryLivestream(QCoreApplication::translate("CatalogueList", "error"));
    LivestreamRows rows = co_await reading;
    if (!self)
        co_return;
    // An empty list has no position to keep, so it is filled by a reset even when inPlace is set.
    if (inPlace && !m_rows.ids.isEmpty()) {
        // A copy, because replaceRows() reads the new ids again after the swap has moved `rows`
        // away.
        const QList<qint64> newIds = rows.ids;
        replaceRows(m_rows.ids, newIds, [&] { m_rows = std::move(rows); });
        co_return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QCoro::Task<bool> LivestreamList::refresh()
{
    return ListReloading::refresh(Catalogue::live(), this);
}

QCoro::QmlTask LivestreamList::_fetchLivestream()
{
    return QmlTasks::toQml(fetch());
}

QCoro::QmlTask LivestreamList::_livestreamDown()
{
    return QmlTasks::toQml(refresh());
}
