#pragma once

#include "common/registry_singleton.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class BaseAudioHandler;

// Pauses playback after a while (15, 30, 45, 60 minutes) or at the end of the
// current recording. It pauses: the place in the recording is kept. The registry
// holds the one instance; QML reaches it as SleepTimer.
class SleepTimer : public QObject, public RegistrySingleton<SleepTimer>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    friend RegistrySingleton;
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool untilEndOfItem READ untilEndOfItem NOTIFY activeChanged)
    // What is left, in milliseconds (updated every second while it runs); double for
    // QML, as VideoPlayer's times.
    Q_PROPERTY(double remainingMs READ remainingMs NOTIFY remainingChanged)

public:
    Q_INVOKABLE void start(int minutes);
    Q_INVOKABLE void startUntilEndOfItem();
    Q_INVOKABLE void cancel();

    bool active() const { return m_active; }
    bool untilEndOfItem() const { return m_untilEnd; }
    qint64 remainingMs() const;

    // Tests make a minute shorter.
    void setMinuteMs(int ms) { m_minuteMs = ms; }

signals:
    void activeChanged();
    void remainingChanged();

private:
    explicit SleepTimer(BaseAudioHandler &handler);
    void check();
    void fallAsleep();
    void setActive(bool active, bool untilEnd);

    BaseAudioHandler &m_handler;
    QTimer m_tick;
    QDeadlineTimer m_deadline;
    bool m_active = false;
    bool m_untilEnd = false;
    int m_minuteMs = 60 * 1000;
};
