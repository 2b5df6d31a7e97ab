// Plays one address in a window holding nothing but the video, as the player
// pages do: prints the time from the player's creation to its first picture
// drawn, then plays on until killed (the script samples its CPU time meanwhile).
//
//     bench_video URL [WIDTHxHEIGHT] [framebuffer|underlay|own|page|page-framebuffer|page-own]
//
// "framebuffer" (the default) draws the picture through the item's framebuffer in
// a window of the video's size; "underlay" straight into that window, as the player
// filling the screen does. "page" places the box of that size in a taller window as
// the player page does, a bar above it and the page's texts below it drawn opaque
// by the scene graph, and draws the picture under the window as the settled page
// does; "page-framebuffer" the same page through the framebuffer, as during a fade.
// "own" and "page-own" draw the picture in a native window of its own over the
// box once it is out, as the settled page and full screen do with nothing over it.
#include "media/video_player.h"
#include "platform/linux/mpv_engine_factory.h"
#include "platform/linux/video_surface.h"
#include "platform/platform_services.h"

#include <QElapsedTimer>
#include <QSGSimpleRectNode>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTextStream>
#include <mpv/client.h>

namespace {

// An opaque band of the page around the box (its title bar, its texts).
class Band : public QQuickItem
{
public:
    Band(QQuickItem *parent, QRectF place)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
        setPosition(place.topLeft());
        setSize(place.size());
    }

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override
    {
        auto *rect = static_cast<QSGSimpleRectNode *>(node);
        if (!rect)
            rect = new QSGSimpleRectNode(boundingRect(), QColor(0xfd, 0xfd, 0xfd));
        rect->setRect(boundingRect());
        return rect;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    Platform::setUpProcess(); // as the app does
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_video URL [WIDTHxHEIGHT] [framebuffer|underlay|own|page|page-framebuffer|page-own]\n";
        return 2;
    }
    const QStringList size = args.value(2, QStringLiteral("420x236")).split(u'x');

    const QString drawing = args.value(3, QStringLiteral("framebuffer"));
    const bool onPage = drawing.startsWith(QLatin1String("page"));
    const QSize box(size.value(0).toInt(), size.value(1).toInt());
    // The page's title bar and, below the box, its texts and the room they leave.
    const int above = onPage ? 56 : 0;
    const int below = onPage ? 488 : 0;
    QQuickWindow window;
    window.resize(box.width(), above + box.height() + below);
    window.show();
    auto *surface = new VideoSurface(window.contentItem());
    surface->setPosition(QPointF(0, above));
    surface->setSize(box);
    surface->setUnderlay(drawing == QLatin1String("underlay") || drawing == QLatin1String("page"));
    surface->setOwnWindow(drawing.endsWith(QLatin1String("own")));
    if (onPage) {
        new Band(window.contentItem(), QRectF(0, 0, box.width(), above));
        new Band(window.contentItem(), QRectF(0, above + box.height(), box.width(), below));
    }

    // libmpv is opened before the clock starts, as the mpv command's libraries are
    // loaded before its own clock starts (the app opens it on a worker when the user
    // asks to play, while the page is made). How long that takes is printed apart.
    QElapsedTimer opening;
    opening.start();
    mpv_error_string(0); // the first call into libmpv opens it
    QTextStream(stdout) << "libmpv-open-ms " << opening.nsecsElapsed() / 1e6 << Qt::endl;

    QElapsedTimer sinceCreation;
    QObject::connect(surface, &VideoSurface::firstFrameDrawn, [&] {
        QTextStream(stdout) << "first-frame-ms " << sinceCreation.nsecsElapsed() / 1e6 << Qt::endl;
    });

    // What a player page does: register the backend, make the player, prepare it, play.
    MpvEngineFactory engines;
    engines.registerVideoBackend({{QStringLiteral("video.decoders"), QStringList{QStringLiteral("FFmpeg")}}});
    sinceCreation.start();
    // A live stream's page plays it as a live stream: its engine holds minutes of it.
    const bool live = args.at(1).endsWith(QLatin1String(".m3u8"));
    PlaybackEngineFactory::VideoOptions options;
    options.use = live ? AddressRule::Use::LiveStream : AddressRule::Use::Video;
    auto *player = new VideoPlayer(QUrl(args.at(1)), engines.createVideoEngine(options), VideoPlayer::Output::Surface, &app);
    player->setStream(live);
    player->setLooping(true);
    surface->setPlayer(player);
    QObject::connect(player, &VideoPlayer::initializationFinished, [player](bool ok) {
        if (!ok) {
            QTextStream(stderr) << "cannot play: " << player->errorText() << Qt::endl;
            QCoreApplication::exit(1);
        }
        player->play();
    });
    [](VideoPlayer *p) -> QCoro::Task<> { auto preparing = p->initialize(); co_await preparing; }(player);
    return app.exec();
}
