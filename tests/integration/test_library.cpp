#include "common/notices.h"
#include "common/service_locator.h"
#include "sqlite_cli.h"
#include "storage/database_error.h"
#include "storage/database_thread.h"
#include "storage/library.h"
#include "storage/library_downloaded_files.h"
#include "storage/library_schema.h"
#include "storage/sqlite_connection.h"
#include "storage/migrations.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The folder's files and what each holds, to tell that nothing in it changed. A
// "-shm" file is left out: SQLite's index of the log, remade by every reader.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!info.fileName().endsWith(QLatin1String("-shm")))
            contents.insert(info.fileName(), fileHash(info.filePath()));
    }
    return contents;
}

const LibraryItem talk{LibraryItem::Kind::Audio, QStringLiteral("9007199254740993")};
const LibraryItem sermon{LibraryItem::Kind::Audio, QStringLiteral("7")};
const LibraryItem film{LibraryItem::Kind::Video, QStringLiteral("7")}; // the same id, another kind

ItemSnapshot snapshot(const QString &title, const QString &speaker = {})
{
    ItemSnapshot s;
    s.title = title;
    s.speaker = speaker;
    s.url = QStringLiteral("https://media.example.org/%1.mp3").arg(title);
    return s;
}

QStringList titlesOf(const QList<Favourite> &favourites)
{
    QStringList titles;
    for (const Favourite &f : favourites)
        titles.append(f.snapshot.title);
    return titles;
}

// Each bookmark as "title@position:note".
QStringList describe(const QList<Bookmark> &bookmarks)
{
    QStringList out;
    for (const Bookmark &b : bookmarks)
        out.append(QStringLiteral("%1@%2:%3").arg(b.snapshot.title).arg(b.positionMs).arg(b.note));
    return out;
}

} // namespace

// The listener's library on real SQLite files: each test function gets its own HOME.
class TestLibrary : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> home;
    QString folder;
    QString path;

    // Opens the library at path as the app does, and yields what it told the user.
    QStringList openLibrary()
    {
        getIt().reset();
        getIt().registerSingleton<Notices>(Notices::make());
        {
            Library library(std::make_shared<DatabaseThread>(), path);
            awaitTask(library.open());
        }
        QTest::qWait(0); // what the database thread told reaches the interface thread
        QCoreApplication::processEvents();
        QStringList told = getIt().get<Notices>().take();
        getIt().reset();
        return told;
    }

    // One run of the app on the library at path: what it does with it, then the
    // library closed (everything handed to the database written).
    void run(const std::function<void(Library &)> &doing)
    {
        getIt().reset();
        getIt().registerSingleton<Notices>(Notices::make());
        {
            Library library(std::make_shared<DatabaseThread>(), path);
            doing(library);
        }
        getIt().reset();
    }

private slots:
    void init()
    {
        home = std::make_unique<TempHome>();
        folder = QDir(home->path()).filePath(QStringLiteral("data"));
        path = QDir(folder).filePath(QStringLiteral("library.db"));
    }
    void cleanup() { home.reset(); }

    void firstUseTakesANewFileToTheLatestVersion()
    {
        QVERIFY(Library::defaultPath().endsWith(QLatin1String("/library.db")));
        QCOMPARE(openLibrary(), QStringList());
        QCOMPARE(sqliteCli(path, QStringLiteral("PRAGMA user_version")), QString::number(LibrarySchema::version()));
        QCOMPARE(sqliteCli(path, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        QCOMPARE(sqliteCli(path, QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type='table' ORDER BY name)")),
                 QStringLiteral("bookmark download favourite history item"));
        // Ids are text: one past 2^53 stays itself; a kind the app does not know is refused.
        sqliteCli(path, QStringLiteral("INSERT INTO item(kind,id,snapshot_at) VALUES('audio','9007199254740993',0)"));
        QCOMPARE(sqliteCli(path, QStringLiteral("SELECT id FROM item")), QStringLiteral("9007199254740993"));
        sqliteCli(path, QStringLiteral("INSERT INTO item(kind,id,snapshot_at) VALUES('podcast','1',0)"));
        QCOMPARE(sqliteCli(path, QStringLiteral("SELECT count(*) FROM item")), QStringLiteral("1"));

        // A second run finds it at its version and changes nothing.
        const QByteArray before = fileHash(path);
        QCOMPARE(openLibrary(), QStringList());
        QCOMPARE(sqliteCli(path, QStringLiteral("SELECT count(*) FROM item")), QStringLiteral("1"));
        QCOMPARE(fileHash(path), before);
    }

    // Favourites and bookmarks, with their items' snapshots, come back in the next
    // run as they were left, in their orders.
    void marksAreKeptAcrossRuns()
    {
        QString kept, dropped;
        run([&](Library &library) {
            awaitTask(library.open());
            QSignalSpy favourites(&library, &Library::favouriteChanged);
            QSignalSpy bookmarks(&library, &Library::bookmarksChanged);
            library.setFavourite(talk, snapshot(QStringLiteral("讲道"), QStringLiteral("王明道")), true);
            library.setFavourite(film, snapshot(QStringLiteral("影片")), true);
            library.setFavourite(sermon, snapshot(QStringLiteral("主日")), true);
            library.setFavourite(sermon, {}, false);
            library.setFavourite(film, snapshot(QStringLiteral("又一次")), true); // already one: no change
            QCOMPARE(favourites.size(), 4);
            QCOMPARE(favourites.last().first().value<LibraryItem>(), sermon);
            QVERIFY(library.isFavourite(talk) && library.isFavourite(film) && !library.isFavourite(sermon));

            // Added in the same millisecond, still told apart by the order of adding.
            kept = library.addBookmark(talk, snapshot(QStringLiteral("讲道")), 754'000, QStringLiteral("第一点"));
            library.addBookmark(film, snapshot(QStringLiteral("影片")), 42'000);
            library.addBookmark(talk, {}, 60'000, QStringLiteral("开头"));
            dropped = library.addBookmark(talk, {}, 90'000);
            library.setBookmarkNote(kept, QStringLiteral("第一点\n<b>要记住</b>"));
            library.removeBookmark(dropped);
            QCOMPARE(bookmarks.size(), 6);
            QCOMPARE(library.bookmark(dropped), std::nullopt);
        });
        run([&](Library &library) {
            awaitTask(library.open());
            QCOMPARE(titlesOf(library.favourites()), (QStringList{"影片", "讲道"}));
            QCOMPARE(library.favourites().last().snapshot.speaker, QStringLiteral("王明道"));
            QVERIFY(library.isFavourite(talk) && library.isFavourite(film) && !library.isFavourite(sermon));
            QCOMPARE(describe(library.allBookmarks()),
                     (QStringList{"讲道@60000:开头", "影片@42000:", "讲道@754000:第一点\n<b>要记住</b>"}));
            QCOMPARE(describe(library.bookmarks(talk)), (QStringList{"讲道@60000:开头", "讲道@754000:第一点\n<b>要记住</b>"}));
            QCOMPARE(describe(library.bookmarks(film)), QStringList{"影片@42000:"});
            const std::optional<Bookmark> first = library.bookmark(kept);
            QVERIFY(first);
            QCOMPARE(first->item, talk); // an id past 2^53 stays itself
            QVERIFY(first->updatedAt >= first->createdAt);
        });
    }

    // What the run changes before the file is read, whether it reached the database
    // thread before the reading or after, wins over what the file held.
    void changesBeforeOpenAreNotLost()
    {
        QString first, second;
        run([&](Library &library) {
            awaitTask(library.open());
            library.setFavourite(talk, snapshot(QStringLiteral("讲道")), true);
            library.setFavourite(film, snapshot(QStringLiteral("影片")), true);
            first = library.addBookmark(talk, {}, 10'000, QStringLiteral("一"));
            second = library.addBookmark(talk, {}, 20'000, QStringLiteral("二"));
        });
        QString added, addedLate;
        run([&](Library &library) {
            // Handed over before the reading.
            library.setFavourite(talk, {}, false);
            library.setFavourite(sermon, snapshot(QStringLiteral("主日")), true);
            added = library.addBookmark(sermon, {}, 30'000, QStringLiteral("三"));
            library.removeBookmark(first);
            const QString gone = library.addBookmark(sermon, {}, 40'000);
            library.removeBookmark(gone);
            // Handed over while the reading is under way.
            QCoro::Task<> opening = library.open();
            library.setFavourite(film, {}, false);
            library.setFavourite(film, snapshot(QStringLiteral("影片")), true);
            addedLate = library.addBookmark(film, {}, 50'000, QStringLiteral("五"));
            library.setBookmarkNote(added, QStringLiteral("三点"));
            library.removeBookmark(second);
            awaitTask(std::move(opening));

            QCOMPARE(titlesOf(library.favourites()), (QStringList{"影片", "主日"}));
            QCOMPARE(describe(library.allBookmarks()), (QStringList{"影片@50000:五", "主日@30000:三点"}));
        });
        run([&](Library &library) {
            awaitTask(library.open());
            QCOMPARE(titlesOf(library.favourites()), (QStringList{"影片", "主日"}));
            QCOMPARE(describe(library.allBookmarks()), (QStringList{"影片@50000:五", "主日@30000:三点"}));
        });
    }

    // A file of the version before takes the step and keeps what it held; its
    // items can then be marked, their snapshots kept.
    void fileOfTheVersionBeforeTakesTheStep()
    {
        QVERIFY(QDir().mkpath(folder));
        {
            SqliteConnection db(path);
            QCOMPARE(Migrations::apply(db, {LibrarySchema::migrations().first()}), 1);
            db.exec(QStringLiteral("INSERT INTO item(kind,id,title,speaker,snapshot_at,position_ms) "
                                   "VALUES('audio','7','主日','王明道',1,120000)"));
            db.exec(QStringLiteral("INSERT INTO history(kind,id,played_at,listened_ms) VALUES('audio','7',1,60000)"));
        }
        run([&](Library &library) {
            awaitTask(library.open());
            QCOMPARE(library.state(sermon)->positionMs, 120'000);
            library.setFavourite(sermon, ItemSnapshot{}, true); // nothing known: the file's texts stay
            library.addBookmark(sermon, ItemSnapshot{}, 5'000);
        });
        QCOMPARE(sqliteCli(path, QStringLiteral("PRAGMA user_version")), QString::number(LibrarySchema::version()));
        QCOMPARE(sqliteCli(path, QStringLiteral("SELECT count(*) FROM history")), QStringLiteral("1"));
        run([&](Library &library) {
            awaitTask(library.open());
            QCOMPARE(library.favourites().size(), 1);
            QCOMPARE(library.favourites().first().snapshot.speaker, QStringLiteral("王明道"));
            QCOMPARE(describe(library.allBookmarks()), QStringList{"主日@5000:"});
        });
    }

    // A file of the version before the downloads takes that step, keeping its marks;
    // downloads are then recorded and come back in the next run in the order asked,
    // with their snapshots, validators and states.
    void downloadsAreRecordedFromTheVersionBefore()
    {
        QVERIFY(QDir().mkpath(folder));
        {
            SqliteConnection db(path);
            QCOMPARE(Migrations::apply(db, LibrarySchema::migrations().first(2)), 2);
            db.exec(QStringLiteral("INSERT INTO item(kind,id,title,snapshot_at) VALUES('audio','7','主日',1)"));
            db.exec(QStringLiteral("INSERT INTO favourite(kind,id,added_at) VALUES('audio','7',1)"));
        }
        Download whole;
        whole.item = sermon;
        whole.fileName = QStringLiteral("audio-7");
        whole.url = QStringLiteral("https://media.example.org/7.mp3");
        whole.size = 1000;
        whole.bytesDone = 1000;
        whole.etag = QStringLiteral("\"v1\"");
        whole.state = Download::State::Finished;
        whole.requestedAt = 10;
        whole.finishedAt = 20;
        Download partial;
        partial.item = film;
        partial.snapshot = snapshot(QStringLiteral("影片"));
        partial.fileName = QStringLiteral("video-7");
        partial.url = QStringLiteral("https://media.example.org/7.mp4");
        partial.bytesDone = 400;
        partial.lastModified = QStringLiteral("Sun, 03 Jan 2027 06:00:00 GMT");
        partial.state = Download::State::Paused;
        partial.requestedAt = 30;
        Download dropped = partial;
        dropped.item = talk;
        dropped.fileName = QStringLiteral("audio-9007199254740993");
        dropped.requestedAt = 5;
        run([&](Library &library) {
            library.keepDownload(partial); // before the file is read: wins over it
            awaitTask(library.open());
            QSignalSpy changed(&library, &Library::downloadChanged);
            library.keepDownload(whole);
            library.keepDownload(dropped);
            library.removeDownload(talk);
            QCOMPARE(changed.size(), 3);
        });
        QCOMPARE(sqliteCli(path, QStringLiteral("PRAGMA user_version")), QString::number(LibrarySchema::version()));
        run([&](Library &library) {
            awaitTask(library.open());
            QCOMPARE(library.favourites().size(), 1);
            const QList<Download> downloads = library.downloads();
            QCOMPARE(downloads.size(), 2);
            Download expectedWhole = whole;
            expectedWhole.snapshot.title = QStringLiteral("主日"); // the item's own snapshot, kept from the file
            QCOMPARE(downloads.at(0), expectedWhole);
            QCOMPARE(downloads.at(1).snapshot.title, QStringLiteral("影片"));
            QCOMPARE(downloads.at(1).lastModified, partial.lastModified);
            QCOMPARE(downloads.at(1).size, std::nullopt);
            QCOMPARE(library.download(film)->state, Download::State::Paused);
            QCOMPARE(library.download(talk), std::nullopt);
        });
        // A download names an item of the library: forgetting every item forgets them.
        QCOMPARE(sqliteCli(path, QStringLiteral("PRAGMA foreign_keys=ON; DELETE FROM item; SELECT count(*) FROM download")),
                 QStringLiteral("0"));
    }

    // The files a player may open: only a finished download's, inside the folder,
    // and only while its file is there.
    void finishedDownloadsAreTheFilesToPlay()
    {
        const QString downloads = QDir(home->path()).filePath(QStringLiteral("downloads"));
        run([&](Library &library) {
            awaitTask(library.open());
            LibraryDownloadedFiles files(library, downloads);
            const QString canonical = QFileInfo(downloads).canonicalFilePath();
            QCOMPARE(files.folder(), canonical);
            Download d;
            d.item = sermon;
            d.fileName = QStringLiteral("audio-7");
            d.state = Download::State::Running;
            library.keepDownload(d);
            QFile file(QDir(canonical).filePath(d.fileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(!files.records(file.fileName())); // not finished yet
            QCOMPARE(files.fileOf(u"audio", QStringLiteral("7")), QString());
            d.state = Download::State::Finished;
            library.keepDownload(d);
            QVERIFY(files.records(file.fileName()));
            QCOMPARE(files.fileOf(u"audio", QStringLiteral("7")), file.fileName());
            QCOMPARE(files.fileOf(u"video", QStringLiteral("7")), QString()); // another kind
            QVERIFY(!files.records(QDir(canonical).filePath(QStringLiteral("audio-8"))));
            QVERIFY(file.remove());
            QCOMPARE(files.fileOf(u"audio", QStringLiteral("7")), QString()); // its file gone: streamed again
        });
    }

    // Each step in its own transaction: a file stopped by a failing step keeps the
    // steps before it and none of the failed one, and carries on from there.
    void stepsRunInOrderEachInItsOwnTransaction()
    {
        QVERIFY(QDir().mkpath(folder));
        QStringList ran;
        bool thirdFails = true;
        const QList<Migration> steps{
            {1, "one", [&](SqliteConnection &db) { ran << "1"; db.exec(QStringLiteral("CREATE TABLE a(x)")); }},
            {2, "two", [&](SqliteConnection &db) { ran << "2"; db.exec(QStringLiteral("INSERT INTO a VALUES(2)")); }},
            {3, "three", [&](SqliteConnection &db) {
                 ran << "3";
                 db.exec(QStringLiteral("INSERT INTO a VALUES(3)"));
                 if (thirdFails)
                     db.exec(QStringLiteral("INSERT INTO no_such_table VALUES(1)"));
             }},
        };
        {
            SqliteConnection db(path);
            try {
                Migrations::apply(db, steps);
                QFAIL("the failing step did not fail");
            } catch (const DatabaseError &e) {
                QVERIFY2(e.message().contains(QLatin1String("step 3 (three)")), qPrintable(e.message()));
            }
        }
        QCOMPARE(ran, (QStringList{"1", "2", "3"}));
        QCOMPARE(sqliteCli(path, QStringLiteral("PRAGMA user_version")), QStringLiteral("2"));
        QCOMPARE(sqliteCli(path, QStringLiteral("SELECT group_concat(x) FROM a")), QStringLiteral("2"));

        thirdFails = false;
        ran.clear();
        SqliteConnection db(path);
        QCOMPARE(Migrations::apply(db, steps), 3);
        QCOMPARE(ran, QStringList{"3"});
        QCOMPARE(sqliteCli(path, QStringLiteral("SELECT group_concat(x) FROM a")), QStringLiteral("2,3"));
    }

    // A library the app cannot use as it is never stops the app, and never costs the
    // listener the file: it is kept as it was, or set aside whole.
    void unusableLibraryIsKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");   // what the window says, in part
        QTest::addColumn<bool>("setAside"); // else left exactly as it was
        QTest::newRow("written by a newer version") << "newer" << "较新版本" << false;
        // A newer app that stopped before its log reached the file: the file's own
        // header still gives this app's version.
        QTest::newRow("newer, still in its log") << "newer in log" << "较新版本" << false;
        QTest::newRow("not a database") << "garbage" << "已损坏" << true;
        QTest::newRow("pages damaged") << "damaged" << "已损坏" << true;
        QTest::newRow("its folder is a file") << "folder" << "无法写入" << false;
    }

    void unusableLibraryIsKept()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QFETCH(bool, setAside);
        QString kept = path; // the file that must come through unchanged
        if (kind == u"folder") {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a folder");
            kept = folder;
        } else {
            QVERIFY(QDir().mkpath(folder));
        }
        if (kind == u"newer") {
            // As a newer app leaves it: in WAL mode, at a version above ours, with rows.
            sqliteCli(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE item(kind,id,future); "
                                           "INSERT INTO item VALUES('audio','1','x'); PRAGMA user_version=%1;")
                                .arg(LibrarySchema::version() + 1));
        } else if (kind == u"newer in log") {
            sqliteCli(path, QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE item(kind,id); PRAGMA user_version=%1;")
                                .arg(LibrarySchema::version()));
            QProcess newer;
            newer.start(QStringLiteral("sqlite3"), {path, QStringLiteral(".dbconfig no_ckpt_on_close on"),
                                                    QStringLiteral("INSERT INTO item VALUES('audio','1'); PRAGMA user_version=%1;")
                                                        .arg(LibrarySchema::version() + 1)});
            QVERIFY(newer.waitForFinished(10000));
            QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        } else if (kind == u"garbage") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        } else if (kind == u"damaged") {
            sqliteCli(path, QStringLiteral("CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                                           "WHERE i<2000) INSERT INTO t SELECT printf('%0200d', i) FROM n;"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(4096 * 3 + 100));
            file.write(QByteArray(2000, '\x7f'));
        }
        const QMap<QString, QByteArray> before = kind == u"folder" ? QMap<QString, QByteArray>{{QStringLiteral("data"), fileHash(folder)}}
                                                                    : folderContents(folder);
        const QByteArray keptBytes = fileHash(kept);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        const QStringList notices = openLibrary();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(told), qPrintable(notices.first()));

        if (setAside) {
            const QStringList aside = QDir(folder).entryList({QStringLiteral("library.db.bad-*")}, QDir::Files);
            QCOMPARE(aside.size(), 1);
            QCOMPARE(fileHash(QDir(folder).filePath(aside.first())), keptBytes);
            QVERIFY(notices.first().contains(aside.first()));
            // A fresh library took its place.
            QCOMPARE(sqliteCli(path, QStringLiteral("PRAGMA user_version")), QString::number(LibrarySchema::version()));
        } else if (kind == u"folder") {
            QCOMPARE(fileHash(folder), keptBytes);
        } else {
            QCOMPARE(folderContents(folder), before);
        }
    }
};

QTEST_GUILESS_MAIN(TestLibrary)
#include "test_library.moc"
