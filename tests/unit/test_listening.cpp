#include "audio_fixture.h"
#include "audio_helpers/session_keeper.h"
#include "audio_helpers/player_invoke.h"
#include "audio_helpers/sleep_timer.h"
#include "catalogue/catalogue_list.h"
#include "storage/sql_manager.h"
#include "temp_home.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Listening that carries on: the session kept across runs, the sleep timer, the
// queue a listener edits. The real handler and hub over a fake engine.
class TestListening : public QObject
{
    Q_OBJECT

    std::unique_ptr<AudioFixture> f;
    QTemporaryDir dir;

    QString sessionPath() const { return dir.filePath(QStringLiteral("session.json")); }
    QString placePath() const { return sessionPath() + QStringLiteral(".place"); }

    static void write(const QString &path, const QByteArray &contents)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    void playList(int count, int start)
    {
        f->load(count, start);
        awaitTask(f->handler->play());
        AudioFixture::settle();
    }

private slots:
    void init()
    {
        f = std::make_unique<AudioFixture>();
        f->hub().init();
        AudioFixture::settle();
    }

    void cleanup()
    {
        f.reset();
        QFile::remove(sessionPath());
        QFile::remove(sessionPath() + QStringLiteral(".bad"));
        QFile::remove(placePath());
        QFile::remove(SessionFile::queuePath(sessionPath()));
    }

    // Played, set up and saved in one run; put back in the next: the same entry,
    // paused at its place, with the same settings.
    void sessionComesBackPausedWhereItWas()
    {
        {
            SessionKeeper keeper(*f->handler, sessionPath());
            awaitTask(keeper.restore()); // nothing yet: an empty session, then kept
            QVERIFY(!QFile::exists(sessionPath() + QStringLiteral(".bad")));
            playList(4, 2);
            awaitTask(f->handler->setVolume(0.4));
            awaitTask(f->handler->setSpeed(1.5));
            awaitTask(f->handler->setLevelling(true));
            // Not numbers: ignored (written out, they made the whole file unreadable).
            awaitTask(f->handler->setVolume(qQNaN()));
            awaitTask(f->handler->setSpeed(qQNaN()));
            awaitTask(f->handler->setRepeatMode(RepeatMode::All));
            f->engine->setPosition(20'000);
            awaitTask(f->handler->pause());
            AudioFixture::settle();
            keeper.saveNow();
        }
        f.reset();
        f = std::make_unique<AudioFixture>(); // a new run
        f->hub().init();
        SessionKeeper keeper(*f->handler, sessionPath());
        awaitTask(keeper.restore());
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.size(), 1);
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("3.mp3"));
        QCOMPARE(f->engine->loads.last().startMs, 20'000);
        QVERIFY(!f->engine->wantsPlaying()); // paused
        f->engine->finishLoading(60'000);
        AudioFixture::settle();
        QCOMPARE(f->hub().currentSongNotifier()->id, QStringLiteral("3"));
        QCOMPARE(f->hub().playlistNotifier().size(), 4);
        QCOMPARE(f->handler->volume(), 0.4);
        QCOMPARE(f->engine->volume, 40);
        QCOMPARE(f->handler->playbackState.value().speed, 1.5);
        QCOMPARE(f->engine->speed(), 1.5);
        QVERIFY(f->handler->levelling());
        QVERIFY(f->engine->levelling);
        QCOMPARE(f->hub().repeatButtonNotifier(), RepeatState::All);
    }

    void damagedSessionStartsEmptyAndIsKept()
    {
        QFile file(sessionPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
        file.close();
        SessionKeeper keeper(*f->handler, sessionPath());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*cannot be read; starting afresh.*")));
        awaitTask(keeper.restore());
        QVERIFY(f->engine->loads.isEmpty());
        QFile kept(sessionPath() + QStringLiteral(".bad"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("{ not json"));
    }

    // What the files hold, read back: every field, entries with all they need to
    // play and show without the catalogue. A queue written after its session (the
    // app stopped between the two) still finds the session's entry by its id.
    void sessionFilesRoundTrip()
    {
        QList<MediaItem> items = AudioFixture::items(3);
        items[1].artist = QStringLiteral("讲员");
        items[1].extras.insert(QStringLiteral("number"), QStringLiteral("第2讲"));
        items[2].extras.remove(QStringLiteral("url")); // kept, and skipped when its turn comes
        MediaItem video = items[1]; // a video heard as sound, with the id of a recording
        video.video = true;
        items.append(video);
        SessionKeeper::Session session;
        session.queue = items;
        session.current = 1;
        session.positionMs = 1234;
        session.shuffle = true;
        session.repeat = QStringLiteral("one");
        session.volume = 0.25;
        session.muted = true;
        session.speed = 0.75;
        session.levelling = true;
        QVERIFY(SessionFile::write(sessionPath(), session));
        const SessionFile::Read back = SessionFile::read(sessionPath());
        QCOMPARE(back.status, SessionFile::Read::Found);
        QVERIFY(back.queueFromItsFile);
        const SessionKeeper::Session &read = back.session;
        QCOMPARE(AudioFixture::ids(read.queue), (QStringList{"1", "2", "3", "2"}));
        QVERIFY(read.queue.at(3).video);
        const MediaItem second = read.queue.at(1);
        QVERIFY(!second.video);
        QCOMPARE(second.title, QStringLiteral("第2讲"));
        QCOMPARE(second.artist, QStringLiteral("讲员"));
        QCOMPARE(second.extras.value(QStringLiteral("number")).toString(), QStringLiteral("第2讲"));
        QCOMPARE(second.extras.value(QStringLiteral("url")).toString(), QStringLiteral("http://127.0.0.1:9/2.mp3"));
        QVERIFY(!read.queue.at(0).extras.value(QStringLiteral("number")).isValid()); // missing stays missing
        QVERIFY(!read.queue.at(2).extras.value(QStringLiteral("url")).isValid());
        QCOMPARE(read.current, 1);
        QCOMPARE(read.positionMs, 1234);
        QVERIFY(read.shuffle);
        QCOMPARE(read.repeat, QStringLiteral("one"));
        QCOMPARE(read.volume, 0.25);
        QVERIFY(read.muted);
        QCOMPARE(read.speed, 0.75);
        QVERIFY(read.levelling);

        QVERIFY(SessionFile::writeQueue(sessionPath(), QList<MediaItem>{items.at(2), items.at(1)}));
        QCOMPARE(SessionFile::read(sessionPath()).session.current, 1);
        QVERIFY(SessionFile::writeQueue(sessionPath(), QList<MediaItem>{items.at(3), items.at(1)}));
        QCOMPARE(SessionFile::read(sessionPath()).session.current, 1); // the recording, not the video
        QVERIFY(SessionFile::writeQueue(sessionPath(), QList<MediaItem>{items.at(1), items.at(0)}));
        QCOMPARE(SessionFile::read(sessionPath()).session.current, 0);
        QVERIFY(SessionFile::writeQueue(sessionPath(), QList<MediaItem>{items.at(0)}));
        QCOMPARE(SessionFile::read(sessionPath()).session.current, -1);
        QCOMPARE(SessionFile::read(sessionPath()).session.positionMs, 0);
    }

    // A session file of the first form (its queue inside) is read as it was; one
    // that is damaged or not ours is not.
    void sessionFileOfEveryForm_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("entries");
        QTest::addColumn<double>("speed");
        QTest::newRow("first form") << QByteArray("{\"format\":1,\"queue\":[{\"id\":\"7\",\"title\":\"t\",\"url\":\"http://h/7.mp3\",\"number\":null,\"extra\":{\"a\":[1]}}],\"current\":0,\"positionMs\":5,\"speed\":1.25}")
                                    << true << 1 << 1.25;
        QTest::newRow("values out of range") << QByteArray(R"({"format":1,"queue":[],"current":-1,"speed":9,"volume":-1})") << true << 0 << 2.0;
        QTest::newRow("an entry without an address") << QByteArray(R"({"format":1,"queue":[{"id":"7","title":"no url"}],"current":0,"positionMs":5})") << true << 1 << 1.0;
        QTest::newRow("an entry that is not an object") << QByteArray(R"({"format":1,"queue":["x"],"current":0})") << false << 0 << 0.0;
        QTest::newRow("current outside its queue") << QByteArray(R"({"format":1,"queue":[],"current":3})") << false << 0 << 0.0;
        QTest::newRow("another format") << QByteArray(R"({"format":7})") << false << 0 << 0.0;
        QTest::newRow("not an object") << QByteArray("[1,2]") << false << 0 << 0.0;
        QTest::newRow("cut short") << QByteArray("{\"format\":1,\"queue\":[{\"url\":\"http://h/1.mp3\"}") << false << 0 << 0.0;
    }

    void sessionFileOfEveryForm()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, found);
        QFETCH(int, entries);
        QFETCH(double, speed);
        write(sessionPath(), contents);
        const SessionFile::Read read = SessionFile::read(sessionPath());
        QCOMPARE(read.status, found ? SessionFile::Read::Found : SessionFile::Read::Unreadable);
        if (!found)
            return;
        QVERIFY(!read.queueFromItsFile);
        QCOMPARE(read.session.queue.size(), entries);
        QCOMPARE(read.session.speed, speed);
        QVERIFY(!read.session.levelling); // files from before the switch: off
        if (entries > 0) {
            QCOMPARE(read.session.queue.at(0).id, QStringLiteral("7"));
            QVERIFY(!read.session.queue.at(0).video); // older files hold recordings alone
            QCOMPARE(read.session.positionMs, 5);
        }
    }

    // The queue's file is written when the entries change, not when the entry, the
    // place or a setting does: a queue of a whole catalogue is megabytes.
    void queueFileWrittenOnlyWhenTheEntriesChange()
    {
        SessionKeeper keeper(*f->handler, sessionPath());
        awaitTask(keeper.restore());
        playList(4, 0);
        QSignalSpy saved(&keeper, &SessionKeeper::saved);
        QVERIFY(saved.wait(2000));
        const QString queueFile = SessionFile::queuePath(sessionPath());
        QTRY_VERIFY(QFile::exists(queueFile));
        QVERIFY(QFile::remove(queueFile));

        awaitTask(f->handler->skipToNext());
        awaitTask(f->handler->setVolume(0.5));
        awaitTask(f->handler->pause());
        AudioFixture::settle();
        QVERIFY(saved.wait(2000));
        QVERIFY(!QFile::exists(queueFile));
        QCOMPARE(SessionFile::read(sessionPath()).session.volume, 0.5);

        f->hub().removeQueueEntry(3);
        AudioFixture::settle();
        keeper.saveNow();
        QVERIFY(QFile::exists(queueFile));
        const SessionFile::Read read = SessionFile::read(sessionPath());
        QCOMPARE(AudioFixture::ids(read.session.queue), (QStringList{"1", "2", "3"}));
        QCOMPARE(read.session.current, 1);
    }

    // The listener's edits reach the queue's file, and the next run plays the edited
    // order, shuffled or not: the entry put in to play next comes after the current
    // one, the moved one stands where it was put.
    void editedQueueComesBackInItsOrder_data()
    {
        QTest::addColumn<bool>("shuffle");
        QTest::newRow("in order") << false;
        QTest::newRow("shuffled") << true;
    }

    void editedQueueComesBackInItsOrder()
    {
        QFETCH(bool, shuffle);
        QStringList edited;
        QString current;
        {
            SessionKeeper keeper(*f->handler, sessionPath());
            awaitTask(keeper.restore());
            playList(5, 1);
            if (shuffle) {
                awaitTask(f->handler->setShuffleMode(ShuffleMode::All));
                AudioFixture::settle();
            }
            QSignalSpy saved(&keeper, &SessionKeeper::saved);
            QVERIFY(saved.wait(2000));
            const QString queueFile = SessionFile::queuePath(sessionPath());
            QTRY_VERIFY(QFile::exists(queueFile));
            QVERIFY(QFile::remove(queueFile));

            MediaItem next = AudioFixture::items(6).last();
            next.id = QStringLiteral("x");
            next.extras.insert(QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/x.mp3"));
            awaitTask(f->hub().playNext(next));
            f->hub().moveQueueEntry(4, 0);
            AudioFixture::settle();
            edited = AudioFixture::ids(f->handler->queue.value());
            current = f->handler->mediaItem.value()->id;
            QCOMPARE(edited.at(edited.indexOf(current) + 1), QStringLiteral("x"));
            keeper.saveNow();
            QVERIFY(QFile::exists(queueFile)); // written again: its entries changed
        }
        f.reset();
        f = std::make_unique<AudioFixture>(); // a new run
        f->hub().init();
        SessionKeeper keeper(*f->handler, sessionPath());
        awaitTask(keeper.restore());
        AudioFixture::settle();
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), edited);
        QCOMPARE(f->engine->loads.last().url.fileName(), current + QStringLiteral(".mp3"));
        f->engine->finishLoading(60'000);
        awaitTask(f->handler->skipToNext());
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("x.mp3"));
    }

    // While playing, the place within the entry is kept in a small file of its own
    // (a long queue is not written again every few seconds). It counts only for the
    // entry it names.
    void placeKeptApartCountsForItsEntry_data()
    {
        QTest::addColumn<QByteArray>("place");
        QTest::addColumn<int>("startMs");
        QTest::newRow("the current entry") << QByteArray(R"({"entry":"2","positionMs":45000})") << 45'000;
        QTest::newRow("another entry") << QByteArray(R"({"entry":"1","positionMs":45000})") << 20'000;
        QTest::newRow("damaged") << QByteArray("{\"entry\":\"2\",\"posit") << 20'000;
        QTest::newRow("no place") << QByteArray() << 20'000;
    }

    void placeKeptApartCountsForItsEntry()
    {
        QFETCH(QByteArray, place);
        QFETCH(int, startMs);
        SessionKeeper::Session session;
        session.queue = AudioFixture::items(3);
        session.current = 1;
        session.positionMs = 20'000;
        QVERIFY(SessionFile::write(sessionPath(), session));
        if (!place.isEmpty())
            write(placePath(), place);
        SessionKeeper keeper(*f->handler, sessionPath());
        awaitTask(keeper.restore());
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("2.mp3"));
        QCOMPARE(f->engine->loads.last().startMs, startMs);

        // A whole save makes the session's own place the one that counts.
        f->engine->finishLoading(60'000);
        AudioFixture::settle();
        keeper.saveNow();
        QFile kept(placePath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QJsonObject written = QJsonDocument::fromJson(kept.readAll()).object();
        QCOMPARE(written.value(u"entry").toString(), QStringLiteral("2"));
        QCOMPARE(written.value(u"positionMs").toInteger(), startMs);
    }

    // A run in which the session's entries cannot be reached (the server down, no
    // network) leaves the session as it was: the next run, online, carries on there.
    void sessionKeptWhileItsEntriesCannotPlay()
    {
        SessionKeeper::Session session;
        session.queue = AudioFixture::items(3);
        session.current = 1;
        session.positionMs = 20'000;
        QVERIFY(SessionFile::write(sessionPath(), session));
        {
            SessionKeeper keeper(*f->handler, sessionPath());
            awaitTask(keeper.restore());
            AudioFixture::settle();
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*failed: Connection refused")));
            f->engine->fail(QStringLiteral("Connection refused"));
            AudioFixture::settle();
            keeper.saveNow();
        }
        const SessionFile::Read read = SessionFile::read(sessionPath());
        QCOMPARE(AudioFixture::ids(read.session.queue), (QStringList{"1", "2", "3"}));
        QCOMPARE(read.session.current, 1);
        QCOMPARE(read.session.positionMs, 20'000);
    }

    // The pause lands within a tick of its time and keeps the place.
    void sleepTimerPausesAndKeepsThePlace()
    {
        playList(3, 0);
        f->engine->setPosition(5'000);
        SleepTimer &timer = getIt().get<SleepTimer>();
        timer.setMinuteMs(300);
        timer.start(1);
        QVERIFY(timer.active());
        QVERIFY(timer.remainingMs() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!f->engine->wantsPlaying(), 2000);
        QVERIFY(!timer.active());
        QCOMPARE(f->engine->stopCalls, 0); // paused, not stopped
        QCOMPARE(f->engine->loads.size(), 1);

        // At the end of the recording: before the player moves on to the next one.
        awaitTask(f->handler->play());
        AudioFixture::settle();
        timer.startUntilEndOfItem();
        f->engine->setPosition(59'800);
        awaitTask(f->handler->seek(59'800)); // a new state, so the clock starts there
        QTRY_VERIFY_WITH_TIMEOUT(!f->engine->wantsPlaying(), 2000);
        QCOMPARE(f->engine->loads.size(), 1);

        timer.start(15);
        timer.cancel(); // one call
        QVERIFY(!timer.active());
        QCOMPARE(timer.remainingMs(), 0);
    }

    // The queue view works in play order; an entry taken out is that one, and only
    // that one, with shuffle on or off.
    void removingAQueueEntryTakesOutThatOne_data()
    {
        QTest::addColumn<bool>("shuffle");
        QTest::newRow("in order") << false;
        QTest::newRow("shuffled") << true;
    }

    void removingAQueueEntryTakesOutThatOne()
    {
        QFETCH(bool, shuffle);
        playList(5, 0);
        if (shuffle) {
            awaitTask(f->handler->setShuffleMode(ShuffleMode::All));
            AudioFixture::settle();
        }
        QStringList expected = AudioFixture::ids(f->handler->queue.value());
        const QString removed = expected.takeAt(3);
        f->hub().removeQueueEntry(3);
        AudioFixture::settle();
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), expected);
        QVERIFY(!AudioFixture::ids(f->handler->queue.value()).contains(removed));
    }

    // A row's menu puts a recording, or a video to be heard, in the queue straight from
    // its list: with nothing current it plays; then play next goes after the current
    // entry and add to the queue at the end.
    void rowsOfAListGoIntoTheQueue()
    {
        f.reset();
        TempHome home;
        f = std::make_unique<AudioFixture>();
        f->hub().init();
        const auto rowOf = [](int id, const QString &url) {
            return Row{{QStringLiteral("id"), id}, {QStringLiteral("number"), QString()}, {QStringLiteral("year"), QStringLiteral("2020")},
                       {QStringLiteral("title"), QStringLiteral("第%1讲").arg(id)}, {QStringLiteral("speaker"), QStringLiteral("王")},
                       {QStringLiteral("attribution"), QString()}, {QStringLiteral("license"), QString()},
                       {QStringLiteral("url"), url}, {QStringLiteral("thumbnail"), QString()}};
        };
        QList<Row> recordings, videos;
        for (int id = 1; id <= 3; ++id) {
            recordings.append(rowOf(id, QStringLiteral("http://127.0.0.1:9/%1.mp3").arg(id)));
            videos.append(rowOf(id, QStringLiteral("http://127.0.0.1:9/v%1.mp4").arg(id)));
        }
        const SqlManager &sql = getIt().get<SqlManager>();
        awaitTask(sql.replaceAll(QStringLiteral("video_audio"), recordings));
        awaitTask(sql.replaceAll(QStringLiteral("video"), videos));
        AudioCatalogue audio;
        VideoCatalogue video;
        awaitTask(audio.fetch());
        awaitTask(video.fetch());
        PlayRequests &requests = getIt().get<PlayRequests>();
        PageManager &hub = f->hub();

        QVERIFY(requests.addToQueueOf(&audio, 0));
        AudioFixture::settle();
        f->engine->finishLoading(60'000);
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("1.mp3"));
        QVERIFY(f->engine->wantsPlaying());
        QVERIFY(requests.addToQueueOf(&audio, 2));
        QVERIFY(requests.playNextOf(&video, 1));
        QVERIFY(!requests.playNextOf(&audio, 3)); // past the list's end: nothing, and the menu says so
        AudioFixture::settle();
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), (QStringList{"1", "2", "3"}));
        QCOMPARE(f->handler->queue.value().at(1).video, true);
        QCOMPARE(f->engine->loads.size(), 1);

        // The video plays as sound; what the screens read of it says it is one.
        QCOMPARE(hub.property("currentSong").toMap().value(QStringLiteral("isVideo")), QVariant(false));
        hub.next();
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("v2.mp4"));
        f->engine->finishLoading(60'000);
        AudioFixture::settle();
        QCOMPARE(hub.property("currentSong").toMap().value(QStringLiteral("isVideo")), QVariant(true));
        QCOMPARE(hub.property("currentSong").toMap().value(QStringLiteral("id")), QVariant(QStringLiteral("2")));

        QObject notAList;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a list of recordings")));
        QVERIFY(!requests.playNextOf(&notAList, 0));
        f.reset(); // before the folder goes
    }

    void queueEntryTappedPlays()
    {
        playList(4, 0);
        f->hub().playQueueEntry(2);
        AudioFixture::settle();
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("3.mp3"));
        QVERIFY(f->engine->wantsPlaying());
    }

    void skipsGoTenSecondsWithinTheItem()
    {
        playList(2, 0);
        f->engine->setPosition(30'000);
        f->hub().skipForward();
        AudioFixture::settle();
        QCOMPARE(f->engine->seeks.last(), 40'000);
        f->engine->setPosition(5'000);
        f->hub().skipBackward();
        AudioFixture::settle();
        QCOMPARE(f->engine->seeks.last(), 0);
        f->engine->setPosition(55'000);
        f->hub().skipForward();
        AudioFixture::settle();
        QCOMPARE(f->engine->seeks.last(), 60'000); // not past the end
    }
};

QTEST_GUILESS_MAIN(TestListening)
#include "test_listening.moc"
