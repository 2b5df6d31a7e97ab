#pragma once

#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>

class QQuickWindow;
class QWindow;
class OwnNativeWindow;
struct mpv_render_context;

// A video's picture in a native window of its own: a child of the app's window
// placed over the video's item, into which the scene graph's thread draws each of
// mpv's pictures between the window's frames, with the window's own OpenGL
// context. The window's scene is then not drawn again for each picture, the
// cheapest way to show a video under software OpenGL. Nothing of the window can
// be drawn over it, so it is shown only while nothing is. It takes no input: the
// pointer reaches the window under it.
class VideoOwnWindow
{
public:
    // What the item shares with the scene graph's thread: the renderer's context
    // (set by the renderer), and the window to draw into while it is shown.
    struct Target
    {
        std::mutex lock;
        mpv_render_context *context = nullptr;
        QWindow *window = nullptr;
        QSize pixels;
        std::atomic<bool> drawPending{false};
    };

    // Native child windows drawn by OpenGL from the scene graph's thread: X11's.
    static bool available();

    VideoOwnWindow(QQuickWindow *window, std::shared_ptr<Target> target);
    ~VideoOwnWindow();
    VideoOwnWindow(const VideoOwnWindow &) = delete;
    VideoOwnWindow &operator=(const VideoOwnWindow &) = delete;

    bool shown() const { return m_shown; }
    // Over `place` (the window's coordinates), drawn into from now on; only the
    // part `shown` of it (its own coordinates) covers the window.
    void show(QRect place, const QRegion &shown);
    // No longer drawn into. The native window goes once the app's window has
    // drawn its next frame (with the picture in it again), so no frame shows the
    // place empty.
    void hide();
    // A new picture: drawn on the scene graph's thread at its next chance.
    void requestPicture();

private:
    void publish(QWindow *native, QSize pixels);

    QQuickWindow *m_window;
    std::shared_ptr<Target> m_target;
    // A child of the app's window, which deletes it when it goes first.
    QPointer<OwnNativeWindow> m_native;
    QTimer m_hideAtLatest;
    bool m_shown = false;
};
