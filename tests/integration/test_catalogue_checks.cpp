// The catalogues kept fresh while the app runs, against a real nginx (which sends
// ETag and Last-Modified, and 304 to a request whose validators hold), a real SQLite
// file, and a test notification server on the suite's private session bus.
#include "app/live_notices.h"
#include "common/service_locator.h"
#include "common/settings.h"
#include "net/catalogue_checks.h"
#include "net/catalogue_sync.h"
#include "platform/desktop_notices.h"
#include "platform/linux/freedesktop_notices.h"
#include "route/app_route.h"
#include "storage/sql_manager.h"
#include "nginx_catalogue.h"
#include "sqlite_cli.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// A "data" list of items with these ids and titles.
QByteArray items(const QList<std::pair<int, QString>> &rows)
{
    QJsonArray list;
    for (const auto &[id, title] : rows)
        list.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
                                {QStringLiteral("url"), QStringLiteral("https://m.example/%1").arg(id)}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// What a file is now: its time to the millisecond, its size and its bytes.
QByteArray fileState(const QString &path)
{
    QFileInfo info(path);
    QFile file(path);
    if (!info.exists() || !file.open(QIODevice::ReadOnly))
        return "missing";
    return QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' + QByteArray::number(info.size()) + ' '
           + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

} // namespace

class TestCatalogueChecks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> home;
    std::unique_ptr<NginxCatalogue> server;

    CatalogueSync &sync() { return getIt().get<CatalogueSync>(); }
    QString table(const QString &sql) { return sqliteCli(home->databasePath(), sql); }

    // The registry of a run of the app against the server; a second call is the next run.
    void startRun()
    {
        getIt().reset();
        getIt().registerLazySingleton<SqlManager>([] { return std::make_shared<SqlManager>(); });
        getIt().registerLazySingleton<CatalogueSync>(
            [url = QUrl(server->baseUrl())] { return std::make_shared<CatalogueSync>(url); });
    }

private slots:
    void init()
    {
        home = std::make_unique<TempHome>();
        server = std::make_unique<NginxCatalogue>();
        QVERIFY(server->start());
        startRun();
    }

    void cleanup()
    {
        getIt().reset();
        server.reset();
        home.reset();
    }

    // Nothing changed: the server says 304, and neither the database file nor its log
    // is written, in this run or the next (the validators outlive the run). A change
    // replaces the table.
    void unchangedCatalogueWritesNothing()
    {
        server->setData(QStringLiteral("video"), items({{1, QStringLiteral("一")}, {2, QStringLiteral("二")}}));
        QVERIFY(awaitTask(sync().download(Catalogue::video())));
        QCOMPARE(table(QStringLiteral("SELECT title FROM video")), QStringLiteral("一\n二"));
        const QString db = home->databasePath();
        const QByteArray before = fileState(db) + " | " + fileState(db + QStringLiteral("-wal"));
        QVERIFY(!before.contains("missing"));

        QTest::qWait(20); // a write now would show in the files' times
        QVERIFY(!awaitTask(sync().download(Catalogue::video())));
        QCOMPARE(fileState(db) + " | " + fileState(db + QStringLiteral("-wal")), before);
        // The next run, once the last closed the file (and so folded its log into it):
        // reading the table's size opens the file, and its log is made again, empty.
        startRun();
        const QByteArray reopened = fileState(db);
        QTest::qWait(20);
        QVERIFY(!awaitTask(sync().download(Catalogue::video())));
        QCOMPARE(fileState(db), reopened);
        QCOMPARE(QFileInfo(db + QStringLiteral("-wal")).size(), 0);
        QCOMPARE(server->statuses(), (QList<int>{200, 304, 304}));
        QVERIFY(!sync().status(Catalogue::video().table).failure);

        server->setData(QStringLiteral("video"), items({{1, QStringLiteral("一")}, {3, QStringLiteral("三")}}));
        QVERIFY(awaitTask(sync().download(Catalogue::video())));
        QCOMPARE(server->statuses().last(), 200);
        QCOMPARE(table(QStringLiteral("SELECT title FROM video")), QStringLiteral("一\n三"));
    }

    // A copy emptied since (set aside and made again) no longer holds the answer the
    // validators name: the whole answer is asked for.
    void emptiedTableAsksForTheWholeAnswer()
    {
        server->setData(QStringLiteral("audio"), items({{7, QStringLiteral("七")}}));
        QVERIFY(awaitTask(sync().download(Catalogue::audio())));
        awaitTask(getIt().get<SqlManager>().deleteAll(Catalogue::audio().table));
        QVERIFY(awaitTask(sync().download(Catalogue::audio())));
        QCOMPARE(server->statuses(), (QList<int>{200, 200}));
        QCOMPARE(table(QStringLiteral("SELECT title FROM video_audio")), QStringLiteral("七"));
    }

    // Which streams a live answer announces, answer after answer (a row starting with
    // "next run" starts the app again first).
    void liveStreamsAreAnnouncedOnce()
    {
        struct Step
        {
            const char *what;
            QList<int> listed;
            QList<qint64> announced;
            bool nextRun = false;
        };
        const QList<Step> steps{
            {"the first answer of an install announces nothing", {1, 2}, {}},
            {"unchanged", {1, 2}, {}},
            {"a stream starts", {1, 2, 3}, {3}},
            {"two more, one of them first", {4, 1, 2, 3, 5}, {4, 5}},
            {"one ends", {1, 2, 4, 5}, {}},
            {"and comes back: announced before", {1, 2, 3, 4, 5}, {}},
            {"the next run remembers what was announced", {1, 2, 3, 4, 5}, {}, true},
            {"and what was listed", {1, 2, 3, 4, 5, 6}, {6}, true},
        };
        int stamp = 0;
        for (const Step &step : steps) {
            if (step.nextRun)
                startRun();
            QList<std::pair<int, QString>> rows;
            for (const int id : step.listed)
                rows.append({id, QStringLiteral("直播%1").arg(id)});
            // A different title each time, so the answer is new even when its ids are not.
            rows.first().second += QString(++stamp, u'.');
            server->setData(QStringLiteral("livestream"), items(rows));
            QSignalSpy started(&sync(), &CatalogueSync::liveStreamsStarted);
            QVERIFY2(awaitTask(sync().download(Catalogue::live())), step.what);
            QList<qint64> ids;
            for (const QList<QVariant> &signal : started) {
                for (const LiveStart &start : signal.at(0).value<QList<LiveStart>>()) {
                    ids.append(start.id);
                    QVERIFY(start.title.startsWith(QStringLiteral("直播%1").arg(start.id)));
                }
            }
            QVERIFY2(ids == step.announced, step.what);
        }
    }

    // The periodic check: a failure stays in each table's status until a check that
    // succeeds; a changed table is announced to the lists, an unchanged one is not.
    void periodicChecksFailAndRecover()
    {
        // The live catalogue sends none: an empty answer is asked for again conditionally too.
        server->setData(QStringLiteral("video"), items({{1, QStringLiteral("一")}}));
        server->setData(QStringLiteral("audio"), items({{1, QStringLiteral("一")}}));
        for (const Catalogue *catalogue : {&Catalogue::live(), &Catalogue::video(), &Catalogue::audio()})
            QVERIFY(awaitTask(sync().download(*catalogue)));
        const QList<const Catalogue *> all{&Catalogue::live(), &Catalogue::video(), &Catalogue::audio()};

        QSignalSpy replaced(&sync(), &CatalogueSync::tableReplaced);
        {
            CatalogueChecks clock(std::chrono::milliseconds(50));
            QSignalSpy checked(&clock, &CatalogueChecks::checked);
            QVERIFY(checked.wait(5000)); // by the clock, nothing asked
            QCOMPARE(replaced.size(), 0);
        } // gone between two checks

        CatalogueChecks checks(std::chrono::milliseconds(0));

        server->stop();
        for (int failing = 0; failing < 3; ++failing)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("catalogue: .*")));
        awaitTask(checks.checkNow());
        for (const Catalogue *catalogue : all)
            QCOMPARE(sync().status(catalogue->table).failure, std::optional(CatalogueError::Cause::Unreachable));
        QCOMPARE(table(QStringLiteral("SELECT title FROM video")), QStringLiteral("一"));

        server->setData(QStringLiteral("video"), items({{1, QStringLiteral("一")}, {2, QStringLiteral("二")}}));
        QVERIFY(server->start()); // on the same port
        replaced.clear();
        awaitTask(checks.checkNow());
        for (const Catalogue *catalogue : all)
            QVERIFY(!sync().status(catalogue->table).failure);
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.first().at(0).toString(), Catalogue::video().table);
        QCOMPARE(table(QStringLiteral("SELECT title FROM video")), QStringLiteral("一\n二"));
    }

    // The network coming back is a check; the network's other news are not.
    void networkComingBackIsACheck()
    {
        server->setData(QStringLiteral("video"), items({{1, QStringLiteral("一")}}));
        CatalogueChecks checks(std::chrono::milliseconds(0));
        QSignalSpy checked(&checks, &CatalogueChecks::checked);
        using R = QNetworkInformation::Reachability;
        const QList<std::pair<R, bool>> news{
            {R::Disconnected, false}, {R::Online, true}, {R::Online, false}, {R::Site, false},
            {R::Local, false}, {R::Site, false}, {R::Online, true}, {R::Unknown, false}, {R::Online, false},
        };
        for (const auto &[reachability, isCheck] : news) {
            checks.networkChanged(reachability);
            QCOMPARE(checked.wait(isCheck ? 5000 : 100), isCheck);
            checked.clear();
        }
        QCOMPARE(table(QStringLiteral("SELECT title FROM video")), QStringLiteral("一"));
    }

    void refreshMinutesComeFromTheConfigFile_data()
    {
        QTest::addColumn<QVariant>("value"); // none: not set
        QTest::addColumn<int>("minutes");
        QTest::newRow("not set") << QVariant() << 15;
        QTest::newRow("set") << QVariant(5) << 5;
        QTest::newRow("off") << QVariant(0) << 0;
        QTest::newRow("negative") << QVariant(-1) << 15;
        QTest::newRow("not a number") << QVariant(QStringLiteral("often")) << 15;
    }

    void refreshMinutesComeFromTheConfigFile()
    {
        QFETCH(QVariant, value);
        QFETCH(int, minutes);
        QSettings settings;
        if (value.isValid())
            settings.setValue(QLatin1String(Settings::refreshMinutesKey), value);
        settings.sync();
        if (minutes == 15 && value.isValid())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ignoring refreshMinutes.*")));
        QCOMPARE(Settings::refreshMinutes(), minutes);
    }

    // A stream that starts is told of on the desktop, its title as plain text in the
    // summary; the notice's action opens its page and shows the window. Turned off in
    // the config file, nothing is told.
    void startedStreamIsToldOfOnTheDesktop()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run through ctest");
        QProcess notifications;
        notifications.start(QStringLiteral("/usr/bin/python3"),
                            {qEnvironmentVariable("QUILMER_SOURCE_DIR") + QStringLiteral("/tests/support/notification_server.py")});
        QVERIFY(notifications.waitForReadyRead(10000));
        QCOMPARE(notifications.readLine().trimmed(), QByteArray("ready"));
        const auto stop = qScopeGuard([&] {
            notifications.kill();
            notifications.waitForFinished();
        });
        QDBusInterface desktop(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                              QStringLiteral("org.quilmer.test.Notifications"));
        const auto calls = [&] {
            const QDBusReply<QString> reply = desktop.call(QStringLiteral("Calls"));
            return QJsonDocument::fromJson(reply.value().toUtf8()).array();
        };

        getIt().registerLazySingleton<Router>([] { return Router::make(); });
        getIt().registerLazySingleton<DesktopNotices>([] { return std::make_shared<FreedesktopNotices>(); });
        int windowShown = 0;
        LiveNotices notices([&] { ++windowShown; });

        server->setData(QStringLiteral("livestream"), items({{1, QStringLiteral("早")}}));
        QVERIFY(awaitTask(sync().download(Catalogue::live())));
        const QString title = QStringLiteral("<b>晚祷</b> & 诗歌");
        server->setData(QStringLiteral("livestream"), items({{1, QStringLiteral("早")}, {42, title}}));
        QVERIFY(awaitTask(sync().download(Catalogue::live())));
        QTRY_COMPARE(calls().size(), 1);
        const QJsonObject call = calls().at(0).toObject();
        QCOMPARE(call.value(u"summary").toString(), QStringLiteral("直播开始：") + title);
        QCOMPARE(call.value(u"body").toString(), QString());
        QVERIFY(call.value(u"actions").toArray().contains(QStringLiteral("观看")));

        QTest::qWait(50); // the server's id has come back
        desktop.call(QStringLiteral("Invoke"), uint(1), QStringLiteral("open"));
        QTRY_COMPARE(getIt().get<Router>().currentPath(), QStringLiteral("/playStream/42"));
        QCOMPARE(windowShown, 1);

        QSettings().setValue(QLatin1String(Settings::liveNoticesKey), false);
        server->setData(QStringLiteral("livestream"), items({{1, QStringLiteral("早")}, {42, title}, {43, QStringLiteral("午")}}));
        QVERIFY(awaitTask(sync().download(Catalogue::live())));
        QTest::qWait(200);
        QCOMPARE(calls().size(), 1);
    }
};

QTEST_MAIN(TestCatalogueChecks)
#include "test_catalogue_checks.moc"
