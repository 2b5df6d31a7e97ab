/*
 * Runs the built program as a child process and judges it from outside: by its exit code, its
 * output and the SQLite files it leaves. The tests that keep the app running hand a QProcess to
 * quitApp, which requires a normal end; two of them also start it through startApp. The first-run
 * and second-run tests share one home folder and depend on their order, since the second adds a
 * row to the database the first had created. The read-only test builds a home of its own, with its
 * own permissions and catalogue server.
 */
#include "fixture_http_server.h"
#include "storage/library_schema.h"
#include "sqlite_cli.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// Starts the real binary, as a user would, on the offscreen platform.
class TestAppSmoke : public QObject
{
    Q_OBJECT

    TempHome home;

    QString binary() const { return QDir(qEnvironmentVariable("QUILMER_BINARY_DIR")).filePath(QStringLiteral("quilmer")); }

    // The environment is copied from the test process at each call, so the app inherits what that
    // holds at this moment, apart from the two variables set here.
    void startApp(QProcess &app)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nothing listens on port 9: the catalogue download fails, the app must still run.
        env.insert(QStringLiteral("QUILMER_CATALOGUE_URL"), QStringLiteral("http://127.0.0.1:9"));
        app.setProcessEnvironment(env);
        // The app's stderr goes straight to the test's own, so its messages stand in the test log
        // and cannot be read through the QProcess.
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(binary(), {});
        QVERIFY(app.waitForStarted());
    }

    void quitApp(QProcess &app)
    {
        app.terminate(); // SIGTERM: the app quits its event loop and exits normally
        QVERIFY(app.waitForFinished(15000));
        // An app that SIGTERM simply killed would report CrashExit here, so this proves that the
        // signal was handled. The exit code below means something only after a normal exit.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
    }

private slots:
    // Help and the version need no display: they print and exit anywhere.
    void helpAndVersionWithoutADisplay()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")); // a platform that needs one
        // The third case puts a Qt option and its value before --help: neither may be taken for an
        // argument that stops the help from printing.
        for (const QStringList &args : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("--version")},
                                        QStringList{QStringLiteral("-qwindowgeometry"), QStringLiteral("10x10"), QStringLiteral("--help")}}) {
            QProcess run;
            run.setProcessEnvironment(env);
            run.start(binary(), args);
            QVERIFY(run.waitForFinished(10000));
            QCOMPARE(run.exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.exitCode(), 0);
            const QString out = QString::fromUtf8(run.readAllStandardOutput());
            // The last argument decides what is expected: the version must be the whole output but
            // for surrounding white space, while the help need only name each option.
            if (args.last() == u"--version") {
                QCOMPARE(out.trimmed(), QStringLiteral("quilmer ") + QStringLiteral(QUILMER_VERSION));
            } else {
                for (const char *option : {"--catalogue-url", "--verbose", "--version", "--help"})
                    QVERIFY2(out.contains(QLatin1String(option)), option);
            }
        }
    }

    void firstRunCreatesDatabaseAndKeepsRunning()
    {
        QProcess app;
        startApp(app);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.databasePath()), 15000);
        // The file can exist before its tables do, so the count is polled. The version and the
        // names after it are read once: they must be right as soon as three tables are visible.
        QTRY_COMPARE_WITH_TIMEOUT(sqliteCli(home.databasePath(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")),
                                  QStringLiteral("3"), 10000);
        QCOMPARE(sqliteCli(home.databasePath(), QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        // The catalogue copy holds the three tables alone; the listener's library is a
        // file of its own, taken to the app's version once the window is up.
        QCOMPARE(sqliteCli(home.databasePath(), QStringLiteral("SELECT group_concat(name) FROM sqlite_master")),
                 QStringLiteral("livestream,video,video_audio"));
        const QString library = QDir(home.path()).filePath(QStringLiteral(".local/share/Quilmer/quilmer/library.db"));
        QTRY_COMPARE_WITH_TIMEOUT(sqliteCli(library, QStringLiteral("PRAGMA user_version")),
                                  QString::number(LibrarySchema::version()), 10000);
        // One more second of running catches an app that makes its files and then dies.
        QTest::qWait(1000);
        QCOMPARE(app.state(), QProcess::Running);
        quitApp(app);
    }

    // Where nothing can be written, the app keeps its catalogue in memory: it still
    // starts, downloads every catalogue, and shows the rows an earlier copy held.
    // Root may write anywhere, so then the app runs as nobody.
    void readOnlyPlacesKeepTheCatalogueInMemory_data()
    {
        QTest::addColumn<bool>("earlierCopy");   // a good database with rows is there
        QTest::addColumn<bool>("folderReadOnly"); // else only the file is
        QTest::newRow("read-only documents folder, no database") << false << true;
        QTest::newRow("read-only documents folder with a database") << true << true;
        QTest::newRow("read-only database file") << true << false;
    }

    void readOnlyPlacesKeepTheCatalogueInMemory()
    {
        QFETCH(bool, earlierCopy);
        QFETCH(bool, folderReadOnly);
        // Permission bits do not hold root back, so under root the read-only cases would test
        // nothing without a change of user.
        const bool root = ::geteuid() == 0;
        const uid_t nobody = 65534;
        QTemporaryDir dir;
        // QTemporaryDir makes its folder for the owner alone; user 65534 could not reach the home
        // inside it without this.
        QVERIFY(::chmod(dir.path().toLocal8Bit(), 0755) == 0);
        const QString homePath = dir.filePath(QStringLiteral("home"));
        const QString documents = homePath + QStringLiteral("/Documents");
        const QString database = documents + QStringLiteral("/live_db.db");
        QVERIFY(QDir().mkpath(documents));
        if (earlierCopy) {
            // The earlier copy has the three tables and version 1 that a first run produces, plus
            // a video with id 7, which the server's answer does not contain.
            sqliteCli(database, QStringLiteral("CREATE TABLE livestream(id INTEGER PRIMARY KEY,title TEXT,url TEXT);"
                                               "CREATE TABLE video(id INTEGER PRIMARY KEY,number TEXT,year TEXT,title TEXT,speaker TEXT,attribution TEXT,license TEXT,url TEXT,thumbnail TEXT);"
                                               "CREATE TABLE video_audio(id INTEGER PRIMARY KEY,number TEXT,year TEXT,title TEXT,speaker TEXT,attribution TEXT,license TEXT,url TEXT,thumbnail TEXT);"
                                               "INSERT INTO video VALUES(7,'','2020','早先的','','','','http://x/7.mp4','');"
                                               "PRAGMA user_version=1;"));
            QVERIFY(::chmod(database.toLocal8Bit(), 0444) == 0);
        }
        const QByteArray before = earlierCopy ? [&] { QFile f(database); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();
        if (root) {
            // Home and its folders belong to nobody; the documents folder or the file to root.
            QVERIFY(::chown(homePath.toLocal8Bit(), nobody, nobody) == 0);
            // For the file-only case the app's user must be able to write in the folder, leaving
            // the 0444 file as the one obstacle. Otherwise the folder stays root's.
            if (!folderReadOnly)
                QVERIFY(::chown(documents.toLocal8Bit(), nobody, nobody) == 0);
        }
        // This comes after the database is made, because a folder with mode 0555 would refuse an
        // ordinary user the new file.
        if (folderReadOnly)
            QVERIFY(::chmod(documents.toLocal8Bit(), 0555) == 0);

        FixtureHttpServer server;
        // All three services give this same single item, hence "stored 1 of 1 items" for each
        // catalogue below.
        const QByteArray answer = R"({"ret":200,"msg":"","data":[{"id":1,"title":"t","url":"http://x/1"}]})";
        for (const char *s : {"Message.Livestream.List", "Message.Video.List", "Message.Audio.List"})
            server.answer(QString::fromLatin1(s), {200, answer});

        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), homePath);
        // Set beside HOME because an inherited XDG_CONFIG_HOME would take precedence and lead the
        // app out of this home.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), homePath + QStringLiteral("/.config"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUILMER_CATALOGUE_URL"), server.baseUrl());
        app.setProcessEnvironment(env);
        const QStringList args{QStringLiteral("--verbose")};
        // setpriv replaces itself with the app, keeping the process id, so the SIGTERM from
        // quitApp still reaches the app. The "--" ends setpriv's own options.
        if (root)
            app.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                             QStringLiteral("--clear-groups"), QStringLiteral("--"), binary()} + args);
        else
            app.start(binary(), args);
        QVERIFY(app.waitForStarted());
        QString log;
        // Each read drains the pipe, so the text is gathered in log: a line that arrived along
        // with an earlier match, or in two pieces, is still found.
        const auto said = [&](const QString &what) {
            log += QString::fromUtf8(app.readAllStandardError());
            return log.contains(what);
        };
        // Only this line is waited for. The checks after it look once, so they count on the memory
        // notice and the other two catalogues being logged before the audio one.
        QTRY_VERIFY_WITH_TIMEOUT(said(QStringLiteral("audio catalogue: stored 1 of 1 items")), 20000);
        QVERIFY2(said(QStringLiteral("kept in memory for this run")), qPrintable(log));
        QVERIFY(said(QStringLiteral("live catalogue: stored 1 of 1 items")));
        QVERIFY(said(QStringLiteral("video catalogue: stored 1 of 1 items")));
        QCOMPARE(app.state(), QProcess::Running);
        quitApp(app);
        if (earlierCopy) {
            QFile kept(database);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), before); // never written to
        } else {
            QVERIFY(!QFile::exists(database));
        }
        ::chmod(documents.toLocal8Bit(), 0755); // so the temporary folder can go
    }

    // Qt Test runs the slots in the order they are declared, so the database is there from the
    // first run. Row 42 must survive a start whose download fails.
    void secondRunReusesDatabase()
    {
        sqliteCli(home.databasePath(), QStringLiteral("INSERT INTO video(id,title) VALUES (42,'kept')"));
        QProcess app;
        startApp(app);
        // Gives start-up and the failing download time to do their work; quitting at once could
        // miss a later loss of the row.
        QTest::qWait(1500);
        QCOMPARE(app.state(), QProcess::Running);
        quitApp(app);
        QCOMPARE(sqliteCli(home.databasePath(), QStringLiteral("SELECT title FROM video WHERE id=42")), QStringLiteral("kept"));
    }
};

// The test process needs no GUI application of its own, as the windows belong to the child
// process.
QTEST_GUILESS_MAIN(TestAppSmoke)
#include "test_app_smoke.moc"
