#include "media/audio_player.h"
#include "common/address_rule.h"
#include "platform/linux/mpv_engine.h"
#include "platform/linux/mpv_engine_factory.h"
#include "platform/platform_services.h"

#include "demo_catalogue.h"
#include "wait_for.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QTest>
#include <algorithm>
#include <memory>
#include <mpv/client.h>

namespace {

constexpr int kTimeoutMs = 10'000;

// A property of mpv's as text; empty when it has none.
QString propertyText(mpv_handle *mpv, const char *name)
{
    char *value = mpv_get_property_string(mpv, name);
    const QString out = value ? QString::fromUtf8(value) : QString();
    mpv_free(value);
    return out;
}

MpvEngine::Options silentOutput()
{
    MpvEngine::Options options;
    options.audioOutput = QStringLiteral("null");
    return options;
}

// Everything an engine reported, in order.
struct Recorder
{
    explicit Recorder(PlaybackEngine *engine)
    {
        QObject::connect(engine, &PlaybackEngine::durationChanged, &context, [this](std::optional<qint64> d) { durations.append(d); });
        QObject::connect(engine, &PlaybackEngine::bufferedChanged, &context, [this](qint64 b) { buffered.append(b); });
        QObject::connect(engine, &PlaybackEngine::playingChanged, &context, [this](bool p) { playing.append(p); });
        QObject::connect(engine, &PlaybackEngine::endOfItem, &context, [this] { ++ends; });
        QObject::connect(engine, &PlaybackEngine::failed, &context, [this](const QString &m) { failures.append(m); });
    }

    void clear()
    {
        durations.clear();
        buffered.clear();
        playing.clear();
        ends = 0;
        failures.clear();
    }

    QObject context;
    QList<std::optional<qint64>> durations;
    QList<qint64> buffered;
    QList<bool> playing;
    int ends = 0;
    QStringList failures;
};

// A second client on the engine's mpv core that sees, through mpv's load hook,
// the exact address mpv is about to open: what really reached mpv.
class OpenedUrls : public QObject
{
public:
    explicit OpenedUrls(mpv_handle *core)
        : m_client(mpv_create_client(core, "test-observer"))
    {
        mpv_hook_add(m_client, 0, "on_load", 0);
        mpv_set_wakeup_callback(m_client, &OpenedUrls::wakeup, this);
    }

    // Must go before the engine: mpv_terminate_destroy waits for every client.
    ~OpenedUrls() override
    {
        mpv_set_wakeup_callback(m_client, nullptr, nullptr);
        mpv_destroy(m_client);
    }

    QStringList urls;

private:
    static void wakeup(void *self)
    {
        QMetaObject::invokeMethod(static_cast<OpenedUrls *>(self), &OpenedUrls::drain, Qt::QueuedConnection);
    }

    void drain()
    {
        for (;;) {
            const mpv_event *event = mpv_wait_event(m_client, 0);
            if (event->event_id == MPV_EVENT_NONE)
                return;
            if (event->event_id != MPV_EVENT_HOOK)
                continue;
            if (char *name = mpv_get_property_string(m_client, "stream-open-filename")) {
                urls.append(QString::fromUtf8(name));
                mpv_free(name);
            }
            mpv_hook_continue(m_client, static_cast<const mpv_event_hook *>(event->data)->id);
        }
    }

    mpv_handle *m_client;
};

// Samples the position for a while, so a test can see every reading.
QList<qint64> samplePositions(const PlaybackEngine &engine, int forMs)
{
    QList<qint64> positions;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < forMs) {
        positions.append(engine.positionMs());
        QTest::qWait(20);
    }
    return positions;
}

} // namespace

class TestMpvEngine : public QObject
{
    Q_OBJECT

public:
    static void initMain() { Platform::setUpProcess(); } // as main does, before the application object

private:
    DemoCatalogue m_demo{QStringLiteral("mpv-engine")};
    QString m_demoDir;
    QString m_baseUrl;
    // The catalogue's audio URLs, written raw as the server lists them.
    QStringList m_audio;
    QHash<QString, QString> m_byKind; // mp3, m4a, opus, spaced

    QUrl url(const QString &kind) const { return QUrl(m_byKind.value(kind), QUrl::TolerantMode); }

    // Loads an item and waits until the engine has opened it and told its length.
    static qint64 loadAndOpen(MpvEngine &engine, Recorder &recorder, const QUrl &url)
    {
        recorder.durations.clear();
        engine.load(url, 0);
        if (!QTest::qWaitFor([&] { return engine.state() == ProcessingState::Ready && !recorder.durations.isEmpty(); },
                             kTimeoutMs))
            return -1;
        return recorder.durations.last().value_or(-1);
    }

    static bool startPlaying(MpvEngine &engine, Recorder &recorder)
    {
        engine.play();
        const qint64 from = engine.positionMs();
        return QTest::qWaitFor([&] { return recorder.playing.contains(true) && engine.positionMs() > from + 300; }, kTimeoutMs);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_demo.start());
        m_demoDir = m_demo.dir();
        m_baseUrl = m_demo.baseUrl();
        const QJsonArray items = m_demo.items(QStringLiteral("audio"));
        for (const QJsonValue &item : items) {
            const QString raw = item.toObject().value(u"url").toString();
            m_audio.append(raw);
            const QString kind = raw.contains(u' ') ? QStringLiteral("spaced") : raw.section(u'.', -1);
            if (!m_byKind.contains(kind))
                m_byKind.insert(kind, raw);
        }
        for (const char *kind : {"mp3", "m4a", "opus", "spaced"})
            QVERIFY2(m_byKind.contains(QLatin1String(kind)), kind);
        QVERIFY(m_audio.size() >= 10);
    }

    void cleanupTestCase() { m_demo.stop(); }

    void eachFormatLoadsAndPlays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("startMs");
        QTest::newRow("mp3") << "mp3" << qint64(0);
        QTest::newRow("m4a") << "m4a" << qint64(0);
        QTest::newRow("opus, from 3 s") << "opus" << qint64(3000);
        QTest::newRow("CJK and spaces in the path") << "spaced" << qint64(0);
    }

    void eachFormatLoadsAndPlays()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, startMs);
        MpvEngine engine(silentOutput());
        Recorder recorder(&engine);
        OpenedUrls opened(engine.handle());

        engine.load(url(kind), startMs);
        QCOMPARE(engine.positionMs(), startMs);
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), ProcessingState::Ready, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.durations.size(), 1, kTimeoutMs);
        const qint64 duration = recorder.durations.first().value_or(0);
        QVERIFY2(duration > 5'000 && duration < 20'000, qPrintable(QString::number(duration)));
        QVERIFY(qAbs(engine.positionMs() - startMs) < 500);
        // mpv got the address percent-encoded, exactly as the server needs it.
        QCOMPARE(opened.urls, QStringList{url(kind).toString(QUrl::FullyEncoded)});

        QElapsedTimer playingFor;
        playingFor.start();
        QVERIFY(startPlaying(engine, recorder));
        QCOMPARE(recorder.playing, QList<bool>{true});
        QTRY_VERIFY_WITH_TIMEOUT(engine.bufferedMs() > engine.positionMs(), kTimeoutMs);
        // The buffered position is reported, but not more than a few times a second.
        QVERIFY(!recorder.buffered.isEmpty());
        QVERIFY(recorder.buffered.size() <= playingFor.elapsed() / 250 + 2);
        QVERIFY(recorder.failures.isEmpty());
        QCOMPARE(recorder.ends, 0);
    }

    void spacedPathReachesTheServerEncoded()
    {
        const QByteArray encoded = url(QStringLiteral("spaced")).toEncoded();
        QVERIFY(!encoded.contains(' '));
        QVERIFY(encoded.contains("%20"));
        MpvEngine engine(silentOutput());
        Recorder recorder(&engine);
        QVERIFY(loadAndOpen(engine, recorder, url(QStringLiteral("spaced"))) > 0);

        QFile log(m_demoDir + QStringLiteral("/nginx/access.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray request = "\"GET " + encoded.mid(m_baseUrl.size()) + " HTTP/1.1\" 20";
        QVERIFY2(log.readAll().contains(request), request.constData());
    }

    void seekLands_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("while paused") << "paused";
        QTest::newRow("while playing") << "playing";
        QTest::newRow("while loading") << "loading";
    }

    void seekLands()
    {
        QFETCH(QString, when);
        constexpr qint64 target = 6'000;
        MpvEngine engine(silentOutput());
        Recorder recorder(&engine);
        if (when == u"loading") {
            engine.load(url(QStringLiteral("mp3")), 0);
        } else {
            QVERIFY(loadAndOpen(engine, recorder, url(QStringLiteral("mp3"))) > target);
            if (when == u"playing") {
                QVERIFY(startPlaying(engine, recorder));
                // A busy interface thread: reports from before the seek are waiting.
                QThread::msleep(200);
            }
        }

        engine.seek(target);
        QCOMPARE(engine.positionMs(), target);
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), ProcessingState::Ready, kTimeoutMs);
        // Never a reading from before the seek, and it lands where it was asked to.
        const qint64 drift = when == u"playing" ? 1'500 : 500;
        for (qint64 position : samplePositions(engine, 800))
            QVERIFY2(position >= target - 500 && position <= target + drift, qPrintable(QString::number(position)));
        QVERIFY(recorder.failures.isEmpty());
    }

    void endOfItemHoldsAndPlaysOnAfterSeek()
    {
        MpvEngine engine(silentOutput());
        Recorder recorder(&engine);
        const qint64 duration = loadAndOpen(engine, recorder, url(QStringLiteral("mp3")));
        QVERIFY(duration > 2'000);
        QVERIFY(startPlaying(engine, recorder));

        engine.seek(duration - 1'000);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.ends, 1, kTimeoutMs);
        QTest::qWait(700);
        QCOMPARE(recorder.ends, 1);
        QCOMPARE(recorder.playing, QList<bool>{true}); // mpv's own pause at the end stays hidden
        QCOMPARE(engine.state(), ProcessingState::Ready);
        QVERIFY(engine.positionMs() > duration - 300);

        // Held at the end with the switch on: a seek plays on and ends again.
        engine.seek(duration - 800);
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionMs() < duration - 300, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.ends, 2, kTimeoutMs);
        // From the end to beyond it: mpv stays at the end, and that is an end again.
        engine.seek(duration + 5'000);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.ends, 3, kTimeoutMs);
        // The reading settles on the end once mpv has said where it stopped.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(engine.positionMs() - duration) < 300, kTimeoutMs);
        QCOMPARE(recorder.playing, QList<bool>{true});
        QVERIFY(recorder.failures.isEmpty());
    }

    // With little of the recording held in memory, seeks beyond it land and play on,
    // and a part no longer held is fetched again. The demo's recordings are read
    // whole at once, so this one is longer: two minutes, 1.9 MB.
    void seeksBeyondWhatIsHeldFetchAgain()
    {
        const QString path = QStringLiteral("/media/two-minutes.mp3");
        QProcess encoder;
        encoder.start(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                       QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=220:duration=120"),
                       QStringLiteral("-b:a"), QStringLiteral("128k"), m_demoDir + QStringLiteral("/www") + path});
        QVERIFY(encoder.waitForFinished(60'000));
        QCOMPARE(encoder.exitCode(), 0);

        MpvEngine::Options options = silentOutput();
        options.cacheAheadBytes = 64 << 10;
        options.cacheBehindBytes = 64 << 10;
        MpvEngine engine(options);
        Recorder recorder(&engine);
        const QUrl recording(m_baseUrl + path);
        QFile log(m_demoDir + QStringLiteral("/nginx/access.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.readAll();
        const qint64 duration = loadAndOpen(engine, recorder, recording);
        QVERIFY(duration > 100'000);
        QVERIFY(startPlaying(engine, recorder));

        for (const qint64 target : {duration - 10'000, qint64(1'000)}) {
            engine.seek(target);
            QTRY_VERIFY_WITH_TIMEOUT(engine.positionMs() > target + 300, kTimeoutMs);
            // It plays on from the target, not from where it was (the two are 100 s
            // apart); a loaded machine may report the first place some way in.
            QVERIFY2(engine.positionMs() < target + 5'000, qPrintable(QString::number(engine.positionMs())));
        }
        QVERIFY(recorder.failures.isEmpty());
        const qsizetype ranges = log.readAll().count("\"GET " + path.toUtf8() + " HTTP/1.1\" 206");
        QVERIFY2(ranges >= 2, qPrintable(QString::number(ranges)));
    }

    void loadReplacesTheItem_data()
    {
        QTest::addColumn<QStringList>("overtaken");
        QTest::addColumn<QString>("between");
        QTest::newRow("one load") << QStringList{} << "nothing";
        QTest::newRow("three loads at once") << QStringList{"opus", "m4a"} << "nothing";
        QTest::newRow("a load overtaken while mpv opens it") << QStringList{"opus"} << "mpv opens it";
        // mpv opens the overtaken item and queues its reports, which the engine
        // reads only after the next load().
        QTest::newRow("a load overtaken unread") << QStringList{"opus"} << "engine busy";
    }

    void loadReplacesTheItem()
    {
        QFETCH(QStringList, overtaken);
        QFETCH(QString, between);
        const QUrl first = url(QStringLiteral("mp3"));
        MpvEngine engine(silentOutput());
        Recorder recorder(&engine);
        // Only where it is needed: its load hook holds mpv until our event loop runs.
        std::optional<OpenedUrls> opened;
        if (between == u"mpv opens it")
            opened.emplace(engine.handle());
        // The replacing item is one whose length differs from the first's.
        const qint64 firstDuration = loadAndOpen(engine, recorder, first);
        QUrl replacement;
        qint64 replacementDuration = -1;
        for (const QString &raw : std::as_const(m_audio)) {
            replacement = QUrl(raw, QUrl::TolerantMode);
            replacementDuration = loadAndOpen(engine, recorder, replacement);
            if (qAbs(replacementDuration - firstDuration) > 300)
                break;
        }
        QVERIFY(qAbs(replacementDuration - firstDuration) > 300);

        QVERIFY(loadAndOpen(engine, recorder, first) == firstDuration);
        QVERIFY(startPlaying(engine, recorder));
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionMs() > 1'000, kTimeoutMs);
        for (const QString &kind : overtaken) {
            engine.load(url(kind), 0);
            if (between == u"mpv opens it")
                QTRY_VERIFY_WITH_TIMEOUT(opened->urls.contains(url(kind).toString(QUrl::FullyEncoded)), kTimeoutMs);
            else if (between == u"engine busy")
                QThread::msleep(400);
        }
        // Whatever comes from here on must be about the replacement alone.
        recorder.clear();
        engine.load(replacement, 0);
        QCOMPARE(engine.positionMs(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(engine.state(), ProcessingState::Ready, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionMs() > 300, kTimeoutMs);
        QTest::qWait(300);
        QCOMPARE(recorder.durations, QList<std::optional<qint64>>{replacementDuration});
        QVERIFY(engine.positionMs() < 2'000);
        QCOMPARE(recorder.ends, 0);
        QVERIFY(recorder.failures.isEmpty());
        QVERIFY(!recorder.playing.contains(false));
    }

    void badAddressFails_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("reachesMpv");
        QTest::addColumn<QString>("cause");
        QTest::newRow("connection refused") << "http://127.0.0.1:9/x.mp3" << true << "Connection refused";
        QTest::newRow("missing on the server") << "/media/audio/nobody/none.mp3" << true << "404 Not Found";
        QTest::newRow("local file") << "file:///etc/passwd" << false << "refused: file:///etc/passwd";
        QTest::newRow("other scheme") << "ftp://127.0.0.1/x.mp3" << false << "refused: ftp:";
    }

    void badAddressFails()
    {
        QFETCH(QString, address);
        QFETCH(bool, reachesMpv);
        QFETCH(QString, cause);
        const QUrl bad = address.startsWith(u'/') ? QUrl(m_baseUrl + address) : QUrl(address);
        MpvEngine engine(silentOutput());
        Recorder recorder(&engine);
        OpenedUrls opened(engine.handle());
        QVERIFY(loadAndOpen(engine, recorder, url(QStringLiteral("mp3"))) > 0);
        QVERIFY(startPlaying(engine, recorder));
        recorder.clear();
        opened.urls.clear();

        engine.load(bad, 0);
        QTRY_COMPARE_WITH_TIMEOUT(recorder.failures.size(), 1, kTimeoutMs);
        QCOMPARE(engine.state(), ProcessingState::Idle);
        QCOMPARE(opened.urls, reachesMpv ? QStringList{bad.toString(QUrl::FullyEncoded)} : QStringList{});
        QVERIFY2(recorder.failures.first().contains(cause), qPrintable(recorder.failures.first()));
        // The earlier item is gone too: nothing more is heard of it.
        QTest::qWait(500);
        QCOMPARE(recorder.failures.size(), 1);
        QVERIFY(recorder.durations.isEmpty());
        QCOMPARE(recorder.ends, 0);

        // The engine takes the next item as usual, and the switch is still on.
        QVERIFY(loadAndOpen(engine, recorder, url(QStringLiteral("m4a"))) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionMs() > 300, kTimeoutMs);
    }

    void destroyedWhileBusy_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("loading") << "loading";
        QTest::newRow("playing") << "playing";
        QTest::newRow("seeking") << "seeking";
    }

    void destroyedWhileBusy()
    {
        QFETCH(QString, when);
        auto engine = std::make_unique<MpvEngine>(silentOutput());
        Recorder recorder(engine.get());
        engine->load(url(QStringLiteral("m4a")), 0);
        if (when != u"loading") {
            QTRY_COMPARE_WITH_TIMEOUT(engine->state(), ProcessingState::Ready, kTimeoutMs);
            QVERIFY(startPlaying(*engine, recorder));
        }
        if (when == u"seeking")
            engine->seek(5'000);

        QElapsedTimer timer;
        timer.start();
        engine.reset();
        QVERIFY2(timer.elapsed() < 3'000, qPrintable(QString::number(timer.elapsed())));
        QTest::qWait(100); // wakeups posted before the end find nobody
    }

    // A video put in the audio queue is heard, not seen: the app's audio engine opens
    // its address (the rule lets a video's address play as a recording does) and
    // decodes its sound alone, with no picture decoded and no video output.
    void aVideoInTheAudioQueueIsHeardAlone()
    {
        const QJsonArray videos = m_demo.items(QStringLiteral("video"));
        QVERIFY(!videos.isEmpty());
        const QUrl address(videos.first().toObject().value(u"url").toString(), QUrl::TolerantMode);
        QVERIFY(address.path().endsWith(u".mp4"));
        QVERIFY(AddressRule::allows(address, AddressRule::Use::Recording));
        MpvEngineFactory factory;
        std::unique_ptr<PlaybackEngine> owned = factory.createAudioEngine();
        auto *engine = qobject_cast<MpvEngine *>(owned.get());
        QVERIFY(engine);
        Recorder recorder(engine);
        QVERIFY(loadAndOpen(*engine, recorder, address) > 0);
        QVERIFY(startPlaying(*engine, recorder));

        mpv_handle *mpv = engine->handle();
        const auto text = [mpv](const char *name) { return propertyText(mpv, name); };
        QVERIFY2(text("track-list").contains(QLatin1String("\"type\":\"video\"")), "the file holds pictures");
        QCOMPARE(text("vid"), QStringLiteral("no"));
        QCOMPARE(text("current-tracks/video"), QString()); // none chosen, so none decoded
        QCOMPARE(text("vo-configured"), QStringLiteral("no"));
        QVERIFY(!text("current-tracks/audio").isEmpty());
        QVERIFY(recorder.failures.isEmpty());
    }

    // While a tap waits out its debounce the audio engine's player is made on a worker;
    // the engine it was made for takes it and applies what the listener set before,
    // and an engine with other settings makes its own.
    void playerMadeAheadIsTakenByTheEngineItFits()
    {
        MpvEngineFactory factory;
        factory.preloadAudio();

        MpvEngine::Options other = silentOutput();
        other.cacheAheadBytes = 1 << 20;
        MpvEngine otherEngine(other);
        QCOMPARE(propertyText(otherEngine.handle(), "demuxer-max-bytes"), QString::number(1 << 20));

        std::unique_ptr<PlaybackEngine> owned = factory.createAudioEngine();
        auto *engine = qobject_cast<MpvEngine *>(owned.get());
        QVERIFY(engine);
        engine->setVolume(40);
        engine->setMuted(true);
        engine->setSpeed(1.5);
        Recorder recorder(engine);
        QVERIFY(loadAndOpen(*engine, recorder, url(QStringLiteral("mp3"))) > 0);
        // It was taken, and only once.
        QCOMPARE(MpvReadyCore::take(MpvEngine::coreSettings(MpvEngine::Options{})), nullptr);
        QVERIFY(!MpvReadyCore::prepare(MpvEngine::coreSettings(MpvEngine::Options{})));

        mpv_handle *mpv = engine->handle();
        QCOMPARE(propertyText(mpv, "demuxer-max-bytes"), QString::number(MpvEngine::Options{}.cacheAheadBytes));
        QCOMPARE(propertyText(mpv, "volume").toDouble(), 40.0);
        QCOMPARE(propertyText(mpv, "mute"), QStringLiteral("yes"));
        QCOMPARE(propertyText(mpv, "speed").toDouble(), 1.5);
        QCOMPARE(propertyText(mpv, "pause"), QStringLiteral("yes")); // nothing plays before it is asked to
        QVERIFY(startPlaying(*engine, recorder));
        QVERIFY(recorder.failures.isEmpty());
    }

    void audioPlayerPlaysAListOverMpv()
    {
        QList<AudioSource> sources;
        for (int i = 0; i < 10; ++i)
            sources.append({QUrl(m_audio.at(i), QUrl::TolerantMode), i});
        auto owned = std::make_unique<MpvEngine>(silentOutput());
        MpvEngine *engine = owned.get();
        AudioPlayer player(std::move(owned));
        OpenedUrls opened(engine->handle());

        awaitTask(player.setAudioSources(sources, 4));
        QCOMPARE(player.currentIndex(), std::optional<int>(4));
        awaitTask(player.play());
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 300, kTimeoutMs);
        QCOMPARE(opened.urls, QStringList{sources.at(4).uri().toString(QUrl::FullyEncoded)});

        awaitTask(player.seekToNext());
        QCOMPARE(player.currentIndex(), std::optional<int>(5));
        QTRY_COMPARE_WITH_TIMEOUT(player.processingState(), ProcessingState::Ready, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 300, kTimeoutMs);
        QCOMPARE(opened.urls.last(), sources.at(5).uri().toString(QUrl::FullyEncoded));

        // The end of the last item, with loop off, completes the list.
        awaitTask(player.seek(0, 9));
        QTRY_VERIFY_WITH_TIMEOUT(player.duration().has_value() && player.processingState() == ProcessingState::Ready,
                                 kTimeoutMs);
        awaitTask(player.seek(*player.duration() - 1'000));
        QTRY_COMPARE_WITH_TIMEOUT(player.processingState(), ProcessingState::Completed, kTimeoutMs);
        QCOMPARE(player.currentIndex(), std::optional<int>(9));
        QVERIFY(player.playing());
        awaitTask(player.dispose());
    }
};

QTEST_GUILESS_MAIN(TestMpvEngine)
#include "test_mpv_engine.moc"
