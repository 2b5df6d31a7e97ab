#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class BaseAudioHandler;
class QJSEngine;
class QQmlEngine;

// The player state hub the screens observe and command. Looked up in the service
// registry; QML reaches the same instance as the singleton PageManager.
class PageManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    PageManager();

    // Attaches the hub's listeners to the audio handler.
    Q_INVOKABLE void init();
    // Asks the handler to release its player for good.
    Q_INVOKABLE void dispose();

    bool isInitialised() const { return m_initialised; }
    bool isDisposed() const { return m_disposed; }

    static PageManager *create(QQmlEngine *, QJSEngine *);

private:
    BaseAudioHandler *_audioHandler;
    bool m_initialised = false;
    bool m_disposed = false;
};
