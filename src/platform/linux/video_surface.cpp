#include "platform/linux/video_surface.h"
#include "common/log.h"
#include "media/video_player.h"
#include "platform/linux/mpv_engine.h"
#include "platform/linux/mpv_picture.h"

#include <QMetaObject>
#include <array>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QWindow>
#include <memory>
#include <mpv/client.h>
#include <mpv/render_gl.h>

namespace {

// Whether the item, at `onWindow` in its window, lies whole inside it at its own
// size (not scaled): then mpv can draw its picture in the item's place in the window.
bool wholeInWindow(QRectF onWindow, QSizeF itemSize, QSizeF window)
{
    return onWindow.left() > -1 && onWindow.top() > -1 && onWindow.right() < window.width() + 1
           && onWindow.bottom() < window.height() + 1 && qAbs(onWindow.width() - itemSize.width()) < 1
           && qAbs(onWindow.height() - itemSize.height()) < 1 && !window.isEmpty();
}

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
        QMetaObject::invokeMethod(this, [this] { if (m_item) m_item->pictureReady(); }, Qt::QueuedConnection);
    }
    void reportDrawing(bool underWindow)
    {
        QMetaObject::invokeMethod(this, [this, underWindow] { if (m_item) m_item->setDrawnUnderWindow(underWindow); },
                                  Qt::QueuedConnection);
    }
    void reportFirstFrame()
    {
        QMetaObject::invokeMethod(this, [this] { if (m_item) m_item->firstPictureDrawn(); }, Qt::QueuedConnection);
    }

private:
    QPointer<VideoSurface> m_item;
};

using SharedFrameRequests = std::shared_ptr<FrameRequests>;

// The item's node on the scene graph's thread. It owns mpv's render context, and
// draws with it into its own framebuffer (shown by a texture node under it) before
// the window's frame, or into the window itself at the start of the frame's pass.
class VideoNode : public QSGNode
{
public:
    VideoNode(QQuickWindow *window, SharedFrameRequests frames, std::shared_ptr<VideoSurface::Shared> shared)
        : m_window(window)
        , m_frames(std::move(frames))
        , m_shared(std::move(shared))
    {
        m_beforeFrame = QObject::connect(window, &QQuickWindow::beforeRendering, window,
                                         [this] { renderIntoFramebuffer(); }, Qt::DirectConnection);
        m_underWindow = QObject::connect(window, &QQuickWindow::beforeRenderPassRecording, window,
                                         [this] { renderUnderWindow(); }, Qt::DirectConnection);
    }

    ~VideoNode() override
    {
        QObject::disconnect(m_beforeFrame);
        QObject::disconnect(m_underWindow);
        detach();
        removeTextureNode();
    }

    // On the scene graph's thread while the interface thread waits.
    void synchronize(VideoSurface *item)
    {
        attach(item->player());
        drainEvents();
        const qreal ratio = m_window->effectiveDevicePixelRatio();
        const QRectF onWindow = item->mapRectToScene(item->boundingRect());
        const QSizeF window = m_window->size();
        // Under the window, mpv places the picture within the item's rectangle by
        // margins around it, each a share of the window: the item must lie inside
        // the window, at its own size (a scaled item is drawn through the framebuffer).
        const bool insideWindow = wholeInWindow(onWindow, item->size(), window);
        m_underlay = insideWindow && m_shared->underlayAllowed.load();
        m_windowPixels = (window * ratio).toSize();
        if (m_underlay) {
            removeTextureNode();
            setMargins({qMax(0.0, onWindow.left() / window.width()), qMax(0.0, onWindow.top() / window.height()),
                        qMax(0.0, (window.width() - onWindow.right()) / window.width()),
                        qMax(0.0, (window.height() - onWindow.bottom()) / window.height())});
        } else {
            setMargins({});
            ensureFramebuffer((item->size() * ratio).toSize());
            if (m_textureNode)
                m_textureNode->setRect(item->boundingRect());
        }
        if (m_underlay != m_reportedUnderlay) {
            m_reportedUnderlay = m_underlay;
            m_frames->reportDrawing(m_underlay);
        }
        m_renderPending = true; // every sync comes from a new picture or a change of place
    }

private:
    void attach(VideoPlayer *player)
    {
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
        mpv_render_context_set_update_callback(m_context, &VideoNode::onUpdate, this);
        publishContext(m_context);
        // The player is told on its own thread; the call is dropped if it is gone by then.
        QMetaObject::invokeMethod(player, [player] { player->surfaceAttached(); }, Qt::QueuedConnection);
    }

    // The picture's margins in the window, left, top, right, bottom, as shares of
    // its size; all nought in the item's own framebuffer.
    using Margins = std::array<double, 4>;
    void setMargins(Margins margins)
    {
        if (!m_mpv || margins == m_margins)
            return;
        m_margins = margins;
        static const char *const names[] = {"video-margin-ratio-left", "video-margin-ratio-top",
                                            "video-margin-ratio-right", "video-margin-ratio-bottom"};
        // Asynchronous: this thread must not wait on mpv's core, which may be waiting
        // on a picture from it. mpv asks for a new frame once the margins apply.
        for (std::size_t i = 0; i < margins.size(); ++i)
            mpv_set_property_async(m_mpv, 0, names[i], MPV_FORMAT_DOUBLE, &margins[i]);
    }

    // The replies to those requests, and whatever else reaches this handle, are
    // not needed: they are taken off its queue so that it never fills.
    void drainEvents()
    {
        while (m_mpv && mpv_wait_event(m_mpv, 0)->event_id != MPV_EVENT_NONE) {
        }
    }

    void detach()
    {
        if (m_context) {
            publishContext(nullptr);
            mpv_render_context_free(m_context); // no callbacks after this
            m_context = nullptr;
        }
        if (m_mpv) {
            mpv_destroy(m_mpv); // the last handle takes the player down with it
            m_mpv = nullptr;
        }
        m_player = nullptr;
        m_firstFrameDrawn = false;
        m_margins = {};
    }

    // For the pictures drawn into the item's own native window, on this thread too.
    void publishContext(mpv_render_context *context)
    {
        const std::lock_guard lock(m_shared->ownWindow.lock);
        m_shared->ownWindow.context = context;
    }

    void ensureFramebuffer(QSize pixels)
    {
        pixels = pixels.expandedTo(QSize(1, 1));
        if (m_framebuffer && m_framebuffer->size() == pixels && m_textureNode)
            return;
        removeTextureNode();
        m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(pixels);
        m_texture.reset(QNativeInterface::QSGOpenGLTexture::fromNative(m_framebuffer->texture(), m_window, pixels));
        m_textureNode = new QSGSimpleTextureNode;
        m_textureNode->setTexture(m_texture.get());
        m_textureNode->setFiltering(QSGTexture::Linear); // the picture scales when zoomed
        appendChildNode(m_textureNode);
    }

    void removeTextureNode()
    {
        if (m_textureNode) {
            removeChildNode(m_textureNode);
            delete m_textureNode;
            m_textureNode = nullptr;
        }
        m_texture.reset();
        m_framebuffer.reset();
    }

    // Before the window's frame: the next picture into the item's framebuffer.
    void renderIntoFramebuffer()
    {
        if (m_underlay || !m_renderPending || !m_context || !m_framebuffer)
            return;
        m_renderPending = false;
        m_window->beginExternalCommands();
        // The scene graph turns the framebuffer the right way up.
        render(int(m_framebuffer->handle()), m_framebuffer->size(), false);
        m_window->endExternalCommands();
        m_textureNode->markDirty(QSGNode::DirtyMaterial);
    }

    // At the start of the window's pass, before any item is drawn: the picture
    // straight into the window. Every frame of the window draws it again.
    void renderUnderWindow()
    {
        if (!m_underlay || !m_context || !m_shared->underlayAllowed.load())
            return;
        m_window->beginExternalCommands();
        const auto target = int(QOpenGLContext::currentContext()->defaultFramebufferObject());
        render(target, m_windowPixels, true);
        m_window->endExternalCommands();
    }

    void render(int framebuffer, QSize pixels, bool flipY)
    {
        const bool newFrame = drawMpvPicture(m_context, framebuffer, pixels, flipY);
        if (newFrame && !m_firstFrameDrawn) {
            m_firstFrameDrawn = true;
            m_frames->reportFirstFrame();
        }
    }

    static void onUpdate(void *self)
    {
        // On one of mpv's threads; the frame itself is drawn by the next render.
        static_cast<VideoNode *>(self)->m_frames->request();
    }

    QQuickWindow *m_window;
    SharedFrameRequests m_frames;
    std::shared_ptr<VideoSurface::Shared> m_shared;
    QMetaObject::Connection m_beforeFrame;
    QMetaObject::Connection m_underWindow;
    VideoPlayer *m_player = nullptr; // compared only, never used from this thread
    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_context = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    std::unique_ptr<QSGTexture> m_texture;
    QSGSimpleTextureNode *m_textureNode = nullptr;
    QSize m_windowPixels;
    Margins m_margins{};
    bool m_underlay = false;
    bool m_reportedUnderlay = false;
    bool m_renderPending = false;
    bool m_firstFrameDrawn = false;
};

} // namespace

VideoSurface::VideoSurface(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_standingStill.setSingleShot(true);
    m_standingStill.setInterval(250);
    connect(&m_standingStill, &QTimer::timeout, this, &VideoSurface::updateOwnWindow);
}

void VideoSurface::setPlayer(VideoPlayer *player)
{
    if (player == m_player)
        return;
    m_player = player;
    m_firstPictureSeen = false;
    updateOwnWindow();
    emit playerChanged();
    update();
}

void VideoSurface::setOwnWindow(bool ownWindow)
{
    if (ownWindow == m_ownWindowAsked)
        return;
    m_ownWindowAsked = ownWindow;
    followPlaceInWindow();
    updateOwnWindow();
    emit ownWindowChanged();
}

void VideoSurface::setHoles(const QVariantList &holes)
{
    if (holes == m_holes)
        return;
    m_holes = holes;
    if (drawnInOwnWindow())
        updateOwnWindow();
    emit holesChanged();
}

void VideoSurface::pictureReady()
{
    if (drawnInOwnWindow())
        m_ownWindow->requestPicture();
    else
        update();
}

void VideoSurface::firstPictureDrawn()
{
    m_firstPictureSeen = true;
    updateOwnWindow();
    emit firstFrameDrawn();
}

void VideoSurface::updateOwnWindow()
{
    QQuickWindow *w = window();
    const QRectF place = w ? mapRectToScene(boundingRect()) : QRectF();
    const bool wanted = m_ownWindowAsked && ownWindowsAvailable() && w && isVisible() && m_player && m_firstPictureSeen
                        && !m_standingStill.isActive() && wholeInWindow(place, size(), w->size());
    if (!wanted) {
        leaveOwnWindow();
        return;
    }
    if (!m_ownWindow)
        m_ownWindow = std::make_unique<VideoOwnWindow>(w, std::shared_ptr<VideoOwnWindow::Target>(m_shared, &m_shared->ownWindow));
    const bool wasShown = m_ownWindow->shown();
    QRegion shown(QRect(QPoint(), place.size().toSize()));
    for (const QVariant &hole : std::as_const(m_holes))
        shown -= hole.toRectF().toAlignedRect();
    m_ownWindow->show(place.toRect(), shown);
    if (!wasShown) {
        qCInfo(lcVideo) << "Video: drawn in a window of its own";
        emit drawnInOwnWindowChanged();
    }
}

void VideoSurface::leaveOwnWindow()
{
    if (!drawnInOwnWindow())
        return;
    m_ownWindow->hide();
    qCInfo(lcVideo) << "Video: drawn in the app's window again";
    update(); // the next frame draws the current picture in the window
    emit drawnInOwnWindowChanged();
}

void VideoSurface::setUnderlay(bool underlay)
{
    if (underlay == m_underlay)
        return;
    m_underlay = underlay;
    followPlaceInWindow();
    publishUnderlayAllowed();
    emit underlayChanged();
}

void VideoSurface::setDrawnUnderWindow(bool underWindow)
{
    if (underWindow == m_drawnUnderWindow)
        return;
    m_drawnUnderWindow = underWindow;
    qCInfo(lcVideo) << (underWindow ? "Video: drawn under the window" : "Video: drawn through its framebuffer");
    emit drawnUnderWindowChanged();
}

void VideoSurface::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged) {
        publishUnderlayAllowed();
        updateOwnWindow();
    }
    if (change == ItemSceneChange) {
        // The native window is a child of the window the item has left.
        leaveOwnWindow();
        m_ownWindow.reset();
        followPlaceInWindow();
        updateOwnWindow();
    }
}

void VideoSurface::followPlaceInWindow()
{
    QObject::disconnect(m_placeWatch);
    // Drawn under the window, the picture is placed by the item's rectangle in the
    // window, which an ancestor's move (a page scrolling) changes without a sync of
    // this item: each frame, before the sync, the item asks for one when it moved.
    // A native window of its own follows the item's place the same way.
    if (!(m_underlay || m_ownWindowAsked) || !window())
        return;
    // The margins are shares of the window's size, which a resize changes too.
    m_placeWatch = connect(window(), &QQuickWindow::afterAnimating, this, [this] {
        const QRectF place = mapRectToScene(boundingRect());
        const QSize windowSize = window() ? window()->size() : QSize();
        if (place != m_placeInWindow || windowSize != m_windowSize) {
            m_placeInWindow = place;
            m_windowSize = windowSize;
            update();
            // A native window would trail the scene's frames: back in the window
            // until the item stands still again.
            if (m_ownWindowAsked) {
                leaveOwnWindow();
                m_standingStill.start();
            }
        }
    });
}

void VideoSurface::publishUnderlayAllowed()
{
    m_shared->underlayAllowed = m_underlay && isVisible();
    update();
    // A hidden item is not synced, and the window must stop drawing it underneath.
    if (window())
        window()->update();
}

QSGNode *VideoSurface::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    if (w->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL) {
        if (m_player) {
            // Reported from the interface thread; the player is not touched from this one.
            QMetaObject::invokeMethod(
                this, [player = m_player] { if (player) player->surfaceFailed(QStringLiteral("the window does not draw with OpenGL")); },
                Qt::QueuedConnection);
        }
        delete node;
        return nullptr;
    }
    auto *video = static_cast<VideoNode *>(node);
    if (!video)
        video = new VideoNode(w, SharedFrameRequests(new FrameRequests(this), [](FrameRequests *f) { f->deleteLater(); }),
                              m_shared);
    video->synchronize(this);
    return video;
}
