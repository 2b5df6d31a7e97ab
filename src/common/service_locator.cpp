#include "common/service_locator.h"

const std::shared_ptr<void> &ServiceLocator::instanceOf(std::type_index type)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw NotRegistered(QStringLiteral("service not registered: %1").arg(QLatin1String(type.name())));
    if (!it->second.instance) {
        // The factory may look up other services, which can rehash the map: find the entry again.
        auto made = it->second.factory();
        it = m_entries.find(type);
        m_creationOrder.push_back(made);
        it->second.instance = std::move(made);
    }
    return it->second.instance;
}

void ServiceLocator::reset()
{
    m_entries.clear();
    while (!m_creationOrder.empty())
        m_creationOrder.pop_back();
}

ServiceLocator &getIt()
{
    static ServiceLocator locator;
    return locator;
}
