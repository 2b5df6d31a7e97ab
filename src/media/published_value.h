#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>

// A value the audio handler publishes: it keeps its latest value, hands it to each
// new listener, and delivers every new value to its listeners asynchronously, in
// publication order, once the publishing code has returned to the event loop.
template<class T>
class PublishedValue
{
public:
    using Listener = std::function<void(const T &)>;

    explicit PublishedValue(T initial = T())
        : m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }

    void publish(T value)
    {
        m_value = std::move(value);
        for (const Entry &entry : m_listeners)
            deliver(entry, m_value);
    }

    // The listener runs on context's thread and stops when context is destroyed.
    void listen(QObject *context, Listener listener)
    {
        m_listeners.append(Entry{context, std::move(listener)});
        deliver(m_listeners.last(), m_value);
    }

private:
    struct Entry
    {
        QPointer<QObject> context;
        Listener listener;
    };

    static void deliver(const Entry &entry, const T &value)
    {
        if (!entry.context)
            return;
        QMetaObject::invokeMethod(
            entry.context.data(), [listener = entry.listener, value] { listener(value); }, Qt::QueuedConnection);
    }

    T m_value;
    QList<Entry> m_listeners;
};
