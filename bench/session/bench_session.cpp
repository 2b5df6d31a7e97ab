// The interface thread while the listening session is saved with a long queue: the
// app's path (values taken on the interface thread, the file made on the writer's)
// against writing the same file on the interface thread, and against the thread
// left idle, all in the same run. Then entries taken out of the queue one after
// another, each just after the last one's changes were gathered: how many saves
// were written (the one at quit included), and how long after the last removal
// the files held it.
//
//     bench_session [ENTRIES=5000] [SAVES=20] [REMOVALS=10]
// Prints one "key value" line per figure (milliseconds).
#include "audio_fixture.h"
#include "audio_helpers/session_keeper.h"
#include "platform/platform_services.h"
#include "stall_meter.h"

#include <QGuiApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

namespace {

QList<MediaItem> realisticQueue(int count)
{
    QList<MediaItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        MediaItem item;
        item.id = QString::number(100000 + i);
        item.title = QStringLiteral("在患难中仍然喜乐：雅各书第%1章的信息与默想（主日证道）").arg(i % 5 + 1);
        item.album = QStringLiteral("Quilmer");
        item.artist = QStringLiteral("讲员%1").arg(i % 40);
        item.extras.insert(QStringLiteral("url"), QStringLiteral("https://media.example.org/audio/%1/%2.mp3").arg(2000 + i % 25).arg(i));
        item.extras.insert(QStringLiteral("number"), QStringLiteral("第%1讲").arg(i + 1));
        item.extras.insert(QStringLiteral("attribution"), QStringLiteral("录音整理：同工团队"));
        item.extras.insert(QStringLiteral("license"), QStringLiteral("CC BY-NC 4.0"));
        items.append(item);
    }
    return items;
}

// Runs the loop for ms milliseconds.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    Platform::setUpProcess(); // as the app does
    QGuiApplication app(argc, argv);
    const int entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const int saves = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;
    const int removals = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 10;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("session.json"));

    AudioFixture f;
    awaitTask(f.handler->setNewPlaylist(realisticQueue(entries), entries / 2));
    AudioFixture::settle();
    f.engine->finishLoading(3'600'000);
    AudioFixture::settle();

    SessionKeeper keeper(*f.handler, path);
    awaitTask(keeper.restore()); // an empty file: from here on it keeps the session
    AudioFixture::settle();

    QTextStream out(stdout);
    StallMeter meter;

    // The thread with nothing to do, timed the same way.
    meter.start();
    spin(saves * 150);
    meter.stop();
    out << "idle_longest_stall_ms " << meter.longestMs() << Qt::endl;

    // The app's save: a change of volume, gathered and written off the thread.
    meter.start();
    QElapsedTimer wall;
    qint64 slowestNs = 0;
    for (int i = 0; i < saves; ++i) {
        QEventLoop loop;
        QObject::connect(&keeper, &SessionKeeper::saved, &loop, &QEventLoop::quit);
        wall.start();
        awaitTask(f.handler->setVolume(i % 2 ? 0.5 : 0.6));
        loop.exec();
        slowestNs = std::max(slowestNs, wall.nsecsElapsed());
    }
    meter.stop();
    out << "save_longest_stall_ms " << meter.longestMs() << Qt::endl;
    out << "save_slowest_until_written_ms " << slowestNs / 1e6 - 300 /* the gathering delay */ << Qt::endl;
    out << "file_bytes " << QFileInfo(path).size() + QFileInfo(SessionFile::queuePath(path)).size() << Qt::endl;

    // The same file written on the interface thread.
    meter.start();
    for (int i = 0; i < saves; ++i) {
        QTimer::singleShot(0, [&] {
            SessionKeeper::Session session;
            session.queue = f.handler->queue.value();
            session.current = entries / 2;
            SessionFile::write(path + QStringLiteral(".direct"), session);
        });
        spin(50);
    }
    meter.stop();
    out << "direct_longest_stall_ms " << meter.longestMs() << Qt::endl;

    int written = 0;
    QObject::connect(&keeper, &SessionKeeper::saved, [&] { ++written; });
    for (int i = 0; i < removals; ++i) {
        f.hub().removeQueueEntry(0);
        spin(350); // past the gathering delay
    }
    const int finalCount = int(f.handler->queue.value().size());
    wall.start();
    keeper.saveNow(); // the quit's write, once the ones before it are done
    out << "removals_until_written_ms " << wall.nsecsElapsed() / 1e6 << Qt::endl;
    spin(50); // the writes' reports
    out << "removals_saves_written " << written << Qt::endl;
    if (SessionFile::read(path).session.queue.size() != finalCount)
        out << "error the queue file does not hold the queue" << Qt::endl;
    return 0;
}
