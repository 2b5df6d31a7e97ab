/*
 * Tests the player's D-Bus face from both ends: a command goes out through playerctl or a
 * hand-built bus message, and its effect is checked in the handler, the fake engine or the hub.
 * Announcements travel the other way, into a recorder subscribed once on a second connection and
 * emptied before each test. Each test gets a fresh fixture, dropped again before the next one is
 * built. Effects arrive through the event loop, so most checks on them retry until a time limit,
 * and checks that nothing happened first wait a little.
 */
#include "audio_fixture.h"
#include "bus_probe.h"
#include "platform/linux/mpris_service.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>

// The media controls as the desktop sees them: the real handler (over a fake
// engine) published by the audio service on a private session bus, driven by
// the real playerctl and watched from a second bus connection.
namespace {

constexpr int kTimeoutMs = 10'000;
const QString kService = QStringLiteral("org.mpris.MediaPlayer2.quilmer");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kProbe = QStringLiteral("probe");

// The defaults stand for failure: a run that gave no usable exit code reports -1, so a test
// comparing with 0 fails instead of passing on empty output.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The player lives in this process, so playerctl runs while the event loop does.
Outcome run(const QStringList &args)
{
    QProcess process;
    QEventLoop loop;
    // Both signals are needed: a program that cannot be started reports errorOccurred and never
    // finished, and without the second connection the loop would sit until the timer.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so a timeout still pending when run() returns is
    // dropped along with the loop instead of reaching a dead object.
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    process.start(QStringLiteral("playerctl"), args);
    loop.exec();
    // Still running here means the loop ended without the program ending, as on a timeout. It is
    // killed and waited for, so that the QProcess is not destroyed over a live child, and the
    // failed default goes back.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // After a crash exitCode() means nothing, so -1 takes its place. Trimming removes the line end
    // playerctl prints, which lets tests compare with plain words such as "Paused".
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// Naming the player keeps the commands on this one whatever else is on the bus; the name is the
// last part of kService. Listing the players goes through run() directly, since it is not about
// one player.
Outcome ctl(const QStringList &args)
{
    return run(QStringList{QStringLiteral("-p"), QStringLiteral("quilmer")} + args);
}

// Another program's connection (its calls wait in a loop of their own, so that the
// app's side answers meanwhile).
QDBusConnection probe()
{
    return BusProbe(kProbe).connection();
}

QDBusMessage callFromOutside(const QDBusMessage &message)
{
    return BusProbe(kProbe).call(message, kTimeoutMs);
}

// Asks the service anew on each call, so it shows the present values, while the recorder shows
// what was announced. A reply that holds no map gives an empty one.
QVariantMap getAll(const QString &interface)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("GetAll"));
    call << interface;
    return qdbus_cast<QVariantMap>(callFromOutside(call).arguments().value(0));
}

// A map nested in a D-Bus variant arrives still packed, and qdbus_cast unpacks it. Works on a
// GetAll reply and on a recorded change alike; a change without Metadata gives an empty map, where
// a length reads as 0.
QVariantMap metadataOf(const QVariantMap &properties)
{
    return qdbus_cast<QVariantMap>(properties.value(QStringLiteral("Metadata")));
}

// The hyphen in the ids is there to show the escaping in track paths: the item at index 1 has the
// id ep-2, which the metadata test expects as ep_2D2.
QList<MediaItem> describedItems()
{
    QList<MediaItem> items = AudioFixture::items(3);
    for (int i = 0; i < items.size(); ++i) {
        items[i].id = QStringLiteral("ep-%1").arg(i + 1);
        items[i].artist = QStringLiteral("主讲人");
        items[i].album = QStringLiteral("夜谈");
        items[i].artUri = QUrl(QStringLiteral("http://127.0.0.1:9/art/%1.jpg").arg(i + 1));
    }
    return items;
}

} // namespace

// What the player announced on the bus, in order.
class BusRecorder : public QObject
{
    Q_OBJECT

public:
    // One entry for each signal, holding just the properties that signal carried. Tests rely on
    // that: they count entries to show silence and look at the keys of the last one.
    QList<QVariantMap> changes;
    QList<qlonglong> seeks;

    // Searches everything recorded since init(), not the latest state: a value announced and later
    // replaced still counts. The contains() check keeps a change that lacks the property from
    // matching an invalid value.
    bool announced(const QString &property, const QVariant &value) const
    {
        for (const QVariantMap &change : changes)
            if (change.contains(property) && change.value(property) == value)
                return true;
        return false;
    }

public slots:
    // The parameters must keep matching the signal's D-Bus types and the SLOT() text in
    // initTestCase(), which is resolved only at run time. Changes of the root interface are passed
    // over, so counts speak of the player alone.
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface == kPlayer)
            changes.append(changed);
    }
    void seeked(qlonglong positionUs) { seeks.append(positionUs); }
};

class TestMpris : public QObject
{
    Q_OBJECT

    std::unique_ptr<AudioFixture> f;
    // Lives as long as the test object because the bus subscriptions made once in initTestCase()
    // point at it; init() empties it rather than replacing it.
    BusRecorder recorder;

    void setModes(RepeatMode repeat, bool shuffle)
    {
        awaitTask(f->handler->setRepeatMode(repeat));
        awaitTask(f->handler->setShuffleMode(shuffle ? ShuffleMode::All : ShuffleMode::None));
        AudioFixture::settle();
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the test functions, so without a session
        // bus the run ends here with a hint rather than in a row of timeouts.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run inside dbus-run-session");
        QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kProbe).isConnected());
        // An empty service name subscribes to the signal from any sender at this path, so the
        // subscription does not depend on who owns the name and outlasts each test's service.
        QVERIFY(probe().connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), &recorder,
                                SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
        QVERIFY(probe().connect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), &recorder, SLOT(seeked(qlonglong))));
    }

    void cleanupTestCase() { QDBusConnection::disconnectFromBus(kProbe); }

    void init()
    {
        f = std::make_unique<AudioFixture>();
        // Emptied after the fixture is built, so that announcements already delivered from the
        // last test's end or this one's start do not count.
        recorder.changes.clear();
        recorder.seeks.clear();
    }

    // The old fixture has to go here: assigning a new one in init() would build it while the old
    // one still existed, and its service would find the bus name taken.
    void cleanup() { f.reset(); }

    void startsWithTheServiceAsAnIdlePlayer()
    {
        // Compares whole lines, so a player whose name merely contains this one does not pass.
        QVERIFY(run({QStringLiteral("-l")}).out.split(QLatin1Char('\n')).contains(QStringLiteral("quilmer")));

        const QVariantMap root = getAll(kRoot);
        const QVariantMap expectedRoot{
            {QStringLiteral("Identity"), QStringLiteral("Quilmer直播")},
            {QStringLiteral("DesktopEntry"), QStringLiteral("quilmer")},
            {QStringLiteral("CanQuit"), false},
            {QStringLiteral("CanRaise"), true},
            {QStringLiteral("HasTrackList"), false},
        };
        // Compared as QVariants, not through toBool(): a missing property is an invalid value and
        // differs from false, so CanQuit must really be present.
        for (auto it = expectedRoot.cbegin(); it != expectedRoot.cend(); ++it)
            QCOMPARE(root.value(it.key()), it.value());
        QVERIFY(root.value(QStringLiteral("SupportedUriSchemes")).toStringList().isEmpty());

        const QVariantMap player = getAll(kPlayer);
        QCOMPARE(player.value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
        QCOMPARE(player.value(QStringLiteral("CanControl")).toBool(), true);
        QCOMPARE(player.value(QStringLiteral("CanPlay")).toBool(), false);
        QCOMPARE(player.value(QStringLiteral("CanSeek")).toBool(), false);
        QCOMPARE(player.value(QStringLiteral("Rate")).toDouble(), 1.0);
        QCOMPARE(metadataOf(player).value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
                 QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    }

    void playPauseAndStopDriveTheHandler()
    {
        f->load(3, 0);
        QCOMPARE(ctl({QStringLiteral("status")}).out, QStringLiteral("Paused"));

        QCOMPARE(ctl({QStringLiteral("play-pause")}).exitCode, 0);
        QTRY_VERIFY(f->handler->playbackState.value().playing);
        QCOMPARE(ctl({QStringLiteral("status")}).out, QStringLiteral("Playing"));
        // The start is announced alone, with the position a client's clock starts from.
        QTRY_VERIFY(recorder.announced(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")));
        // A QMap lists its keys in sorted order, which is why the expected list is alphabetical.
        // Comparing the whole list also fails if any other property is sent along.
        QCOMPARE(recorder.changes.last().keys(), (QStringList{"PlaybackStatus", "Position"}));

        QCOMPARE(ctl({QStringLiteral("play-pause")}).exitCode, 0);
        QTRY_VERIFY(!f->handler->playbackState.value().playing);
        QCOMPARE(ctl({QStringLiteral("status")}).out, QStringLiteral("Paused"));

        QCOMPARE(ctl({QStringLiteral("stop")}).exitCode, 0);
        // Stopped and Paused both have playing false; what sets them apart here is the processing
        // state, which stop brings to Idle.
        QTRY_COMPARE(f->handler->playbackState.value().processingState, ProcessingState::Idle);
        QCOMPARE(ctl({QStringLiteral("status")}).out, QStringLiteral("Stopped"));
        QTRY_VERIFY(recorder.announced(QStringLiteral("PlaybackStatus"), QStringLiteral("Stopped")));
    }

    void runningPlaybackAnnouncesNothing()
    {
        f->load(3, 0);
        awaitTask(f->handler->play());
        QTRY_VERIFY(recorder.announced(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")));
        // Lets stragglers from the start arrive before the count is taken; one arriving later
        // would look like an announcement caused by progress.
        QTest::qWait(50);
        const qsizetype announcements = recorder.changes.size();

        // Progress reports make the handler publish again and again; for the
        // desktop nothing changed, so the bus stays quiet, Position included.
        int published = 0;
        f->handler->playbackState.listen(this, [&published](const PlaybackState &) { ++published; });
        for (int i = 1; i <= 10; ++i) {
            f->engine->setPosition(i * 100);
            f->engine->setBuffered(i * 1000);
            QTest::qWait(30);
        }
        // Shows that the handler did publish during the ten steps. Without this the unchanged
        // count below could simply mean that nothing had happened.
        QVERIFY(published >= 10);
        QTest::qWait(100);
        QCOMPARE(recorder.changes.size(), announcements);

        // A seek reaches clients as Seeked, in microseconds, not as a property change.
        awaitTask(f->handler->seek(12'000));
        // The handler takes milliseconds and the bus carries microseconds: 12'000 becomes
        // 12'000'000. Comparing the whole list also shows that the seek was announced once.
        QTRY_COMPARE(recorder.seeks, QList<qlonglong>{12'000'000});
        QTest::qWait(50);
        QCOMPARE(recorder.changes.size(), announcements);
    }

    void metadataDescribesTheCurrentItem()
    {
        awaitTask(f->handler->setNewPlaylist(describedItems(), 1));
        AudioFixture::settle();
        // The length becomes known only now; 90'500 ms is expected on the bus as 90'500'000 µs.
        f->engine->finishLoading(90'500);
        AudioFixture::settle();

        const Outcome shown = ctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                                   QStringLiteral("{{xesam:title}}|{{xesam:artist}}|{{xesam:album}}|{{mpris:length}}|"
                                                  "{{mpris:artUrl}}|{{mpris:trackid}}")});
        QCOMPARE(shown.exitCode, 0);
        // playerctl prints an object path in GVariant's quoted form.
        QCOMPARE(shown.out,
                 QStringLiteral("第2讲|主讲人|夜谈|90500000|http://127.0.0.1:9/art/2.jpg|'/quilmer/track/ep_2D2'"));
        // Looks through all the changes because Metadata may be announced more than once, and one
        // with the length in it is enough.
        QTRY_VERIFY(std::any_of(recorder.changes.cbegin(), recorder.changes.cend(), [](const QVariantMap &change) {
            return metadataOf(change).value(QStringLiteral("mpris:length")).toLongLong() == 90'500'000;
        }));
    }

    void trackIdsAreDistinctObjectPaths_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("digits") << QStringLiteral("7") << QStringLiteral("/quilmer/track/7");
        QTest::newRow("punctuation") << QStringLiteral("a-b") << QStringLiteral("/quilmer/track/a_2Db");
        // The underscore marks an escape, so it must be escaped itself. If it passed unchanged,
        // this id and "a-b" would both give a_2Db, and two tracks would share one path.
        QTest::newRow("underscore is escaped too") << QStringLiteral("a_2Db") << QStringLiteral("/quilmer/track/a_5F2Db");
        // Escaping goes by UTF-8 byte, not by character: this one character is the three bytes E8
        // AE B2.
        QTest::newRow("chinese") << QStringLiteral("讲") << QStringLiteral("/quilmer/track/_E8_AE_B2");
        // A path element may not be empty, so a lone underscore stands in. It cannot clash with
        // the id "_", whose underscore is escaped to _5F.
        QTest::newRow("empty") << QString() << QStringLiteral("/quilmer/track/_");
    }

    void trackIdsAreDistinctObjectPaths()
    {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QCOMPARE(MprisService::trackIdFor(id), path);
        QCOMPARE(QDBusObjectPath(path).path(), path); // an invalid path would come back empty
    }

    void modesFromTheControls_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<RepeatMode>("repeatBefore");
        QTest::addColumn<bool>("shuffleBefore");
        QTest::addColumn<RepeatMode>("repeat");
        QTest::addColumn<bool>("shuffle");

        // In each row the mode the command names starts at another value than the one expected, so
        // the command has to change it, and the other mode must come through untouched.
        const RepeatMode none = RepeatMode::None, one = RepeatMode::One, all = RepeatMode::All;
        QTest::newRow("loop Playlist") << QStringList{"loop", "Playlist"} << none << false << all << false;
        QTest::newRow("loop Track") << QStringList{"loop", "Track"} << none << false << one << false;
        QTest::newRow("loop None") << QStringList{"loop", "None"} << all << false << none << false;
        QTest::newRow("shuffle On") << QStringList{"shuffle", "On"} << none << false << none << true;
        QTest::newRow("shuffle Off") << QStringList{"shuffle", "Off"} << one << true << one << false;
    }

    void modesFromTheControls()
    {
        QFETCH(QStringList, command);
        QFETCH(RepeatMode, repeatBefore);
        QFETCH(bool, shuffleBefore);
        QFETCH(RepeatMode, repeat);
        QFETCH(bool, shuffle);
        f->load(4, 0);
        setModes(repeatBefore, shuffleBefore);

        QCOMPARE(ctl(command).exitCode, 0);
        QTRY_COMPARE(f->handler->playbackState.value().repeatMode, repeat);
        QTRY_COMPARE(f->handler->playbackState.value().shuffleMode != ShuffleMode::None, shuffle);
        // The published state could be right while the player underneath was never told, so the
        // player is asked as well.
        QCOMPARE(f->handler->player().shuffleModeEnabled(), shuffle);
        // Read back through the bus, the mode is the one just set.
        QCOMPARE(ctl({command.first()}).out, command.last());
    }

    void skipsAndWhenTheyAreOffered()
    {
        f->load(1, 0);
        auto canGoNext = [] { return getAll(kPlayer).value(QStringLiteral("CanGoNext")).toBool(); };
        QVERIFY(!canGoNext());
        // With repeat on even a single item can be skipped: it starts over.
        QCOMPARE(ctl({QStringLiteral("loop"), QStringLiteral("Playlist")}).exitCode, 0);
        QTRY_VERIFY(canGoNext());
        QTRY_VERIFY(recorder.announced(QStringLiteral("CanGoNext"), true));

        f->load(3, 0);
        QCOMPARE(ctl({QStringLiteral("next")}).exitCode, 0);
        QTRY_COMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("2.mp3"));
        QCOMPARE(ctl({QStringLiteral("previous")}).exitCode, 0);
        QTRY_COMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("1.mp3"));

        // The desktop offers what the handler publishes it offers, and nothing more.
        f->engine->finishLoading(60000);
        // Seeing CanSeek true first makes the false below a real change.
        QTRY_VERIFY(getAll(kPlayer).value(QStringLiteral("CanSeek")).toBool());
        // Takes the current state and empties only its two lists of offers. The queue and the
        // repeat mode stay as they were, so the flags can go false only if they follow those
        // lists.
        PlaybackState bare = f->handler->playbackState.value();
        bare.controls.clear();
        bare.systemActions.clear();
        f->handler->playbackState.publish(bare);
        QTRY_VERIFY(!canGoNext());
        const QVariantMap offered = getAll(kPlayer);
        for (const char *can : {"CanGoPrevious", "CanPlay", "CanPause", "CanSeek"})
            QVERIFY2(!offered.value(QLatin1String(can)).toBool(), can);
    }

    // The desktop's next and previous follow the queue as the listener edited it, with
    // shuffle off or on: an entry put in to play next, one moved after it. A video
    // heard there is a track apart from the recording of the same id.
    void nextAndPreviousFollowTheEditedQueue_data()
    {
        QTest::addColumn<bool>("shuffle");
        QTest::newRow("in order") << false;
        QTest::newRow("shuffled") << true;
    }

    void nextAndPreviousFollowTheEditedQueue()
    {
        QFETCH(bool, shuffle);
        f->load(4, 1);
        setModes(RepeatMode::None, shuffle);
        // Read after the modes are set, because shuffling may give the current item another place.
        const int current = f->handler->currentQueuePosition();
        const QString currentId = f->handler->mediaItem.value()->id;
        MediaItem video = AudioFixture::items(1).first();
        video.id = currentId;
        video.video = true;
        video.extras.insert(QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/video.mp4"));
        awaitTask(f->handler->insertQueueItem(current + 1, video));
        // Index 4 is the last of the five entries after the insertion. In order, 1 2 3 4 with 2
        // current becomes 1 2 video 3 4, and then 1 2 video 4 3, so 4.mp3 is due after the video.
        awaitTask(f->handler->moveQueueItem(4, current + 2));
        AudioFixture::settle();
        // The expected file is read back from the queue instead of written down, since the
        // shuffled order is not known beforehand.
        const QStringList queue = AudioFixture::ids(f->handler->queue.value());
        const QString moved = queue.at(current + 2) + QStringLiteral(".mp3");

        QCOMPARE(ctl({QStringLiteral("next")}).exitCode, 0);
        QTRY_COMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("video.mp4"));
        f->engine->finishLoading(60'000);
        AudioFixture::settle();
        const QString trackId = ctl({QStringLiteral("metadata"), QStringLiteral("mpris:trackid")}).out;
        QCOMPARE(trackId, QStringLiteral("'%1'").arg(MprisService::trackIdFor(currentId, true)));
        // Both entries have the same id; only the flag given to trackIdFor() separates their
        // paths. With equal paths a client could not tell that the track had changed.
        QVERIFY(trackId != QStringLiteral("'%1'").arg(MprisService::trackIdFor(currentId)));
        QCOMPARE(ctl({QStringLiteral("next")}).exitCode, 0);
        QTRY_COMPARE(f->engine->loads.last().url.fileName(), moved);
        QCOMPARE(ctl({QStringLiteral("previous")}).exitCode, 0);
        QTRY_COMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("video.mp4"));
    }

    void positionSeeksTheEngine()
    {
        f->load(3, 0, 60'000);
        QCOMPARE(ctl({QStringLiteral("position"), QStringLiteral("30")}).exitCode, 0);
        // The emptiness check comes first because last() must not be called on an empty list, and
        // the condition is first tried before the seek may have arrived.
        QTRY_VERIFY(!f->engine->seeks.isEmpty() && f->engine->seeks.last() == 30'000);
        QTRY_COMPARE(recorder.seeks, QList<qlonglong>{30'000'000});
        QCOMPARE(ctl({QStringLiteral("position")}).out.toDouble(), 30.0);

        // Relative seeks go from where playback stands.
        QCOMPARE(ctl({QStringLiteral("position"), QStringLiteral("10-")}).exitCode, 0);
        // 30 s less 10 s is 20'000 ms.
        QTRY_COMPARE(f->engine->seeks.last(), 20'000);

        // A position meant for another track is stale and ignored.
        const qsizetype seeks = f->engine->seeks.size();
        // Item 1 is playing, and this names item 2. The call must still get an ordinary reply;
        // only the engine's unchanged seek count shows that it had no effect.
        QDBusMessage stale = QDBusMessage::createMethodCall(kService, kPath, kPlayer, QStringLiteral("SetPosition"));
        stale << QVariant::fromValue(QDBusObjectPath(MprisService::trackIdFor(QStringLiteral("2"))))
              << qlonglong(5'000'000);
        QCOMPARE(callFromOutside(stale).type(), QDBusMessage::ReplyMessage);
        QTest::qWait(50);
        QCOMPARE(f->engine->seeks.size(), seeks);

        // Past the end means the next item.
        QCOMPARE(ctl({QStringLiteral("position"), QStringLiteral("100+")}).exitCode, 0);
        // Playback stands at 20 s of 60, so 100 s more would be 120 s, and the second item is
        // loaded instead.
        QTRY_COMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("2.mp3"));
    }

    void openingAnAddressIsRefused()
    {
        f->load(2, 0);
        const qsizetype loads = f->engine->loads.size();
        QDBusMessage open = QDBusMessage::createMethodCall(kService, kPath, kPlayer, QStringLiteral("OpenUri"));
        open << QStringLiteral("http://127.0.0.1:9/elsewhere.mp3");
        const QDBusMessage reply = callFromOutside(open);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
        QVERIFY(ctl({QStringLiteral("open"), QStringLiteral("http://127.0.0.1:9/elsewhere.mp3")}).exitCode != 0);
        // The refusal must also leave playback alone: neither attempt may have caused a load.
        QCOMPARE(f->engine->loads.size(), loads);
    }

    // Volume and speed both ways: set from the desktop, read back there, and out of
    // range brought into it, never refused.
    void volumeAndRateBothWays()
    {
        f->load(2, 0);
        QCOMPARE(ctl({QStringLiteral("volume"), QStringLiteral("0.4")}).exitCode, 0);
        QTRY_COMPARE(f->handler->volume(), 0.4);
        // The handler and the bus count volume from 0 to 1, the engine in hundredths: 0.4 is 40.
        QCOMPARE(f->engine->volume, 40);
        QCOMPARE(ctl({QStringLiteral("volume")}).out.toDouble(), 0.4);
        QCOMPARE(ctl({QStringLiteral("volume"), QStringLiteral("1.7")}).exitCode, 0);
        QTRY_COMPARE(f->handler->volume(), 1.0);

        QDBusMessage set = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Set"));
        // Set expects its value inside a D-Bus variant. A bare double would give the message
        // another signature, and it would not match the method.
        set << kPlayer << QStringLiteral("Rate") << QVariant::fromValue(QDBusVariant(1.5));
        QCOMPARE(callFromOutside(set).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(f->handler->playbackState.value().speed, 1.5);
        const QVariantMap player = getAll(kPlayer);
        QCOMPARE(player.value(QStringLiteral("Rate")).toDouble(), 1.5);
        QCOMPARE(player.value(QStringLiteral("MinimumRate")).toDouble(), 0.25); // the slowest the app offers
        QCOMPARE(player.value(QStringLiteral("MaximumRate")).toDouble(), 2.0);
        // setArguments() replaces the earlier three arguments, where << would append to them. 8.0
        // is above the maximum, so the speed ends at 2.0 although the reply is no error.
        set.setArguments({kPlayer, QStringLiteral("Rate"), QVariant::fromValue(QDBusVariant(8.0))});
        QCOMPARE(callFromOutside(set).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(f->handler->playbackState.value().speed, 2.0);
    }

    // Loop and shuffle changed on the desktop show on the page's buttons (the hub).
    void modesFromTheDesktopShowInTheHub()
    {
        PageManager &hub = f->hub();
        hub.init();
        f->load(3, 0);
        QCOMPARE(ctl({QStringLiteral("loop"), QStringLiteral("Track")}).exitCode, 0);
        QTRY_COMPARE(hub.repeatButtonNotifier(), RepeatState::One);
        QCOMPARE(ctl({QStringLiteral("shuffle"), QStringLiteral("On")}).exitCode, 0);
        QTRY_VERIFY(hub.isShuffleModeEnabled());
        QCOMPARE(ctl({QStringLiteral("loop"), QStringLiteral("None")}).exitCode, 0);
        // Going back to None shows that the button follows the mode both ways, not just when loop
        // is switched on.
        QTRY_COMPARE(hub.repeatButtonNotifier(), RepeatState::None);
    }

    void raiseIsAccepted()
    {
        QDBusMessage raise = QDBusMessage::createMethodCall(kService, kPath, kRoot, QStringLiteral("Raise"));
        QCOMPARE(callFromOutside(raise).type(), QDBusMessage::ReplyMessage);
    }

    void noBusOrATakenNameGivesNoService()
    {
        // Must come before the call that logs. It also makes the message a requirement: the test
        // fails if no info message containing MPRIS appears.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("MPRIS")));
        const QString dead = QStringLiteral("dead");
        QDBusConnection deadBus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/quilmer-bus"), dead);
        QVERIFY(!deadBus.isConnected());
        QVERIFY(!MprisService::start(*f->handler, deadBus));
        // Qt keeps a named connection until it is told to drop it, even one that never connected.
        QDBusConnection::disconnectFromBus(dead);

        // The audio service already serves the player: neither this connection
        // nor another one on the same bus can take it over.
        QVERIFY(!MprisService::start(*f->handler));
        const QString other = QStringLiteral("other");
        {
            // The inner block ends the second service before its connection is closed below.
            std::unique_ptr<MprisService> second =
                MprisService::start(*f->handler, QDBusConnection::connectToBus(QDBusConnection::SessionBus, other));
            QVERIFY(second); // the name is asked for without waiting
            // The spy is attached before the event loop runs again, so the answer about the name
            // cannot be missed.
            QSignalSpy settled(second.get(), &MprisService::publishingSettled);
            QVERIFY(settled.wait(kTimeoutMs));
            QCOMPARE(settled.first().first().toBool(), false);
            QVERIFY(!second->isPublished());
        }
        QDBusConnection::disconnectFromBus(other);

        // The running one still answers.
        f->load(2, 0);
        QCOMPARE(ctl({QStringLiteral("status")}).out, QStringLiteral("Paused"));
    }
};

// Without a GUI there is still an application object, which the event loops, the bus connections
// and QProcess depend on.
QTEST_GUILESS_MAIN(TestMpris)
#include "test_mpris.moc"
