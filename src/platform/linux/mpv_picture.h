#pragma once

#include <QSize>

struct mpv_render_context;

// Draws mpv's current picture into a framebuffer of the current OpenGL context,
// `pixels` in size, turned the right way up for the window's own framebuffer when
// `flipY`. True when it drew a picture of the video rather than the black of a
// player that has none yet.
bool drawMpvPicture(mpv_render_context *context, int framebuffer, QSize pixels, bool flipY);
