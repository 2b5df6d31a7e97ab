#include "app/live_notices.h"
#include "common/service_locator.h"
#include "common/settings.h"
#include "net/catalogue_sync.h"
#include "platform/desktop_notices.h"
#include "route/app_route.h"

#include <QCoreApplication>

namespace {
const QString kKeyPrefix = QStringLiteral("live/");
}

LiveNotices::LiveNotices(std::function<void()> showWindow, QObject *parent)
    : QObject(parent)
    , m_showWindow(std::move(showWindow))
{
    if (!getIt().isRegistered<DesktopNotices>())
        return;
    connect(&getIt().get<CatalogueSync>(), &CatalogueSync::liveStreamsStarted, this, [](const QList<LiveStart> &started) {
        if (!Settings::liveNotices())
            return;
        DesktopNotices &notices = getIt().get<DesktopNotices>();
        for (const LiveStart &stream : started) {
            const QString title = stream.title.isEmpty() ? QCoreApplication::translate("LiveNotices", "无标题") : stream.title;
            notices.show(keyOf(stream.id), QCoreApplication::translate("LiveNotices", "直播开始：%1").arg(title),
                         QCoreApplication::translate("LiveNotices", "观看"));
        }
    });
    connect(&getIt().get<DesktopNotices>(), &DesktopNotices::actionTaken, this, [this](const QString &key) {
        const QString route = routeOf(key);
        if (route.isEmpty())
            return;
        getIt().get<Router>().push(route);
        if (m_showWindow)
            m_showWindow();
    });
}

QString LiveNotices::keyOf(qint64 id)
{
    return kKeyPrefix + QString::number(id);
}

QString LiveNotices::routeOf(const QString &key)
{
    if (!key.startsWith(kKeyPrefix))
        return {};
    return QStringLiteral("/playStream/") + key.mid(kKeyPrefix.size());
}
