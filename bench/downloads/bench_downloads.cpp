// The download engine over loopback, as the app runs it (DownloadQueue, recorded in
// a real library.db), for bench/downloads/run.py.
//
//   bench_downloads --serve BYTES        serves a file of BYTES at /file (ranges, an
//                                        ETag) and prints "port N"; runs until killed
//   bench_downloads --download URL DIR   downloads URL into DIR/downloads, and prints
//                                        seconds, bytes, the interface thread's longest
//                                        stall and resident memory (at the first tenth
//                                        of the file, at the end, and its peak)
#include "common/async.h"
#include "common/notices.h"
#include "common/service_locator.h"
#include "media_file_server.h"
#include "net/download_queue.h"
#include "platform/platform_services.h"
#include "stall_meter.h"
#include "storage/database_thread.h"
#include "storage/library.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

int serve(qint64 size)
{
    // One block of bytes that differ from place to place, repeated: the server costs
    // a copy per piece, the same for either client.
    QByteArray block(1024 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + (i >> 9)) & 0xff);
    MediaFileServer server;
    MediaFileServer::Media media;
    media.size = size;
    media.etag = "\"bench\"";
    media.bytes = [block](qint64 from, qint64 length) {
        QByteArray piece;
        piece.reserve(length);
        while (piece.size() < length) {
            const qint64 at = (from + piece.size()) % block.size();
            piece.append(block.constData() + at, std::min<qint64>(block.size() - at, length - piece.size()));
        }
        return piece;
    };
    server.serve("/file", media);
    if (!server.listen())
        return 1;
    std::printf("port %s\n", qPrintable(server.baseUrl().section(u':', 2)));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int download(const QString &url, const QString &dir)
{
    getIt().registerSingleton<Notices>(Notices::make());
    int result = 1;
    {
        Library library(std::make_shared<DatabaseThread>(), QDir(dir).filePath(QStringLiteral("library.db")));
        QEventLoop opening;
        bool opened = false;
        QObject::connect(&library, &Library::opened, &opening, [&] { opened = true; opening.quit(); });
        startDetached(library.open(), QStringLiteral("opening the library"));
        if (!opened)
            opening.exec();
        DownloadQueue queue(library, QDir(dir).filePath(QStringLiteral("downloads")), 2);
        const LibraryItem item{LibraryItem::Kind::Audio, QStringLiteral("1")};
        StallMeter stalls;
        QElapsedTimer clock;
        long rssAtTenth = -1;
        long rssBefore = statusKiB("VmRSS:");
        QTimer sampler;
        sampler.setInterval(50);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const std::optional<DownloadQueue::Progress> p = queue.progress(item);
            if (rssAtTenth < 0 && p && p->size && p->bytesDone * 10 >= *p->size)
                rssAtTenth = statusKiB("VmRSS:");
        });
        QEventLoop done;
        QObject::connect(&queue, &DownloadQueue::changed, &done, [&] {
            const std::optional<Download> d = library.download(item);
            if (d && (d->state == Download::State::Finished || d->state == Download::State::Failed))
                done.quit();
        });
        stalls.start();
        sampler.start();
        clock.start();
        queue.request(item, ItemSnapshot{}, url);
        done.exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        stalls.stop();
        const std::optional<Download> d = library.download(item);
        std::printf("seconds %.4f\nbytes %lld\nstate %s\nlongest_stall_ms %.2f\nrss_before_kib %ld\n"
                    "rss_at_tenth_kib %ld\nrss_end_kib %ld\npeak_rss_kib %ld\n",
                    seconds, d ? d->bytesDone : 0LL, d ? qPrintable(Download::stateName(d->state)) : "none",
                    stalls.longestMs(), rssBefore, rssAtTenth, statusKiB("VmRSS:"), statusKiB("VmHWM:"));
        result = d && d->finished() ? 0 : 1;
    }
    getIt().reset();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    Platform::setUpProcess();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == u"--serve")
        return serve(args.at(2).toLongLong());
    if (args.size() == 4 && args.at(1) == u"--download")
        return download(args.at(2), args.at(3));
    std::fprintf(stderr, "usage: bench_downloads --serve BYTES | --download URL DIR\n");
    return 2;
}
