#include "platform/linux/video_own_window.h"
#include "platform/linux/mpv_picture.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QRunnable>
#include <QWindow>
#include <functional>

// The native window itself: shown again after it was covered or the app's window
// restored, its picture is gone, and it asks for it again.
class OwnNativeWindow : public QWindow
{
public:
    explicit OwnNativeWindow(std::function<void()> redraw)
        : m_redraw(std::move(redraw))
    {
    }

protected:
    void exposeEvent(QExposeEvent *) override
    {
        if (isExposed())
            m_redraw();
    }

private:
    std::function<void()> m_redraw;
};

namespace {

// On the scene graph's thread, between two of the window's frames, with its
// OpenGL context current: the context draws into the native window instead, then
// the scene graph makes it current on its own window again for its next frame.
class DrawIntoOwnWindow : public QRunnable
{
public:
    explicit DrawIntoOwnWindow(std::shared_ptr<VideoOwnWindow::Target> target)
        : m_target(std::move(target))
    {
    }
    // Also when the window is not drawing and the job is dropped unrun.
    ~DrawIntoOwnWindow() override { m_target->drawPending = false; }

    void run() override
    {
        m_target->drawPending = false;
        const std::lock_guard lock(m_target->lock);
        QOpenGLContext *gl = QOpenGLContext::currentContext();
        QWindow *native = m_target->window;
        if (!gl || !m_target->context || !native || !native->handle() || !gl->makeCurrent(native))
            return;
        drawMpvPicture(m_target->context, int(gl->defaultFramebufferObject()), m_target->pixels, true);
        gl->swapBuffers(native);
    }

private:
    std::shared_ptr<VideoOwnWindow::Target> m_target;
};

} // namespace

bool VideoOwnWindow::available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

VideoOwnWindow::VideoOwnWindow(QQuickWindow *window, std::shared_ptr<Target> target)
    : m_window(window)
    , m_target(std::move(target))
{
    m_hideAtLatest.setSingleShot(true);
    m_hideAtLatest.setInterval(100);
    QObject::connect(&m_hideAtLatest, &QTimer::timeout, [this] {
        if (!m_shown && m_native)
            m_native->hide();
    });
    // Queued: the frame drawn after the one the scene graph's thread was in when
    // the picture went back to the window (or the timer, should no frame come).
    QObject::connect(window, &QQuickWindow::frameSwapped, &m_hideAtLatest, [this] {
        if (!m_shown && m_native && m_native->isVisible() && m_hideAtLatest.isActive()) {
            m_hideAtLatest.stop();
            m_native->hide();
        }
    }, Qt::QueuedConnection);
}

VideoOwnWindow::~VideoOwnWindow()
{
    publish(nullptr, {}); // the scene graph's thread is done with the native window
    delete m_native;
}

void VideoOwnWindow::show(QRect place, const QRegion &shown)
{
    if (!m_native) {
        m_native = new OwnNativeWindow([this] { requestPicture(); });
        m_native->setSurfaceType(QSurface::OpenGLSurface);
        m_native->setFormat(m_window->format()); // drawn by the window's own context
        m_native->setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        m_native->setParent(m_window);
        m_native->create();
        // Gone with the app's window, it is no longer drawn into.
        QObject::connect(m_native, &QObject::destroyed, &m_hideAtLatest, [this] { publish(nullptr, {}); });
    }
    m_hideAtLatest.stop();
    m_native->setGeometry(place);
    if (shown != m_native->mask())
        m_native->setMask(shown);
    m_native->show();
    m_shown = true;
    publish(m_native, place.size() * m_window->effectiveDevicePixelRatio());
    requestPicture();
}

void VideoOwnWindow::hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    publish(nullptr, {});
    if (m_window->isExposed()) {
        m_hideAtLatest.start();
        m_window->update();
    } else if (m_native) {
        m_native->hide();
    }
}

void VideoOwnWindow::requestPicture()
{
    if (!m_shown || m_target->drawPending.exchange(true))
        return;
    m_window->scheduleRenderJob(new DrawIntoOwnWindow(m_target), QQuickWindow::NoStage);
}

void VideoOwnWindow::publish(QWindow *native, QSize pixels)
{
    const std::lock_guard lock(m_target->lock);
    m_target->window = native;
    m_target->pixels = pixels;
}
