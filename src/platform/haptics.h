#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The platform's touch feedback, as the screens call it (Haptics.longPress()).
// QML reaches the registry's instance.
class Haptics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static Haptics *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE virtual void longPress() = 0;
};
