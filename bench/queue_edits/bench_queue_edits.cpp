// The listener's edits of a long queue: a queue of ENTRIES recordings made as a tap
// makes it (the audio list's rows, each entry made when read), then edited as the
// row menus and the queue view edit it (play next and add to the queue from a row of
// the list, a move in the queue), each edit timed until its queue has reached the
// queue view. One edit on a fresh queue against EDITS edits one after another, in the
// same run, with shuffle off and on; and the memory the edits leave held, against
// what a number per entry of the queue would take.
//
//     bench_queue_edits [ENTRIES=100000] [EDITS=1000] [SAMPLES=30]
// Prints one "key value" line per figure (microseconds, bytes).
#include "audio_fixture.h"
#include "audio_helpers/player_invoke.h"
#include "catalogue/catalogue_list.h"
#include "platform/platform_services.h"
#include "storage/sql_manager.h"
#include "temp_home.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <numeric>
#include <malloc.h>

namespace {

QList<Row> realisticRows(int count)
{
    const Row::Keys keys = Row::makeKeys({QStringLiteral("id"), QStringLiteral("number"), QStringLiteral("year"),
                                          QStringLiteral("title"), QStringLiteral("speaker"), QStringLiteral("attribution"),
                                          QStringLiteral("license"), QStringLiteral("url"), QStringLiteral("thumbnail")});
    QList<Row> rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const QString speaker = QStringLiteral("讲员%1").arg(i % 40);
        const int part = i % 60 + 1;
        rows.append(Row(keys, {i, QStringLiteral("第%1讲").arg(part), QString::number(2008 + i % 18),
                               QStringLiteral("在患难中仍然喜乐（%1）第%2讲 · %3").arg(i / 60 + 1).arg(part).arg(speaker), speaker,
                               QStringLiteral("讲员：%1 · 恩典堂").arg(speaker), QStringLiteral("CC BY-NC 4.0"),
                               QStringLiteral("https://media.example.org/audio/%1/%2 第%3讲.mp3").arg(2008 + i % 18).arg(speaker).arg(part),
                               QStringLiteral("https://media.example.org/img/audio/%1.jpg").arg(i)}));
    }
    return rows;
}

// Bytes handed out by malloc and not freed (heap and mapped blocks).
qint64 allocatedBytes()
{
    settleEvents();
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

double mean(const QList<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

class Run
{
public:
    Run(AudioFixture &f, AudioCatalogue &list)
        : m_f(f)
        , m_list(list)
        , m_requests(getIt().get<PlayRequests>())
        , m_hub(f.hub())
    {
    }

    // A tap on the list's middle row, the whole list its queue, played; shuffle as asked.
    void tap(bool shuffle)
    {
        const std::optional<PlayQueueSource::Queue> queue = m_list.queueFrom(m_list.count() / 2);
        auto request = PlayerInvoke::init(queue->start, queue->tracks.mapped(&PageManager::mediaItemFromTrackRow));
        settleEvents();
        m_f.engine->finishLoading(3'600'000);
        awaitTask(std::move(request));
        awaitTask(m_hub.setShuffleMode(shuffle ? ShuffleMode::All : ShuffleMode::None));
        settleEvents();
    }

    // Edit n of a mix: play next, add to the queue, a move; timed until the queue view
    // has taken it.
    double edit(int n)
    {
        const int count = int(m_f.handler->queue.value().size());
        QElapsedTimer clock;
        clock.start();
        switch (n % 3) {
        case 0:
            m_requests.playNextOf(&m_list, (n * 7919) % m_list.count());
            break;
        case 1:
            m_requests.addToQueueOf(&m_list, (n * 104'729) % m_list.count());
            break;
        case 2:
            m_hub.moveQueueEntry((n * 48'271) % count, (n * 16'807 + 1) % count);
            break;
        }
        QCoreApplication::sendPostedEvents(); // the published queue reaches the hub and its list
        return double(clock.nsecsElapsed()) / 1e3;
    }

private:
    AudioFixture &m_f;
    AudioCatalogue &m_list;
    PlayRequests &m_requests;
    PageManager &m_hub;
};

} // namespace

int main(int argc, char **argv)
{
    Platform::setUpProcess(); // as the app does
    QGuiApplication app(argc, argv);
    const int entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100'000;
    const int edits = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000;
    const int samples = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 30;
    QTextStream out(stdout);

    TempHome home; // the catalogue's file goes there
    AudioFixture f;
    f.hub().init();
    awaitTask(getIt().get<SqlManager>().replaceAll(QStringLiteral("video_audio"), realisticRows(entries)));
    AudioCatalogue list;
    awaitTask(list.fetch());
    Run run(f, list);
    out << "entries " << list.count() << Qt::endl;
    // What a number per entry of the queue takes: what each removal or addition copied
    // before the queue was a table of pieces.
    out << "queue_worth_bytes " << qint64(list.count()) * qint64(sizeof(int)) << Qt::endl;

    for (const bool shuffle : {false, true}) {
        const QString prefix = shuffle ? QStringLiteral("shuffled_") : QStringLiteral("in_order_");
        // One edit on a fresh queue, each kind of the mix alike, drawn as the edits of
        // the long run are: the mean, as the long run's figure is one.
        QList<double> byKind[3];
        for (int sample = 0; sample < samples; ++sample) {
            for (int kind = 0; kind < 3; ++kind) {
                run.tap(shuffle);
                byKind[kind].append(run.edit(kind + 3 * sample));
            }
        }
        const double one = (mean(byKind[0]) + mean(byKind[1]) + mean(byKind[2])) / 3;

        run.tap(shuffle);
        const qint64 before = allocatedBytes();
        QElapsedTimer clock;
        clock.start();
        double slowest = 0;
        for (int n = 0; n < edits; ++n)
            slowest = std::max(slowest, run.edit(n));
        const double each = double(clock.nsecsElapsed()) / 1e3 / edits;
        const qint64 held = allocatedBytes() - before;
        if (f.handler->queue.value().size() != list.count() + 2 * (edits / 3) + (edits % 3 > 0 ? 1 : 0) + (edits % 3 > 1 ? 1 : 0))
            out << "error the queue does not hold every entry put in" << Qt::endl;
        if (f.hub().queueModel()->rowCount() != f.handler->queue.value().size())
            out << "error the queue view is out of step" << Qt::endl;

        out << prefix << "one_edit_us " << one << Qt::endl;
        out << prefix << "one_play_next_us " << mean(byKind[0]) << Qt::endl;
        out << prefix << "one_add_us " << mean(byKind[1]) << Qt::endl;
        out << prefix << "one_move_us " << mean(byKind[2]) << Qt::endl;
        out << prefix << "many_edits_us_each " << each << Qt::endl;
        out << prefix << "many_edits_slowest_us " << slowest << Qt::endl;
        out << prefix << "many_to_one " << each / one << Qt::endl;
        out << prefix << "held_bytes_per_edit " << double(held) / edits << Qt::endl;
    }
    return 0;
}
