#include "platform/platform_services.h"

#include <QtCore/private/qcoreapplication_p.h>
#include <clocale>
#include <malloc.h>

namespace Platform {

void setUpProcess()
{
    // glibc serves a block of 128 KiB or more from a mapping of its own, given back
    // when the block is freed, but raises that threshold each time it frees such a
    // block, up to 32 MiB, and its heaps' trim threshold to twice that. From then on
    // the large blocks (software OpenGL's textures and layers, mpv's buffers) come
    // from its heaps, one per thread, and what they free stays resident for the rest
    // of the run. A set threshold stays where it is set, and the trim threshold at
    // its 128 KiB. It is set above the pictures a list shows (a video tile's is about
    // 360 KiB at 1280 px): those come and go many times a second while a list
    // scrolls, and a block mapped and unmapped each time costs the scroll its
    // smoothness.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);

    // mpv refuses to start unless numbers are formatted the C way. The application
    // object takes the user's locale from the environment, once per process: that is
    // done here first, so the application object leaves it as it is, and the number
    // format is then set back to C while no other thread can be reading the locale.
    // Qt's own formatting does not depend on it.
    QCoreApplicationPrivate::initLocale();
    std::setlocale(LC_NUMERIC, "C");
}

void returnFreedMemory()
{
    malloc_trim(0); // every arena's free pages, not only the main heap's top
}

} // namespace Platform
