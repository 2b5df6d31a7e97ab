#include "app/setup_service_locator.h"
#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/player_invoke.h"
#include "audio_helpers/session_keeper.h"
#include "audio_helpers/sleep_timer.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "storage/sql_manager.h"
#include "platform/audio_service.h"
#include "route/app_route.h"

QCoro::Task<> setupServiceLocator()
{
    std::shared_ptr<BaseAudioHandler> handler;
    try {
        handler = co_await initAudioService();
    } catch (const std::exception &e) {
        // The window must still come up: run the service with a handler that plays
        // nothing, so the hub still finds the service's parts it listens to.
        qCWarning(lcAudio).noquote() << "the audio service could not start:" << e.what();
    }
    if (!handler) {
        auto fallback = AudioService::init([] { return std::make_shared<BaseAudioHandler>(); },
                                           AudioService::configuration());
        handler = co_await fallback;
    }
    getIt().registerSingleton<BaseAudioHandler>(std::move(handler));
    getIt().registerLazySingleton<PageManager>([] { return PageManager::make(); });
    getIt().registerLazySingleton<SqlManager>([] { return std::make_shared<SqlManager>(); });
    getIt().registerLazySingleton<Router>([] { return Router::make(); });
    getIt().registerLazySingleton<PlayRequests>([] { return PlayRequests::make(); });
    getIt().registerLazySingleton<SleepTimer>([] { return SleepTimer::make(getIt().get<BaseAudioHandler>()); });
    getIt().registerLazySingleton<SessionKeeper>(
        [] { return std::make_shared<SessionKeeper>(getIt().get<BaseAudioHandler>()); });
}

void releaseServices()
{
    if (getIt().isCreated<SqlManager>())
        getIt().get<SqlManager>().drain();
    getIt().reset();
}
