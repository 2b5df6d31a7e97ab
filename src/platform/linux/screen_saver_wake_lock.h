#pragma once

#include "platform/screen_wake_lock.h"

#include <QObject>
#include <QString>

// Keeps the screen awake through the desktop's org.freedesktop.ScreenSaver service
// on the session bus. Requests are sent and not waited for; the answers are handled
// as they come. Without such a service it says so once in the log and carries on.
class ScreenSaverWakeLock : public QObject, public ScreenWakeLock
{
    Q_OBJECT

public:
    using QObject::QObject;

    void enable() override;
    void disable() override;

private:
    void inhibit();
    void uninhibit();
    void reportUnavailable(const QString &why);

    int m_holders = 0;
    uint m_cookie = 0;
    bool m_inhibitPending = false;
    bool m_reportedUnavailable = false;
};
