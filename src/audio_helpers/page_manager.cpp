#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "platform/base_audio_handler.h"

#include <QQmlEngine>

PageManager::PageManager()
    : _audioHandler(&getIt().get<BaseAudioHandler>())
{
}

void PageManager::init()
{
    m_initialised = true;
}

void PageManager::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    _audioHandler->customAction(QStringLiteral("dispose"));
}

PageManager *PageManager::create(QQmlEngine *, QJSEngine *)
{
    auto *manager = &getIt().get<PageManager>();
    QJSEngine::setObjectOwnership(manager, QJSEngine::CppOwnership);
    return manager;
}
