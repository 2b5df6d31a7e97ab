#include "catalogue/livestream_list.h"
#include "catalogue/list_reloading.h"
#include "net/catalogue_download.h"
#include "common/qml_task.h"
#include "common/service_locator.h"
#include "storage/sql_manager.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
const QString titleKey = QStringLiteral("title");
} // namespace

LivestreamList::LivestreamList(QObject *parent)
    : QAbstractListModel(parent)
    , m_availability(new CatalogueAvailability(this))
{
    m_availability->follow(Catalogue::live().table);
    ListReloading::followStartUpDownload(this, [] { return Catalogue::live().table; });
}

int LivestreamList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LivestreamList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole: return row.text(u"id"); // as text: QML's numbers would round ids past 2^53
    case TitleRole: return row.value(u"title");
    case UrlRole: return row.value(u"url");
    default: return {};
    }
}

QHash<int, QByteArray> LivestreamList::roleNames() const
{
    return {{IdRole, "id"}, {TitleRole, "title"}, {UrlRole, "url"}};
}

QCoro::Task<> LivestreamList::fetch()
{
    QPointer<LivestreamList> self(this);
    const QString table = QStringLiteral("livestream");
    auto reading = getIt().get<SqlManager>().queryList(table);
    const QList<Row> rows = co_await reading;
    if (!self)
        co_return;
    static const Row::Keys keys = Row::makeKeys({QStringLiteral("id"), titleKey, QStringLiteral("url")});
    QList<Row> copies;
    copies.reserve(rows.size());
    for (const Row &row : rows) {
        Row copy(keys, {row.value(u"id"), row.value(titleKey), row.value(u"url")});
        // A stream without a title is listed as "error"; only our copy changes.
        if (copy.value(titleKey).isNull())
            copy.insert(titleKey, QCoreApplication::translate("CatalogueList", "error"));
        copies.append(std::move(copy));
    }
    beginResetModel();
    m_rows = std::move(copies);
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
