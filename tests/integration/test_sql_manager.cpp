#include "common/database_error.h"
#include "common/service_locator.h"
#include "common/sql_manager.h"
#include "sqlite_cli.h"
#include "wait_for.h"
#include "temp_home.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTest>

namespace {
Row videoRow(QVariant id, const QString &title, QVariant year = QStringLiteral("2020"))
{
    return Row{{QStringLiteral("id"), id}, {QStringLiteral("number"), QStringLiteral("第1讲")},
               {QStringLiteral("year"), year}, {QStringLiteral("title"), title}};
}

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
    SqlManager sql;

private slots:
    void init() { home = std::make_unique<TempHome>(); }
    void cleanup() { home.reset(); }

    void firstUseCreatesFileWithSchema()
    {
        QVERIFY(!QFile::exists(home->databasePath()));
        QCOMPARE(awaitTask(sql.getDatabasePath()), home->databasePath());
        for (const char *table : {"livestream", "video", "video_audio"})
            QVERIFY(awaitTask(sql.queryList(QString::fromLatin1(table))).isEmpty());

        QVERIFY(QFile::exists(home->databasePath()));
        QCOMPARE(sqliteCli(home->databasePath(), QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
        const QString schema = sqliteCli(home->databasePath(), QStringLiteral(".schema"));
        QVERIFY(schema.contains(QLatin1String("CREATE TABLE livestream(id INTEGER PRIMARY KEY,title TEXT,url TEXT)")));
        QVERIFY(schema.contains(QLatin1String("CREATE TABLE video(id INTEGER PRIMARY KEY,number TEXT,year TEXT,title TEXT,speaker TEXT,attribution TEXT,license TEXT,url TEXT,thumbnail TEXT)")));
        QVERIFY(schema.contains(QLatin1String("CREATE TABLE video_audio(id INTEGER PRIMARY KEY,number TEXT,year TEXT,title TEXT,speaker TEXT,attribution TEXT,license TEXT,url TEXT,thumbnail TEXT)")));

        // One connection per path, shared by every later operation.
        QCOMPARE(awaitTask(sql.createDatabase()), awaitTask(sql.createDatabase()));
    }

    void insertReplaceLookupAndDelete()
    {
        QCOMPARE(awaitTask(sql.deleteAll(QStringLiteral("video"))), 0);
        QCOMPARE(awaitTask(sql.insertMap(QStringLiteral("video"), videoRow(7, QStringLiteral("旧")))), 7);
        QCOMPARE(awaitTask(sql.insertMap(QStringLiteral("video"), videoRow(3, QStringLiteral("三")))), 3);
        // Same id again: the row is replaced, the table does not grow.
        awaitTask(sql.insertMap(QStringLiteral("video"), videoRow(7, QStringLiteral("新"))));

        const QList<Row> all = awaitTask(sql.queryList(QStringLiteral("video")));
        QCOMPARE(ids(all), (QList<qlonglong>{3, 7}));
        QCOMPARE(all.first().keys().size(), 9);
        QVERIFY(!all.first().value(u"speaker").isValid()); // missing column → NULL → no value

        // The route hands the id over as text; "7" finds the integer key 7.
        const QList<Row> seven = awaitTask(sql.queryByParams(QStringLiteral("video"), QStringLiteral("7")));
        QCOMPARE(seven.size(), 1);
        QCOMPARE(seven.first().value(u"id").typeId(), QMetaType::LongLong);
        QCOMPARE(seven.first().text(u"title"), QStringLiteral("新"));
        QVERIFY(awaitTask(sql.queryByParams(QStringLiteral("video"), QStringLiteral("99"))).isEmpty());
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
        auto fails = [](QCoro::Task<qint64> task) {
            try {
                awaitTask(std::move(task));
            } catch (const DatabaseError &) {
                return true;
            }
            return false;
        };
        const QString video = QStringLiteral("video");
        QVERIFY(fails(sql.insertMap(video, videoRow(QStringLiteral("abc"), QStringLiteral("x")))));
        QVERIFY(fails(sql.insertMap(QStringLiteral("video; DROP TABLE video"), videoRow(1, QStringLiteral("x")))));
        QVERIFY(fails(sql.insertMap(video, Row{{QStringLiteral("id"), 1}, {QStringLiteral("title) VALUES (1); --"), 1}})));
        QVERIFY(fails(sql.insertMap(video, Row{{QStringLiteral("id"), 1}, {QStringLiteral("title"), QVariantMap{}}})));
        QCOMPARE(awaitTask(sql.insertMap(video, videoRow(5, QStringLiteral("ok")))), 5);
        QCOMPARE(ids(awaitTask(sql.queryList(video))), QList<qlonglong>{5});
    }

    void operationsRunInIssueOrder()
    {
        // Inserts started and not awaited are executed before a read issued after them.
        const QString table = QStringLiteral("livestream");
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
        QCOMPARE(awaitTask(sql.replaceAll(video, fresh)), 3);
        const QList<Row> rows = awaitTask(sql.queryList(video));
        QCOMPARE(ids(rows), (QList<qlonglong>{2, 3}));
        QCOMPARE(rows.first().text(u"title"), QStringLiteral("a2")); // the later duplicate wins
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestSqlManager test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_sql_manager.moc"
