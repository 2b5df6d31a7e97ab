/*
 * Makes one mpv player ahead of time on a pool thread and hands it over once. prepare() moves the
 * stage from None to Starting and queues start(); the worker stores the handle, sets Ready and
 * wakes take(), which moves it to Taken. The mutex guards these steps but is not held while mpv
 * starts. start() touches none of this state and can be called directly.
 */
#include "platform/linux/mpv_ready_core.h"
#include "common/log.h"

#include <QThreadPool>
#include <condition_variable>
#include <mpv/client.h>
#include <mutex>

namespace MpvReadyCore {
namespace {

enum class Stage { None, Starting, Ready, Taken };

struct Core
{
    std::mutex mutex;
    std::condition_variable started;
    Stage stage = Stage::None;
    QList<Setting> settings;
    mpv_handle *handle = nullptr;
};

// Never destroyed: a player nobody took lives until the process ends, as the engine's would.
Core &core()
{
    static Core *const instance = new Core;
    return *instance;
}

} // namespace

mpv_handle *start(const QList<Setting> &settings)
{
    mpv_handle *mpv = mpv_create(); // on first use this loads libmpv
    if (!mpv) {
        qCWarning(lcPlatform) << "mpv could not be created; nothing will play";
        return nullptr;
    }
    // A refused option is logged and skipped; the player still starts without it.
    for (const auto &[key, value] : settings) {
        if (const int rc = mpv_set_option_string(mpv, key.constData(), value.constData()); rc < 0)
            qCWarning(lcPlatform) << "mpv refused option" << key << "=" << value << ":" << mpv_error_string(rc);
    }
    if (const int rc = mpv_initialize(mpv); rc < 0) {
        qCWarning(lcPlatform) << "mpv could not start:" << mpv_error_string(rc);
        mpv_terminate_destroy(mpv);
        return nullptr;
    }
    return mpv;
}

bool prepare(QList<Setting> settings)
{
    Core &c = core();
    {
        const std::lock_guard lock(c.mutex);
        if (c.stage != Stage::None)
            return false;
        // Set before the work is queued, so a second prepare() finds the stage changed and returns
        // false.
        c.stage = Stage::Starting;
        c.settings = settings;
    }
    QThreadPool::globalInstance()->start([settings = std::move(settings)] {
        mpv_handle *made = start(settings);
        Core &c = core();
        {
            const std::lock_guard lock(c.mutex);
            c.handle = made;
            c.stage = Stage::Ready;
        }
        c.started.notify_all();
    });
    return true;
}

mpv_handle *take(const QList<Setting> &settings)
{
    Core &c = core();
    std::unique_lock lock(c.mutex);
    // The lists are compared in order: the same pairs in another order do not match, and the
    // prepared player stays where it is.
    if (c.stage == Stage::None || c.stage == Stage::Taken || c.settings != settings)
        return nullptr;
    c.started.wait(lock, [&c] { return c.stage == Stage::Ready; });
    c.stage = Stage::Taken;
    // Null when start() failed on the worker; the stage is Taken all the same.
    return std::exchange(c.handle, nullptr);
}

} // namespace MpvReadyCore
