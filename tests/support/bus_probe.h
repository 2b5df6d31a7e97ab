#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QObject>

// Another program on the test's session bus: a connection of its own, by name, whose
// calls wait in an event loop of their own, so that the app's side (in this process)
// answers meanwhile.
class BusProbe
{
public:
    explicit BusProbe(QString name)
        : m_name(std::move(name))
    {
    }

    bool connect() const { return QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name).isConnected(); }
    void disconnect() const { QDBusConnection::disconnectFromBus(m_name); }
    QDBusConnection connection() const { return QDBusConnection(m_name); }

    QDBusMessage call(const QDBusMessage &message, int timeoutMs = 10'000) const
    {
        QDBusPendingCallWatcher watcher(connection().asyncCall(message, timeoutMs));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!watcher.isFinished())
            loop.exec();
        return watcher.reply();
    }

private:
    QString m_name;
};
