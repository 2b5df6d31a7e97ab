#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class QJSEngine;
class QQmlEngine;

// Short messages for the user that the window shows for a few seconds, one after
// the other (a recording that could not be played, a catalogue copy set aside).
// Any layer posts them; those posted before the window is up wait for it. The
// registry holds the one instance; QML reaches it as Notices.
class Notices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The registry's one instance. Made only here: a type QML could construct itself
    // would get a second instance from QML instead of this one.
    static std::shared_ptr<Notices> make();
    static Notices *create(QQmlEngine *, QJSEngine *);

    // Posts a message, unless the same one is already waiting.
    Q_INVOKABLE void post(const QString &text);
    // Posts to the registry's instance; where there is none (a tool, a test of one
    // part), the message goes to the log alone.
    static void tell(const QString &text);
    // The messages posted and not yet taken, oldest first; they are taken now.
    Q_INVOKABLE QStringList take();

signals:
    void posted();

private:
    Notices() = default;
    QStringList m_waiting;
};
