#include "platform/linux/video_surface.h"
#include "common/log.h"
#include "media/video_player.h"
#include "platform/linux/mpv_engine.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <memory>
#include <mpv/client.h>
#include <mpv/render_gl.h>

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// Lives on the interface thread and outlives the renderer that posts to it, so a
// request for a new frame never reaches an item that is gone.
class FrameRequests : public QObject
{
public:
    // Made on the scene graph's thread, so it moves to the item's.
    explicit FrameRequests(VideoSurface *item)
        : m_item(item)
    {
        moveToThread(item->thread());
    }
    void request()
    {
        QMetaObject::invokeMethod(this, [this] { if (m_item) m_item->update(); }, Qt::QueuedConnection);
    }
    void reportFirstFrame()
    {
        QMetaObject::invokeMethod(this, [this] { if (m_item) emit m_item->firstFrameDrawn(); }, Qt::QueuedConnection);
    }

private:
    QPointer<VideoSurface> m_item;
};

using SharedFrameRequests = std::shared_ptr<FrameRequests>;

class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit MpvRenderer(SharedFrameRequests frames)
        : m_frames(std::move(frames))
    {
    }

    ~MpvRenderer() override { detach(); }

    void synchronize(QQuickFramebufferObject *item) override
    {
        auto *surface = static_cast<VideoSurface *>(item);
        VideoPlayer *player = surface->player();
        if (player == m_player)
            return;
        detach();
        m_player = player;
        if (!player)
            return;
        // The context is created here, while the interface thread waits, so the
        // player learns at once that it can open its item.
        auto *engine = qobject_cast<MpvEngine *>(player->engine());
        m_mpv = engine ? engine->createRendererClient() : nullptr;
        if (!m_mpv)
            return;
        mpv_opengl_init_params glInit{&procAddress, nullptr};
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (const int rc = mpv_render_context_create(&m_context, m_mpv, params); rc < 0) {
            m_context = nullptr;
            const QString why = QStringLiteral("mpv's OpenGL renderer could not start: %1")
                                    .arg(QString::fromUtf8(mpv_error_string(rc)));
            QMetaObject::invokeMethod(player, [player, why] { player->surfaceFailed(why); }, Qt::QueuedConnection);
            return;
        }
        mpv_render_context_set_update_callback(m_context, &MpvRenderer::onUpdate, this);
        // The player is told on its own thread; the call is dropped if it is gone by then.
        QMetaObject::invokeMethod(player, [player] { player->surfaceAttached(); }, Qt::QueuedConnection);
    }

    void render() override
    {
        if (!m_context)
            return;
        QOpenGLFramebufferObject *fbo = framebufferObject();
        mpv_opengl_fbo target{int(fbo->handle()), fbo->width(), fbo->height(), 0};
        int flipY = 0; // the scene graph turns the framebuffer the right way up
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &target},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        // Whether this render shows a picture of the video rather than the black
        // of a player that has none yet.
        const bool newFrame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        mpv_render_context_render(m_context, params);
        if (newFrame && !m_firstFrameDrawn) {
            m_firstFrameDrawn = true;
            m_frames->reportFirstFrame();
        }
    }

private:
    static void onUpdate(void *self)
    {
        // On one of mpv's threads; the frame itself is drawn by the next render().
        static_cast<MpvRenderer *>(self)->m_frames->request();
    }

    void detach()
    {
        if (m_context) {
            mpv_render_context_free(m_context); // no callbacks after this
            m_context = nullptr;
        }
        if (m_mpv) {
            mpv_destroy(m_mpv); // the last handle takes the player down with it
            m_mpv = nullptr;
        }
        m_player = nullptr;
        m_firstFrameDrawn = false;
    }

    SharedFrameRequests m_frames;
    VideoPlayer *m_player = nullptr; // compared only, never used from this thread
    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_context = nullptr;
    bool m_firstFrameDrawn = false;
};

} // namespace

VideoSurface::VideoSurface(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
{
}

QQuickFramebufferObject::Renderer *VideoSurface::createRenderer() const
{
    auto *self = const_cast<VideoSurface *>(this);
    return new MpvRenderer(SharedFrameRequests(new FrameRequests(self), [](FrameRequests *f) { f->deleteLater(); }));
}

void VideoSurface::setPlayer(VideoPlayer *player)
{
    if (player == m_player)
        return;
    m_player = player;
    emit playerChanged();
    update();
}

QSGNode *VideoSurface::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    QQuickWindow *w = window();
    if (m_player && w && w->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        // Reported from the interface thread; the player is not touched from this one.
        QMetaObject::invokeMethod(
            this, [player = m_player] { if (player) player->surfaceFailed(QStringLiteral("the window does not draw with OpenGL")); },
            Qt::QueuedConnection);
        return nullptr;
    }
    return QQuickFramebufferObject::updatePaintNode(node, data);
}
