#pragma once

// libmpv is opened the first time a player needs it (see mpv_library.cpp), which
// takes a noticeable moment. A screen that is about to play calls preload() when
// the user asks, so the opening happens on a worker while the request is on its way.
namespace MpvLibrary {
void preload();
}
