/*
 * Turns each stream the catalogue sync reports as started into a desktop notice whose key carries
 * the stream's id, so that an action on it can be turned back into the page's route from the key
 * alone, with no list of shown notices kept.
 */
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
    connect(&getIt().get<CatalogueSync>(), &CatalogueSync::liveStreamsStarted, this, &LiveNotices::tell);
}

void LiveNotices::tell(const QList<LiveStart> &started)
{
    if (!Settings::liveNotices() || !getIt().isRegistered<DesktopNotices>())
        return;
    // Reached only now: the desktop's bus is not asked at start-up.
    DesktopNotices &notices = getIt().get<DesktopNotices>();
    // Connected once, before the first notice is shown: a second connection would run open() twice
    // for one action and push the page twice.
    if (!m_following) {
        m_following = true;
        connect(&notices, &DesktopNotices::actionTaken, this, &LiveNotices::open);
    }
    for (const LiveStart &stream : started) {
        const QString title = stream.title.isEmpty() ? QCoreApplication::translate("LiveNotices", "无标题") : stream.title;
        notices.show(keyOf(stream.id), QCoreApplication::translate("LiveNotices", "直播开始：%1").arg(title),
                     QCoreApplication::translate("LiveNotices", "观看"));
    }
}

void LiveNotices::open(const QString &key)
{
    const QString route = routeOf(key);
    // A key without the "live/" prefix is not one of these notices, so its action is ignored.
    if (route.isEmpty())
        return;
    getIt().get<Router>().push(route);
    if (m_showWindow)
        m_showWindow();
}

QString LiveNotices::keyOf(qint64 id)
{
    return kKeyPrefix + QString::number(id);
}

QString LiveNotices::routeOf(const QString &key)
{
    if (!key.startsWith(kKeyPrefix))
        return {};
    // "live/42" gives "/playStream/42".
    return QStringLiteral("/playStream/") + key.mid(kKeyPrefix.size());
}
