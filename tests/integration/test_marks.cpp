/*
 * Exercises the models behind a listener's favourites, bookmarks and downloads by changing one
 * object and reading the effect in another. Each test gets a new set of services in the locator
 * and a catalogue of three recordings, stored before the test body runs. The models are built
 * without arguments and meet through that shared state, so a heart set on a page shows up in a
 * separately built list. A catalogue change takes two steps, store() and then fetch(). Steps that
 * finish later are waited for with awaitTask, QTRY_ macros or qWaitFor.
 */
#include "catalogue/bookmark_list.h"
#include "catalogue/catalogue_list.h"
#include "catalogue/download_list.h"
#include "catalogue/downloads.h"
#include "catalogue/item_marks.h"
#include "catalogue/library_list.h"
#include "catalogue/uri_encoding.h"
#include "common/service_locator.h"
#include "media_file_server.h"
#include "net/download_queue.h"
#include "net/catalogue_sync.h"
#include "storage/database_thread.h"
#include "storage/library.h"
#include "storage/library_downloaded_files.h"
#include "storage/sql_manager.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// The table store() overwrites. Whatever is put here is what AudioCatalogue shows after its next
// fetch, despite the "video" in the name.
const QString audioTable = QStringLiteral("video_audio");

// Builds one row, deriving the number, attribution and thumbnail from the id so that rows differ:
// id 3 gives 第3讲, 讲员3 and 3.jpg. Title, speaker and address are parameters because the tests
// compare them or point them at a local server.
Row catalogueRow(qint64 id, const QString &title, const QString &speaker, const QString &url)
{
    return Row{{QStringLiteral("id"), id},
               {QStringLiteral("number"), QStringLiteral("第%1讲").arg(id)},
               {QStringLiteral("year"), QStringLiteral("2021")},
               {QStringLiteral("title"), title},
               {QStringLiteral("speaker"), speaker},
               {QStringLiteral("attribution"), QStringLiteral("讲员%1").arg(id)},
               {QStringLiteral("license"), QStringLiteral("CC BY 4.0")},
               {QStringLiteral("url"), url},
               {QStringLiteral("thumbnail"), QStringLiteral("https://img.example.org/%1.jpg").arg(id)}};
}

// Holds a space and non-ASCII characters, so the favourites test can tell an encoded address from
// the raw one.
const QString spacedUrl = QStringLiteral("https://media.example.org/a/主日 3.mp3");

// The order matters: tests take at(1) as id 2 and at(2) as id 3, and overwrite indexes 0 and 1 to
// change ids 1 and 2.
QList<Row> recordings()
{
    return {
        catalogueRow(1, QStringLiteral("信心与顺服"), QStringLiteral("Bob"), QStringLiteral("https://media.example.org/a/1.mp3")),
        catalogueRow(2, QStringLiteral("家庭与信仰"), QStringLiteral("Bob"), QStringLiteral("https://media.example.org/a/2.mp3")),
        catalogueRow(3, QStringLiteral("清晨的盼望"), QStringLiteral("王明道"), spacedUrl),
    };
}

// Finds a row by id so the tests don't depend on the model's sort order. Callers pass the result
// straight on without checking for -1, so the id they ask for has to be in the model.
int rowOfId(const QAbstractItemModel &model, const QString &id)
{
    for (int r = 0; r < model.rowCount(); ++r) {
        // The catalogue stores the id as a number, so it is compared as text.
        if (model.data(model.index(r, 0), CatalogueList::IdRole).toString() == id)
            return r;
    }
    return -1;
}

// Reads through the model's roles, as a view would, so the result shows both the texts and the
// order.
QStringList titlesOf(const LibraryList &list)
{
    QStringList titles;
    for (int r = 0; r < list.rowCount(); ++r)
        titles.append(list.data(list.index(r), LibraryList::TitleRole).toString());
    return titles;
}

// Each row as "title@time:note".
QStringList rowsOf(const BookmarkList &list)
{
    QStringList rows;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QModelIndex at = list.index(r);
        // A bookmark at 30'500 ms without a note becomes "信心与顺服@0:30:", the last colon staying.
        // The three-argument arg() fills all the markers in one pass, so a "%1" inside a title or
        // note would not be replaced again.
        rows.append(QStringLiteral("%1@%2:%3").arg(list.data(at, BookmarkList::TitleRole).toString(),
                                                   list.data(at, BookmarkList::TimeTextRole).toString(),
                                                   list.data(at, BookmarkList::NoteRole).toString()));
    }
    return rows;
}

// The details the now-playing page hands over (PageManager.currentSong, a queue
// entry's map): the address, number and credits are its extras.
QVariantMap currentSong(const QString &id, const QString &title, const QString &artist)
{
    // Here the address sits inside "extras" and the person under "artist", while videoRow() has
    // "url" and "speaker" at the top level. ItemMarks is given both shapes. Id "2" yields the
    // address ending in a/2.mp3.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("artist"), artist},
            {QStringLiteral("album"), QStringLiteral("All")},
            {QStringLiteral("artUri"), QString()},
            {QStringLiteral("extras"),
             QVariantMap{{QStringLiteral("url"), QStringLiteral("https://media.example.org/a/%1.mp3").arg(id)},
                         {QStringLiteral("number"), QVariant()}}},
            {QStringLiteral("isVideo"), false}};
}

// The details a video page hands over: its row's texts.
QVariantMap videoRow(const QString &id, const QString &title, const QString &speaker)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("speaker"), speaker},
            {QStringLiteral("url"), QStringLiteral("https://media.example.org/v/%1.mp4").arg(id)}};
}

// Kind and id together say which item is meant: audio "1" and video "1" are different items. The
// id is read from the details, so the two cannot disagree.
void setItem(ItemMarks &marks, const QString &kind, const QVariantMap &details)
{
    marks.setKind(kind);
    marks.setItemId(details.value(QStringLiteral("id")).toString());
    marks.setDetails(details);
}

} // namespace

// The models of the listener's marks (favourites, bookmarks) over a real library
// file and a real catalogue copy, in a temporary HOME.
class TestMarks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> home;

    // Looked up on each call, because init() registers a new library for every test.
    Library &library() { return getIt().get<Library>(); }
    // Replaces the whole table and blocks until that is done. A catalogue model that is already
    // loaded has to fetch again to show the new rows.
    void store(const QList<Row> &rows) { awaitTask(getIt().get<SqlManager>().replaceAll(audioTable, rows)); }

private slots:
    // Qt Test runs this before each test function, and before each data row of a data-driven one.
    // The home comes first, since the library's path is built from it; the recordings come last,
    // since storing them needs the registered SqlManager.
    void init()
    {
        home = std::make_unique<TempHome>();
        getIt().reset();
        getIt().registerLazySingleton<SqlManager>([] { return std::make_shared<SqlManager>(); });
        // The address is on the loopback interface, so a request sent to it stays on this machine.
        getIt().registerLazySingleton<CatalogueSync>([] { return std::make_shared<CatalogueSync>(QUrl(QStringLiteral("http://127.0.0.1:9"))); });
        const QString path = QDir(home->path()).filePath(QStringLiteral("library.db"));
        getIt().registerSingleton<Library>(std::make_shared<Library>(std::make_shared<DatabaseThread>(), path));
        // Waited for here, so the test bodies can use the library at once.
        awaitTask(library().open());
        store(recordings());
    }

    void cleanup()
    {
        // The services go before the home, because the library works on a file inside it.
        getIt().reset();
        home.reset();
    }

    // What a download's size reads as: a small finished file never as nothing.
    void downloadSizesRead_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing yet") << qint64(0) << QStringLiteral("0 KB");
        // Anything above zero rounds up to at least 1 KB, so a tiny file doesn't look empty.
        QTest::newRow("one byte") << qint64(1) << QStringLiteral("1 KB");
        // 1048575 bytes are just under 1024 KB. The unit is chosen from the byte count before
        // rounding, which is why this reads "1024 KB" and not "1.0 MB".
        QTest::newRow("just under a megabyte") << qint64(1024 * 1024 - 1) << QStringLiteral("1024 KB");
        QTest::newRow("a megabyte and a half") << qint64(1536 * 1024) << QStringLiteral("1.5 MB");
        // The first factor is a qint64 so that the product, 2147483648, is computed in 64 bits; it
        // doesn't fit a 32-bit int. Gigabytes show two decimals, megabytes one.
        QTest::newRow("two gigabytes") << qint64(2) * 1024 * 1024 * 1024 << QStringLiteral("2.00 GB");
    }
    void downloadSizesRead()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(Downloads::bytesText(bytes), text);
    }

    // Favourites from a catalogue row and from a page, the one marked last first,
    // shown as hearts on the rows; they stay, and play, once the catalogue drops them.
    void favouritesStayWhenTheCatalogueDropsThem()
    {
        AudioCatalogue audio;
        awaitTask(audio.fetch());
        // Attached after the fetch, so the signals of loading the rows aren't counted.
        QSignalSpy changes(&audio, &QAbstractItemModel::dataChanged);
        // The marking order is checked further down: 1, then 3, then the film, which the
        // favourites list has to show in reverse.
        audio.setFavourite(rowOfId(audio, QStringLiteral("1")), true);
        audio.setFavourite(rowOfId(audio, QStringLiteral("3")), true);
        // Only the two rows are redrawn, in their hearts alone.
        QCOMPARE(changes.size(), 2);
        // The arguments of dataChanged are the top left index, the bottom right index and the
        // changed roles, hence at(0) and at(2).
        for (const QList<QVariant> &change : std::as_const(changes)) {
            QCOMPARE(change.at(2).value<QList<int>>(), QList<int>{CatalogueList::FavouriteRole});
            QVERIFY(audio.data(change.at(0).toModelIndex(), CatalogueList::FavouriteRole).toBool());
        }
        QVERIFY(!audio.data(audio.index(rowOfId(audio, QStringLiteral("2"))), CatalogueList::FavouriteRole).toBool());

        ItemMarks film;
        setItem(film, QStringLiteral("video"), videoRow(QStringLiteral("1"), QStringLiteral("影片"), QStringLiteral("李")));
        QVERIFY(!film.favourite()); // the recording of the same id is another item
        // Counts the page's own notifications: one for the change made here, and a second later
        // when the favourite is removed through the list.
        QSignalSpy heart(&film, &ItemMarks::favouriteChanged);
        film.setFavourite(true);
        QVERIFY(film.favourite());
        QCOMPARE(heart.size(), 1);

        // Without an item, nothing is marked.
        ItemMarks none;
        // With neither kind nor id set, marking is ignored and addBookmark returns an empty string
        // in place of a bookmark id.
        none.setFavourite(true);
        QVERIFY(!none.favourite());
        QCOMPARE(none.addBookmark(1000), QString());

        // Leaves just id 2, which was not marked. Both favourite recordings are now gone from the
        // catalogue, so their titles and addresses have to come from what was saved when they were
        // marked.
        store({recordings().at(1)});
        awaitTask(audio.fetch());
        QCOMPARE(audio.count(), 1);

        LibraryList favourites;
        QAbstractItemModelTester tester(&favourites, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The tester is already attached, so it also checks the signals sent while the list loads.
        // Loading may end after this call returns, hence the wait for loaded().
        favourites.setShows(LibraryList::Shows::Favourites);
        QTRY_VERIFY(favourites.loaded());
        QCOMPARE(titlesOf(favourites), (QStringList{"影片", "清晨的盼望", "信心与顺服"}));
        QVERIFY(favourites.isVideo(0));
        for (int r = 0; r < favourites.count(); ++r)
            QVERIFY(favourites.data(favourites.index(r), LibraryList::FavouriteRole).toBool());
        // A recording tapped plays with the list's other recordings, from their snapshots.
        const std::optional<PlayQueueSource::Queue> queue = favourites.queueFrom(1);
        // The film in row 0 is left out of the queue, so list row 1 becomes queue index 0 and
        // three rows give two tracks.
        QVERIFY(queue);
        QCOMPARE(queue->start, 0);
        QCOMPARE(queue->tracks.size(), 2);
        // The queue carries the address in encoded form, not as the catalogue wrote it.
        QCOMPARE(queue->tracks.at(0).value(QStringLiteral("url")).toString(), encodeUri(spacedUrl));
        QCOMPARE(queue->tracks.at(1).value(QStringLiteral("title")).toString(), QStringLiteral("信心与顺服"));
        QCOMPARE(queue->startPositionMs, std::nullopt);

        // Taken out from the list: the row goes, and the page's heart with it.
        favourites.setFavourite(0, false);
        // The heart is expected to be off as soon as the call returns, while the row may leave the
        // list a little later, so the titles are polled.
        QVERIFY(!film.favourite());
        QCOMPARE(heart.size(), 2);
        QTRY_COMPARE(titlesOf(favourites), (QStringList{"清晨的盼望", "信心与顺服"}));
    }

    // Every bookmark grouped by item, the group with the newest first, each by
    // position; one item's by position. A note, an addition and a removal move as
    // few rows as they can.
    // A row's download from its menu: the row follows it to 已下载; once the
    // catalogue gives another address the row offers to fetch it again; the 下载
    // list keeps the item, playable from the address it came from, once the
    // catalogue drops it. The now-playing page's button downloads the same way.
    void downloadsFollowTheRowsAndOutliveTheCatalogue()
    {
        // The three bodies differ in length, so a file's size on disk tells which address it was
        // fetched from.
        MediaFileServer server;
        QVERIFY(server.listen());
        server.serve("/1.mp3", {.body = QByteArray(200 * 1024, 'a'), .etag = "\"1\""});
        server.serve("/1b.mp3", {.body = QByteArray(300 * 1024, 'b'), .etag = "\"1b\""});
        server.serve("/2.mp3", {.body = QByteArray(100 * 1024, 'c')});
        QList<Row> rows = recordings();
        rows[0] = catalogueRow(1, QStringLiteral("信心与顺服"), QStringLiteral("Bob"), server.url(QStringLiteral("/1.mp3")));
        rows[1] = catalogueRow(2, QStringLiteral("家庭与信仰"), QStringLiteral("Bob"), server.url(QStringLiteral("/2.mp3")));
        store(rows);
        const QString folder = QDir(home->path()).filePath(QStringLiteral("downloads"));
        // Registered in this test rather than in init(), and before the catalogue model that
        // starts downloads is built.
        getIt().registerSingleton<DownloadQueue>(std::make_shared<DownloadQueue>(library(), folder, 2));
        DownloadQueue &queue = getIt().get<DownloadQueue>();

        AudioCatalogue audio;
        awaitTask(audio.fetch());
        // Finds the row again on each call, so it stays right after a fetch that replaces the
        // rows.
        const auto stateOfRow = [&](const QString &id) {
            return audio.data(audio.index(rowOfId(audio, id)), CatalogueList::DownloadStateRole).value<Downloads::State>();
        };
        QCOMPARE(stateOfRow(QStringLiteral("1")), Downloads::State::None);
        QSignalSpy changes(&audio, &QAbstractItemModel::dataChanged);
        QVERIFY(audio.download(rowOfId(audio, QStringLiteral("1"))));
        // download() returning true means the request was taken, not that the file is there.
        // qWaitFor keeps the event loop running while the transfer goes on, for up to ten seconds.
        QVERIFY(QTest::qWaitFor([&] { return stateOfRow(QStringLiteral("1")) == Downloads::State::Finished; }, 10000));
        QCOMPARE(stateOfRow(QStringLiteral("2")), Downloads::State::None);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(audio.data(audio.index(rowOfId(audio, QStringLiteral("1"))), CatalogueList::DownloadProgressRole).toDouble(), 1.0);
        QVERIFY(!audio.data(audio.index(rowOfId(audio, QStringLiteral("1"))), CatalogueList::DownloadStaleRole).toBool());

        // The catalogue's address changes: the download stays, and "重新下载" fetches the new one.
        rows[0] = catalogueRow(1, QStringLiteral("信心与顺服"), QStringLiteral("Bob"), server.url(QStringLiteral("/1b.mp3")));
        // The finished file came from /1.mp3 and the row now says /1b.mp3. That difference makes
        // the row stale, but its state stays Finished.
        store(rows);
        awaitTask(audio.fetch());
        QCOMPARE(stateOfRow(QStringLiteral("1")), Downloads::State::Finished);
        QVERIFY(audio.data(audio.index(rowOfId(audio, QStringLiteral("1"))), CatalogueList::DownloadStaleRole).toBool());
        // The second argument asks for a new fetch although a finished file exists.
        QVERIFY(audio.download(rowOfId(audio, QStringLiteral("1")), true));
        // Until the new file is whole, the one there was plays.
        LibraryDownloadedFiles files(library(), folder);
        // Asked straight after the request, with no wait between. The file name joins kind and id,
        // "audio-1", and doesn't depend on the address.
        QCOMPARE(files.fileOf(u"audio", QStringLiteral("1")), QDir(files.folder()).filePath(QStringLiteral("audio-1")));
        // This relies on the state having left Finished by the time download() returned. Otherwise
        // the wait would end at once and the size below would be that of the old file.
        QVERIFY(QTest::qWaitFor([&] { return stateOfRow(QStringLiteral("1")) == Downloads::State::Finished; }, 10000));
        // 307200 bytes is the body of /1b.mp3; the first download had 204800.
        QCOMPARE(QFileInfo(queue.finalPath(LibraryItem{LibraryItem::Kind::Audio, QStringLiteral("1")})).size(), 300 * 1024);
        QVERIFY(!audio.data(audio.index(rowOfId(audio, QStringLiteral("1"))), CatalogueList::DownloadStaleRole).toBool());

        // The now-playing page's button: the address is in the track's extras.
        ItemMarks playing;
        QVariantMap song = currentSong(QStringLiteral("2"), QStringLiteral("家庭与信仰"), QStringLiteral("Bob"));
        // currentSong() fills in an address on example.org, so the extras are replaced to point at
        // the local server.
        song[QStringLiteral("extras")] = QVariantMap{{QStringLiteral("url"), server.url(QStringLiteral("/2.mp3"))}};
        setItem(playing, QStringLiteral("audio"), song);
        QCOMPARE(playing.address(), server.url(QStringLiteral("/2.mp3")));
        QVERIFY(playing.download());
        QVERIFY(QTest::qWaitFor([&] { return stateOfRow(QStringLiteral("2")) == Downloads::State::Finished; }, 10000));

        // Dropped by the catalogue: the 下载 list still shows both and plays them from
        // the addresses they came from (the player is handed the files in their place).
        store({recordings().at(2)});
        awaitTask(audio.fetch());
        // Built after both items left the catalogue, so its titles can't come from the current
        // rows. The count is checked without waiting.
        DownloadList downloads;
        QAbstractItemModelTester tester(&downloads);
        QCOMPARE(downloads.count(), 2);
        QCOMPARE(downloads.data(downloads.index(0), DownloadList::TitleRole).toString(), QStringLiteral("信心与顺服"));
        QCOMPARE(downloads.data(downloads.index(1), DownloadList::TitleRole).toString(), QStringLiteral("家庭与信仰"));
        // Both downloads are recordings, so none is skipped and row 1 is also queue index 1.
        const std::optional<PlayQueueSource::Queue> queued = downloads.queueFrom(1);
        QVERIFY(queued);
        QCOMPARE(queued->start, 1);
        QCOMPARE(queued->tracks.size(), 2);
        // The address is the one the file was last fetched from, not the first one.
        QCOMPARE(queued->tracks.at(0).value(u"url").toString(), server.url(QStringLiteral("/1b.mp3")));
        // Removing a row deletes the file on disk as well, which is checked below.
        downloads.remove(0);
        QCOMPARE(downloads.count(), 1);
        QVERIFY(!QFileInfo::exists(queue.finalPath(LibraryItem{LibraryItem::Kind::Audio, QStringLiteral("1")})));
    }

    void bookmarksGroupedAndOrdered()
    {
        // The talk and the film share the id "1" and differ in kind, so mixing them up would merge
        // their groups. The third item has an empty artist, to show a heading without a speaker.
        ItemMarks talk, film, other;
        setItem(talk, QStringLiteral("audio"), currentSong(QStringLiteral("1"), QStringLiteral("信心与顺服"), QStringLiteral("Bob")));
        setItem(film, QStringLiteral("video"), videoRow(QStringLiteral("1"), QStringLiteral("影片"), QStringLiteral("李")));
        setItem(other, QStringLiteral("audio"), currentSong(QStringLiteral("2"), QStringLiteral("家庭与信仰"), QString()));
        BookmarkList all;
        QAbstractItemModelTester allTester(&all, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The list of one item, kept beside the list of all items so that each change below can be
        // checked in both.
        BookmarkList &ofTalk = *talk.bookmarks();
        QAbstractItemModelTester talkTester(&ofTalk, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // Added out of position order on purpose: 10:00 comes before 0:30, so sorting by time of
        // creation would show.
        talk.addBookmark(600'000);
        film.addBookmark(42'000);
        const QString early = talk.addBookmark(30'500);
        other.addBookmark(10'000);
        // The newest bookmark of each group decides the order: the third item's was added fourth,
        // the talk's newest third, the film's second. Within the talk, 0:30 precedes 10:00
        // although it was added later.
        QCOMPARE(rowsOf(all), (QStringList{"家庭与信仰@0:10:", "信心与顺服@0:30:", "信心与顺服@10:00:", "影片@0:42:"}));
        QCOMPARE(rowsOf(ofTalk), (QStringList{"信心与顺服@0:30:", "信心与顺服@10:00:"}));
        QCOMPARE(rowsOf(*film.bookmarks()), QStringList{"影片@0:42:"});

        const auto section = [&all](int row) { return all.data(all.index(row), BookmarkList::SectionRole).toString(); };
        QCOMPARE(section(1), section(2));
        // Three distinct sections for three items, the talk and the film included despite their
        // equal ids.
        QCOMPARE(QSet<QString>({section(0), section(1), section(3)}).size(), 3);
        QCOMPARE(all.sectionTitle(section(1)), QStringLiteral("信心与顺服 — Bob"));
        QCOMPARE(all.sectionTitle(section(0)), QStringLiteral("家庭与信仰"));
        const auto heading = [&all](int row) { return all.data(all.index(row), BookmarkList::HeadingRole).toString(); };
        // The first row of a group carries the heading and row 2, the talk's second bookmark, has
        // an empty one.
        QCOMPARE((QStringList{heading(0), heading(1), heading(2), heading(3)}),
                 (QStringList{"家庭与信仰", "信心与顺服 — Bob", "", "影片 — 李"}));
        const QModelIndex video = all.index(3);
        QCOMPARE(all.data(video, BookmarkList::KindRole).toString(), QStringLiteral("video"));
        QVERIFY(all.data(video, BookmarkList::IsVideoRole).toBool());
        QCOMPARE(all.data(video, BookmarkList::ItemIdRole).toString(), QStringLiteral("1"));
        QCOMPARE(all.data(video, BookmarkList::SpeakerRole).toString(), QStringLiteral("李"));
        QCOMPARE(all.data(video, BookmarkList::PositionMsRole).toLongLong(), 42'000);
        QVERIFY(all.data(video, BookmarkList::CreatedAtRole).toDateTime().isValid());
        // The full 30'500 ms are kept, although the row's text reads 0:30.
        QCOMPARE(all.positionAt(1), 30'500);
        // There are four rows, so 4 is one past the end and gives no position.
        QCOMPARE(all.positionAt(4), std::nullopt);
        QCOMPARE(all.queueFrom(3), std::nullopt); // a video plays on its page
        // Unlike a favourite, a bookmark queues its own item alone and brings a start position
        // with it.
        const std::optional<PlayQueueSource::Queue> queue = all.queueFrom(1);
        QVERIFY(queue);
        QCOMPARE(queue->tracks.size(), 1);
        QCOMPARE(queue->tracks.at(0).value(QStringLiteral("id")).toString(), QStringLiteral("1"));
        QCOMPARE(queue->startPositionMs, 30'500);

        // Attached after the first bookmarks, so the counts cover just the changes below.
        QSignalSpy resets(&ofTalk, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&ofTalk, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&ofTalk, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&ofTalk, &QAbstractItemModel::dataChanged);
        QCOMPARE(ofTalk.rowOf(early), 0);
        ofTalk.setNote(0, QStringLiteral("开头\n第二行"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(rowsOf(all).at(1), QStringLiteral("信心与顺服@0:30:开头\n第二行"));

        const QString first = talk.addBookmark(5'000);
        // 5'000 ms lies before 30'500 ms, so the new bookmark goes in at row 0 and the others move
        // down.
        QCOMPARE(ofTalk.rowOf(first), 0);
        QCOMPARE(inserted.size(), 1);
        // rowsInserted and rowsRemoved pass parent, first row and last row; at(1) is the first
        // row.
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        // The talk now has the newest bookmark of all, so its whole group moves ahead of the third
        // item's.
        QCOMPARE(rowsOf(all), (QStringList{"信心与顺服@0:05:", "信心与顺服@0:30:开头\n第二行", "信心与顺服@10:00:",
                                           "家庭与信仰@0:10:", "影片@0:42:"}));
        QCOMPARE(heading(0), QStringLiteral("信心与顺服 — Bob"));
        QCOMPARE(heading(1), QString()); // the group's first row before the insertion
        // The talk's rows are now 0:05, 0:30 and 10:00, so row 2 is the one at 10:00.
        ofTalk.remove(2);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 2);
        // A reset would make a view rebuild itself, so the insertion, note and removal have to
        // arrive as separate row signals.
        QCOMPARE(resets.size(), 0);
        // Four bookmarks, one added and one removed through the talk's own list.
        QCOMPARE(all.count(), 4);
    }

    // The list as Markdown in a file, or why it could not be written.
    void exportWritesTheListOrSaysWhyNot()
    {
        ItemMarks talk;
        setItem(talk, QStringLiteral("audio"), currentSong(QStringLiteral("1"), QStringLiteral("信心与顺服"), QStringLiteral("Bob")));
        // addBookmark returns the bookmark's id, which rowOf turns into the row setNote needs.
        talk.bookmarks()->setNote(talk.bookmarks()->rowOf(talk.addBookmark(754'000)), QStringLiteral("第一点"));
        BookmarkList all;
        const QString file = QDir(home->path()).filePath(QStringLiteral("书签.md"));
        // An empty string means success; otherwise the result is the reason for the failure.
        QCOMPARE(all.exportMarkdown(QUrl::fromLocalFile(file)), QString());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // 754'000 ms are 754 seconds, or 12 minutes 34: the link text shows 12:34 and the address
        // ends in #t=754.
        QCOMPARE(QString::fromUtf8(written.readAll()),
                 QStringLiteral("# 信心与顺服 — Bob\n\n- [12:34](https://media.example.org/a/1.mp3#t=754) 第一点\n"));

        // As the file dialog hands over a name typed in it: a path, no scheme.
        const QString typed = QDir(home->path()).filePath(QStringLiteral("输入的名字.md"));
        QCOMPARE(all.exportMarkdown(QUrl(typed)), QString());
        QVERIFY(QFile::exists(typed));

        const QString blocked = QDir(home->path()).filePath(QStringLiteral("no-such-folder/书签.md"));
        // The missing folder isn't created; the export reports a reason and leaves no file.
        QVERIFY(!all.exportMarkdown(QUrl::fromLocalFile(blocked)).isEmpty());
        QVERIFY(!QFile::exists(blocked));
        // An address that isn't a local file is refused with a reason too.
        QVERIFY(!all.exportMarkdown(QUrl(QStringLiteral("https://example.org/书签.md"))).isEmpty());
    }
};

// Runs the tests under a QCoreApplication, which gives the event loop the waits need without a
// display. The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMarks)
#include "test_marks.moc"
