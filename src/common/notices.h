#pragma once

#include "common/registry_singleton.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

// Short messages for the user that the window shows for a few seconds, one after
// the other (a recording that could not be played, a catalogue copy set aside).
// Any layer posts them; those posted before the window is up wait for it. The
// registry holds the one instance; QML reaches it as Notices.
class Notices : public QObject, public RegistrySingleton<Notices>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    friend RegistrySingleton;

public:
    // Posts a message, unless the same one is already waiting.
    Q_INVOKABLE void post(const QString &text);
    // Posts to the registry's instance, from any thread (one other than the
    // interface's posts it there); where there is none (a tool, a test of one part),
    // nothing is shown (whoever tells also logs).
    static void tell(const QString &text);
    // The messages posted and not yet taken, oldest first; they are taken now.
    Q_INVOKABLE QStringList take();

signals:
    void posted();

private:
    Notices() = default;
    QStringList m_waiting;
};
