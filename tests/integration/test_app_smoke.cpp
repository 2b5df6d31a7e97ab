#include "sqlite_cli.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// Starts the real binary, as a user would, on the offscreen platform.
class TestAppSmoke : public QObject
{
    Q_OBJECT

    TempHome home;

    QString binary() const { return QDir(qEnvironmentVariable("QUILMER_BINARY_DIR")).filePath(QStringLiteral("quilmer")); }

    void startApp(QProcess &app)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nothing listens on port 9: the catalogue download fails, the app must still run.
        env.insert(QStringLiteral("QUILMER_CATALOGUE_URL"), QStringLiteral("http://127.0.0.1:9"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(binary(), {});
        QVERIFY(app.waitForStarted());
    }

    void quitApp(QProcess &app)
    {
        app.terminate(); // SIGTERM: the app quits its event loop and exits normally
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

private slots:
    void helpListsOptions()
    {
        QProcess help;
        help.start(binary(), {QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(10000));
        const QString out = QString::fromUtf8(help.readAllStandardOutput());
        for (const char *option : {"--catalogue-url", "--verbose", "--version", "--help"})
            QVERIFY2(out.contains(QLatin1String(option)), option);
    }

    void firstRunCreatesDatabaseAndKeepsRunning()
    {
        QProcess app;
        startApp(app);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.databasePath()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(sqliteCli(home.databasePath(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")),
                                  QStringLiteral("3"), 10000);
        QCOMPARE(sqliteCli(home.databasePath(), QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        QTest::qWait(1000);
        QCOMPARE(app.state(), QProcess::Running);
        quitApp(app);
    }

    void secondRunReusesDatabase()
    {
        sqliteCli(home.databasePath(), QStringLiteral("INSERT INTO video(id,title) VALUES (42,'kept')"));
        QProcess app;
        startApp(app);
        QTest::qWait(1500);
        QCOMPARE(app.state(), QProcess::Running);
        quitApp(app);
        QCOMPARE(sqliteCli(home.databasePath(), QStringLiteral("SELECT title FROM video WHERE id=42")), QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(TestAppSmoke)
#include "test_app_smoke.moc"
