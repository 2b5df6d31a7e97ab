/*
 * Checks how paths are matched to pages and how the router keeps its stack of paths. The matching
 * test is a table: each row gives a path with the page and parameters expected from it, and
 * match() runs once per row. The router test pushes and pops on a real Router and reads what it
 * announces through signal spies.
 */
#include "route/app_route.h"

#include <QSignalSpy>
#include <QTest>

class TestAppRoute : public QObject
{
    Q_OBJECT

private slots:
    // An empty page stands for a path that matches no route. A slash with nothing after it is such
    // a case, so /playVideo/ and /playVideo/7/ both give no page.
    void match_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("at");
        QTest::newRow("home") << "/" << "HomePage" << "" << "";
        QTest::newRow("stream") << "/playStream/12" << "PlayStream" << "12" << "";
        QTest::newRow("video") << "/playVideo/7" << "PlayVideo" << "7" << "";
        QTest::newRow("id not digits is still handed over") << "/playVideo/abc 中" << "PlayVideo" << "abc 中" << "";
        QTest::newRow("now playing") << "/mainPlayerPlaying" << "MainPlayerPlaying" << "" << "";
        QTest::newRow("missing parameter") << "/playVideo/" << "" << "" << "";
        QTest::newRow("video at a moment") << "/playVideo/7/42000" << "PlayVideo" << "7" << "42000";
        QTest::newRow("extra segment") << "/playVideo/7/42000/x" << "" << "" << "";
        QTest::newRow("empty moment") << "/playVideo/7/" << "" << "" << "";
        QTest::newRow("unknown") << "/settings" << "" << "" << "";
        QTest::newRow("case matters") << "/PlayVideo/7" << "" << "" << "";
    }

    void match()
    {
        QFETCH(QString, path);
        QFETCH(QString, page);
        QFETCH(QString, id);
        QFETCH(QString, at);
        const RouteMatch found = AppRoute::match(path);
        QCOMPARE(found.page, page);
        // A parameter missing from the map gives an invalid QVariant, whose string is empty, so it
        // equals the empty column.
        QCOMPARE(found.parameters.value(QStringLiteral("id")).toString(), id);
        QCOMPARE(found.parameters.value(QStringLiteral("at")).toString(), at);
    }

    void pushAndPopKeepThePathStack()
    {
        const std::shared_ptr<Router> made = Router::make();
        Router &router = *made;
        QSignalSpy pushed(&router, &Router::pagePushed);
        QSignalSpy popped(&router, &Router::pagePopped);
        router.push(QStringLiteral("/playStream/3"));
        // Must precede the push: the test fails if this warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "no page for path /nowhere");
        router.push(QStringLiteral("/nowhere"));
        QCOMPARE(router.paths(), (QStringList{"/", "/playStream/3", "/nowhere"}));
        QCOMPARE(pushed.at(0).at(0).toUrl().fileName(), QStringLiteral("PlayStream.qml"));
        QCOMPARE(pushed.at(1).at(1).toMap().value(QStringLiteral("path")).toString(), QStringLiteral("/nowhere"));

        router.pop();
        router.pop();
        router.pop(); // the start page stays
        QCOMPARE(router.paths(), QStringList{"/"});
        // Three pops give two signals, since the third finds the start page alone.
        QCOMPARE(popped.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAppRoute)
#include "test_app_route.moc"
