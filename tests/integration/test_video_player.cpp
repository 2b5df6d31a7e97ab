#include "media/video_player.h"
#include "platform/linux/mpv_engine_factory.h"
#include "platform/platform_services.h"

#include "demo_catalogue.h"

#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(AddressRule::Use)

namespace {

constexpr int kTimeoutMs = 15'000;


// Turns an awaited outcome into one that can be polled: result stays empty until initialize has
// finished, then holds true or false. The coroutine starts at once and returns to its caller at
// the first wait.
QCoro::Task<> record(VideoPlayer *player, std::optional<bool> *result)
{
    auto initializing = player->initialize();
    *result = co_await initializing;
}

// Starts the player's initialisation and waits for its outcome; nullopt when it
// has none within the time-out.
std::optional<bool> initialize(VideoPlayer &player)
{
    std::optional<bool> result;
    record(&player, &result);
    (void)QTest::qWaitFor([&] { return result.has_value(); }, kTimeoutMs); // no outcome is an answer too
    // An empty optional equals neither true nor false, so a time-out fails the caller's comparison
    // whichever it expects.
    return result;
}

VideoPlayer *makePlayer(const QString &url, AddressRule::Use use, VideoPlayer::Output output)
{
    MpvEngineFactory engines;
    PlaybackEngineFactory::VideoOptions options;
    options.use = use;
    options.drawsPictures = output == VideoPlayer::Output::Surface;
    return new VideoPlayer(QUrl(url), engines.createVideoEngine(options), output);
}

// Headless players: mpv decodes every picture and throws it away.
std::unique_ptr<VideoPlayer> headless(const QString &url, AddressRule::Use use = AddressRule::Use::Video)
{
    return std::unique_ptr<VideoPlayer>(makePlayer(url, use, VideoPlayer::Output::None));
}

} // namespace

class TestVideoPlayer : public QObject
{
    Q_OBJECT

    DemoCatalogue m_demo{QStringLiteral("video-player")};
    QString m_video;  // a demo video of a few seconds
    QString m_stream; // the live HLS stream

public:
    static void initMain() { Platform::setUpProcess(); } // as main does, before the application object

private slots:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        m_video = m_demo.items(QStringLiteral("video")).first().toObject().value(u"url").toString();
        m_stream = m_demo.items(QStringLiteral("livestream")).first().toObject().value(u"url").toString();
        // A failure in initTestCase skips the tests, so a catalogue without usable addresses shows
        // here and not as a row of playback errors.
        QVERIFY(m_video.endsWith(u".mp4"));
        QVERIFY(m_stream.endsWith(u".m3u8"));
    }

    void cleanupTestCase() { m_demo.stop(); }

    void backendOptionsBecomeMpvOptions()
    {
        // Expected warnings have to be announced before the call that causes them.
        QTest::ignoreMessage(QtWarningMsg, "Unknown video decoder, ignored: VAAPI");
        QTest::ignoreMessage(QtWarningMsg, "Unknown video backend option, ignored: video.platforms");
        MpvEngineFactory engines;
        engines.registerVideoBackend({{QStringLiteral("video.decoders"), QStringList{QStringLiteral("FFmpeg"), QStringLiteral("VAAPI")}},
                                      {QStringLiteral("video.platforms"), QStringList{QStringLiteral("linux")}}});
        // Software decoding only: no hardware decoder, no interop probed for one.
        QCOMPARE(engines.videoBackendOptions(), (QStringList{QStringLiteral("hwdec=no"), QStringLiteral("gpu-hwdec-interop=no")}));
        // An empty registration replaces the earlier options; it does not add to them.
        engines.registerVideoBackend({});
        QCOMPARE(engines.videoBackendOptions(), QStringList());
    }

    void videoPlaysSeeksAndLoops()
    {
        auto player = headless(m_video);
        QCOMPARE(initialize(*player), true);
        QVERIFY(player->isInitialized());
        QVERIFY(!player->playing()); // prepared, not started
        // The duration may arrive after initialisation, so it is waited for. The seeks below are
        // computed from it and need a video of some length.
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 3000, kTimeoutMs);
        const qint64 duration = player->duration();

        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing() && player->position() > 500, kTimeoutMs);

        // For a video of 6000 ms the position must land from 3000 up to 4999, so a seek that falls
        // short or goes far past the middle fails.
        player->seekTo(duration / 2);
        QTRY_VERIFY_WITH_TIMEOUT(player->position() >= duration / 2 && player->position() < duration / 2 + 2000,
                                 kTimeoutMs);

        // Near the end: a looping player starts again from the beginning and plays on.
        player->setLooping(true);
        // Looping is set before this seek because only 400 ms are left to play. From there, a
        // position in the first half means that playback went round.
        player->seekTo(duration - 400);
        QTRY_VERIFY_WITH_TIMEOUT(player->position() < duration / 2, kTimeoutMs);
        QVERIFY(player->playing());
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 300, kTimeoutMs);
    }

    void settingsReachThePlayer()
    {
        auto player = headless(m_video);
        QCOMPARE(initialize(*player), true);
        player->setSpeed(2.0);
        player->setMuted(true);
        // A volume above the range is cut to 100, as the check below expects.
        player->setVolume(150);
        QCOMPARE(player->speed(), 2.0);
        QVERIFY(player->muted());
        QCOMPARE(player->volume(), 100);

        // mpv itself plays at the speed asked for, and the video moves on.
        player->play();
        // The player's own speed is right as soon as it is set, but the engine may take it over
        // later, so this one is polled.
        QTRY_COMPARE_WITH_TIMEOUT(player->engine()->speed(), 2.0, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 300, kTimeoutMs);
    }

    void liveStreamPlays()
    {
        auto player = headless(m_stream);
        QCOMPARE(initialize(*player), true);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing(), kTimeoutMs);
        // A live stream need not start at 0, so progress is measured from wherever it stands.
        const qint64 from = player->position();
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > from + 1000, kTimeoutMs);

        // A seek the stream cannot make leaves it playing on, and its time told.
        const qint64 at = player->position();
        // The target is an hour ahead. The lower bound below shows that the stream went on, and
        // the upper one, ten minutes, that the position did not jump to the target.
        player->seekTo(at + 3'600'000);
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > at + 1000 && player->position() < at + 600'000, kTimeoutMs);
        QVERIFY(player->playing());
    }

    // A live page's engine holds what it has played: the held range reaches back to
    // where it joined and up to the newest part received, ahead of the position, and
    // a seek back into it lands there and plays on.
    void aLiveStreamHoldsWhatItPlayed()
    {
        auto player = headless(m_stream, AddressRule::Use::LiveStream);
        player->setStream(true);
        QCOMPARE(initialize(*player), true);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->playing() && player->heldRange(), kTimeoutMs);
        const qint64 from = player->position();
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > from + 8000, 3 * kTimeoutMs);
        const PlaybackEngine::HeldRange held = *player->heldRange();
        const qint64 at = player->position();
        QVERIFY2(held.startMs <= from && at <= held.endMs,
                 qPrintable(QStringLiteral("held %1–%2 ms, joined at %3, at %4").arg(held.startMs).arg(held.endMs).arg(from).arg(at)));

        player->seekTo(at - 6000);
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > at - 6000 + 1000, kTimeoutMs);
        QVERIFY2(player->position() < at, qPrintable(QStringLiteral("at %1 ms after going back from %2").arg(player->position()).arg(at)));
        QVERIFY(player->playing());
        QVERIFY(player->heldRange() && player->heldRange()->startMs <= at - 6000);
    }

    // A stream has no end of its own: when it ends, its connection was lost.
    void aStreamThatEndsHasLostItsConnection()
    {
        // A short video marked as a stream gives an end that arrives within the test, which the
        // live stream would not.
        auto player = headless(m_video);
        player->setStream(true);
        QSignalSpy failed(player.get(), &VideoPlayer::failed);
        QCOMPARE(initialize(*player), true);
        // Leaves half a second to play, so the end comes soon after play.
        player->seekTo(player->duration() - 500);
        player->play();
        QVERIFY(failed.wait(kTimeoutMs));
        QCOMPARE(player->failure(), PlaybackFailure::ConnectionLost);
        QVERIFY(!player->playing());
    }

    void unplayableAddressesFail_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<AddressRule::Use>("use");
        QTest::addColumn<PlaybackFailure>("failure"); // what the user is told
        const auto video = AddressRule::Use::Video;
        QTest::newRow("unreachable") << QStringLiteral("http://127.0.0.1:9/none.mp4") << video << PlaybackFailure::Unreachable;
        QTest::newRow("missing") << m_demo.baseUrl() + QStringLiteral("/media/video/none.mp4") << video << PlaybackFailure::NotFound;
        QTest::newRow("not a video") << m_demo.baseUrl() + QStringLiteral("/api/video.json") << video << PlaybackFailure::Undecodable;
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname") << video << PlaybackFailure::Unsupported;
        QTest::newRow("file, live page") << QStringLiteral("file:///etc/hostname") << AddressRule::Use::LiveStream
                                         << PlaybackFailure::Unsupported;
        QTest::newRow("not a URL") << QStringLiteral("http://[::1") << video << PlaybackFailure::Unsupported;
    }

    void unplayableAddressesFail()
    {
        QFETCH(QString, url);
        QFETCH(AddressRule::Use, use);
        QFETCH(PlaybackFailure, failure);
        auto player = headless(url, use);
        QCOMPARE(initialize(*player), false);
        QVERIFY(!player->isInitialized());
        QVERIFY(!player->errorText().isEmpty());
        QCOMPARE(player->failure(), failure);
        player->play(); // nothing to play; nothing breaks
        QVERIFY(!player->playing());
    }

    void releaseEndsAnInitialisationAndTheObject()
    {
        VideoPlayer *player = makePlayer(m_video, AddressRule::Use::Video, VideoPlayer::Output::Surface);
        // With a surface the item waits for it; released first, the wait ends.
        std::optional<bool> result;
        record(player, &result);
        QVERIFY(!result);
        QPointer<VideoPlayer> alive(player);
        player->release();
        QTRY_COMPARE(result, false);
        QTRY_VERIFY(!alive);
    }

    // A page's player goes with the page, at once and not through release(): the
    // waiting coroutine still resumes, with no player to read its outcome from.
    void deletionEndsAnInitialisation()
    {
        VideoPlayer *player = makePlayer(m_video, AddressRule::Use::Video, VideoPlayer::Output::Surface);
        std::optional<bool> result;
        record(player, &result);
        delete player;
        QTRY_COMPARE(result, false);
    }
};

// Needs no display: the program has an event loop but no GUI application.
QTEST_GUILESS_MAIN(TestVideoPlayer)
#include "test_video_player.moc"
