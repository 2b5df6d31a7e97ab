/*
 * Claims the screen saver name on a private session bus connection and keeps one cookie for each
 * hold. Inhibit() hands a cookie out, UnInhibit() takes it back, and the size of the set is the
 * number of holds.
 */
#include "fake_screen_saver.h"

namespace {
const QString kConnection = QStringLiteral("fake-screen-saver");
}

FakeScreenSaver::FakeScreenSaver()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection))
{
    // The chain stops at the first failure, so m_registered needs both name and object.
    m_registered = m_bus.isConnected() && m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))
                   && m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                           QDBusConnection::ExportAllSlots);
}

FakeScreenSaver::~FakeScreenSaver()
{
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    QDBusConnection::disconnectFromBus(kConnection);
}

uint FakeScreenSaver::Inhibit(const QString &, const QString &)
{
    const uint cookie = m_next++;
    m_cookies.insert(cookie);
    emit inhibitionsChanged();
    return cookie;
}

void FakeScreenSaver::UnInhibit(uint cookie)
{
    // An unknown or already released cookie emits nothing.
    if (m_cookies.remove(cookie))
        emit inhibitionsChanged();
}
