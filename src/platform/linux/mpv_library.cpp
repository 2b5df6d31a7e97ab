// libmpv is opened the first time a player needs it, not when the program starts:
// it and what it pulls in (FFmpeg, libplacebo, Vulkan, Lua, ...) would otherwise
// cost some 300 ms and 35 MiB before the first frame. These definitions stand in
// for libmpv's own: each looks its function up once and calls it.
#include "platform/linux/mpv_library.h"
#include "common/log.h"

#include <QThreadPool>
#include <dlfcn.h>
#include <mpv/client.h>
#include <mpv/render.h>

namespace {

// Opens libmpv on the first call and gives the same handle to later ones. C++ runs a
// function-local static's initialiser once even when threads arrive together, and the others wait
// for it. A failed opening is kept as well: the handle stays null for the rest of the run, so the
// error is logged once and not tried again.
void *library()
{
    static void *const handle = [] {
        // RTLD_NOW binds the library's functions here, so one that cannot be bound makes the
        // opening fail instead of a later call. RTLD_LOCAL keeps libmpv's names out of the scope
        // that libraries loaded later are bound against.
        void *opened = dlopen(QUILMER_LIBMPV, RTLD_NOW | RTLD_LOCAL);
        if (!opened)
            qCCritical(lcPlatform) << "libmpv could not be loaded; nothing will play:" << dlerror();
        return opened;
    }();
    return handle;
}

// Looks a function up by its C name and casts it to the wrapper's pointer type. Nothing checks
// that the type fits the library's function, so a wrapper's parameters must match the declaration
// in mpv's headers.
template<class Function>
Function resolve(const char *name)
{
    void *lib = library();
    // The lookup goes through libmpv's own handle, so it finds the library's function and not the
    // wrapper of the same name defined below.
    void *symbol = lib ? dlsym(lib, name) : nullptr;
    // A library that did not open was already reported by library(); only a function missing from
    // an opened one is logged here, once per wrapper because each keeps its result.
    if (lib && !symbol)
        qCCritical(lcPlatform) << "libmpv lacks" << name;
    // A null symbol becomes a null function pointer, which the wrappers test before each call.
    return reinterpret_cast<Function>(symbol);
}

// Handed out by address, so a caller of mpv_wait_event can read event_id without a null check.
// Zeroed, its id is MPV_EVENT_NONE, the same as after a timeout, though here it comes at once
// whatever the timeout was.
mpv_event g_noEvent{}; // what waiting yields without libmpv: nothing happened

} // namespace

// Queues the opening and returns at once. Calling it again is harmless: library() then only
// returns the handle it has.
void MpvLibrary::preload()
{
    // A caller on another thread that needs it meanwhile waits for the same opening.
    QThreadPool::globalInstance()->start([] { library(); });
}

// Forwards to libmpv's function of the same name; `fallback` when it is missing.
#define QUILMER_MPV_FORWARD(ret, name, params, args, fallback)                   \
    extern "C" ret name params                                                   \
    {                                                                            \
        using Function = ret(*) params;                                          \
        static const Function function = resolve<Function>(#name);               \
        if (!function)                                                           \
            return fallback;                                                     \
        return function args;                                                    \
    }
// The same for functions without a result: when the function is missing, the call does nothing.
// `params` and `args` carry their own parentheses, so (mpv_free, (void *data), (data)) becomes a
// function mpv_free(void *data) that calls function(data).
#define QUILMER_MPV_FORWARD_VOID(name, params, args)                             \
    extern "C" void name params                                                  \
    {                                                                            \
        using Function = void(*) params;                                         \
        static const Function function = resolve<Function>(#name);               \
        if (function)                                                            \
            function args;                                                       \
    }

// The fallbacks look like mpv's own failures, so callers need no separate path.
// MPV_ERROR_UNINITIALIZED is negative and is caught by the usual `rc < 0` test, creating a player
// gives nullptr, and an update of 0 has no MPV_RENDER_UPDATE_FRAME bit, so drawMpvPicture()
// returns false. A new wrapper needs a fallback its callers already treat as failure.
QUILMER_MPV_FORWARD(const char *, mpv_error_string, (int error), (error), "libmpv is not available")
QUILMER_MPV_FORWARD_VOID(mpv_free, (void *data), (data))
QUILMER_MPV_FORWARD(mpv_handle *, mpv_create, (void), (), nullptr)
QUILMER_MPV_FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD_VOID(mpv_destroy, (mpv_handle * ctx), (ctx))
QUILMER_MPV_FORWARD_VOID(mpv_terminate_destroy, (mpv_handle * ctx), (ctx))
QUILMER_MPV_FORWARD(mpv_handle *, mpv_create_client, (mpv_handle * ctx, const char *name), (ctx, name), nullptr)
QUILMER_MPV_FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char *name, const char *data),
                    (ctx, name, data), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(int, mpv_set_property_string, (mpv_handle * ctx, const char *name, const char *data),
                    (ctx, name, data), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(int, mpv_command_async, (mpv_handle * ctx, uint64_t reply, const char **args), (ctx, reply, args),
                    MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(int, mpv_command_node_async, (mpv_handle * ctx, uint64_t reply, mpv_node *args),
                    (ctx, reply, args), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(int, mpv_set_property_async,
                    (mpv_handle * ctx, uint64_t reply, const char *name, mpv_format format, void *data),
                    (ctx, reply, name, format, data), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(char *, mpv_get_property_string, (mpv_handle * ctx, const char *name), (ctx, name), nullptr)
QUILMER_MPV_FORWARD(int, mpv_get_property_async, (mpv_handle * ctx, uint64_t reply, const char *name, mpv_format format),
                    (ctx, reply, name, format), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(int, mpv_observe_property, (mpv_handle * ctx, uint64_t reply, const char *name, mpv_format format),
                    (ctx, reply, name, format), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(int, mpv_request_log_messages, (mpv_handle * ctx, const char *level), (ctx, level),
                    MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(mpv_event *, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout), &g_noEvent)
QUILMER_MPV_FORWARD_VOID(mpv_set_wakeup_callback, (mpv_handle * ctx, void (*cb)(void *d), void *d), (ctx, cb, d))
QUILMER_MPV_FORWARD(int, mpv_hook_add, (mpv_handle * ctx, uint64_t reply, const char *name, int priority),
                    (ctx, reply, name, priority), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(int, mpv_hook_continue, (mpv_handle * ctx, uint64_t id), (ctx, id), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD(int, mpv_render_context_create, (mpv_render_context * *res, mpv_handle *mpv, mpv_render_param *params),
                    (res, mpv, params), MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD_VOID(mpv_render_context_set_update_callback,
                         (mpv_render_context * ctx, mpv_render_update_fn callback, void *callback_ctx),
                         (ctx, callback, callback_ctx))
QUILMER_MPV_FORWARD(uint64_t, mpv_render_context_update, (mpv_render_context * ctx), (ctx), 0)
QUILMER_MPV_FORWARD(int, mpv_render_context_render, (mpv_render_context * ctx, mpv_render_param *params), (ctx, params),
                    MPV_ERROR_UNINITIALIZED)
QUILMER_MPV_FORWARD_VOID(mpv_render_context_free, (mpv_render_context * ctx), (ctx))
