#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>

// A screen saver service on the session bus (on a connection of its own, as a
// desktop's would be) that counts the holds it has been asked for.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
    Q_PROPERTY(int inhibitions READ inhibitions NOTIFY inhibitionsChanged)

public:
    FakeScreenSaver();
    ~FakeScreenSaver() override;

    bool isRegistered() const { return m_registered; }
    int inhibitions() const { return int(m_cookies.size()); }

public slots:
    uint Inhibit(const QString &application, const QString &reason);
    void UnInhibit(uint cookie);

signals:
    void inhibitionsChanged();

private:
    QDBusConnection m_bus;
    bool m_registered = false;
    QSet<uint> m_cookies;
    uint m_next = 1;
};
