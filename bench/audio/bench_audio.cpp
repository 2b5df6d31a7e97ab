// Plays one address through the app's audio handler, as a tap on a recording does:
// the tap starts opening the player and, after the request's debounce, the handler
// gets the new playlist. Prints the time from setNewPlaylist to the first position
// past zero, then plays on until killed (the script samples its CPU time meanwhile).
//
//     bench_audio URL
#include "app/setup_service_locator.h"
#include "audio_helpers/audio_handler.h"
#include "audio_helpers/player_invoke.h"
#include "common/async.h"
#include "common/service_locator.h"
#include "media/audio_player.h"
#include "platform/platform_services.h"
#include "platform/playback_engine_factory.h"

#include <QCoro/QCoroTimer>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

namespace {

QCoro::Task<> run(QUrl url)
{
    // The app's services, as at its start-up: the audio service is running before the tap.
    auto registering = setupServiceLocator({});
    co_await registering;
    auto *handler = static_cast<MyAudioHandler *>(&getIt().get<BaseAudioHandler>());

    MediaItem item;
    item.id = QStringLiteral("1");
    item.title = QStringLiteral("bench");
    item.extras.insert(QStringLiteral("url"), url.toString());

    // Polled every millisecond until both marks are printed, then left alone. The
    // output has started once the player plays and is ready: mpv's core runs then,
    // from the moment it starts its audio output. The position moves past zero when
    // mpv first reports it, some tens of milliseconds of playing later.
    auto *poll = new QTimer(qApp);
    poll->setInterval(1);
    static QElapsedTimer sinceRequest;
    QObject::connect(poll, &QTimer::timeout, [handler, poll] {
        static bool outputSeen = false;
        static bool positionSeen = false;
        const AudioPlayer &player = handler->player();
        if (!outputSeen && player.playing() && player.processingState() == ProcessingState::Ready) {
            outputSeen = true;
            QTextStream(stdout) << "first-output-ms " << sinceRequest.nsecsElapsed() / 1e6 << Qt::endl;
        }
        if (!positionSeen && player.position() > 0) {
            positionSeen = true;
            QTextStream(stdout) << "first-position-ms " << sinceRequest.nsecsElapsed() / 1e6 << Qt::endl;
        }
        if (outputSeen && positionSeen)
            poll->stop();
    });

    // The tap.
    getIt().get<PlaybackEngineFactory>().preloadAudio();
    QTimer debounce;
    debounce.setSingleShot(true);
    debounce.start(PlayRequestTiming::debounceMs);
    co_await debounce;

    sinceRequest.start();
    poll->start();
    auto loading = handler->setNewPlaylist({item}, 0);
    co_await loading;
    auto playing = handler->play();
    co_await playing;
}

} // namespace

int main(int argc, char *argv[])
{
    Platform::setUpProcess(); // as the app does
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2) {
        QTextStream(stderr) << "usage: bench_audio URL\n";
        return 2;
    }
    const QUrl url(app.arguments().at(1));
    startDetached(run(url), QStringLiteral("playing"));
    return app.exec();
}
