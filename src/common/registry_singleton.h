#pragma once

#include "common/service_locator.h"

#include <QJSEngine>
#include <memory>

class QQmlEngine;

// What makes a registry service a QML singleton: QML reaches the registry's one
// instance, which it does not own.
//
//     class Router : public QObject, public RegistrySingleton<Router>
//     {
//         Q_OBJECT
//         QML_ELEMENT
//         QML_SINGLETON
//         friend RegistrySingleton;
//     private:
//         Router();
//     };
//
// The constructor stays private and make() (here) is the only way to one: Qt 6.4
// builds a singleton itself, ignoring create(), whenever it can construct the type.
template<class T>
class RegistrySingleton
{
public:
    static T *create(QQmlEngine *, QJSEngine *)
    {
        T *instance = &getIt().get<T>();
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }

    template<class... Args>
    static std::shared_ptr<T> make(Args &&...args)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...));
    }
};
