#include "platform/linux/mpv_picture.h"

#include <QQuickOpenGLUtils>
#include <mpv/render_gl.h>

bool drawMpvPicture(mpv_render_context *context, int framebuffer, QSize pixels, bool flipY)
{
    // mpv expects OpenGL's defaults: the scene graph leaves its own state behind
    // (a colour mask or a stencil test left on draws nothing of the picture).
    QQuickOpenGLUtils::resetOpenGLState();
    mpv_opengl_fbo target{framebuffer, pixels.width(), pixels.height(), 0};
    int flip = flipY ? 1 : 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const bool newFrame = mpv_render_context_update(context) & MPV_RENDER_UPDATE_FRAME;
    mpv_render_context_render(context, params);
    return newFrame;
}
