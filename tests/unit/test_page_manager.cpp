#include "audio_fixture.h"
#include "audio_helpers/player_invoke.h"
#include "common/notices.h"

#include <QThread>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
// Ids, numbers, titles and file names all count from 1 while start positions count from 0, so
// position 6 is the entry with id "7" and file 7.mp3. The checks on ids and file names below rest
// on that offset.
QVariantList trackMaps(int count)
{
    QVariantList list;
    for (int i = 1; i <= count; ++i) {
        list.append(QVariantMap{{QStringLiteral("id"), QString::number(i)},
                                {QStringLiteral("title"), QStringLiteral("第%1讲").arg(i)},
                                {QStringLiteral("album"), QStringLiteral("All")},
                                {QStringLiteral("artist"), QStringLiteral("王明道")},
                                {QStringLiteral("artUri"), QString()},
                                {QStringLiteral("attribution"), QStringLiteral("A")},
                                {QStringLiteral("license"), QStringLiteral("L")},
                                {QStringLiteral("number"), QString::number(i)},
                                {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/%1.mp3").arg(i)}});
    }
    return list;
}
} // namespace

// The player state hub and the play requests over the real handler and a fake engine.
class TestPageManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<AudioFixture> f;
    // Borrowed from the fixture, so it is valid only between init() and cleanup().
    PageManager *hub = nullptr;

    // An empty string stands for no current item, so a comparison fails cleanly instead of reading
    // through null.
    QString currentId() const { return hub->currentSongNotifier() ? hub->currentSongNotifier()->id : QString(); }

    // Plays count items from start, as a finished request leaves them.
    void playList(int count, int start)
    {
        // The load is awaited before the engine reports a length, and play is asked for only after
        // that. On return the entry at start is playing with a length of 60000, which the progress
        // and completion tests rely on.
        awaitTask(hub->loadPlaylistAndSet(trackMaps(count), start));
        AudioFixture::settle();
        f->engine->finishLoading(60000);
        awaitTask(hub->playAS());
        AudioFixture::settle();
    }

private slots:
    void init()
    {
        // A new fixture for each test keeps queue, repeat mode, notices and recorded loads from
        // leaking into the next one.
        f = std::make_unique<AudioFixture>();
        hub = &f->hub();
        hub->init();
        AudioFixture::settle();
    }

    void cleanup()
    {
        // The borrowed pointer is dropped before the fixture goes. Releasing the fixture here also
        // means the next init() never builds a second one while the first still exists.
        hub = nullptr;
        f.reset();
    }

    void startsWithNothingLoaded()
    {
        // With nothing loaded the hub counts as both first and last, so there is nowhere to skip
        // to in either direction.
        QVERIFY(hub->isFirstSong());
        QVERIFY(hub->isLastSong());
        QCOMPARE(toString(hub->playButtonNotifier()), toString(ButtonState::Paused));
        QCOMPARE(hub->processingStateNotifier(), ProcessingState::Idle);
        QCOMPARE(hub->progressNotifier().current + hub->progressNotifier().buffered + hub->progressNotifier().total, 0);
        QVERIFY(!hub->currentSongNotifier());
    }

    void skipButtons_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        // How often repeat() is pressed from the initial state: 0 leaves repeat off, 1 repeats the
        // song, 2 repeats the playlist. With either kind of repeat a single item is neither first
        // nor last, so both skip directions stay open.
        QTest::addColumn<int>("repeatPresses");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("last");
        QTest::newRow("one item") << 1 << 0 << 0 << true << true;
        QTest::newRow("one item, repeat song") << 1 << 0 << 1 << false << false;
        QTest::newRow("one item, repeat playlist") << 1 << 0 << 2 << false << false;
        QTest::newRow("three, on the first") << 3 << 0 << 0 << true << false;
        QTest::newRow("three, in the middle") << 3 << 1 << 0 << false << false;
        QTest::newRow("three, on the last") << 3 << 2 << 0 << false << true;
    }

    void skipButtons()
    {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(int, repeatPresses);
        QFETCH(bool, first);
        QFETCH(bool, last);
        playList(count, start);
        for (int i = 0; i < repeatPresses; ++i)
            hub->repeat();
        AudioFixture::settle();
        // Guards the rows themselves: the flags mean something only if the entry at start is the
        // current one, for example start 2 giving id "3".
        QCOMPARE(currentId(), QString::number(start + 1));
        QCOMPARE(hub->isFirstSong(), first);
        QCOMPARE(hub->isLastSong(), last);
    }

    void repeatStepsThroughItsStates()
    {
        playList(2, 0);
        const QList<RepeatState> shown{RepeatState::One, RepeatState::All, RepeatState::None};
        const QList<RepeatMode> sent{RepeatMode::One, RepeatMode::All, RepeatMode::None};
        for (int i = 0; i < 3; ++i) {
            hub->repeat();
            // The button is read before settle(), so the hub has to change it within the call
            // itself; the player's loop mode is checked only after the events have run. The third
            // press returns both to None.
            QCOMPARE(toString(hub->repeatButtonNotifier()), toString(shown.at(i)));
            AudioFixture::settle();
            QCOMPARE(f->handler->player().loopMode(), sent.at(i));
        }
        QCOMPARE(toString(hub->repeatButtonNotifier()), QStringLiteral("RepeatState.off"));
    }

    void playButtonFollowsTheState()
    {
        awaitTask(hub->loadPlaylistAndSet(trackMaps(2), 0));
        AudioFixture::settle();
        QCOMPARE(toString(hub->playButtonNotifier()), toString(ButtonState::Loading)); // loading, whether or not playing
        f->engine->finishLoading(60000);
        awaitTask(hub->playAS());
        AudioFixture::settle();
        QCOMPARE(toString(hub->playButtonNotifier()), toString(ButtonState::Playing));
        QVERIFY(hub->isPlaying());
        // Play is still wanted here, yet buffering takes over the button and shows Loading. The
        // state goes back to Ready before pause(), so that the Paused check is not made while
        // buffering.
        f->engine->setState(ProcessingState::Buffering);
        AudioFixture::settle();
        QCOMPARE(toString(hub->playButtonNotifier()), toString(ButtonState::Loading));
        f->engine->setState(ProcessingState::Ready);
        hub->pause();
        AudioFixture::settle();
        QCOMPARE(toString(hub->playButtonNotifier()), toString(ButtonState::Paused));
        QVERIFY(!hub->isPlaying());
    }

    void completionRewindsAndPauses()
    {
        playList(1, 0);
        // The position is put near the end, 59000 of 60000, so that the rewind is a real move.
        // Reaching the end of the only item, with repeat off, must seek to 0 and withdraw the wish
        // to play, or the button would go on showing Playing.
        f->engine->setPosition(59000);
        f->engine->reachEnd();
        AudioFixture::settle();
        QCOMPARE(f->engine->seeks.last(), 0);
        QVERIFY(!f->engine->wantsPlaying());
        QCOMPARE(toString(hub->playButtonNotifier()), toString(ButtonState::Paused));
        QVERIFY(!hub->isPlaying());
    }

    void progressTakesTheLengthAndZeroWithoutOne()
    {
        playList(2, 0);
        QCOMPARE(hub->progressNotifier().total, 60000);
        // The skip starts loading the second item, and finishLoading() is deliberately not called
        // for it. The total must fall to 0 and not keep the 60000 of the item before.
        awaitTask(f->handler->skipToNext());
        AudioFixture::settle();
        QCOMPARE(hub->progressNotifier().total, 0); // the next item's length is not known yet
    }

    void stopClearsTheCurrentItemUntilTheHandlerPublishesAgain()
    {
        playList(3, 1);
        awaitTask(hub->stop());
        QVERIFY(!hub->currentSongNotifier());
        QVERIFY(f->handler->mediaItem.value()); // the handler keeps its last item
        QCOMPARE(hub->processingStateNotifier(), ProcessingState::Idle);
        // Starting another entry makes the handler publish an item again, and the hub takes it up
        // after having cleared its own.
        playList(3, 2);
        QCOMPARE(currentId(), QStringLiteral("3"));
    }

    void emptyQueueClearsTheCurrentItem()
    {
        playList(2, 0);
        // The empty queue is published on the handler directly, so the hub has to react to the
        // queue itself and not to a command of its own.
        f->handler->queue.publish({});
        AudioFixture::settle();
        QVERIFY(!hub->currentSongNotifier());
    }

    // A recording that cannot be played is skipped: the queue moves on to the next
    // playable one. The window names the first of a run and, once one plays again,
    // counts the rest in one message. A third failure in a row stops the queue on
    // that entry, and so does the end of the list; the hub says so, and a retry
    // tries that entry again.
    void failedRecordingsAreSkippedAndSaid()
    {
        Notices &notices = getIt().get<Notices>();
        playList(8, 0);
        f->engine->fail(QStringLiteral("HTTP error 404"), PlaybackFailure::NotFound);
        AudioFixture::settle();
        QCOMPARE(notices.take(), QStringList{QStringLiteral("无法播放：第1讲")});
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("2.mp3"));
        QVERIFY(f->engine->wantsPlaying());
        QVERIFY(!hub->queueUnplayable());
        f->engine->fail(QStringLiteral("gone"), PlaybackFailure::NotFound);
        AudioFixture::settle();
        QCOMPARE(notices.take(), QStringList{});
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("3.mp3"));
        f->engine->finishLoading(60000);
        AudioFixture::settle();
        QCOMPARE(notices.take(), QStringList{QStringLiteral("另有 1 条录音无法播放，已跳过")});

        // Three in a row: the third stops the queue there.
        hub->next();
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("4.mp3"));
        for (int i = 4; i <= 6; ++i) {
            f->engine->fail(QStringLiteral("gone"), PlaybackFailure::NotFound);
            AudioFixture::settle();
        }
        QVERIFY(hub->queueUnplayable());
        QCOMPARE(hub->queueFailure(), PlaybackFailure::NotFound);
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("6.mp3"));
        QCOMPARE(notices.take(), QStringList{QStringLiteral("无法播放：第4讲")});

        const QString stoppedOn = f->engine->loads.last().url.fileName();
        hub->retry();
        AudioFixture::settle();
        QVERIFY(!hub->queueUnplayable());
        QCOMPARE(f->engine->loads.last().url.fileName(), stoppedOn);
        f->engine->finishLoading(60000);
        AudioFixture::settle();
        QVERIFY(!hub->queueUnplayable());
    }

    // A server that cannot be reached would fail every entry after this one: the
    // queue stops on it at once (nothing is tried after it), the page says why, and a
    // retry takes it up again where it was.
    void anUnreachableServerStopsTheQueueOnItsEntry()
    {
        for (const PlaybackFailure cause : {PlaybackFailure::Unreachable, PlaybackFailure::ConnectionLost}) {
            playList(5, 1);
            const qsizetype loads = f->engine->loads.size();
            f->engine->fail(QStringLiteral("connection refused"), cause);
            AudioFixture::settle();
            QVERIFY(hub->queueUnplayable());
            QCOMPARE(hub->queueFailure(), cause);
            QCOMPARE(f->engine->loads.size(), loads); // no entry after it tried
            QCOMPARE(currentId(), QStringLiteral("2"));
            hub->retry();
            AudioFixture::settle();
            QCOMPARE(f->engine->loads.size(), loads + 1);
            QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("2.mp3"));
            f->engine->finishLoading(60000);
            AudioFixture::settle();
            QVERIFY(!hub->queueUnplayable());
        }
    }

    // Without a sound output nothing is skipped: playback stops on the entry, the
    // page says why, and the window says so once a run.
    void noSoundOutputIsSaidOnce()
    {
        playList(3, 0);
        for (int i = 0; i < 2; ++i) {
            // The signal comes before the failure, and the failure itself says only Other. The hub
            // has to combine the two to report NoOutput and to stay on the entry.
            emit f->engine->outputUnavailable(QStringLiteral("Could not open/initialize audio device -> no sound."));
            f->engine->fail(QStringLiteral("no sound"), PlaybackFailure::Other);
            AudioFixture::settle();
            QVERIFY(hub->queueUnplayable());
            QCOMPARE(hub->queueFailure(), PlaybackFailure::NoOutput);
            // The first load comes from playList() and one more from each retry: 1 in the first
            // round, 2 in the second. A skip would add a further load.
            QCOMPARE(f->engine->loads.size(), 1 + i); // nothing skipped to
            hub->retry();
            AudioFixture::settle();
        }
        // Two rounds of failure leave one message, because a retry that never got to play does not
        // start a new run.
        QCOMPARE(getIt().get<Notices>().take(), QStringList{QStringLiteral("没有可用的声音输出设备，无法播放声音")});
    }

    void tapsWithinTheWaitMakeOneRequestForTheLast()
    {
        PlayRequests &requests = getIt().get<PlayRequests>();
        playerPlayProcessDebounce(trackMaps(8), 1);
        playerPlayProcessDebounce(trackMaps(8), 4);
        playerPlayProcessDebounce(trackMaps(8), 6);
        AudioFixture::settle();
        QVERIFY(requests.isWaiting()); // nothing is carried out during the wait
        QVERIFY(f->engine->loads.isEmpty());
        // The shorter interval is set before the fourth tap, which restarts the wait with it and
        // still replaces the three taps before. One load, for position 6, is all that may come
        // out.
        requests.setDebounceInterval(10);
        playerPlayProcessDebounce(trackMaps(8), 6);
        QTRY_VERIFY(!requests.isWaiting());
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.size(), 1);
        QCOMPARE(f->engine->loads.first().url.fileName(), QStringLiteral("7.mp3"));
    }

    // A tap that comes when the wait of the one before is already over, in the same
    // pass of the event loop as its timer, still replaces it.
    void aTapReplacesARequestWhoseWaitIsAlreadyDue()
    {
        PlayRequests &requests = getIt().get<PlayRequests>();
        requests.setDebounceInterval(5);
        playerPlayProcessDebounce(trackMaps(8), 1);
        // msleep() blocks the thread without running the event loop, so the timer of 5 expires but
        // cannot be delivered before the second tap.
        QThread::msleep(20); // the first wait is due, but the loop has not run
        playerPlayProcessDebounce(trackMaps(8), 6);
        QTRY_VERIFY(!requests.isWaiting());
        // Without this extra wait a late request for position 1 could load after the checks and go
        // unnoticed.
        QTest::qWait(20); // a stale timer would fire by now
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.size(), 1);
        QCOMPARE(f->engine->loads.first().url.fileName(), QStringLiteral("7.mp3"));
    }

    void requestSwitchesShuffleOffWhileLoadingAndOnAfterPlay()
    {
        playList(3, 0);
        awaitTask(hub->setShuffleMode(ShuffleMode::All));
        QVERIFY(hub->isShuffleModeEnabled());
        QList<bool> shownDuringRequest;
        // Connected after shuffle was switched on, so the list holds only the changes the request
        // makes.
        connect(hub, &PageManager::isShuffleModeEnabledChanged, this,
                [this, &shownDuringRequest] { shownDuringRequest.append(hub->isShuffleModeEnabled()); });

        // The task is kept and not awaited yet, so that the state halfway through can be checked
        // before the engine finishes loading.
        auto request = PlayerInvoke::init(3, trackMaps(5));
        AudioFixture::settle();
        QVERIFY(!f->handler->player().shuffleModeEnabled()); // off while the list loads
        f->engine->finishLoading(60000);
        awaitTask(std::move(request));
        AudioFixture::settle();
        QCOMPARE(shownDuringRequest, (QList<bool>{false, true}));
        QVERIFY(f->handler->player().shuffleModeEnabled());
        QCOMPARE(f->handler->player().shuffleIndices().first(), 3); // the playing item leads the new order
    }

    void negativeIndexStartsAtTheFirstEntry()
    {
        auto request = PlayerInvoke::init(-1, trackMaps(4));
        AudioFixture::settle();
        // Position -1 is treated as 0, so the first file is the one loaded.
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("1.mp3"));
        f->engine->finishLoading(1000);
        awaitTask(std::move(request));
    }

    // The queue list: an entry taken out is told as one row gone and the place moves
    // with it; the same entries with new values change values only; a new list is new.
    void queueModelTellsWhatChanged()
    {
        QAbstractItemModel *model = hub->queueModel();
        // Checks in the background that the model's signals and its contents agree, and turns a
        // mismatch into a test failure.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        playList(5, 2);
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(hub->queuePosition(), 2);
        const QModelIndex second = model->index(1, 0);
        QCOMPARE(model->data(second, QueueModel::TitleRole).toString(), QStringLiteral("第2讲"));
        QCOMPARE(model->data(second, QueueModel::ArtistRole).toString(), QStringLiteral("王明道"));
        QCOMPARE(model->data(second, QueueModel::NumberRole).toString(), QStringLiteral("2"));

        // The spies are made after the first list is in place, so the reset it may cause is not
        // counted.
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy moved(hub, &PageManager::queuePositionChanged);
        hub->removeQueueEntry(0);
        AudioFixture::settle();
        QCOMPARE(removed.count(), 1);
        // Argument 1 of rowsRemoved is the first removed row; argument 0 is the parent.
        QCOMPARE(removed.first().at(1).toInt(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model->data(model->index(0, 0), QueueModel::TitleRole).toString(), QStringLiteral("第2讲"));
        // The playing entry stays the same: it stood at 2, and with row 0 gone it stands at 1,
        // announced once.
        QCOMPARE(hub->queuePosition(), 1);
        QCOMPARE(moved.count(), 1);

        // The playing entry's length arrives: the same entries, new values.
        changed.clear();
        f->engine->finishLoading(90000);
        AudioFixture::settle();
        QVERIFY(changed.count() >= 1);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 1);

        playList(3, 0);
        QVERIFY(reset.count() >= 1);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(hub->queuePosition(), 0);
    }

    // Each edit of the queue reaches the list as what it was, never as a new list, with
    // shuffle on or off (the list shows the play order either way), and the current
    // entry's place follows.
    void queueModelTellsEachEdit_data()
    {
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<QString>("edit");
        // What the model tells: "inserted first", "removed first-last ...", "moved row to".
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("positionAfter");
        for (bool shuffle : {false, true}) {
            const char *order = shuffle ? "shuffled" : "in order";
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", order, name) << shuffle; };
            row("play next") << "next" << "inserted 3" << 2;
            row("add to the queue") << "add" << "inserted 5" << 2;
            row("moved down past the current") << "move 0 4" << "moved 0 5" << 1;
            row("moved up") << "move 4 3" << "moved 4 3" << 2;
            row("the current moved up") << "move 2 1" << "moved 2 1" << 1;
            row("the current moved down") << "move 2 4" << "moved 2 5" << 4;
            row("taken out") << "remove 4" << "removed 4-4" << 2;
            row("cleared") << "clear" << "removed 3-4 removed 0-1" << 0;
        }
    }

    void queueModelTellsEachEdit()
    {
        QFETCH(bool, shuffle);
        QFETCH(QString, edit);
        QFETCH(QString, told);
        QFETCH(int, positionAfter);
        QAbstractItemModel *model = hub->queueModel();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        playList(5, 2);
        if (shuffle) {
            awaitTask(hub->setShuffleMode(ShuffleMode::All));
            hub->playQueueEntry(2);
            AudioFixture::settle();
        }
        QCOMPARE(hub->queuePosition(), 2);
        QStringList log;
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [&log](const QModelIndex &, int first) { log.append(QStringLiteral("inserted %1").arg(first)); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [&log](const QModelIndex &, int first, int last) {
            log.append(QStringLiteral("removed %1-%2").arg(first).arg(last));
        });
        connect(model, &QAbstractItemModel::rowsMoved, this, [&log](const QModelIndex &, int from, int, const QModelIndex &, int to) {
            log.append(QStringLiteral("moved %1 %2").arg(from).arg(to));
        });
        connect(model, &QAbstractItemModel::modelReset, this, [&log] { log.append(QStringLiteral("reset")); });
        const QString currentTitle = model->data(model->index(2, 0), QueueModel::TitleRole).toString();

        MediaItem item = PageManager::mediaItemFromTrackMap(trackMaps(6).last().toMap());
        const QStringList words = edit.split(u' ');
        if (words[0] == u"next")
            awaitTask(hub->playNext(item));
        else if (words[0] == u"add")
            awaitTask(hub->addToQueue(item));
        else if (words[0] == u"move")
            hub->moveQueueEntry(words[1].toInt(), words[2].toInt());
        else if (words[0] == u"remove")
            hub->removeQueueEntry(words[1].toInt());
        else
            hub->clearQueue();
        AudioFixture::settle();

        QCOMPARE(log.join(u' '), told);
        QCOMPARE(hub->queuePosition(), positionAfter);
        QCOMPARE(model->data(model->index(positionAfter, 0), QueueModel::TitleRole).toString(), currentTitle);
        QCOMPARE(f->engine->loads.size(), shuffle ? 2 : 1);
    }

    // Play next and add to the queue put the item beside what plays; an item already
    // queued is queued again. With nothing current, it is a queue of its own and plays.
    void playNextAndAddToQueue_data()
    {
        QTest::addColumn<QString>("before"); // "playing", "stopped" or "nothing"
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("itemNumber");
        QTest::addColumn<QStringList>("queue");
        QTest::addColumn<bool>("lastSong");
        QTest::newRow("play next") << "playing" << true << 6 << QStringList{"1", "2", "6", "3"} << false;
        QTest::newRow("add to the queue") << "playing" << false << 6 << QStringList{"1", "2", "3", "6"} << false;
        QTest::newRow("the current item queued again at the end") << "playing" << false << 2 << QStringList{"1", "2", "3", "2"} << false;
        QTest::newRow("the last item queued again next") << "playing" << true << 3 << QStringList{"1", "2", "3", "3"} << false;
        QTest::newRow("after a stop, play next") << "stopped" << true << 6 << QStringList{"6"} << true;
        QTest::newRow("with an empty queue, add") << "nothing" << false << 6 << QStringList{"6"} << true;
    }

    void playNextAndAddToQueue()
    {
        QFETCH(QString, before);
        QFETCH(bool, next);
        QFETCH(int, itemNumber);
        QFETCH(QStringList, queue);
        QFETCH(bool, lastSong);
        if (before != u"nothing")
            playList(3, 1);
        if (before == u"stopped")
            awaitTask(hub->stop());
        const qsizetype loads = f->engine->loads.size();
        const MediaItem item = PageManager::mediaItemFromTrackMap(trackMaps(6).at(itemNumber - 1).toMap());
        auto request = next ? hub->playNext(item) : hub->addToQueue(item);
        AudioFixture::settle();
        if (before != u"playing")
            f->engine->finishLoading(60000); // it plays once loaded
        awaitTask(std::move(request));
        AudioFixture::settle();
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), queue);
        QCOMPARE(hub->isLastSong(), lastSong);
        if (before == u"playing") {
            QCOMPARE(currentId(), QStringLiteral("2"));
            QCOMPARE(hub->queuePosition(), 1);
            QCOMPARE(f->engine->loads.size(), loads);
        } else {
            QCOMPARE(f->engine->loads.size(), loads + 1);
            QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("6.mp3"));
            QVERIFY(f->engine->wantsPlaying());
        }
    }

    void theLastListHandedOverDecides()
    {
        auto first = PlayerInvoke::init(0, trackMaps(2));
        AudioFixture::settle();
        // The second list is handed over while the first is still loading, and the one
        // finishLoading() that follows must serve the second.
        auto second = PlayerInvoke::init(2, trackMaps(5));
        AudioFixture::settle();
        f->engine->finishLoading(1000);
        AudioFixture::settle();
        awaitTask(std::move(second));
        AudioFixture::settle();
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(currentId(), QStringLiteral("3"));
        // Awaited last, so that its outcome cannot affect the checks above; success and failure
        // are both accepted.
        try {
            awaitTask(std::move(first));
        } catch (const std::exception &) {
            // the first request may fail: its load was overtaken
        }
    }
};

// Runs with a QCoreApplication, which supplies the event loop for timers and queued calls without
// needing a display.
QTEST_GUILESS_MAIN(TestPageManager)
#include "test_page_manager.moc"
