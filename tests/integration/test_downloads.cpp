#include "common/notices.h"
#include "audio_helpers/session_file.h"
#include "common/service_locator.h"
#include "common/settings.h"
#include "media_file_server.h"
#include "net/download_queue.h"
#include "sqlite_cli.h"
#include "storage/database_thread.h"
#include "storage/library.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {

// Bytes that differ from place to place, so a piece written at the wrong offset shows.
QByteArray mediaBytes(qint64 size, char seed = 'a')
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + (i >> 9) + seed) & 0xff);
    return bytes;
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Every file and folder under root, with its size: to tell that nothing was
// written where it must not be.
QStringList tree(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString name = QDir(root).relativeFilePath(it.filePath());
        entries.append(it.fileInfo().isDir() ? name + u'/' : name);
    }
    entries.sort();
    return entries;
}

const LibraryItem talk{LibraryItem::Kind::Audio, QStringLiteral("9007199254740993")};
const LibraryItem sermon{LibraryItem::Kind::Audio, QStringLiteral("7")};
const LibraryItem film{LibraryItem::Kind::Video, QStringLiteral("7")};

ItemSnapshot titled(const QString &title)
{
    ItemSnapshot s;
    s.title = title;
    return s;
}

} // namespace

// Downloads over real HTTP on 127.0.0.1 into real files, recorded in a real
// library.db: each test function gets its own HOME.
class TestDownloads : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> home;
    QString folder;     // the downloads folder
    QString libraryPath;
    MediaFileServer server;
    std::unique_ptr<Library> library;
    std::unique_ptr<DownloadQueue> queue;

    // A run of the app: its library read, its queue carrying on with what the run
    // before left.
    void startRun(int maxRunning = 2)
    {
        getIt().reset();
        getIt().registerSingleton<Notices>(Notices::make());
        library = std::make_unique<Library>(std::make_shared<DatabaseThread>(), libraryPath);
        awaitTask(library->open());
        queue = std::make_unique<DownloadQueue>(*library, folder, maxRunning);
        queue->resumeRecorded();
    }
    void endRun()
    {
        queue.reset();
        library.reset(); // waits until everything is written
    }
    QStringList notices()
    {
        QCoreApplication::processEvents();
        return getIt().get<Notices>().take();
    }
    Download::State stateOf(const LibraryItem &item) const
    {
        const std::optional<Download> d = library->download(item);
        return d ? d->state : Download::State(-1);
    }
    bool waitUntilSettled(const LibraryItem &item, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] {
            const Download::State s = stateOf(item);
            return s == Download::State::Finished || s == Download::State::Failed;
        }, timeoutMs);
    }
    QString finalFile(const LibraryItem &item) const { return queue->finalPath(item); }

private slots:
    void initTestCase() { QVERIFY(server.listen()); }

    void init()
    {
        home = std::make_unique<TempHome>();
        folder = QDir(home->path()).filePath(QStringLiteral("data/downloads"));
        libraryPath = QDir(home->path()).filePath(QStringLiteral("data/library.db"));
        server.clearRequests();
    }
    void cleanup()
    {
        endRun();
        getIt().reset();
        home.reset();
    }

    // One asked for comes whole under its own name, with no partial file left, and
    // the library records it as finished with the size and validator it had.
    void downloadsWholeUnderItsOwnName()
    {
        const QByteArray body = mediaBytes(3 * 1024 * 1024 + 17);
        server.serve("/whole.mp3", {.body = body, .etag = "\"w1\""});
        startRun();
        QSignalSpy progressed(queue.get(), &DownloadQueue::progressed);
        QVERIFY(queue->request(sermon, titled(QStringLiteral("主日")), server.url(QStringLiteral("/whole.mp3"))));
        QVERIFY(waitUntilSettled(sermon));
        QCOMPARE(stateOf(sermon), Download::State::Finished);
        QCOMPARE(fileSha256(finalFile(sermon)), sha256(body));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"audio-7"});
        const Download d = *library->download(sermon);
        QCOMPARE(d.size, body.size());
        QCOMPARE(d.etag, QStringLiteral("\"w1\""));
        QVERIFY(d.finishedAt);
        QVERIFY(!progressed.isEmpty());
        // Asked again: kept as it is, nothing fetched.
        const qsizetype asked = server.requests().size();
        QVERIFY(queue->request(sermon, {}, server.url(QStringLiteral("/whole.mp3"))));
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), asked);
        endRun();
        QCOMPARE(sqliteCli(libraryPath, QStringLiteral("SELECT state||' '||size||' '||file_name FROM download")),
                 QStringLiteral("finished %1 audio-7").arg(body.size()));
    }

    // A download cut off part way, then taken up (by the listener, or by the next
    // run), is resumed or started again as the server allows; the file is the
    // server's either way.
    void cutOffThenTakenUp_data()
    {
        QTest::addColumn<bool>("ranges");       // the server answers ranges
        QTest::addColumn<bool>("changes");      // the file changes while cut off
        QTest::addColumn<QString>("takenUp");   // by "resume" (the listener), the "next run", or "itself" (a retry)
        QTest::addColumn<bool>("lastModified"); // the only validator is Last-Modified
        QTest::newRow("ranges: resumed") << true << false << "resume" << false;
        QTest::newRow("ranges, next run: resumed") << true << false << "next run" << false;
        QTest::newRow("ranges, tried again by itself: resumed") << true << false << "itself" << false;
        QTest::newRow("Last-Modified only: resumed") << true << false << "resume" << true;
        QTest::newRow("ranges ignored: from the beginning") << false << false << "resume" << false;
        QTest::newRow("ETag changed: from the beginning") << true << true << "resume" << false;
    }
    void cutOffThenTakenUp()
    {
        QFETCH(bool, ranges);
        QFETCH(bool, changes);
        QFETCH(QString, takenUp);
        QFETCH(bool, lastModified);
        const QByteArray first = mediaBytes(2 * 1024 * 1024 + 5);
        const QByteArray second = changes ? mediaBytes(first.size() + 100, 'z') : first;
        const qint64 dropAt = first.size() * 4 / 10;
        MediaFileServer::Media media{.body = first, .ranges = ranges, .dropAt = dropAt};
        (lastModified ? media.lastModified : media.etag) = lastModified ? "Sun, 03 Jan 2027 06:00:00 GMT" : "\"v1\"";
        server.serve("/cut.mp3", media);
        startRun();
        QVERIFY(queue->request(sermon, titled(QStringLiteral("主日")), server.url(QStringLiteral("/cut.mp3"))));
        QVERIFY(waitUntilSettled(sermon));
        QCOMPARE(stateOf(sermon), Download::State::Failed);
        QCOMPARE(library->download(sermon)->error, QStringLiteral("无法连接服务器"));
        QCOMPARE(QFileInfo(queue->partPath(sermon)).size(), dropAt); // kept for later
        QVERIFY(!QFileInfo::exists(finalFile(sermon)));               // a partial file is never the file

        if (changes) {
            media.body = second;
            media.etag = "\"v2\"";
        }
        media.dropAt = -1;
        server.serve("/cut.mp3", media);
        server.clearRequests();
        if (takenUp == u"next run") {
            // The app stopped while it ran: the next run carries on by itself.
            Download d = *library->download(sermon);
            d.state = Download::State::Running;
            library->keepDownload(d);
            endRun();
            startRun();
        } else if (takenUp == u"resume") {
            queue->resume(sermon);
        } // else a lost connection is tried again after a few seconds
        QVERIFY(QTest::qWaitFor([&] { return stateOf(sermon) == Download::State::Finished; }, 20000));
        QCOMPARE(stateOf(sermon), Download::State::Finished);
        QCOMPARE(fileSha256(finalFile(sermon)), sha256(second));
        QVERIFY(!QFileInfo::exists(queue->partPath(sermon)));

        const QList<MediaFileServer::Request> asked = server.requests();
        QVERIFY(!asked.isEmpty());
        // The range asked for begins where the partial file ended, with the first
        // answer's validator.
        QCOMPARE(asked.first().headers.value("range"), "bytes=" + QByteArray::number(dropAt) + '-');
        QCOMPARE(asked.first().headers.value("if-range"), lastModified ? "Sun, 03 Jan 2027 06:00:00 GMT" : "\"v1\"");
        QCOMPARE(asked.size(), 1); // a 200 to the range is read whole, not asked again
    }

    // A server that sends a range of another version of the file (it ignores
    // If-Range), or says the range is past the end of a now shorter one: the range
    // is not used, and the whole new file is asked for.
    void rangeOfAnotherVersionIsNotUsed_data()
    {
        QTest::addColumn<qint64>("newSize");
        QTest::newRow("a range of another version") << qint64(1024 * 1024);
        QTest::newRow("shorter than what is held (416)") << qint64(200 * 1024);
    }
    void rangeOfAnotherVersionIsNotUsed()
    {
        QFETCH(qint64, newSize);
        const QByteArray first = mediaBytes(1024 * 1024);
        MediaFileServer::Media media{.body = first, .etag = "\"v1\"", .dropAt = 300 * 1024};
        server.serve("/v.mp3", media);
        startRun();
        queue->request(sermon, {}, server.url(QStringLiteral("/v.mp3")));
        QVERIFY(waitUntilSettled(sermon));
        // The server now ignores If-Range, and answers ranges of a changed file.
        const QByteArray changed = mediaBytes(newSize, 'q');
        media.body = changed;
        media.etag = "\"v2\"";
        media.dropAt = -1;
        media.ignoresIfRange = true;
        server.serve("/v.mp3", media);
        server.clearRequests();
        queue->resume(sermon);
        QVERIFY(waitUntilSettled(sermon));
        QCOMPARE(stateOf(sermon), Download::State::Finished);
        QCOMPARE(fileSha256(finalFile(sermon)), sha256(changed));
        const QList<MediaFileServer::Request> asked = server.requests();
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.at(0).headers.contains("range"));
        QVERIFY(!asked.at(1).headers.contains("range"));
    }

    // Nothing from outside names a file: not an id, not a header, not a redirect.
    // The whole home folder is listed before and after.
    void nothingIsWrittenOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QByteArray>("redirect");
        QTest::addColumn<bool>("downloads"); // else refused
        QTest::addColumn<QString>("file");   // what the folder then holds
        QTest::newRow("id with ..") << "../../x" << QByteArray() << QByteArray() << false << QString();
        QTest::newRow("id with /") << "a/b" << QByteArray() << QByteArray() << false << QString();
        QTest::newRow("id with a NUL") << QStringLiteral("1%1").arg(QChar(0)) << QByteArray() << QByteArray() << false << QString();
        QTest::newRow("id not ASCII") << "讲道" << QByteArray() << QByteArray() << false << QString();
        QTest::newRow("Content-Disposition") << "12" << QByteArray("attachment; filename=../../etc/x") << QByteArray() << true
                                             << "audio-12";
        QTest::newRow("redirect to file:") << "13" << QByteArray() << QByteArray("file:///etc/passwd") << false << QString();
        QTest::newRow("redirect to http") << "14" << QByteArray() << QByteArray("/plain.mp3") << true << "audio-14";
    }
    void nothingIsWrittenOutsideTheFolder()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, disposition);
        QFETCH(QByteArray, redirect);
        QFETCH(bool, downloads);
        QFETCH(QString, file);
        const QByteArray body = mediaBytes(64 * 1024);
        server.serve("/plain.mp3", {.body = body});
        MediaFileServer::Media hostile{.body = body, .redirectTo = redirect};
        if (!disposition.isEmpty())
            hostile.headers.append({"Content-Disposition", disposition});
        server.serve("/hostile.mp3", hostile);
        startRun();
        const LibraryItem item{LibraryItem::Kind::Audio, id};
        QDir().mkpath(QDir(home->path()).filePath(QStringLiteral("etc")));
        const QStringList before = tree(home->path());

        const bool asked = queue->request(item, {}, server.url(QStringLiteral("/hostile.mp3")));
        if (asked)
            QVERIFY(waitUntilSettled(item));
        QCOMPARE(asked && stateOf(item) == Download::State::Finished, downloads);
        QStringList after = tree(home->path());
        QStringList expected = before;
        if (!file.isEmpty())
            expected.append(QStringLiteral("data/downloads/") + file);
        // The library's own files may come and go beside it.
        const auto notLibrary = [](const QString &e) { return !e.startsWith(QLatin1String("data/library.db")); };
        after.removeIf([&](const QString &e) { return !notLibrary(e); });
        expected.removeIf([&](const QString &e) { return !notLibrary(e); });
        expected.sort();
        QCOMPARE(after, expected);
        if (downloads)
            QCOMPARE(fileSha256(QDir(folder).filePath(file)), sha256(body));
        // A refusal is said in the window.
        QCOMPARE(notices(), downloads ? QStringList() : QStringList{"无法下载：不支持的地址"});
    }

    // At most two run at once, in the order asked; a paused one lets the next run,
    // and carries on from where it was; a cancelled one leaves no file.
    void runsTwoAtOnceInOrder()
    {
        // Slow enough to be seen running: a body the server holds back by dropping
        // it each time is not wanted, so each is large and the client is paused.
        for (const char *path : {"/a.mp3", "/b.mp3", "/c.mp3"})
            server.serve(path, {.body = mediaBytes(8 * 1024 * 1024), .etag = "\"e\""});
        startRun(2);
        queue->request(sermon, {}, server.url(QStringLiteral("/a.mp3")));
        queue->request(film, {}, server.url(QStringLiteral("/b.mp3")));
        queue->request(talk, {}, server.url(QStringLiteral("/c.mp3")));
        QCOMPARE(stateOf(sermon), Download::State::Running);
        QCOMPARE(stateOf(film), Download::State::Running);
        QCOMPARE(stateOf(talk), Download::State::Queued);
        queue->pause(sermon);
        QCOMPARE(stateOf(sermon), Download::State::Paused);
        QCOMPARE(stateOf(talk), Download::State::Running); // its turn
        queue->remove(film);
        QCOMPARE(library->download(film), std::nullopt);
        QVERIFY(!QFileInfo::exists(queue->partPath(film)));
        queue->resume(sermon);
        QVERIFY(waitUntilSettled(sermon));
        QVERIFY(waitUntilSettled(talk));
        QCOMPARE(stateOf(sermon), Download::State::Finished);
        QCOMPARE(stateOf(talk), Download::State::Finished);
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"audio-7", "audio-9007199254740993"}));
        QCOMPARE(fileSha256(finalFile(sermon)), sha256(mediaBytes(8 * 1024 * 1024)));
        QVERIFY(queue->totalBytes() >= 16 * 1024 * 1024);
        QVERIFY(queue->freeBytes() > 0);

        // Heard to its end: "删除已听完的下载" removes it, and only it.
        library->markFinished(sermon, {});
        QCOMPARE(queue->removeHeard(), 1);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"audio-9007199254740993"});
    }

    // The option to delete a download once its item is heard to its end: off unless
    // set, and then only the finished one goes.
    void heardToItsEndGoesWhenAsked()
    {
        server.serve("/h.mp3", {.body = mediaBytes(100 * 1024)});
        startRun();
        for (const LibraryItem &item : {sermon, talk})
            queue->request(item, {}, server.url(QStringLiteral("/h.mp3")));
        QVERIFY(waitUntilSettled(sermon));
        QVERIFY(waitUntilSettled(talk));
        library->markFinished(sermon, {});
        QVERIFY(QFileInfo::exists(finalFile(sermon))); // off: kept

        QSettings().setValue(QLatin1String(Settings::deleteDownloadWhenFinishedKey), QStringLiteral("true"));
        const auto unset = qScopeGuard([] { QSettings().remove(QLatin1String(Settings::deleteDownloadWhenFinishedKey)); });
        library->markFinished(talk, {});
        QVERIFY(!QFileInfo::exists(finalFile(talk)));
        QCOMPARE(library->download(talk), std::nullopt);
        QVERIFY(QFileInfo::exists(finalFile(sermon)));
    }

    // A disk that fills during a download stops it with the window's message, the
    // partial file kept, and nothing else lost: the library and the listening session
    // on the same disk come through whole. With space again, it completes. The app's
    // data folder is a small tmpfs when the test may mount one, else the files are
    // held under a size limit (RLIMIT_FSIZE).
    void fullDiskStopsAndResumes()
    {
        const QString data = QDir(home->path()).filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        const bool mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                         QStringLiteral("-o"), QStringLiteral("size=3m"),
                                                                         QStringLiteral("none"), data}) == 0;
        rlimit oldLimit{};
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        if (!mounted) {
            qInfo("no tmpfs could be mounted: the disk fills under RLIMIT_FSIZE");
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = oldLimit;
            limit.rlim_cur = 2 * 1024 * 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                QProcess::execute(QStringLiteral("umount"), {data});
            else
                setrlimit(RLIMIT_FSIZE, &oldLimit);
        });
        const QString sessionPath = QDir(data).filePath(QStringLiteral("session.json"));
        const auto session = [](int entries, qint64 positionMs) {
            QList<MediaItem> items;
            for (int i = 0; i < entries; ++i) {
                MediaItem item;
                item.id = QString::number(i + 1);
                item.title = QStringLiteral("第%1讲").arg(i + 1);
                item.extras.insert(QStringLiteral("url"), QStringLiteral("https://media.example.org/%1.mp3").arg(i + 1));
                items.append(item);
            }
            SessionFile::Session s;
            s.queue = MediaItemList(items);
            s.current = 1;
            s.positionMs = positionMs;
            return s;
        };
        QVERIFY(SessionFile::write(sessionPath, session(3, 61'000)));

        // The length is not announced: the space is not known to be short beforehand.
        const QByteArray body = mediaBytes(4 * 1024 * 1024);
        server.serve("/big.mp3", {.body = body, .etag = "\"b\"", .announceLength = false});
        startRun();
        library->markFinished(talk, titled(QStringLiteral("讲道"))); // the library holds the listener's own
        queue->request(sermon, titled(QStringLiteral("主日")), server.url(QStringLiteral("/big.mp3")));
        QVERIFY(waitUntilSettled(sermon));
        QCOMPARE(stateOf(sermon), Download::State::Failed);
        QCOMPARE(notices(), QStringList{"存储空间不足"});
        const qint64 kept = QFileInfo(queue->partPath(sermon)).size();
        QVERIFY2(kept > 1024 * 1024, qPrintable(QString::number(kept)));
        // The session written while the disk is full: whole, or not at all.
        const bool written = SessionFile::write(sessionPath, session(2000, 5'000));
        endRun();
        QCOMPARE(sqliteCli(libraryPath, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(sqliteCli(libraryPath, QStringLiteral("SELECT count(*) FROM item WHERE finished_at IS NOT NULL")),
                 QStringLiteral("1"));
        const SessionFile::Read read = SessionFile::read(sessionPath);
        QCOMPARE(read.status, SessionFile::Read::Found);
        QVERIFY(!read.queueUnreadable);
        QCOMPARE(read.session.queue.size(), written ? 2000 : 3);
        QCOMPARE(read.session.positionMs, written ? 5'000 : 61'000);
        QCOMPARE(QFileInfo(queue ? queue->partPath(sermon) : QDir(folder).filePath(QStringLiteral("audio-7.part"))).size(), kept);

        // An announced length that does not fit is refused before a byte is written.
        server.serve("/known.mp3", {.body = body, .etag = "\"k\""});
        startRun();
        queue->request(film, {}, server.url(QStringLiteral("/known.mp3")));
        QVERIFY(waitUntilSettled(film));
        QCOMPARE(stateOf(film), Download::State::Failed);
        QCOMPARE(notices(), QStringList{"存储空间不足"});
        if (mounted) // under a size limit the free space looks ample: the write fails instead
            QVERIFY(!QFileInfo::exists(queue->partPath(film)));
        queue->remove(film);

        // Space again: the partial file is taken up where it stopped.
        if (mounted)
            QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,size=64m"), data}), 0);
        else
            setrlimit(RLIMIT_FSIZE, &oldLimit);
        server.clearRequests();
        queue->resume(sermon);
        QVERIFY(waitUntilSettled(sermon));
        QCOMPARE(stateOf(sermon), Download::State::Finished);
        QCOMPARE(fileSha256(finalFile(sermon)), sha256(body));
        QCOMPARE(server.requests().first().headers.value("range"), "bytes=" + QByteArray::number(kept) + '-');
        endRun();
        QCOMPARE(sqliteCli(libraryPath, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(sqliteCli(libraryPath, QStringLiteral("SELECT state FROM download")), QStringLiteral("finished"));
    }
};

QTEST_GUILESS_MAIN(TestDownloads)
#include "test_downloads.moc"
