// Catalogue list benchmark: the audio list's load, filters and memory at scale.
//   bench_catalogue --generate N DIR   a realistic video_audio table of N rows in DIR/Documents/live_db.db
//   bench_catalogue --load DIR         loads it into the list model, filters it; prints the figures
#include "stall_meter.h"
#include "app/setup_service_locator.h"
#include "catalogue/catalogue_list.h"
#include "common/service_locator.h"
#include "platform/platform_services.h"
#include "storage/database_thread.h"
#include "storage/library.h"
#include "storage/sql_manager.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QStringList speakers{
    QStringLiteral("王明道"), QStringLiteral("李约翰"), QStringLiteral("张恩典"), QStringLiteral("陈以琳"),
    QStringLiteral("赵信望"), QStringLiteral("周恩泽"), QStringLiteral("刘慕真"), QStringLiteral("黄以撒"),
    QStringLiteral("吴得胜"), QStringLiteral("孙路加"), QStringLiteral("马可"), QStringLiteral("林美恩"),
    QStringLiteral("David Chen"), QStringLiteral("Grace Liu"), QStringLiteral("何约书亚"), QStringLiteral("郭提摩太"),
    QStringLiteral("罗以斯帖"), QStringLiteral("高保罗"), QStringLiteral("郑雅各"), QStringLiteral("谢恩慈"),
    QStringLiteral("宋彼得"), QStringLiteral("唐路得"), QStringLiteral("冯撒母耳"), QStringLiteral("许但以理"),
};
const QStringList topics{
    QStringLiteral("清晨的盼望"), QStringLiteral("信心与顺服"), QStringLiteral("家庭与信仰"),
    QStringLiteral("青年营会回顾"), QStringLiteral("主日信息"), QStringLiteral("恩典的记号"),
    QStringLiteral("罗马书查经"), QStringLiteral("诗篇默想"), QStringLiteral("祷告的操练"),
};
const QString documentsName = QStringLiteral("Documents");
// One recording in so many has a place in the library.
constexpr int placeEvery = 10;

void useHome(const QString &dir)
{
    QDir(dir).mkpath(documentsName);
    qputenv("HOME", dir.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(dir).filePath(QStringLiteral(".config")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    // The app's services afresh, over this folder; no catalogue server.
    awaitTask(setupServiceLocator({}));
}

// Lets the event loop finish what a completed task left behind (its future's watcher
// is deleted later, and holds the query's rows until then).
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

qint64 residentBytes()
{
    settle();
    if (qEnvironmentVariableIsSet("BENCH_MALLOC_TRIM"))
        malloc_trim(0); // freed memory back to the system, so the figure is only what is held
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Bytes handed out by malloc and not freed (heap and mmapped blocks).
qint64 allocatedBytes()
{
    settle();
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// Page faults of the whole process so far (both threads): each first touch of a page.
long minorFaults()
{
    struct rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

int generate(int count, const QString &dir)
{
    useHome(dir);
    QList<Row> rows;
    rows.reserve(count);
    const Row::Keys keys = Row::makeKeys({QStringLiteral("id"), QStringLiteral("number"), QStringLiteral("year"),
                                          QStringLiteral("title"), QStringLiteral("speaker"), QStringLiteral("attribution"),
                                          QStringLiteral("license"), QStringLiteral("url"), QStringLiteral("thumbnail")});
    for (int i = 1; i <= count; ++i) {
        const QString speaker = speakers.at(i % speakers.size());
        const QString topic = topics.at((i / 7) % topics.size());
        const QString year = QString::number(2008 + (i * 7) % 18);
        const int part = i % 60 + 1;
        const QString number = QStringLiteral("第%1讲").arg(part);
        const QString title = QStringLiteral("%1（%2）第%3讲 · %4").arg(topic).arg(i / 60 + 1).arg(part).arg(speaker);
        const QString url = QStringLiteral("https://media.example.org/audio/%1/%2/%3 第%4讲 %5.mp3")
                                .arg(year, speaker, topic).arg(part).arg(i);
        const QString thumb = QStringLiteral("https://media.example.org/img/audio/%1.jpg").arg(i);
        const QString attribution = QStringLiteral("讲员：%1 · 恩典堂").arg(speaker);
        rows.append(Row(keys, {i, number, year, title, speaker, attribution, QStringLiteral("CC BY-NC 4.0"), url, thumb}));
    }
    const int stored = awaitTask(getIt().get<SqlManager>().replaceAll(QStringLiteral("video_audio"), rows));
    std::printf("rows %d\n", stored);
    // One recording in ten has a place in the listener's library, with its length.
    Library &library = getIt().get<Library>();
    awaitTask(library.open());
    int places = 0;
    for (int i = 1; i <= count; i += placeEvery, ++places)
        library.keepPlace(LibraryItem{LibraryItem::Kind::Audio, QString::number(i)}, {}, 600'000 + i, 3'600'000);
    getIt().get<DatabaseThread>().drain();
    std::printf("places %d\n", places);
    return stored == count ? 0 : 1;
}

int load(const QString &dir)
{
    useHome(dir);
    const SqlManager &sql = getIt().get<SqlManager>();
    awaitTask(sql.createDatabase()); // the connection is open before anything is measured
    // The library is open, as it is once the app's first frame is out, before the
    // audio tab loads its list.
    Library &library = getIt().get<Library>();
    awaitTask(library.open());
    const qint64 fileBytes = QFileInfo(SqlManager::databasePath()).size();
    const qint64 base = residentBytes();
    const qint64 baseAllocated = allocatedBytes();

    StallMeter stalls;

    AudioCatalogue list;
    const long faultsBefore = minorFaults();
    QElapsedTimer clock;
    stalls.start();
    clock.start();
    awaitTask(list.fetch());
    const double loadMs = clock.nsecsElapsed() / 1e6;
    const long loadFaults = minorFaults() - faultsBefore;
    settle(); // the stall of the fill ends with the first tick after it
    stalls.stop();
    const qint64 withModel = residentBytes();
    const qint64 withModelAllocated = allocatedBytes();

    // The same rows held as the query gives them: a QVariant per value.
    clock.restart();
    QList<Row> queried = awaitTask(sql.queryList(QStringLiteral("video_audio")));
    const double queryMs = clock.nsecsElapsed() / 1e6;
    const qint64 withQueried = residentBytes();
    const qint64 withQueriedAllocated = allocatedBytes();
    queried.clear();

    // Each filter step the dropdowns make, several times; medians.
    // A year and a speaker that occur together: those of the first row.
    const QString year = list.data(list.index(0), CatalogueList::YearRole).toString();
    const QString speaker = list.data(list.index(0), CatalogueList::SpeakerRole).toString();
    QList<double> byYear, both, bySpeaker, all;
    int shownYear = 0, shownBoth = 0, shownSpeaker = 0;
    for (int run = 0; run < 9; ++run) {
        clock.restart();
        list._loadYear(year);
        byYear.append(clock.nsecsElapsed() / 1e6);
        shownYear = list.count();
        clock.restart();
        list._loadSpeaker(speaker);
        both.append(clock.nsecsElapsed() / 1e6);
        shownBoth = list.count();
        clock.restart();
        list._loadYear(QStringLiteral("All"));
        bySpeaker.append(clock.nsecsElapsed() / 1e6);
        shownSpeaker = list.count();
        clock.restart();
        list._loadSpeaker(QStringLiteral("All"));
        all.append(clock.nsecsElapsed() / 1e6);
    }

    // The search field, a keystroke at a time: a Chinese title typed, then a Latin
    // name (the first letter folds the titles once), then both with a year chosen;
    // each keystroke's narrowing timed.
    QList<double> keystrokes;
    double slowestKeystroke = 0;
    auto type = [&](const QString &text) {
        for (qsizetype n = 1; n <= text.size(); ++n) {
            clock.restart();
            list.setSearchText(text.left(n));
            const double ms = clock.nsecsElapsed() / 1e6;
            keystrokes.append(ms);
            slowestKeystroke = std::max(slowestKeystroke, ms);
        }
        for (qsizetype n = text.size() - 1; n >= 0; --n) {
            clock.restart();
            list.setSearchText(text.left(n));
            keystrokes.append(clock.nsecsElapsed() / 1e6);
            slowestKeystroke = std::max(slowestKeystroke, keystrokes.last());
        }
    };
    list.setSearchText(QStringLiteral("祷告的操练"));
    const int shownSearch = list.count();
    list.setSearchText(QString());
    type(QStringLiteral("祷告的操练"));
    type(QStringLiteral("grace"));
    list._loadYear(year);
    type(QStringLiteral("祷告的操练"));
    list._loadYear(QStringLiteral("All"));

    // Playing, the place is kept every 5 s: each keep is seen by the list at once (its
    // row redrawn) and written behind it. Kept here 100 times, 20 ms apart, with the
    // whole list shown and the stall meter on.
    QList<double> keeps;
    StallMeter keepingStalls;
    keepingStalls.start();
    for (int n = 0; n < 100; ++n) {
        const LibraryItem item{LibraryItem::Kind::Audio, QString::number(1 + (n % 50) * placeEvery)};
        clock.restart();
        library.keepPlace(item, {}, 700'000 + n * 5000, 3'600'000);
        keeps.append(clock.nsecsElapsed() / 1e6);
        QEventLoop wait;
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
    getIt().get<DatabaseThread>().drain();
    settle();
    keepingStalls.stop();

    // A tap queues the whole shown list: the track maps of every row.
    const qint64 withoutMaps = residentBytes();
    clock.restart();
    const QVariantList maps = list.trackMaps();
    const double trackMapsMs = clock.nsecsElapsed() / 1e6;
    const qint64 withMaps = residentBytes();
    clock.restart();
    const std::optional<PlayQueueSource::Queue> queue = list.queueFrom(0);
    const double playQueueMs = clock.nsecsElapsed() / 1e6;

    std::printf("rows %d\n", list.count());
    std::printf("db_file_bytes %lld\n", fileBytes);
    std::printf("load_ms %.1f\n", loadMs);
    std::printf("query_ms %.1f\n", queryMs);
    std::printf("load_page_faults %ld\n", loadFaults);
    std::printf("longest_ui_stall_ms %.1f\n", stalls.longestMs());
    std::printf("model_bytes %lld\n", withModel - base);
    std::printf("variant_rows_bytes %lld\n", withQueried - withModel);
    std::printf("model_allocated_bytes %lld\n", withModelAllocated - baseAllocated);
    std::printf("variant_rows_allocated_bytes %lld\n", withQueriedAllocated - withModelAllocated);
    std::printf("filter_year_ms %.2f (%d rows)\n", median(byYear), shownYear);
    std::printf("filter_both_ms %.2f (%d rows)\n", median(both), shownBoth);
    std::printf("filter_speaker_ms %.2f (%d rows)\n", median(bySpeaker), shownSpeaker);
    std::printf("filter_all_ms %.2f (%d rows)\n", median(all), list.count());
    std::printf("search_keystroke_ms %.2f (%d rows for the whole title)\n", median(keystrokes), shownSearch);
    std::printf("search_slowest_keystroke_ms %.2f\n", slowestKeystroke);
    std::printf("track_maps_all_ms %.1f (%lld maps)\n", trackMapsMs, qlonglong(maps.size()));
    std::printf("play_queue_all_ms %.1f (%lld entries)\n", playQueueMs, qlonglong(queue ? queue->tracks.size() : 0));
    std::printf("track_maps_bytes %lld\n", withMaps - withoutMaps);
    std::printf("place_keep_ms %.3f\n", median(keeps));
    std::printf("place_keeping_longest_stall_ms %.1f\n", keepingStalls.longestMs());
    return list.count() > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    Platform::setUpProcess(); // as the app does
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--generate"))
        return generate(args.at(2).toInt(), args.at(3));
    if (args.size() == 3 && args.at(1) == QLatin1String("--load"))
        return load(args.at(2));
    std::fprintf(stderr, "usage: bench_catalogue --generate N DIR | --load DIR\n");
    return 2;
}
