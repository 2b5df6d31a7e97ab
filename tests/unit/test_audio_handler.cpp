#include "audio_fixture.h"
#include "common/async.h"
#include "common/downloaded_files.h"
#include "common/service_locator.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The library's finished downloads, as a table: recording 3 is downloaded.
class OneDownload : public DownloadedFiles
{
public:
    QString folder() const override { return QStringLiteral("/downloads"); }
    bool records(const QString &file) const override { return file == QLatin1String("/downloads/audio-3"); }
    QString fileOf(QStringView kind, const QString &id) const override
    {
        return kind == u"audio" && id == u"3" ? QStringLiteral("/downloads/audio-3") : QString();
    }
};
} // namespace

// The audio handler over the real audio player and a fake engine.
class TestAudioHandler : public QObject
{
    Q_OBJECT

    std::unique_ptr<AudioFixture> f;

    QString currentId() const
    {
        const auto &item = f->handler->mediaItem.value();
        return item ? item->id : QString();
    }

private slots:
    void init() { f = std::make_unique<AudioFixture>(); }
    void cleanup() { f.reset(); }

    void startsIdleWithAnEmptyQueue()
    {
        QCOMPARE(int(f->handler->playbackState.value().processingState), int(ProcessingState::Idle));
        QVERIFY(f->handler->queue.value().isEmpty());
        QVERIFY(!f->handler->mediaItem.value());
    }

    void newListPlaysTheStartItemAndQueuesEachItemOnce()
    {
        f->load(10, 4, 90000);
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()),
                 (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        QCOMPARE(f->engine->loads.last().url, QUrl(QStringLiteral("http://127.0.0.1:9/5.mp3")));
        // The current item is published with its reported length.
        QCOMPARE(currentId(), QStringLiteral("5"));
        QCOMPARE(f->handler->mediaItem.value()->durationMs, std::optional<qint64>(90000));

        // A second list replaces the first entirely.
        f->load(3, 0);
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), (QStringList{"1", "2", "3"}));
        QCOMPARE(f->handler->player().sequence().size(), 3);
    }

    // A downloaded entry is loaded from its file, whenever it is reached; the queue
    // still shows it as itself, with its own address.
    void downloadedEntryPlaysFromItsFile()
    {
        getIt().registerSingleton<DownloadedFiles>(std::make_shared<OneDownload>());
        QList<MediaItem> items = AudioFixture::items(4);
        items[3].video = true; // a video heard as sound, of another id: streamed
        items[3].id = QStringLiteral("3x");
        awaitTask(f->handler->setNewPlaylist(items, 1));
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url, QUrl(QStringLiteral("http://127.0.0.1:9/2.mp3")));
        awaitTask(f->handler->skipToNext());
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url, QUrl::fromLocalFile(QStringLiteral("/downloads/audio-3")));
        f->engine->finishLoading(1000);
        AudioFixture::settle();
        QCOMPARE(currentId(), QStringLiteral("3"));
        QCOMPARE(f->handler->mediaItem.value()->extras.value(QStringLiteral("url")).toString(),
                 QStringLiteral("http://127.0.0.1:9/3.mp3"));
        awaitTask(f->handler->skipToNext());
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url, QUrl(QStringLiteral("http://127.0.0.1:9/4.mp3")));
    }

    void shuffledQueueFollowsThePlayOrder()
    {
        f->load(6, 2);
        awaitTask(f->handler->setShuffleMode(ShuffleMode::All));
        AudioFixture::settle();
        const QList<int> order = f->handler->player().shuffleIndices();
        QCOMPARE(order.first(), 2); // a fresh order led by the playing item
        QStringList expected;
        for (int index : order)
            expected.append(QString::number(index + 1));
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), expected);

        // Skipping to queue position 2 plays the item the queue shows there.
        awaitTask(f->handler->skipToQueueItem(2));
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url.fileName(), expected.at(2) + QStringLiteral(".mp3"));
        f->engine->finishLoading(1234);
        AudioFixture::settle();
        // The duration lands on that queue entry, not on the entry at the same load index.
        QCOMPARE(f->handler->queue.value().at(2).durationMs, std::optional<qint64>(1234));
        QCOMPARE(currentId(), expected.at(2));
    }

    // The queue stays the player's list, shuffled or not, when a request cannot be
    // carried out as asked: a start past the end of a new list, a removal after the
    // player has been let go (at quit).
    void queueStaysInStepWithThePlayer()
    {
        f->load(6, 2);
        awaitTask(f->handler->setShuffleMode(ShuffleMode::All));
        awaitTask(f->handler->setNewPlaylist(AudioFixture::items(3), 5));
        AudioFixture::settle();
        QCOMPARE(f->handler->player().sequence().size(), 3);
        QStringList ids = AudioFixture::ids(f->handler->queue.value());
        ids.sort();
        QCOMPARE(ids, (QStringList{"1", "2", "3"}));
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("3.mp3")); // the last one

        awaitTask(f->handler->customAction(QStringLiteral("dispose")));
        awaitTask(f->handler->removeQueueItemAt(0));
        AudioFixture::settle();
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()).size(), 2);
    }

    // An entry without an address (a track map from a screen that lacks one) is
    // queued like the others; its load fails and the handler moves on.
    void entryWithoutAnAddressIsQueuedAndSkipped()
    {
        QList<MediaItem> items = AudioFixture::items(3);
        items[0].extras.remove(QStringLiteral("url"));
        awaitTask(f->handler->setNewPlaylist(items, 0));
        startDetached(f->handler->play(), QStringLiteral("playing"));
        AudioFixture::settle();
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), (QStringList{"1", "2", "3"}));
        QVERIFY(f->engine->loads.last().url.isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*failed: no address")));
        f->engine->fail(QStringLiteral("no address"));
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("2.mp3"));
    }

    // The player tells its sequence with every event; the queue is built again only
    // when the entries or their order change (a long queue is costly to build).
    void playbackEventsLeaveTheQueueAlone()
    {
        f->load(5, 1);
        int published = 0;
        QObject listener;
        f->handler->queue.listen(&listener, [&published](const MediaItemList &) { ++published; });
        AudioFixture::settle(); // the present value arrives first
        published = 0;
        awaitTask(f->handler->play());
        awaitTask(f->handler->pause());
        awaitTask(f->handler->seek(3000));
        AudioFixture::settle();
        QCOMPARE(published, 0);

        awaitTask(f->handler->setShuffleMode(ShuffleMode::All));
        AudioFixture::settle();
        QCOMPARE(published, 1);
        QStringList expected;
        for (int index : f->handler->player().shuffleIndices())
            expected.append(QString::number(index + 1));
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), expected);
    }

    // The listener's own edits of the queue, shuffle off and on: the published queue
    // is the queue before with the same edit made, the current entry plays on
    // untouched, and the next and previous entries are those the queue shows around it.
    void queueEditsLeaveTheCurrentEntryPlaying_data()
    {
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("from"); // a place in the queue before the edit
        QTest::addColumn<int>("to");
        for (bool shuffle : {false, true}) {
            const char *order = shuffle ? "shuffled" : "in order";
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", order, name) << shuffle; };
            row("play next") << "insert" << 3 << 0;
            row("put in first") << "insert" << 0 << 0;
            row("append") << "insert" << 6 << 0;
            row("one from before moved after") << "move" << 0 << 4;
            row("one from after moved before") << "move" << 5 << 1;
            row("the current moved to the end") << "move" << 2 << 5;
            row("the next taken out") << "remove" << 3 << 0;
            row("all but the current taken out") << "clear" << 0 << 0;
        }
    }

    void queueEditsLeaveTheCurrentEntryPlaying()
    {
        QFETCH(bool, shuffle);
        QFETCH(QString, edit);
        QFETCH(int, from);
        QFETCH(int, to);
        f->load(6, 2);
        if (shuffle) {
            awaitTask(f->handler->setShuffleMode(ShuffleMode::All)); // the current leads
            awaitTask(f->handler->skipToQueueItem(2));
            AudioFixture::settle();
            f->engine->finishLoading(60000);
        }
        awaitTask(f->handler->play());
        AudioFixture::settle();
        QStringList expected = AudioFixture::ids(f->handler->queue.value());
        const QString current = currentId();
        QCOMPARE(expected.indexOf(current), 2);
        const qsizetype loads = f->engine->loads.size();
        const qsizetype seeks = f->engine->seeks.size();

        QSignalSpy left(f->handler, &BaseAudioHandler::itemLeft);
        MediaItem added;
        added.id = QStringLiteral("x");
        added.extras.insert(QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/x.mp3"));
        if (edit == u"insert") {
            awaitTask(f->handler->insertQueueItem(from, added));
            expected.insert(from, added.id);
        } else if (edit == u"move") {
            awaitTask(f->handler->moveQueueItem(from, to));
            expected.move(from, to);
        } else if (edit == u"remove") {
            awaitTask(f->handler->removeQueueItemAt(f->handler->loadOrderIndex(from)));
            expected.removeAt(from);
        } else {
            awaitTask(f->handler->clearQueueButCurrent());
            expected = QStringList{current};
        }
        AudioFixture::settle();

        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), expected);
        QCOMPARE(f->handler->player().sequence().size(), expected.size());
        QCOMPARE(currentId(), current);
        const int position = int(expected.indexOf(current));
        QCOMPARE(f->handler->currentQueuePosition(), position);
        QCOMPARE(f->engine->loads.size(), loads);
        QCOMPARE(f->engine->seeks.size(), seeks);
        QCOMPARE(f->engine->stopCalls, 0);
        QCOMPARE(left.count(), 0);
        QVERIFY(f->engine->wantsPlaying());
        QCOMPARE(f->handler->playbackState.value().processingState, ProcessingState::Ready);

        // Next and previous, each from the current entry: what the queue shows beside it.
        const auto loadedBy = [this](const std::function<QCoro::Task<>()> &step) {
            const qsizetype before = f->engine->loads.size();
            awaitTask(step());
            AudioFixture::settle();
            return f->engine->loads.size() > before ? f->engine->loads.last().url.fileName().chopped(4) : QString();
        };
        BaseAudioHandler &handler = *f->handler;
        QCOMPARE(loadedBy([&] { return handler.skipToNext(); }), expected.value(position + 1));
        if (position + 1 < expected.size())
            QCOMPARE(loadedBy([&] { return handler.skipToQueueItem(position); }), current);
        QCOMPARE(loadedBy([&] { return handler.skipToPrevious(); }), expected.value(position - 1));
    }

    void skipOutsideTheQueueDoesNothing()
    {
        f->load(3, 1);
        const int loads = int(f->engine->loads.size());
        for (int index : {-1, 3}) {
            awaitTask(f->handler->skipToQueueItem(index));
            AudioFixture::settle();
        }
        QCOMPARE(f->engine->loads.size(), loads);
    }

    void modesMapToThePlayer_data()
    {
        QTest::addColumn<RepeatMode>("repeat");
        QTest::addColumn<RepeatMode>("loop");
        QTest::newRow("none") << RepeatMode::None << RepeatMode::None;
        QTest::newRow("one") << RepeatMode::One << RepeatMode::One;
        QTest::newRow("all") << RepeatMode::All << RepeatMode::All;
        QTest::newRow("group counts as all") << RepeatMode::Group << RepeatMode::All;
    }

    void modesMapToThePlayer()
    {
        QFETCH(RepeatMode, repeat);
        QFETCH(RepeatMode, loop);
        f->load(2, 0);
        awaitTask(f->handler->setRepeatMode(repeat));
        AudioFixture::settle();
        QCOMPARE(f->handler->player().loopMode(), loop);
        awaitTask(f->handler->setShuffleMode(ShuffleMode::Group));
        AudioFixture::settle();
        QVERIFY(f->handler->player().shuffleModeEnabled());
        QCOMPARE(f->handler->playbackState.value().shuffleMode, ShuffleMode::All);
    }

    void publishedControlsFollowPlaying()
    {
        f->load(3, 0);
        auto labels = [this] {
            QStringList out;
            for (const MediaControl &control : f->handler->playbackState.value().controls)
                out.append(control.label);
            return out;
        };
        awaitTask(f->handler->play());
        AudioFixture::settle();
        QCOMPARE(labels(), (QStringList{"Previous", "Pause", "Stop", "Next"}));
        QCOMPARE(f->handler->playbackState.value().compactActionIndices, (QList<int>{0, 1, 3}));
        awaitTask(f->handler->pause());
        AudioFixture::settle();
        QCOMPARE(labels(), (QStringList{"Previous", "Play", "Stop", "Next"}));
    }

    void stopPublishesIdleAndKeepsTheQueue()
    {
        f->load(3, 1);
        awaitTask(f->handler->play());
        awaitTask(f->handler->stop());
        const PlaybackState &state = f->handler->playbackState.value();
        QCOMPARE(int(state.processingState), int(ProcessingState::Idle));
        QVERIFY(!state.playing);
        QCOMPARE(f->handler->queue.value().size(), 3);
        QCOMPARE(currentId(), QStringLiteral("2"));
    }

    void onlyDisposeIsACustomAction()
    {
        f->load(2, 0);
        awaitTask(f->handler->customAction(QStringLiteral("other")));
        QVERIFY(!f->handler->player().isDisposed());
        awaitTask(f->handler->customAction(QStringLiteral("dispose")));
        AudioFixture::settle();
        QVERIFY(f->handler->player().isDisposed());
        QCOMPARE(int(f->handler->playbackState.value().processingState), int(ProcessingState::Idle));
        const int plays = f->engine->playCalls;
        awaitTask(f->handler->play());
        QCOMPARE(f->engine->playCalls, plays);
    }

    void mediaButtonPlaysOrPausesByThePublishedState()
    {
        f->load(2, 0);
        awaitTask(f->handler->click(MediaButton::Media));
        AudioFixture::settle();
        QVERIFY(f->handler->playbackState.value().playing);
        awaitTask(f->handler->click(MediaButton::Media));
        AudioFixture::settle();
        QVERIFY(!f->handler->playbackState.value().playing);
        awaitTask(f->handler->click(MediaButton::Next));
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("2.mp3"));
    }
};

QTEST_GUILESS_MAIN(TestAudioHandler)
#include "test_audio_handler.moc"
