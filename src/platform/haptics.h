#pragma once

#include "common/registry_singleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The platform's touch feedback, as the screens call it (Haptics.longPress()).
// QML reaches the registry's instance.
class Haptics : public QObject, public RegistrySingleton<Haptics>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE virtual void longPress() = 0;
};
