#include "net/catalogue_download.h"
#include "common/service_locator.h"
#include "net/catalogue_sync.h"
#include "common/sql_manager.h"
#include "app/sys_init.h"
#include "fixture_http_server.h"
#include "net/http_client.h"
#include "sqlite_cli.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QTest>

namespace {

// The catalogue downloads of the test go to url from now on.
void useCatalogueServer(const QUrl &url)
{
    getIt().registerLazySingleton<CatalogueSync>([url] { return std::make_shared<CatalogueSync>(url); });
}
const QString liveList = QStringLiteral("Message.Livestream.List");
const QString videoList = QStringLiteral("Message.Video.List");
const QString audioList = QStringLiteral("Message.Audio.List");

QByteArray answerWith(const QByteArray &data)
{
    return QByteArray("{\"ret\":200,\"msg\":\"\",\"data\":") + data + "}";
}
} // namespace

// The catalogue download against a real HTTP server on loopback and a real SQLite file.
class TestCatalogueSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> home;
    FixtureHttpServer server;

    QString table(const QString &sql) { return sqliteCli(home->databasePath(), sql); }

    // Each table starts with one row of the previous run, so an untouched table shows.
    void seedPreviousRun()
    {
        const SqlManager &sql = getIt().get<SqlManager>();
        awaitTask(sql.insertMap(QStringLiteral("livestream"), Row{{QStringLiteral("id"), 1}, {QStringLiteral("title"), QStringLiteral("old live")}}));
        awaitTask(sql.insertMap(QStringLiteral("video"), Row{{QStringLiteral("id"), 1}, {QStringLiteral("title"), QStringLiteral("old video")}}));
        awaitTask(sql.insertMap(QStringLiteral("video_audio"), Row{{QStringLiteral("id"), 1}, {QStringLiteral("title"), QStringLiteral("old audio")}}));
    }

private slots:
    void init()
    {
        home = std::make_unique<TempHome>();
        getIt().reset();
        getIt().registerLazySingleton<SqlManager>([] { return std::make_shared<SqlManager>(); });
        useCatalogueServer(QUrl(server.baseUrl()));
        server.clear();
        seedPreviousRun();
    }

    void cleanup() { home.reset(); }

    void goodAnswerReplacesTable_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected"); // id|number|year|title|speaker, ordered by id

        QTest::newRow("listed members only, missing ones NULL")
            << QByteArray(R"([{"id":3,"title":"三","speaker":"王","extra":"x","number":"第3讲"},{"id":2,"year":"2020"}])")
            << "2||2020||\n3|第3讲||三|王";
        QTest::newRow("numbers in TEXT columns read back as text")
            << QByteArray(R"([{"id":5,"year":2021,"number":7}])") << "5|7|2021||";
        QTest::newRow("text id reading as number") << QByteArray(R"([{"id":"7","title":"t"}])") << "7|||t|";
        QTest::newRow("item without id gets a key") << QByteArray(R"([{"title":"无号"}])") << "1|||无号|";
        QTest::newRow("duplicate id keeps the later element")
            << QByteArray(R"([{"id":4,"title":"first"},{"id":4,"title":"later"}])") << "4|||later|";
        QTest::newRow("a bad row is left out, the others stored")
            << QByteArray(R"([{"id":"abc","title":"bad"},{"id":8,"title":"good"}])") << "8|||good|";
        QTest::newRow("empty list empties the table") << QByteArray("[]") << "";
    }

    void goodAnswerReplacesTable()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        server.answer(videoList, {200, answerWith(data)});
        HttpClient http;
        awaitTask(CatalogueDownload::download(http, getIt().get<SqlManager>(), Catalogue::video(), QUrl(server.baseUrl())));
        QCOMPARE(table(QStringLiteral("SELECT id,number,year,title,speaker FROM video ORDER BY id")), expected);
        QCOMPARE(table(QStringLiteral("SELECT count(*) FROM video WHERE typeof(year) NOT IN ('text','null')")), QStringLiteral("0"));
    }

    void badAnswerKeepsTablesAndSkipsLaterCatalogues_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("HTTP 500") << 500 << answerWith(R"([{"id":9}])");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>oops</html>");
        QTest::newRow("not an object") << 200 << QByteArray("[1,2]");
        QTest::newRow("data missing") << 200 << QByteArray(R"({"ret":200})");
        QTest::newRow("data null") << 200 << answerWith("null");
        QTest::newRow("data an object") << 200 << answerWith(R"({"id":9})");
        QTest::newRow("data a text") << 200 << answerWith(R"("none")");
        QTest::newRow("element not an object") << 200 << answerWith(R"([{"id":9,"title":"t"},"x",{"id":10}])");
    }

    void badAnswerKeepsTablesAndSkipsLaterCatalogues()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        server.answer(liveList, {200, answerWith("[{\"id\":2,\"title\":\"新直播\",\"url\":\"http://x/live.m3u8\"}]")});
        server.answer(videoList, {status, body});
        server.answer(audioList, {200, answerWith(R"([{"id":3}])")});

        awaitTask(sysInit());

        QCOMPARE(table(QStringLiteral("SELECT id,title FROM livestream")), QStringLiteral("2|新直播"));
        QCOMPARE(table(QStringLiteral("SELECT id,title FROM video")), QStringLiteral("1|old video"));
        QCOMPARE(table(QStringLiteral("SELECT id,title FROM video_audio")), QStringLiteral("1|old audio"));
        QCOMPARE(server.requested(), (QStringList{liveList, videoList}));
    }

    void unreachableServerKeepsEveryTable()
    {
        useCatalogueServer(QUrl(QStringLiteral("http://127.0.0.1:9")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("live catalogue: http://127.0.0.1:9.*")));
        awaitTask(sysInit());
        QCOMPARE(table(QStringLiteral("SELECT title FROM livestream UNION ALL SELECT title FROM video UNION ALL SELECT title FROM video_audio")),
                 QStringLiteral("old live\nold video\nold audio"));
    }

    void silentServerFailsByTimeOut()
    {
        server.answer(videoList, {200, {}, true});
        HttpClient http(300);
        try {
            awaitTask(CatalogueDownload::download(http, getIt().get<SqlManager>(), Catalogue::video(), QUrl(server.baseUrl())));
            QFAIL("a silent server must fail the download");
        } catch (const CatalogueError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("no answer")), e.what());
        }
        QCOMPARE(table(QStringLiteral("SELECT title FROM video")), QStringLiteral("old video"));
    }

    void refreshReportsItsRealOutcome()
    {
        int reloads = 0;
        QString seenByReload;
        auto reload = [&]() -> QCoro::Task<> {
            ++reloads;
            seenByReload = table(QStringLiteral("SELECT title FROM livestream"));
            co_return;
        };

        server.answer(liveList, {200, answerWith(R"([{"id":5,"title":"刷新"}])")});
        QVERIFY(awaitTask(getIt().get<CatalogueSync>().refresh(Catalogue::live(), reload)));
        QCOMPARE(reloads, 1);
        QCOMPARE(seenByReload, QStringLiteral("刷新")); // the reload sees the refreshed table

        useCatalogueServer(QUrl(QStringLiteral("http://127.0.0.1:9")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("live catalogue: .*")));
        QVERIFY(!awaitTask(getIt().get<CatalogueSync>().refresh(Catalogue::live(), reload)));
        QCOMPARE(reloads, 1);
        QCOMPARE(table(QStringLiteral("SELECT title FROM livestream")), QStringLiteral("刷新"));
    }

    void requestUrlTakesOnlyTheServersRoot_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "http://127.0.0.1:8686" << "http://127.0.0.1:8686/?s=Message.Audio.List";
        QTest::newRow("trailing slash") << "https://example.org/" << "https://example.org/?s=Message.Audio.List";
    }

    void requestUrlTakesOnlyTheServersRoot()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(CatalogueDownload::requestUrl(QUrl(base), Catalogue::audio()).toString(), expected);
    }
};

QTEST_GUILESS_MAIN(TestCatalogueSync)
#include "test_catalogue_sync.moc"
