/*
 * Puts together the Linux desktop's implementations of the platform interfaces. services() returns
 * them in one structure, and the small classes before it adapt MPRIS and the tray item to the
 * interfaces the rest of the program uses.
 */
#include "platform/platform_services.h"
#include "platform/haptics.h"
#include "platform/linux/freedesktop_notices.h"
#include "platform/linux/mpris_service.h"
#include "platform/linux/mpv_engine_factory.h"
#include "platform/linux/screen_saver_wake_lock.h"
#include "platform/linux/status_notifier_item.h"
#include "platform/media_controls.h"
#include "platform/tray.h"

namespace {

// The desktop's media controls are MPRIS on the session bus.
class MprisMediaControls : public MediaControls
{
public:
    std::unique_ptr<QObject> attach(BaseAudioHandler &handler) override { return MprisService::start(handler); }
};

// The tray is a StatusNotifierItem on the session bus.
class StatusNotifierTray : public Tray
{
public:
    // Null when there is no session bus or the item's object paths are already taken in this
    // process.
    std::unique_ptr<TrayIcon> show(BaseAudioHandler &handler) override { return StatusNotifierItem::start(handler); }
};

// Desktops have no touch feedback.
class DesktopHaptics : public Haptics
{
public:
    void longPress() override {}
};

} // namespace

namespace Platform {

Services services()
{
    // The engines, media controls, haptics and tray are made here, once per call; the wake lock
    // and notices are functions that make a new object each time they are called.
    return {
        .engines = std::make_shared<MpvEngineFactory>(),
        .mediaControls = std::make_shared<MprisMediaControls>(),
        .wakeLock = [] { return std::make_shared<ScreenSaverWakeLock>(); },
        .haptics = std::make_shared<DesktopHaptics>(),
        .tray = std::make_shared<StatusNotifierTray>(),
        .desktopNotices = [] { return std::make_shared<FreedesktopNotices>(); },
    };
}

QCoro::Task<> setPreferredOrientations(QList<Qt::ScreenOrientation>)
{
    // Makes this a coroutine, so callers get a task that finishes without waiting for anything.
    co_return;
}

} // namespace Platform
