/*
 * Shows notices through the desktop's notification server and reports clicks on them. show() sends
 * a notice without waiting, and the reply brings the server's id, which m_keys ties to the
 * caller's key. The server's later signals carry that id alone: an action looks the key up and
 * emits actionTaken, and a close forgets it.
 */
#include "platform/linux/freedesktop_notices.h"
#include "common/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notice itself takes, and the button's.
const QString kDefaultAction = QStringLiteral("default");
const QString kButtonAction = QStringLiteral("open");
// The server's own time a notice stays.
constexpr int kServerTimeout = -1;

} // namespace

FreedesktopNotices::FreedesktopNotices()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void FreedesktopNotices::show(const QString &key, const QString &summary, const QString &actionLabel)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the notice is dropped silently.
    if (!bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QString desktopEntry = QGuiApplication::desktopFileName();
    const QVariantMap hints{{QStringLiteral("desktop-entry"), desktopEntry}};
    // The 0 asks for a new notice instead of replacing one; the empty string is the body. Actions
    // go as key and label in turn, so both keys share one label.
    notify << QGuiApplication::applicationDisplayName() << uint(0) << desktopEntry << summary << QString()
           << QStringList{kDefaultAction, actionLabel, kButtonAction, actionLabel} << hints << kServerTimeout;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher *call) {
        // The watcher is freed on success and error alike; an error stores no key.
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError()) {
            qCInfo(lcApp).noquote() << "the desktop did not show a notice:" << reply.error().message();
            return;
        }
        m_keys.insert(reply.value(), key);
    });
}

void FreedesktopNotices::onActionInvoked(uint id, const QString &action)
{
    // Signals may concern other programs' notices, whose ids are not in m_keys.
    const auto it = m_keys.constFind(id);
    if (it == m_keys.constEnd() || (action != kDefaultAction && action != kButtonAction))
        return;
    emit actionTaken(*it);
}

void FreedesktopNotices::onClosed(uint id, uint)
{
    // Removing an unknown id does nothing.
    m_keys.remove(id);
}
