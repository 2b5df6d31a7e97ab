// The levelling's cost and its switch's gap: a quiet speech recording (35 s) served
// over loopback and played in real time by the app's mpv engine, to mpv's null output.
//
//     bench_levelling off|on|switch|decode-off|decode-on [SECONDS=20]
//
// off and on: the levelling off or on from the start. Prints the time from load()
// to the first position past zero (the filter looks 2 s ahead), and the process's CPU time
// (user + system) per second of playback over SECONDS from the eighth second on.
// All three print how far the position fell behind the clock between 2.5 s and 8 s
// (the most, against where it stood at 2.5 s); switch turns the levelling on at 3 s
// and off again at 6 s, so it shows the gap the two switches leave against the runs
// without a switch. decode-off and decode-on: the whole recording decoded (and
// levelled) as fast as it can be, mpv's null output untimed; prints the CPU time per
// second of sound, the filter's own cost without the real-time loop's.
#include "platform/linux/mpv_engine.h"

#include "fixture_http_server.h"
#include "speech_levels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <optional>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int seconds = args.value(2, QStringLiteral("20")).toInt();
    const bool decodeOnly = mode.startsWith(u"decode-");
    if ((mode != u"off" && mode != u"on" && mode != u"switch" && mode != u"decode-off" && mode != u"decode-on")
        || seconds <= 0 || seconds > 25) {
        QTextStream(stderr) << "usage: bench_levelling off|on|switch|decode-off|decode-on [SECONDS=20]\n";
        return 2;
    }
    qputenv("QUILMER_AUDIO_OUTPUT", "null");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quiet.wav"));
    QString error;
    if (!SpeechLevels::makeRecording(path, -35, &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    FixtureHttpServer server;
    server.answer(QStringLiteral("quiet"), {.body = file.readAll()});

    MpvEngine::Options options;
    if (decodeOnly)
        options.extraOptions = {QStringLiteral("ao-null-untimed=yes")};
    MpvEngine engine(options);
    engine.setLevelling(mode.endsWith(u"on"));
    if (decodeOnly) {
        // From the item's opening to its end: mpv's start is the same either way.
        double cpuAtOpen = -1;
        std::optional<qint64> lengthMs;
        QObject::connect(&engine, &PlaybackEngine::durationChanged, [&](std::optional<qint64> ms) {
            lengthMs = ms;
            cpuAtOpen = cpuSeconds();
        });
        QObject::connect(&engine, &PlaybackEngine::endOfItem, [&] {
            QTextStream(stdout) << "cpu-ms-per-s " << (cpuSeconds() - cpuAtOpen) * 1000 / (double(lengthMs.value_or(1)) / 1000)
                                << Qt::endl;
            app.quit();
        });
        engine.load(QUrl(server.baseUrl() + QStringLiteral("/?s=quiet")), 0);
        engine.play();
        return app.exec();
    }
    engine.load(QUrl(server.baseUrl() + QStringLiteral("/?s=quiet")), 0);
    engine.play();

    QElapsedTimer sinceLoad;
    sinceLoad.start();
    QElapsedTimer wall;
    qint64 lastPosition = -1;
    std::optional<qint64> lagAtStart; // ms, the clock's lead over the position
    qint64 mostBehind = 0;
    double cpuAtStart = -1;
    qint64 cpuFromMs = 0;
    bool switchedOn = false;
    bool switchedOff = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const qint64 position = engine.positionMs();
        if (position > 0 && !wall.isValid()) {
            wall.start();
            if (mode != u"switch")
                QTextStream(stdout) << "first-sound-ms " << sinceLoad.nsecsElapsed() / 1e6 << Qt::endl;
        }
        if (!wall.isValid())
            return;
        if (position >= 2500 && position <= 8000 && position != lastPosition) {
            // Read as each report arrives: between reports the position stands still.
            const qint64 lag = wall.elapsed() - position;
            if (!lagAtStart)
                lagAtStart = lag;
            mostBehind = std::max(mostBehind, lag - *lagAtStart);
        }
        if (qEnvironmentVariableIsSet("BENCH_TRACE") && position != lastPosition)
            QTextStream(stderr) << wall.elapsed() << " " << position << "\n";
        lastPosition = position;
        if (mode == u"switch" && !switchedOn && position >= 3000) {
            switchedOn = true;
            engine.setLevelling(true);
        }
        if (mode == u"switch" && !switchedOff && position >= 6000) {
            switchedOff = true;
            engine.setLevelling(false);
        }
        if (position > 8000 && cpuAtStart < 0) {
            // The gap is measured; the cost is measured without the fine polling.
            poll.setInterval(50);
            cpuAtStart = cpuSeconds();
            cpuFromMs = position;
        }
        const bool measuredCpu = mode == u"switch" || position >= 8000 + seconds * 1000;
        if (position > 8000 && measuredCpu) {
            QTextStream out(stdout);
            out << "behind-ms " << mostBehind << Qt::endl;
            if (mode != u"switch")
                out << "cpu-ms-per-s " << (cpuSeconds() - cpuAtStart) * 1000 / (double(position - cpuFromMs) / 1000) << Qt::endl;
            app.quit();
        }
    });
    poll.start();
    return app.exec();
}
