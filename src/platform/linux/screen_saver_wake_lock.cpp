/*
 * Counts the callers that want the screen awake and turns the first and last of them into Inhibit
 * and UnInhibit calls on D-Bus. Releasing needs the cookie from the Inhibit answer, so the count,
 * the cookie and the pending flag together decide whether to send now or leave it to the answer's
 * handler.
 */
#include "platform/linux/screen_saver_wake_lock.h"
#include "common/log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

void ScreenSaverWakeLock::enable()
{
    // A request under way is reused: enable, disable, enable before the answer sends one Inhibit,
    // and the answer finds one holder and keeps the cookie.
    if (++m_holders == 1 && m_cookie == 0 && !m_inhibitPending)
        inhibit();
}

void ScreenSaverWakeLock::disable()
{
    // A surplus call must not take the count to -1, or the next enable() would reach 0 instead of
    // 1 and ask for nothing.
    if (m_holders == 0)
        return;
    if (--m_holders == 0 && m_cookie != 0)
        uninhibit();
    // A request still on its way is let go when its answer comes.
}

void ScreenSaverWakeLock::inhibit()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        reportUnavailable(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Quilmer直播") << QCoreApplication::translate("ScreenSaverWakeLock", "正在播放视频");
    m_inhibitPending = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // With this object as context, the handler is not run once the object is gone.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_inhibitPending = false;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            reportUnavailable(reply.error().message());
        } else {
            m_cookie = reply.value();
            qCDebug(lcPlatform) << "Screen kept awake, cookie" << m_cookie;
            if (m_holders == 0)
                uninhibit(); // everyone let go while we waited
            else if (m_cookie == 0)
                qCWarning(lcPlatform) << "The screen saver answered with an empty cookie";
        }
    });
}

void ScreenSaverWakeLock::uninhibit()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << m_cookie;
    // Cleared on sending, not on the answer, so an enable() straight afterwards asks for a new
    // cookie. The message already holds the old one.
    m_cookie = 0;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (w->isError())
            qCWarning(lcPlatform).noquote() << "The screen saver did not let go:" << w->error().message();
        else
            qCDebug(lcPlatform) << "Screen may sleep again";
    });
}

void ScreenSaverWakeLock::reportUnavailable(const QString &why)
{
    if (std::exchange(m_reportedUnavailable, true))
        return;
    qCInfo(lcPlatform).noquote() << "The screen cannot be kept awake during playback:" << why;
}
