#pragma once

#include <QDBusMessage>
#include <QString>

// Asking the session bus for a well-known name (org.freedesktop.DBus.RequestName),
// as the media controls and the one instance of the app do.
namespace BusNames {

// Fail instead of waiting in line for the name; what the bus may answer.
inline constexpr uint kDoNotQueue = 4;
inline constexpr uint kPrimaryOwner = 1;
inline constexpr uint kAlreadyOwner = 4;

// A call of the bus itself (RequestName, ReleaseName, ...).
inline QDBusMessage busDaemonCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

// Asks for name without waiting in line.
inline QDBusMessage requestName(const QString &name)
{
    QDBusMessage request = busDaemonCall(QStringLiteral("RequestName"));
    request << name << kDoNotQueue;
    return request;
}

// Whether the bus's answer to a RequestName makes the asker the name's owner.
inline bool owns(uint answer)
{
    return answer == kPrimaryOwner || answer == kAlreadyOwner;
}

} // namespace BusNames
