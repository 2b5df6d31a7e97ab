/*
 * Fills the registry the rest of the program looks its services up in, and empties it at exit.
 * Eager entries are made on the spot, while lazy ones are builders that run at first use and fetch
 * what they need through getIt(), so asking for one service can make others. The fill is a
 * coroutine that waits for the audio service; the handler and the services built on it can be
 * looked up only after that wait.
 */
#include "app/setup_service_locator.h"
#include "app/system_clipboard.h"
#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/place_keeper.h"
#include "audio_helpers/player_invoke.h"
#include "audio_helpers/session_keeper.h"
#include "audio_helpers/sleep_timer.h"
#include "common/log.h"
#include "common/notices.h"
#include "common/service_locator.h"
#include "common/settings.h"
#include "interaction/keyboard_focus.h"
#include "net/catalogue_sync.h"
#include "net/download_queue.h"
#include "platform/audio_service.h"
#include "platform/desktop_notices.h"
#include "platform/haptics.h"
#include "platform/keep_playing.h"
#include "platform/media_controls.h"
#include "platform/playback_engine_factory.h"
#include "platform/screen_wake_lock.h"
#include "platform/tray.h"
#include "route/app_route.h"
#include "storage/database_thread.h"
#include "storage/library.h"
#include "storage/library_downloaded_files.h"
#include "storage/sql_manager.h"

namespace {

// The audio service with its handler; should it fail to start, the window must
// still come up: then a handler that plays nothing, so the hub still finds the
// service's parts it listens to.
QCoro::Task<std::shared_ptr<AudioService>> startAudioService(std::unique_ptr<PlaybackEngine> engine)
{
    // The engine is moved into the attempt, so after a failure there is none left for the fallback
    // to use.
    try {
        auto starting = initAudioService(std::move(engine));
        co_return co_await starting;
    } catch (const std::exception &e) {
        qCWarning(lcAudio).noquote() << "the audio service could not start:" << e.what();
    }
    // A coroutine cannot co_await inside a catch handler, so the fallback starts after it; a
    // successful start has already returned. An exception from this second start is not caught
    // here and reaches the caller.
    auto fallback = AudioService::init([] { return std::make_shared<BaseAudioHandler>(); }, AudioService::configuration());
    co_return co_await fallback;
}

} // namespace

// The options are taken by value so that they live in the coroutine's frame across the wait below.
QCoro::Task<> setupServiceLocator(ServiceOptions options)
{
    ServiceLocator &registry = getIt();
    registry.reset();

    // Must come before the audio service starts: without an engine of its own, initAudioService
    // asks this factory for one.
    registry.registerSingleton<PlaybackEngineFactory>(std::move(options.platform.engines));
    registry.registerSingleton<MediaControls>(std::move(options.platform.mediaControls));
    registry.registerLazySingleton<ScreenWakeLock>(std::move(options.platform.wakeLock));
    registry.registerSingleton<Haptics>(std::move(options.platform.haptics));
    // Registered only when the platform supplies one, so users must check isRegistered first, as
    // the KeepPlaying builder does.
    if (options.platform.tray)
        registry.registerSingleton<Tray>(std::move(options.platform.tray));
    if (options.platform.desktopNotices)
        registry.registerLazySingleton<DesktopNotices>(std::move(options.platform.desktopNotices));
    registry.registerSingleton<Notices>(Notices::make());
    registry.registerLazySingleton<Clipboard>([] { return std::make_shared<SystemClipboard>(); });
    registry.registerLazySingleton<KeyboardFocus>([] { return KeyboardFocus::make(); });
    registry.registerSingleton<DatabaseThread>(std::make_shared<DatabaseThread>());
    // Server and limits are copied into the builder, which may run after the options have gone.
    registry.registerLazySingleton<CatalogueSync>([server = options.catalogueServer, limits = options.downloadLimits] {
        return std::make_shared<CatalogueSync>(server, limits);
    });

    auto starting = startAudioService(options.audioEngine ? options.audioEngine() : nullptr);
    std::shared_ptr<AudioService> service = co_await starting;
    registry.registerSingleton<AudioService>(service);
    // The very handler the service holds, so commands and listeners meet the same object, also
    // when it is the fallback.
    registry.registerSingleton<BaseAudioHandler>(service->sharedHandler());
    registry.registerLazySingleton<PageManager>([] { return PageManager::make(); });
    // SqlManager and Library queue their work on the same DatabaseThread, so one drain in
    // releaseServices covers both.
    registry.registerLazySingleton<SqlManager>([] { return std::make_shared<SqlManager>(getIt().shared<DatabaseThread>()); });
    registry.registerLazySingleton<Library>([] { return std::make_shared<Library>(getIt().shared<DatabaseThread>()); });
    // The downloads: the files a player may open, and the queue that fetches them.
    registry.registerLazySingleton<DownloadedFiles>(
        [] { return std::make_shared<LibraryDownloadedFiles>(getIt().get<Library>(), Settings::downloadsFolder()); });
    registry.registerLazySingleton<DownloadQueue>([] {
        Library &library = getIt().get<Library>();
        auto queue = std::make_shared<DownloadQueue>(library, getIt().get<DownloadedFiles>().folder(),
                                                     Settings::maxParallelDownloads());
        // Hears only openings that happen after the queue is built; the queue as context object
        // ends the connection when it goes.
        QObject::connect(&library, &Library::opened, queue.get(), &DownloadQueue::resumeRecorded);
        return queue;
    });
    registry.registerLazySingleton<Router>([] { return Router::make(); });
    registry.registerLazySingleton<PlayRequests>([] { return PlayRequests::make(); });
    registry.registerLazySingleton<SleepTimer>([] { return SleepTimer::make(getIt().get<BaseAudioHandler>()); });
    registry.registerLazySingleton<PlaceKeeper>(
        [] { return std::make_shared<PlaceKeeper>(getIt().get<BaseAudioHandler>(), getIt().get<Library>()); });
    registry.registerLazySingleton<SessionKeeper>(
        [] { return std::make_shared<SessionKeeper>(getIt().get<BaseAudioHandler>()); });
    registry.registerLazySingleton<KeepPlaying>([] {
        // Without a tray KeepPlaying gets a null pointer.
        return KeepPlaying::make(getIt().isRegistered<Tray>() ? &getIt().get<Tray>() : nullptr,
                                 getIt().get<BaseAudioHandler>());
    });
}

void releaseServices()
{
    // The check allows a call on a registry that was never filled. Draining comes before the
    // reset, while the services that queued the work still exist.
    if (getIt().isRegistered<DatabaseThread>())
        getIt().get<DatabaseThread>().drain();
    getIt().reset();
}
