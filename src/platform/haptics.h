#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The platform's touch feedback. Desktops have none, so it does nothing here; a
// mobile port makes the long-press pulse.
class Haptics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE void longPress() {}
};
