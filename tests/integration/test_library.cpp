#include "common/notices.h"
#include "common/service_locator.h"
#include "sqlite_cli.h"
#include "storage/database_error.h"
#include "storage/database_thread.h"
#include "storage/library.h"
#include "storage/library_schema.h"
#include "storage/migrations.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
                 QStringLiteral("history item"));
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
