/*
 * Ties the platform interfaces to their Linux desktop versions and registers them, each under its
 * interface type, so that callers need not know the concrete class. Haptics and orientation get
 * versions that do nothing, which spares shared code a check for the platform.
 */
#include "platform/platform_services.h"
#include "common/service_locator.h"
#include "platform/haptics.h"
#include "platform/linux/mpris_service.h"
#include "platform/linux/mpv_engine_factory.h"
#include "platform/linux/screen_saver_wake_lock.h"
#include "platform/media_controls.h"
#include "platform/orientation.h"

namespace {

// The desktop's media controls are MPRIS on the session bus.
class MprisMediaControls : public MediaControls
{
public:
    std::unique_ptr<QObject> attach(BaseAudioHandler &handler) override { return MprisService::start(handler); }
};

// Desktops have no touch feedback.
class DesktopHaptics : public Haptics
{
public:
    void longPress() override {}
};

// Desktop windows have no orientation lock.
class DesktopOrientation : public Orientation
{
public:
    // The co_return makes this a coroutine, so a caller that awaits it gets a task already
    // finished.
    QCoro::Task<> setPreferredOrientations(QList<Qt::ScreenOrientation>) override { co_return; }
};

} // namespace

namespace Platform {

void registerServices(ServiceLocator &registry)
{
    registry.registerSingleton<PlaybackEngineFactory>(std::make_shared<MpvEngineFactory>());
    registry.registerSingleton<MediaControls>(std::make_shared<MprisMediaControls>());
    // Registered as a factory rather than an object, so registration itself creates no wake lock.
    registry.registerLazySingleton<ScreenWakeLock>([] { return std::make_shared<ScreenSaverWakeLock>(); });
    registry.registerSingleton<Haptics>(std::make_shared<DesktopHaptics>());
    registry.registerSingleton<Orientation>(std::make_shared<DesktopOrientation>());
}

} // namespace Platform
