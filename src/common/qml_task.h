#pragma once

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QVariant>

// Hands a task to QML, where `.then(callback)` runs when it completes.
// QCoro 0.8's converting QmlTask constructors continue from a Task object that
// dies when the constructor returns; going through a Task<QVariant> that the
// QmlTask itself owns avoids that.
namespace QmlTasks {

template<class T>
QCoro::Task<QVariant> asVariant(QCoro::Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        co_await task;
        co_return QVariant();
    } else {
        T result = co_await task;
        co_return QVariant::fromValue(result);
    }
}

template<class T>
QCoro::QmlTask toQml(QCoro::Task<T> task)
{
    return QCoro::QmlTask(asVariant<T>(std::move(task)));
}

} // namespace QmlTasks
