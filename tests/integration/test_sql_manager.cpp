/*
 * Checks the storage manager against real SQLite files, from first creation through queries, bulk
 * replacement and bad input to recovery from an unusable database. Operations return coroutine
 * tasks, which awaitTask runs to their result or exception, while sqliteCli prepares or reads a
 * file by its path, so that what is on disk is judged apart from the manager's own answers. One
 * manager serves the ordinary tests and meets a new home, hence an empty database, in each; the
 * recovery test builds its own so that it is gone before the files are inspected. Many expected
 * counts depend on that empty start.
 */
#include "storage/catalogue_schema.h"
#include "storage/database_error.h"
#include "common/notices.h"
#include "common/service_locator.h"
#include "storage/sql_manager.h"
#include "sqlite_cli.h"
#include "wait_for.h"
#include "temp_home.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUnhandledException>
#include <stdexcept>

namespace {
// Fills four of the table's nine columns and leaves the other five to come back as NULL. Id and
// year are variants so that a test can pass text, a fraction or an id that is no number.
Row videoRow(QVariant id, const QString &title, QVariant year = QStringLiteral("2020"))
{
    return Row{{QStringLiteral("id"), id}, {QStringLiteral("number"), QStringLiteral("第1讲")},
               {QStringLiteral("year"), year}, {QStringLiteral("title"), title}};
}

// Keeps the order of the query, so comparing the result checks the order as well as the contents.
// An id that is no number would show up as 0.
QList<qlonglong> ids(const QList<Row> &rows)
{
    QList<qlonglong> out;
    for (const Row &row : rows)
        out.append(row.value(u"id").toLongLong());
    return out;
}
} // namespace

// Each test function gets its own HOME, so its own database file.
class TestSqlManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> home;
    // Outlives the single test function while the home beneath it changes, so the tests rely on it
    // finding the current path each time instead of holding on to the first.
    SqlManager sql;

private slots:
    void init() { home = std::make_unique<TempHome>(); }
    void cleanup() { home.reset(); }

    void firstUseCreatesFileWithSchema()
    {
        // Nothing has been asked of the manager for this home yet, so no file may be there; the
        // operations below bring it about.
        QVERIFY(!QFile::exists(home->databasePath()));
        QCOMPARE(awaitTask(sql.getDatabasePath()), home->databasePath());
        for (const char *table : {"livestream", "video", "video_audio"})
            QVERIFY(awaitTask(sql.queryList(QString::fromLatin1(table))).isEmpty());

        QVERIFY(QFile::exists(home->databasePath()));
        QCOMPARE(sqliteCli(home->databasePath(), QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        const QString schema = sqliteCli(home->databasePath(), QStringLiteral(".schema"));
        // SQLite keeps the text of a CREATE TABLE statement as written, so even a changed space or
        // column order fails these comparisons.
        QVERIFY(schema.contains(QLatin1String("CREATE TABLE livestream(id INTEGER PRIMARY KEY,title TEXT,url TEXT)")));
        QVERIFY(schema.contains(QLatin1String("CREATE TABLE video(id INTEGER PRIMARY KEY,number TEXT,year TEXT,title TEXT,speaker TEXT,attribution TEXT,license TEXT,url TEXT,thumbnail TEXT)")));
        QVERIFY(schema.contains(QLatin1String("CREATE TABLE video_audio(id INTEGER PRIMARY KEY,number TEXT,year TEXT,title TEXT,speaker TEXT,attribution TEXT,license TEXT,url TEXT,thumbnail TEXT)")));

        // One connection per path, shared by every later operation.
        QCOMPARE(awaitTask(sql.createDatabase()), awaitTask(sql.createDatabase()));
    }

    // A database the app cannot use never stops it: the file is set aside, never
    // deleted, and a fresh one takes its place; where nothing can be written the
    // catalogue lives in memory. Either way the rows go in and come out, and the
    // window is told once.
    void unusableDatabaseNeverStopsTheApp_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("setAside"); // else kept in memory
        QTest::newRow("random bytes") << "random" << true;
        QTest::newRow("cut in half") << "cut" << true;
        QTest::newRow("a future schema") << "future" << true;
        QTest::newRow("other columns") << "columns" << true;
        QTest::newRow("a folder in its place") << "folder" << true;
        QTest::newRow("the documents folder is a file") << "documents file" << false;
    }

    void unusableDatabaseNeverStopsTheApp()
    {
        QFETCH(QString, damage);
        QFETCH(bool, setAside);
        const QString path = home->databasePath();
        const QString documents = home->documents();
        QString damaged = path; // what must be kept as it was
        if (damage == u"random") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray noise(64 * 1024, 0);
            // A fixed formula gives the same bytes on each run: 13, 151, 38 and so on. The first
            // already differs from the "S" that opens an SQLite header, so the file cannot pass
            // for a database.
            for (qsizetype i = 0; i < noise.size(); ++i)
                noise[i] = char((i * 7919 + 13) % 251);
            file.write(noise);
        } else if (damage == u"cut") {
            // The tables come from the app's own schema and the version is set to 1, so the
            // missing half is the only thing wrong with this file.
            QString schema;
            for (const CatalogueTable &table : CatalogueSchema::tables())
                schema += table.createStatement + u';';
            // The recursion counts from 1 to 3000 and pads each title to 200 digits, about 600 kB
            // of titles, so the cut below goes through pages in use.
            sqliteCli(path, schema + QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000)"
                                           " INSERT INTO livestream SELECT i, printf('%0200d', i), 'u' FROM n;"
                                           "PRAGMA user_version=1;"));
            QFile file(path);
            QVERIFY(file.resize(file.size() / 2));
        } else if (damage == u"future") {
            // A sound SQLite file: it can be opened and read, and is turned down for what it
            // holds, with version 99 where the app writes 1.
            sqliteCli(path, QStringLiteral("CREATE TABLE other(x); PRAGMA user_version=99;"));
        } else if (damage == u"columns") {
            // The version is the right one here, so checking it alone would accept the file;
            // livestream lacks the title and url columns that the app needs.
            sqliteCli(path, QStringLiteral("CREATE TABLE livestream(id INTEGER PRIMARY KEY,name TEXT);"
                                           "CREATE TABLE video(id INTEGER PRIMARY KEY); CREATE TABLE video_audio(id INTEGER PRIMARY KEY);"
                                           "PRAGMA user_version=1;"));
        } else if (damage == u"folder") {
            // The inner folder is the mark by which the check further down recognises the original
            // after it was moved.
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else if (damage == u"documents file") {
            // With a plain file where the folder should be, no database can be created below it.
            // That file becomes the thing to be preserved.
            QVERIFY(QDir(documents).removeRecursively());
            QFile file(documents);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a folder");
            damaged = documents;
        }
        // Stays empty when a folder stands in the way, and the later check uses that to choose
        // between comparing bytes and looking for the inner folder.
        const QByteArray before = QFileInfo(damaged).isFile() ? [&] { QFile f(damaged); f.open(QIODevice::ReadOnly); return f.readAll(); }()
                                                               : QByteArray();

        getIt().reset();
        // A new notice store goes in before the manager is built, so the count below covers this
        // run alone.
        getIt().registerSingleton<Notices>(Notices::make());
        {
            // The scope ends the manager's life before the files are examined.
            SqlManager manager;
            // This does more than silence the log: Qt Test fails the function if no warning
            // arrives, so the problem must be logged too.
            if (setAside || damage == u"documents file")
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
            QCOMPARE(awaitTask(manager.replaceAll(QStringLiteral("livestream"), {Row{{QStringLiteral("id"), 1}, {QStringLiteral("title"), QStringLiteral("新")}}})), 1);
            QCOMPARE(ids(awaitTask(manager.queryList(QStringLiteral("livestream")))), QList<qlonglong>{1});
            QStringList told;
            // The macro evaluates its expression again on each poll, so the list gathers what the
            // polls bring and a notice may arrive late.
            QTRY_COMPARE((told += getIt().get<Notices>().take()).size(), 1);
        }
        getIt().reset();

        if (setAside) {
            // AllEntries is needed because what was set aside may be a folder. Exactly one match
            // shows that it was moved once.
            const QStringList aside = QDir(documents).entryList({QStringLiteral("live_db.db.bad-*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
            QCOMPARE(aside.size(), 1);
            const QString keptAs = QDir(documents).filePath(aside.first());
            if (!before.isEmpty()) {
                QFile kept(keptAs);
                QVERIFY(kept.open(QIODevice::ReadOnly));
                QCOMPARE(kept.readAll(), before); // set aside untouched
            } else {
                QVERIFY(QFileInfo(keptAs + QStringLiteral("/inside")).isDir());
            }
            // Read by path after the manager is gone, so the row must have reached the new file
            // and not just memory.
            QCOMPARE(sqliteCli(path, QStringLiteral("SELECT title FROM livestream")), QStringLiteral("新"));
        } else {
            QFile kept(damaged);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), before); // nothing written over it
            QVERIFY(!QFileInfo::exists(path));
        }
    }

    void insertReplaceLookupAndDelete()
    {
        // deleteAll returns the number of rows removed, 0 for an empty table, and insertMap
        // returns the id of the row it wrote.
        QCOMPARE(awaitTask(sql.deleteAll(QStringLiteral("video"))), 0);
        QCOMPARE(awaitTask(sql.insertMap(QStringLiteral("video"), videoRow(7, QStringLiteral("旧")))), 7);
        QCOMPARE(awaitTask(sql.insertMap(QStringLiteral("video"), videoRow(3, QStringLiteral("三")))), 3);
        // Same id again: the row is replaced, the table does not grow.
        awaitTask(sql.insertMap(QStringLiteral("video"), videoRow(7, QStringLiteral("新"))));

        const QList<Row> all = awaitTask(sql.queryList(QStringLiteral("video")));
        // Row 7 went in first, yet 3 leads: the list comes back ordered by id.
        QCOMPARE(ids(all), (QList<qlonglong>{3, 7}));
        QCOMPARE(all.first().keys().size(), 9);
        QVERIFY(!all.first().value(u"speaker").isValid()); // missing column → NULL → no value

        // The route hands the id over as text; "7" finds the integer key 7.
        const QList<Row> seven = awaitTask(sql.queryByParams(QStringLiteral("video"), QStringLiteral("7")));
        QCOMPARE(seven.size(), 1);
        QCOMPARE(seven.first().value(u"id").typeId(), QMetaType::LongLong);
        QCOMPARE(seven.first().text(u"title"), QStringLiteral("新"));
        QVERIFY(awaitTask(sql.queryByParams(QStringLiteral("video"), QStringLiteral("99"))).isEmpty());
        // The whole text is taken as one value to compare with the id. Were it read as SQL, the
        // condition would hold for both rows.
        QVERIFY(awaitTask(sql.queryByParams(QStringLiteral("video"), QStringLiteral("7 OR 1=1"))).isEmpty());

        QCOMPARE(awaitTask(sql.deleteAll(QStringLiteral("video"))), 2);
        QVERIFY(awaitTask(sql.queryList(QStringLiteral("video"))).isEmpty());
    }

    void valuesTakeTheColumnTypes_data()
    {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QVariant>("year");
        QTest::addColumn<qlonglong>("expectedId");
        QTest::addColumn<QString>("expectedYear");
        // A whole number given as a double must lose its fraction: 2021.0 is read back as "2021",
        // while 2.5 further down stays "2.5".
        QTest::newRow("number in TEXT column") << QVariant(1) << QVariant(2021.0) << 1LL << "2021";
        QTest::newRow("text id reading as number") << QVariant(QStringLiteral("7")) << QVariant(QStringLiteral("2019")) << 7LL << "2019";
        QTest::newRow("fraction in TEXT column") << QVariant(2) << QVariant(2.5) << 2LL << "2.5";
    }

    void valuesTakeTheColumnTypes()
    {
        QFETCH(QVariant, id);
        QFETCH(QVariant, year);
        QFETCH(qlonglong, expectedId);
        QFETCH(QString, expectedYear);
        awaitTask(sql.insertMap(QStringLiteral("video_audio"), videoRow(id, QStringLiteral("t"), year)));
        const QList<Row> rows = awaitTask(sql.queryList(QStringLiteral("video_audio")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(u"id").toLongLong(), expectedId);
        QCOMPARE(rows.first().value(u"year").typeId(), QMetaType::QString);
        QCOMPARE(rows.first().value(u"year").toString(), expectedYear);
    }

    void badInputFailsOnlyItsOwnOperation()
    {
        // Only a DatabaseError counts as the expected failure; another exception leaves the lambda
        // and fails the test.
        auto fails = [](QCoro::Task<qint64> task) {
            try {
                awaitTask(std::move(task));
            } catch (const DatabaseError &) {
                return true;
            }
            return false;
        };
        const QString video = QStringLiteral("video");
        // Four kinds of bad input: an id that cannot become an integer, SQL in the table name, SQL
        // in a column name, and a map as a value.
        QVERIFY(fails(sql.insertMap(video, videoRow(QStringLiteral("abc"), QStringLiteral("x")))));
        QVERIFY(fails(sql.insertMap(QStringLiteral("video; DROP TABLE video"), videoRow(1, QStringLiteral("x")))));
        QVERIFY(fails(sql.insertMap(video, Row{{QStringLiteral("id"), 1}, {QStringLiteral("title) VALUES (1); --"), 1}})));
        QVERIFY(fails(sql.insertMap(video, Row{{QStringLiteral("id"), 1}, {QStringLiteral("title"), QVariantMap{}}})));
        // After four failures the same manager still writes, and the single id 5 shows that none
        // of them left a row or dropped the table.
        QCOMPARE(awaitTask(sql.insertMap(video, videoRow(5, QStringLiteral("ok")))), 5);
        QCOMPARE(ids(awaitTask(sql.queryList(video))), QList<qlonglong>{5});
    }

    void operationsRunInIssueOrder()
    {
        // Inserts started and not awaited are executed before a read issued after them.
        const QString table = QStringLiteral("livestream");
        // The returned tasks are dropped on purpose. If the delete ran late, row 99 would be lost;
        // if an insert did, its id would remain beside 99.
        for (int i = 1; i <= 50; ++i)
            sql.insertMap(table, Row{{QStringLiteral("id"), i}, {QStringLiteral("title"), QString::number(i)}});
        sql.deleteAll(table);
        sql.insertMap(table, Row{{QStringLiteral("id"), 99}});
        QCOMPARE(ids(awaitTask(sql.queryList(table))), QList<qlonglong>{99});
    }

    void replaceAllIsOneTransactionAndSkipsBadRows()
    {
        const QString video = QStringLiteral("video");
        awaitTask(sql.insertMap(video, videoRow(1, QStringLiteral("old"))));
        const QList<Row> fresh{videoRow(2, QStringLiteral("a")), videoRow(QStringLiteral("bad"), QStringLiteral("b")),
                               videoRow(3, QStringLiteral("c")), videoRow(2, QStringLiteral("a2"))};
        // The count is of rows written, not rows left: 2, 3 and 2 again make three, the "bad" id
        // is skipped, and two rows remain.
        QCOMPARE(awaitTask(sql.replaceAll(video, fresh)), 3);
        const QList<Row> rows = awaitTask(sql.queryList(video));
        QCOMPARE(ids(rows), (QList<qlonglong>{2, 3}));
        QCOMPARE(rows.first().text(u"title"), QStringLiteral("a2")); // the later duplicate wins
    }

    // Rows written as a reader goes: a throw at any point leaves the table as it was,
    // and restart drops what was written before it.
    void replaceAllFromAWriter()
    {
        const QString video = QStringLiteral("video");
        const QStringList columns{QStringLiteral("id"), QStringLiteral("title")};
        awaitTask(sql.insertMap(video, videoRow(1, QStringLiteral("old"))));
        // The first argument of each setter is a position in the columns list, 0 for id and 1 for
        // title, and endRow completes the row.
        const auto write = [](TableWriter &rows, int first, int last) {
            for (int i = first; i <= last; ++i) {
                rows.setInteger(0, i);
                rows.setText(1, "t");
                rows.endRow();
            }
        };
        // 4999 rows are written before the throw, and row 1 must still survive. The error arrives
        // as QUnhandledException, in which Qt wraps exceptions that do not derive from its own
        // QException.
        QVERIFY_THROWS_EXCEPTION(QUnhandledException, awaitTask(sql.replaceAll(video, columns, [&](TableWriter &rows) {
            write(rows, 2, 5000);
            throw std::runtime_error("the answer went bad");
        })));
        QCOMPARE(ids(awaitTask(sql.queryList(video))), QList<qlonglong>{1});

        // Rows 2 to 5 are discarded by the restart, so the result counts just 7 and 8.
        QCOMPARE(awaitTask(sql.replaceAll(video, columns, [&](TableWriter &rows) {
            write(rows, 2, 5);
            rows.restart();
            write(rows, 7, 8);
        })), 2);
        QCOMPARE(ids(awaitTask(sql.queryList(video))), (QList<qlonglong>{7, 8}));
    }
};

// The application object comes first because waiting needs its event loop; being declared first,
// it also outlives the test object and its manager.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestSqlManager test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_sql_manager.moc"
