#include "audio_fixture.h"
#include "audio_helpers/place_keeper.h"
#include "audio_helpers/player_invoke.h"
#include "catalogue/bookmark_list.h"
#include "storage/listening_rules.h"
#include "sqlite_cli.h"
#include "storage/database_thread.h"
#include "storage/library.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A place in every recording: the real handler over a fake engine, a real library
// file, and the keeper between them.
class TestPlaces : public QObject
{
    Q_OBJECT

    std::unique_ptr<AudioFixture> f;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Library> library;
    std::unique_ptr<PlaceKeeper> keeper;

    QString path() const { return dir->filePath(QStringLiteral("library.db")); }
    // The fixture's entries are numbered from 0 in load order, their ids from 1.
    static LibraryItem audio(int entry) { return {LibraryItem::Kind::Audio, QString::number(entry + 1)}; }
    std::optional<qint64> place(int n) const
    {
        const std::optional<ItemState> state = library->state(audio(n));
        return state ? state->positionMs : std::nullopt;
    }
    bool finished(int n) const
    {
        const std::optional<ItemState> state = library->state(audio(n));
        return state && state->finished();
    }
    qint64 lastLoadStart() const { return f->engine->loads.last().startMs; }
    // While it plays, the place is where playback has got to since the last report.
    bool near(std::optional<qint64> kept, qint64 expected) const
    {
        return kept && *kept >= expected && *kept < expected + 2000;
    }

    // Plays entry `entry` (load order) of the queue, as far as `atMs`.
    void playTo(int entry, qint64 atMs, qint64 durationMs = 3'600'000)
    {
        awaitTask(f->handler->skipToQueueItem(entry));
        AudioFixture::settle();
        f->engine->finishLoading(durationMs);
        awaitTask(f->handler->play());
        f->engine->setPosition(atMs);
        AudioFixture::settle();
    }

private slots:
    void init()
    {
        f = std::make_unique<AudioFixture>();
        dir = std::make_unique<QTemporaryDir>();
        library = std::make_unique<Library>(std::make_shared<DatabaseThread>(), path());
        awaitTask(library->open());
        keeper = std::make_unique<PlaceKeeper>(*f->handler, *library);
        f->load(3, 0, 3'600'000);
        awaitTask(f->handler->play());
        AudioFixture::settle();
    }

    void cleanup()
    {
        keeper.reset();
        library.reset();
        f.reset();
    }

    void endRule_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<std::optional<qint64>>("duration");
        QTest::addColumn<bool>("atEnd");
        const std::optional<qint64> hour = 3'600'000, tenMinutes = 600'000, aMinute = 60'000;
        QTest::newRow("an hour, 31 s before its end") << qint64(3'569'000) << hour << false;
        QTest::newRow("an hour, 30 s before its end") << qint64(3'570'000) << hour << true;
        QTest::newRow("ten minutes, in its last 30 s") << qint64(571'000) << tenMinutes << true;
        QTest::newRow("a minute, 4 s before its end: 5 % is 3 s") << qint64(56'000) << aMinute << false;
        QTest::newRow("a minute, 3 s before its end") << qint64(57'000) << aMinute << true;
        QTest::newRow("past its end") << qint64(61'000) << aMinute << true;
        QTest::newRow("length unknown") << qint64(3'599'000) << std::optional<qint64>() << false;
        QTest::newRow("length zero") << qint64(0) << std::optional<qint64>(0) << false;
    }

    void endRule()
    {
        QFETCH(qint64, position);
        QFETCH(std::optional<qint64>, duration);
        QFETCH(bool, atEnd);
        QCOMPARE(ListeningRules::isAtEnd(position, duration), atEnd);
    }

    // A at 20:05, then B, then back to A: A takes up a little before 20:05, from the
    // queue as from a new list, and after a stop.
    void eachRecordingKeepsItsPlace()
    {
        playTo(0, 1'205'000);
        playTo(1, 300'000);
        QCOMPARE(place(0), qint64(1'205'000));
        playTo(0, 1'205'000);
        QCOMPARE(lastLoadStart(), 1'205'000 - ListeningRules::recordingLeadInMs);
        QCOMPARE(place(1), qint64(300'000));

        awaitTask(f->handler->stop()); // stop keeps the place
        AudioFixture::settle();
        QCOMPARE(place(0), qint64(1'205'000));
        awaitTask(f->handler->setNewPlaylist(AudioFixture::items(3), 0));
        AudioFixture::settle();
        QCOMPARE(lastLoadStart(), 1'205'000 - ListeningRules::recordingLeadInMs);

        // Written to the file: the next run starts there too.
        library.reset();
        QCOMPARE(sqliteCli(path(), QStringLiteral("SELECT id||':'||position_ms FROM item WHERE kind='audio' ORDER BY id")),
                 QStringLiteral("1:1205000\n2:300000"));
    }

    // A video heard in the audio queue has the video's place, shared with its page:
    // it starts where the video was left and keeps its place there, never in the
    // recording of the same id.
    void aVideoHeardKeepsTheVideosPlace()
    {
        const LibraryItem video{LibraryItem::Kind::Video, QStringLiteral("2")};
        library->keepPlace(video, {}, 400'000, 3'600'000);
        QList<MediaItem> items = AudioFixture::items(2);
        items[1].id = QStringLiteral("2");
        items[1].video = true;
        awaitTask(f->handler->setNewPlaylist(items, 0)); // a recording 1, the video 2
        AudioFixture::settle();
        f->engine->finishLoading(3'600'000);
        playTo(1, 900'000);
        QCOMPARE(lastLoadStart(), 400'000 - ListeningRules::recordingLeadInMs);
        playTo(0, 0);
        const std::optional<ItemState> kept = library->state(video);
        QVERIFY(kept);
        QCOMPARE(kept->positionMs, std::optional<qint64>(900'000));
        QCOMPARE(place(1), std::nullopt); // the recording with id 2
        QCOMPARE(PlaceKeeper::libraryItemOf(items[1]), video);
    }

    void aPauseOrASeekKeepsThePlace()
    {
        f->engine->setPosition(600'000);
        awaitTask(f->handler->pause());
        AudioFixture::settle();
        QCOMPARE(place(0), qint64(600'000));
        awaitTask(f->handler->play());
        awaitTask(f->handler->seek(900'000));
        QTRY_VERIFY(near(place(0), 900'000)); // once the seeks of a drag have settled
    }

    // A recording's bookmark tapped plays it alone from the bookmark's moment, not
    // from where it was left.
    void aBookmarkPlaysFromItsMoment()
    {
        // The list finds the library where the app's lists do; this one stays the test's.
        getIt().registerSingleton<Library>(std::shared_ptr<Library>(library.get(), [](Library *) {}));
        const ItemSnapshot snapshot = PlaceKeeper::snapshotOf(AudioFixture::items(3).at(1));
        library->keepPlace(audio(1), snapshot, 100'000, 3'600'000);
        library->addBookmark(audio(1), snapshot, 754'000);
        BookmarkList bookmarks;
        PlayRequests &requests = getIt().get<PlayRequests>();
        requests.setDebounceInterval(0);
        const qsizetype before = f->engine->loads.size();
        requests.playQueueOf(&bookmarks, 0);
        QTRY_VERIFY(f->engine->loads.size() > before);
        QCOMPARE(f->engine->loads.last(), (FakePlaybackEngine::Load{QUrl(QStringLiteral("http://127.0.0.1:9/2.mp3")), 754'000}));
        f->engine->finishLoading(3'600'000);
        AudioFixture::settle();
        QCOMPARE(AudioFixture::ids(f->handler->queue.value()), QStringList{"2"});
    }

    // Heard to its end, or left in its last 30 s: marked played, and it starts from
    // the beginning next time. Left before 10 s: no place.
    void theEndMarksItPlayed()
    {
        playTo(0, 3'580'000);
        playTo(1, 5'000);
        QVERIFY(finished(0));
        QCOMPARE(place(0), std::nullopt);
        QCOMPARE(place(1), std::nullopt);
        QVERIFY(!finished(1));

        playTo(0, 0);
        QCOMPARE(lastLoadStart(), 0);
        f->engine->reachEnd();
        AudioFixture::settle();
        QVERIFY(finished(0));
        QCOMPARE(lastLoadStart(), 0); // the next entry, B, from its beginning
        QCOMPARE(f->engine->loads.last().url.fileName(), QStringLiteral("2.mp3"));
    }

    // While one plays its place is kept at most every 5 s, not at every report.
    void whilePlayingAtMostEveryFiveSeconds()
    {
        f->engine->setPosition(100'000);
        QSignalSpy kept(library.get(), &Library::stateChanged);
        for (int i = 0; i < 20; ++i) {
            f->engine->setBuffered(i * 1000); // a report, as playback sends them
            AudioFixture::settle();
        }
        QCOMPARE(kept.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(kept.count() >= 1, ListeningRules::keepWhilePlayingMs + 2000);
        QVERIFY(near(place(0), 100'000 + ListeningRules::keepWhilePlayingMs - 1000));
    }

    // Ten seconds heard make a listening in the history.
    void listeningsGoIntoTheHistory()
    {
        keeper->keepNow(); // less than 10 s so far: none
        library.reset();
        QCOMPARE(sqliteCli(path(), QStringLiteral("SELECT count(*) FROM history")), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestPlaces)
#include "test_places.moc"
