#pragma once

#include "common/app_error.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

// The application's service registry: a type maps to one instance, either given
// at registration (eager) or made by a factory on the first lookup (lazy).
// Lookups are by type; entries live until the registry is reset at exit.
class ServiceLocator
{
public:
    class NotRegistered : public AppErrorOf<NotRegistered>
    {
    public:
        using AppErrorOf::AppErrorOf;
    };

    template<class T>
    void registerSingleton(std::shared_ptr<T> instance)
    {
        auto erased = std::static_pointer_cast<void>(std::move(instance));
        m_creationOrder.push_back(erased);
        m_entries[typeid(T)] = Entry{std::move(erased), {}};
    }

    template<class T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> factory)
    {
        m_entries[typeid(T)] = Entry{{}, [f = std::move(factory)] { return std::static_pointer_cast<void>(f()); }};
    }

    template<class T>
    bool isRegistered() const
    {
        return m_entries.contains(typeid(T));
    }

    // True when T is registered and its instance exists (a lazy one has been looked up).
    template<class T>
    bool isCreated() const
    {
        auto it = m_entries.find(typeid(T));
        return it != m_entries.end() && it->second.instance;
    }

    template<class T>
    T &get()
    {
        return *static_cast<T *>(instanceOf(typeid(T)).get());
    }

    // The instance, shared with the registry: for a service that another one keeps using.
    template<class T>
    std::shared_ptr<T> shared()
    {
        return std::static_pointer_cast<T>(instanceOf(typeid(T)));
    }

    // Drops every entry; instances are destroyed in the reverse order of their creation.
    void reset();

private:
    struct Entry
    {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };

    const std::shared_ptr<void> &instanceOf(std::type_index type);

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::shared_ptr<void>> m_creationOrder;
};

// The process-wide registry.
ServiceLocator &getIt();
