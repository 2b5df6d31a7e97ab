#include "fake_playback_engine.h"
#include "video/live_stream.h"

#include <QSignalSpy>
#include <QTest>

// A live stream's page logic over a real video player on a fake engine, with the
// time in the test's hands: how far behind the edge, the way back and forward, and
// reconnecting with its waits.
namespace {
QCoro::Task<> record(VideoPlayer *player, std::optional<bool> *result)
{
    auto initializing = player->initialize();
    *result = co_await initializing;
}

// The player failed, and the page tells its live stream, as the page does.
bool fail(LiveStream &live, FakePlaybackEngine &engine, PlaybackFailure kind = PlaybackFailure::ConnectionLost)
{
    engine.fail(QStringLiteral("the stream failed"), kind);
    return live.playerFailed();
}
} // namespace

class TestLiveStream : public QObject
{
    Q_OBJECT

    qint64 now = 0;
    LiveStream::Clock clock()
    {
        return [this] { return now; };
    }

    struct Connection
    {
        FakePlaybackEngine *engine = nullptr;
        std::unique_ptr<VideoPlayer> player;
    };

    // A player opened on the stream and playing, attached to `live`.
    static Connection openOn(LiveStream &live)
    {
        auto engine = std::make_unique<FakePlaybackEngine>();
        Connection c{engine.get(), nullptr};
        c.player = std::make_unique<VideoPlayer>(QUrl(QStringLiteral("http://127.0.0.1:9/live.m3u8")), std::move(engine),
                                                 VideoPlayer::Output::None);
        c.player->setStream(true);
        live.attach(c.player.get());
        std::optional<bool> opened;
        record(c.player.get(), &opened);
        c.engine->finishLoading(std::nullopt);
        if (!QTest::qWaitFor([&] { return opened.has_value(); }) || !*opened)
            QTest::qFail("the player did not open", __FILE__, __LINE__);
        c.player->play();
        return c;
    }

    // The engine plays at `positionMs`, holding [start, end]; waits for the player's reading.
    static void show(const Connection &c, qint64 positionMs, qint64 heldStart, qint64 heldEnd)
    {
        c.engine->setHeldRange(PlaybackEngine::HeldRange{heldStart, heldEnd});
        c.engine->setPosition(positionMs);
        QTRY_COMPARE(c.player->position(), positionMs);
        QTRY_VERIFY(c.player->heldRange() == (PlaybackEngine::HeldRange{heldStart, heldEnd}));
    }

    // Plays from `fromMs` for `seconds`, one reading a second, the edge `lagMs` ahead;
    // the held range starts at 0.
    void play(const Connection &c, qint64 fromMs, int seconds, qint64 lagMs)
    {
        for (int i = 1; i <= seconds; ++i) {
            now += 1000;
            show(c, fromMs + i * 1000, 0, fromMs + i * 1000 + lagMs);
        }
    }

    // Ticks through `ms` of the test's time, a tick at a time.
    void pass(LiveStream &live, qint64 ms)
    {
        for (qint64 end = now + ms; now < end;) {
            now = std::min(end, now + LiveStream::kTickMs);
            live.tick();
        }
    }

private slots:
    void waitsGrowFromOneSecondToThirty()
    {
        const QList<qint64> expected{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000};
        for (int attempt = 0; attempt < expected.size(); ++attempt)
            QCOMPARE(LiveStream::delayBefore(attempt), expected[attempt]);
    }

    // Attempts that fail come after 1, 2, 4 … s, each only once the one before has
    // ended, and one that hangs counts as failed only after its time-out.
    void reconnectsOneAttemptAtATime()
    {
        LiveStream live(clock());
        QSignalSpy attempts(&live, &LiveStream::reconnectRequested);
        Connection c = openOn(live);
        play(c, 0, 3, 6000);
        QVERIFY(!live.reconnecting());

        QVERIFY(fail(live, *c.engine));
        QVERIFY(live.reconnecting());
        QList<qint64> at;
        const qint64 dropped = now;
        for (int n = 0; n < 5; ++n) {
            const qsizetype before = attempts.size();
            while (attempts.size() == before)
                pass(live, LiveStream::kTickMs);
            QCOMPARE(attempts.size(), before + 1);
            at.append(now - dropped);
            c = openOn(live);
            QVERIFY(fail(live, *c.engine, PlaybackFailure::NotFound));
        }
        QCOMPARE(at, (QList<qint64>{1000, 3000, 7000, 15000, 31000}));

        // A hanging attempt: nothing more until its time-out, then the next wait.
        pass(live, LiveStream::delayBefore(5));
        QCOMPARE(attempts.size(), 6);
        c = openOn(live);
        pass(live, LiveStream::kAttemptTimeoutMs - LiveStream::kTickMs);
        QCOMPARE(attempts.size(), 6);
        pass(live, LiveStream::kTickMs + LiveStream::delayBefore(6));
        QCOMPARE(attempts.size(), 7);
        QCOMPARE(live.attempts(), 7);
        QVERIFY(live.sinceLastPictureMs() >= 31000 + 30000 + 30000);

        // A picture on the new player ends it. A drop soon after (a server handing
        // out its last seconds again) waits on as long; one after playing on steadily
        // starts from 1 s again.
        c = openOn(live);
        show(c, 0, 0, 6000);
        play(c, 0, 2, 6000);
        QVERIFY(!live.reconnecting());
        QVERIFY(fail(live, *c.engine));
        pass(live, LiveStream::delayBefore(7) - LiveStream::kTickMs);
        QCOMPARE(attempts.size(), 7);
        pass(live, LiveStream::kTickMs);
        QCOMPARE(attempts.size(), 8);

        c = openOn(live);
        show(c, 0, 0, 6000);
        play(c, 0, 1 + LiveStream::kSteadyMs / 1000, 6000);
        QCOMPARE(live.attempts(), 0);
        QVERIFY(fail(live, *c.engine));
        pass(live, 1000);
        QCOMPARE(attempts.size(), 9);
    }

    // Playing on without a new picture is a stream that stopped; paused is not.
    void aStalledStreamReconnects()
    {
        LiveStream live(clock());
        QSignalSpy attempts(&live, &LiveStream::reconnectRequested);
        Connection c = openOn(live);
        play(c, 0, 3, 6000);
        c.player->pause();
        pass(live, 60000);
        QVERIFY(!live.reconnecting());
        c.player->play();
        live.tick(); // the wait for a picture starts with playing again, not before the pause
        QVERIFY(!live.reconnecting());
        play(c, 3000, 1, 6000);

        pass(live, LiveStream::kStallMs - LiveStream::kTickMs);
        QVERIFY(!live.reconnecting());
        pass(live, LiveStream::kTickMs);
        QVERIFY(live.reconnecting());
        QCOMPARE(live.sinceLastPictureMs(), LiveStream::kStallMs);
        // The stalled player failing as well changes nothing: still one attempt, on time.
        QVERIFY(live.playerFailed());
        pass(live, 1000);
        QCOMPARE(attempts.size(), 1);
    }

    // A stream that never played fails as any item does: the page says why.
    void aStreamThatNeverPlayedIsLeftToTheUser()
    {
        LiveStream live(clock());
        QSignalSpy attempts(&live, &LiveStream::reconnectRequested);
        Connection c = openOn(live);
        QVERIFY(!fail(live, *c.engine, PlaybackFailure::Unreachable));
        pass(live, 120000);
        QCOMPARE(attempts.size(), 0);
        QVERIFY(!live.reconnecting());
    }

    // The page gone, nothing is attempted, whatever was waiting.
    void noAttemptOnceStopped_data()
    {
        QTest::addColumn<bool>("stalled");
        QTest::newRow("waiting after a failure") << false;
        QTest::newRow("waiting after a stall") << true;
    }

    void noAttemptOnceStopped()
    {
        QFETCH(bool, stalled);
        LiveStream live(clock());
        QSignalSpy attempts(&live, &LiveStream::reconnectRequested);
        Connection c = openOn(live);
        play(c, 0, 3, 6000);
        if (stalled)
            pass(live, LiveStream::kStallMs);
        else
            QVERIFY(live.playerFailed());
        QVERIFY(live.reconnecting());
        live.stop();
        QVERIFY(!live.reconnecting());
        pass(live, 120000);
        live.attemptNow();
        QVERIFY(!live.playerFailed());
        QCOMPARE(attempts.size(), 0);
    }

    // Behind is measured from the point the stream plays at when joined (the edge
    // less its own lag); back goes no further than what is held, forward no further
    // than that point, and going live lands on it.
    void behindTheEdgeAndBack()
    {
        LiveStream live(clock());
        Connection c = openOn(live);
        show(c, 0, 0, 6000);
        play(c, 0, 6, 6000); // the lag measured while joining
        now += 34000;
        show(c, 40000, 0, 46000); // plays at 40 s, holds 0–46 s
        QCOMPARE(live.behindMs(), 0);
        QVERIFY(!live.behind());
        QVERIFY(live.canGoBack());

        live.goBack();
        QCOMPARE(c.engine->seeks.last(), 10000);
        QTRY_COMPARE(c.player->position(), 10000);
        QCOMPARE(live.behindMs(), 30000);
        QVERIFY(live.behind());

        live.goBack(); // 30 s back from 10 s: as far as is held
        QCOMPARE(c.engine->seeks.last(), 0);
        QTRY_COMPARE(c.player->position(), 0);
        QVERIFY(!live.canGoBack());
        const qsizetype seeks = c.engine->seeks.size();
        live.goBack();
        QCOMPARE(c.engine->seeks.size(), seeks);

        live.stepBy(10000);
        QCOMPARE(c.engine->seeks.last(), 10000);
        QTRY_COMPARE(c.player->position(), 10000);
        live.stepBy(60000); // no further than the live point
        QCOMPARE(c.engine->seeks.last(), 40000);
        QTRY_COMPARE(c.player->position(), 40000);

        // Paused, the edge moves on and the picture falls behind.
        c.player->pause();
        for (int i = 1; i <= 80; ++i) {
            now += 1000;
            c.engine->setHeldRange(PlaybackEngine::HeldRange{0, 46000 + i * 1000});
        }
        QTRY_COMPARE(live.behindMs(), 80000);
        live.goLive();
        QCOMPARE(c.engine->seeks.last(), 120000);
        QVERIFY(c.engine->wantsPlaying());
        QTRY_COMPARE(live.behindMs(), 0);
        QVERIFY(!live.behind());
    }
};

QTEST_GUILESS_MAIN(TestLiveStream)
#include "test_live_stream.moc"
