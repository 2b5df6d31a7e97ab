/*
 * Runs the catalogue download end to end: a server on loopback gives prepared answers, the
 * download code stores them in an SQLite file under a temporary home, and the sqlite command line
 * reads the tables back. Before each test function and each of its data rows, init() builds a new
 * home, registers the services anew and seeds one old row per table, so a table that should have
 * stayed untouched can be told from one that was emptied or rewritten. The tests then prepare an
 * answer, run a single download, sysInit() or a refresh, and compare rows, failure texts, warnings
 * or the requests the server saw. A good answer replaces the whole table, and a bad one must leave
 * the old row where it was.
 */
#include "net/catalogue_download.h"
#include "net/answer_files.h"
#include "common/service_locator.h"
#include "common/settings.h"
#include "net/catalogue_sync.h"
#include "storage/sql_manager.h"
#include "app/sys_init.h"
#include "fixture_http_server.h"
#include "net/http_client.h"
#include "sqlite_cli.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSettings>
#include <QTest>

namespace {

// The catalogue downloads of the test go to url from now on.
void useCatalogueServer(const QUrl &url)
{
    // The url is captured by value because the factory runs only when a CatalogueSync is first
    // asked for, after this function has returned. Tests also call this again midway to move from
    // the fixture server to an address where nothing answers.
    getIt().registerLazySingleton<CatalogueSync>([url] { return std::make_shared<CatalogueSync>(url); });
}
// These are the values of the request's "s" parameter. The fixture server files its answers under
// them and lists them in requested(), so they must match what CatalogueDownload::requestUrl()
// builds.
const QString liveList = QStringLiteral("Message.Livestream.List");
const QString videoList = QStringLiteral("Message.Video.List");
const QString audioList = QStringLiteral("Message.Audio.List");

QByteArray answerWith(const QByteArray &data)
{
    // The data is pasted in unchecked, so a caller can pass a broken or cut-off value and still
    // get the usual wrapper around it.
    return QByteArray("{\"ret\":200,\"msg\":\"\",\"data\":") + data + "}";
}

// JSON written with ' for ", which reads more easily in the tables below.
QByteArray json(const char *text)
{
    // Every ' becomes ", so the text itself can't hold an apostrophe. Backslashes pass through: \'
    // in the text becomes \", an escaped quote inside a JSON string.
    return QByteArray(text).replace('\'', '"');
}

// The rows of a well-formed answer as Qt's JSON document reads them, each value its
// QJsonValue::toVariant(): how answers were read before they were read as a stream.
QList<Row> rowsAsQtReadThem(const Catalogue &catalogue, const QByteArray &body)
{
    // Only for bodies that Qt itself accepts. The loop below would turn an element that isn't an
    // object into a row of missing values instead of reporting it, so bodies with such faults have
    // tests of their own.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    Q_ASSERT(error.error == QJsonParseError::NoError);
    // The keys are made once and shared by all the rows, so the values of each row must be
    // appended in the order of catalogue.members, with a placeholder where a member is missing.
    const Row::Keys keys = Row::makeKeys(catalogue.members);
    QList<Row> rows;
    for (const QJsonValue &item : document.object().value(QLatin1String("data")).toArray()) {
        const QJsonObject object = item.toObject();
        QVariantList values;
        for (const QString &member : catalogue.members) {
            const auto it = object.constFind(member);
            // A missing member gives an invalid QVariant, while a JSON null goes through
            // toVariant(). Both kinds reach replaceAll() as Qt's reader would hand them over.
            values.append(it == object.constEnd() ? QVariant() : it->toVariant());
        }
        rows.append(Row(keys, std::move(values)));
    }
    return rows;
}

// The warnings printed while it lives (from any thread), kept instead of shown.
class WarningLog
{
public:
    WarningLog()
    {
        // Set before the handler is installed, since another thread may print a warning the moment
        // it is. Only one log may live at a time, because a second one would take over s_current.
        s_current = this;
        // A Qt message handler is a plain function pointer, so the lambda can't capture this and
        // finds the log through the static s_current. Messages of other types are dropped while
        // the log lives.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtWarningMsg) {
                QMutexLocker lock(&s_current->m_mutex);
                s_current->m_lines.append(message);
            }
        });
    }
    ~WarningLog()
    {
        // The old handler goes back before s_current is cleared. The other way round, a warning in
        // between would reach the lambda with a null pointer.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines()
    {
        // Warnings may still be arriving from other threads, so the list is copied under the same
        // mutex the handler takes.
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    static inline WarningLog *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QMutex m_mutex;
    QStringList m_lines;
};
} // namespace

// Lets QTest hold an Answer in a data column and QFETCH take it out again, as hostileAnswers()
// does. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FixtureHttpServer::Answer)

// The catalogue download against a real HTTP server on loopback and a real SQLite file.
class TestCatalogueSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> home;
    // One server serves the whole run, unlike home, so init() has to clear the answers and
    // requests of the test before.
    FixtureHttpServer server;

    // Reads the database file with the sqlite tool rather than through SqlManager, so a test sees
    // what is really stored. Columns come back separated by |, rows by line breaks, and NULL as
    // nothing.
    QString table(const QString &sql) { return sqliteCli(home->databasePath(), sql); }

    // Each table starts with one row of the previous run, so an untouched table shows.
    void seedPreviousRun()
    {
        // The old rows all have id 1 and a title starting with "old". Asking for SqlManager here
        // is also what first creates it in a test.
        const SqlManager &sql = getIt().get<SqlManager>();
        awaitTask(sql.insertMap(QStringLiteral("livestream"), Row{{QStringLiteral("id"), 1}, {QStringLiteral("title"), QStringLiteral("old live")}}));
        awaitTask(sql.insertMap(QStringLiteral("video"), Row{{QStringLiteral("id"), 1}, {QStringLiteral("title"), QStringLiteral("old video")}}));
        awaitTask(sql.insertMap(QStringLiteral("video_audio"), Row{{QStringLiteral("id"), 1}, {QStringLiteral("title"), QStringLiteral("old audio")}}));
    }

private slots:
    void init()
    {
        // The order matters. The home must exist before anything opens the database; the
        // registrations of the last test are dropped before new ones are made; and seeding comes
        // last because it creates the SqlManager, which has to find the new home.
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

        // The member "extra" is not in the catalogue and is ignored. Element 2 has only a year, so
        // it reads back as 2||2020||, and it comes first because the query sorts by id, not by
        // place in the answer.
        QTest::newRow("listed members only, missing ones NULL")
            << QByteArray(R"([{"id":3,"title":"三","speaker":"王","extra":"x","number":"第3讲"},{"id":2,"year":"2020"}])")
            << "2||2020||\n3|第3讲||三|王";
        QTest::newRow("numbers in TEXT columns read back as text")
            << QByteArray(R"([{"id":5,"year":2021,"number":7}])") << "5|7|2021||";
        QTest::newRow("text id reading as number") << QByteArray(R"([{"id":"7","title":"t"}])") << "7|||t|";
        // The key 1 also shows that the old row went first: SQLite gives a new row the highest key
        // plus one, so with the old id 1 still there this would be 2.
        QTest::newRow("item without id gets a key") << QByteArray(R"([{"title":"无号"}])") << "1|||无号|";
        QTest::newRow("duplicate id keeps the later element")
            << QByteArray(R"([{"id":4,"title":"first"},{"id":4,"title":"later"}])") << "4|||later|";
        // An id that can't become an integer key costs only its own row. The answer as a whole
        // still counts as good and replaces the table.
        QTest::newRow("a bad row is left out, the others stored")
            << QByteArray(R"([{"id":"abc","title":"bad"},{"id":8,"title":"good"}])") << "8|||good|";
        // An empty list is a valid answer and clears the old row, whereas a missing or null "data"
        // is a fault that keeps it (see badAnswerKeepsTablesAndSkipsLaterCatalogues).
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
        // The output above can't tell the number 2021 from the text '2021', so the stored type is
        // asked for separately. Rows without a year are allowed as NULL.
        QCOMPARE(table(QStringLiteral("SELECT count(*) FROM video WHERE typeof(year) NOT IN ('text','null')")), QStringLiteral("0"));
    }

    // Every kind of member value is stored exactly as when Qt's JSON document read the
    // answer: same SQLite type, same bytes, same rows left out with the same words.
    void valuesAreStoredAsQtsReaderGaveThem_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("texts: escapes, NUL, emoji pair, lone low surrogate, noncharacter")
            << answerWith(json("[{'id':1,'title':'清晨 \\'引\\' \\\\ \\/ \\b\\f\\n\\r\\t','speaker':'a\\u0000b','number':'\\udc00x',")
                        + json("'year':'\\ud83d\\ude00','url':'\\uffff\\u00e9','thumbnail':''}]"));
        // The values sit where a reader may change from whole number to double.
        // 9223372036854775807 is the largest signed 64-bit integer and the next one up no longer
        // fits, while 9007199254740993 is 2^53+1, which a double would round to 9007199254740992.
        QTest::newRow("whole numbers in any form")
            << answerWith(json("[{'id':1,'number':1.0,'year':1e2,'title':-0,'speaker':100e-2,'url':1e16,'thumbnail':-0.0},")
                        + json("{'id':2,'number':9223372036854775807,'year':9223372036854775808,'title':-9223372036854775808,")
                        + json("'speaker':-9223372036854775809,'url':18446744073709551616,'thumbnail':9007199254740993}]"));
        // 1e308 is close to the largest double, 5e-324 is the smallest above zero, and
        // 0.30000000000000004 needs all 17 digits to differ from 0.3.
        QTest::newRow("fractions and extremes")
            << answerWith(json("[{'id':3,'number':1.5,'year':0.1,'title':1e308,'speaker':5e-324,'url':-2.5E-10,")
                        + json("'thumbnail':123456789012345678901234567890,'license':0.30000000000000004}]"));
        QTest::newRow("null, missing and booleans")
            << answerWith(json("[{'id':4,'number':null,'year':true,'title':false},{'id':true,'title':'true id'},{'id':null}]"));
        // Element 9 is kept although it holds nested values, because "extra" is not a listed
        // member. The "id":2 inside it must not be taken for the id of the row.
        QTest::newRow("lists and objects leave their row out")
            << answerWith(json("[{'id':5,'title':{'a':1}},{'id':6,'number':[1,2],'title':[]},{'id':[7],'title':'list id'},")
                        + json("{'id':'8x','speaker':{}},{'id':2.5,'year':[]},{'id':9,'extra':{'deep':[1,{'id':2}]},'title':'kept'}]"));
        // Not all of these fail: '12' is a text that reads as a number and can be a key, as "7"
        // can in goodAnswerReplacesTable.
        QTest::newRow("ids that cannot be keys")
            << answerWith(json("[{'id':1.5},{'id':'abc'},{'id':1e30},{'id':'12'},{'id':false,'title':'zero'},{'id':' 13'}]"));
        QTest::newRow("a repeated member: the last one counts")
            << answerWith(json("[{'id':10,'title':'first','title':'last','year':[1],'year':'2020','number':'n','number':{}}]"));
        // Built without answerWith() because it needs "data" twice. Rows 1 and 2 may already have
        // been written when the second list begins, and must be gone at the end.
        QTest::newRow("a repeated data: the last one counts")
            << QByteArray(json("{'data':[{'id':1,'title':'earlier'},{'id':2}],'ret':200,'data':[{'id':3,'title':'later'}]}"));
        // The list [1,2] alone would be a fault, since its elements are not objects. A later
        // "data" replaces it, so the fault can't be final until the whole object has been read.
        QTest::newRow("a data list after a bad one")
            << QByteArray(json("{'data':[1,2],'data':[{'id':3,'title':'good'}]}"));
        QTest::newRow("what only a lenient reader takes: raw control characters, a number ending in a dot")
            << answerWith(json("[{'id':11,'title':'tab\there, line\nbreak','number':1.}]"));
        QByteArray longTexts = "[";
        // The three lengths repeat after 37, 23 and 41 items, which share no factor, so no
        // combination comes twice within 4000 items. Item 40, for example, has 3 a's, 17 b's and
        // 40 c's. This moves the escapes and the 2-byte and 4-byte characters to ever new places
        // in the stream.
        for (int i = 1; i <= 4000; ++i)
            longTexts += json("{'id':") + QByteArray::number(i) + json(",'title':'") + QByteArray(i % 37, 'a')
                         + "\\\"\xC3\xA9\\n" + QByteArray(i % 23, 'b') + "\xF0\x9F\x98\x80" + json("','url':'")
                         + QByteArray(i % 41, 'c') + json("'},");
        longTexts += json("{'id':4001,'title':'last'}]");
        QTest::newRow("texts of every length across the reader's pieces, escapes and multi-byte characters anywhere")
            << answerWith(longTexts);
        QTest::newRow("byte order mark, escaped keys, whitespace")
            << QByteArray("\xEF\xBB\xBF \r\n\t{ \"d\\u0061ta\" : [ { \"\\u0069d\" : 3 , \"t\\u0069tle\" : \"x\" } ] } \n");
    }

    void valuesAreStoredAsQtsReaderGaveThem()
    {
        QFETCH(QByteArray, body);
        const SqlManager &sql = getIt().get<SqlManager>();
        // Every column with its type and bytes; doubles to the last bit.
        QStringList columns;
        // A double is printed with 17 digits because hex() would first turn it into a shorter,
        // rounded text. Other values show as type and bytes, such as text:61 for "a", which also
        // brings out bytes after a NUL that plain output would cut off.
        for (const QString &column : Catalogue::video().members)
            columns.append(QStringLiteral("CASE typeof(%1) WHEN 'real' THEN printf('%!.17g',%1) ELSE typeof(%1)||':'||hex(%1) END").arg(column));
        const QString select = QStringLiteral("SELECT %1 FROM video ORDER BY id").arg(columns.join(QLatin1Char(',')));

        QStringList expectedWarnings;
        {
            // The block ends this log before the second one below is made, since both use the same
            // static pointer.
            WarningLog log;
            // The expected table comes from the same replaceAll() in the same database, so any
            // difference found later is due to how the answer was read, not to how rows are
            // stored.
            awaitTask(sql.replaceAll(QStringLiteral("video"), rowsAsQtReadThem(Catalogue::video(), body)));
            expectedWarnings = log.lines();
        }
        const QString expected = table(select);
        seedPreviousRun();

        server.answer(videoList, {200, body});
        HttpClient http;
        WarningLog log;
        awaitTask(CatalogueDownload::download(http, sql, Catalogue::video(), QUrl(server.baseUrl())));
        QCOMPARE(table(select), expected);
        // The warnings must agree in number, order and wording, so the streaming path has to name
        // the rows it leaves out just as the other path does.
        QCOMPARE(log.lines(), expectedWarnings);
    }

    // A large answer is written to the table as it is read; a fault near its end must
    // still leave the table as it was, whatever the fault.
    void aFaultLateInALargeAnswerKeepsTheTable_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The start of the text that follows "bad answer: ". Some entries stop after an open
        // bracket's words because the message goes on with more detail.
        QTest::addColumn<QString>("fault");
        QByteArray items = "[";
        // Each item ends with a comma and the list stays open, so every row below can add its own
        // ending. Elements count from 0: these are 0 to 29999, which makes the 'x' added first
        // below element 30000.
        for (int i = 1; i <= 30000; ++i)
            items += json("{'id':") + QByteArray::number(i) + json(",'title':'第") + QByteArray::number(i) + json("讲','year':'2020'},");
        QTest::newRow("an element that is not an object")
            << answerWith(items + json("'x',{'id':30002}]")) << "element 30000 of \"data\" is a text, not an object";
        // chopped(1) takes off the closing brace that answerWith() adds, so the body ends inside
        // the list, right after a complete element.
        QTest::newRow("cut off") << answerWith(items + json("{'id':30001}")).chopped(1) << "not JSON (unterminated array";
        QTest::newRow("garbage after the end") << answerWith(items + json("{'id':30001}]")) + "]" << "not JSON (garbage at the end";
        QTest::newRow("a number out of range") << answerWith(items + json("{'id':30001,'title':1e999}]")) << "not JSON (illegal number";
        // \xC3 starts a two-byte character, but \x28 is a plain "(" and can't continue it.
        QTest::newRow("invalid UTF-8") << answerWith(items + "{\"id\":30001,\"title\":\"\xC3\x28\"}]") << "not JSON (invalid UTF8 string";
        // 1100 levels are more than the 1024 that Qt's JSON parser allows. The depth counts even
        // inside "extra", a member that is otherwise skipped.
        QTest::newRow("nested too deeply")
            << answerWith(items + json("{'id':30001,'extra':") + QByteArray(1100, '[') + QByteArray(1100, ']') + "}]")
            << "not JSON (too deeply nested document";
        // The first list is complete and good by itself. The later "data" replaces it, so its rows
        // must not stay in the table either.
        QTest::newRow("a later data that is not a list")
            << QByteArray(json("{'data':")) + items + json("{'id':30001}],'data':{'id':1}}") << "\"data\" is an object, not a list";
    }

    void aFaultLateInALargeAnswerKeepsTheTable()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, fault);
        server.answer(videoList, {200, body});
        HttpClient http;
        try {
            // QFAIL on the next line is reached only when no exception was thrown. It returns from
            // the test, so the table check at the end runs only after the expected failure.
            awaitTask(CatalogueDownload::download(http, getIt().get<SqlManager>(), Catalogue::video(), QUrl(server.baseUrl())));
            QFAIL("the answer should have been given up");
        } catch (const CatalogueError &e) {
            QCOMPARE(int(e.cause()), int(CatalogueError::Cause::ServerError));
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("video catalogue: bad answer: ") + fault), e.what());
        }
        // There is no filter here, so any row left from the 30000 good elements would show beside
        // the old one.
        QCOMPARE(table(QStringLiteral("SELECT id,title FROM video")), QStringLiteral("1|old video"));
    }

    // The body goes to the file the caller names as it arrives, byte for byte,
    // whatever was in that file before.
    void anAnswerLandsWholeInItsFile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("small") << answerWith("[]");
        // Spaces are valid between the brackets, so this is still an empty list, only 6 MiB long.
        QTest::newRow("larger than a read") << answerWith("[" + QByteArray(6 * 1024 * 1024, ' ') + "]");
    }

    void anAnswerLandsWholeInItsFile()
    {
        QFETCH(QByteArray, body);
        server.answer(videoList, {200, body});
        const QString path = home->path() + QStringLiteral("/answer.json");
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        // The old content is longer than either body. If the file were written over without being
        // truncated, a tail of x would remain and the comparison below would fail.
        earlier.write(QByteArray(8 * 1024 * 1024, 'x'));
        earlier.close();
        HttpClient http;
        // The result is the number of bytes received, checked on its own before the content is
        // compared.
        const qint64 size = awaitTask(http.get(QUrl(server.baseUrl() + QStringLiteral("/?s=") + videoList), path));
        QCOMPARE(size, body.size());
        QFile received(path);
        QVERIFY(received.open(QIODevice::ReadOnly));
        QCOMPARE(received.readAll(), body);
    }

    // However the answer arrives, in small pieces with pauses or at once, and however
    // its characters fall across the reader's pieces, the table ends the same.
    void anAnswerInPiecesIsStoredAsAWholeOne_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("pieceBytes");
        QByteArray items = "[";
        for (int i = 1; i <= 3000; ++i)
            items += json("{'id':") + QByteArray::number(i) + json(",'title':'第") + QByteArray::number(i)
                     + json("讲 \\u00e9 😀','number':") + QByteArray::number(i % 7) + json(".5},");
        items += json("{'id':3001}]");
        QTest::newRow("a byte order mark and whitespace around, in 997-byte pieces")
            << "\xEF\xBB\xBF \n" + answerWith(items) + " \r\n" << 997;
        // mid(1) drops the opening bracket of items, so that they follow the lenient element in
        // one list.
        QTest::newRow("what only a lenient reader takes, in 4099-byte pieces")
            << answerWith(json("[{'id':11,'title':'tab\there','number':1.},") + items.mid(1)) << 4099;
        // Cut just before the first item that starts at or after byte 2000, which leaves a
        // trailing comma; the added {} takes the place after it. The body is kept this short
        // because each single byte is followed by a pause of 1 ms, already some 2 seconds in all.
        QTest::newRow("a piece a byte long, as a slow server may send") << answerWith(items.left(items.indexOf("{", 2000)) + "{}]") << 1;
    }

    void anAnswerInPiecesIsStoredAsAWholeOne()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, pieceBytes);
        const QString select = QStringLiteral("SELECT id,typeof(number),number,hex(title) FROM video ORDER BY id");
        HttpClient http;
        server.answer(videoList, {200, body});
        // The answer sent at once gives both the expected table and the expected count. The same
        // body in pieces has to match both.
        const int whole = awaitTask(CatalogueDownload::download(http, getIt().get<SqlManager>(), Catalogue::video(), QUrl(server.baseUrl())));
        const QString expected = table(select);
        seedPreviousRun();

        FixtureHttpServer::Answer pieces{200, body};
        pieces.pieceBytes = pieceBytes;
        pieces.pauseMs = 1;
        server.answer(videoList, pieces);
        QCOMPARE(awaitTask(CatalogueDownload::download(http, getIt().get<SqlManager>(), Catalogue::video(), QUrl(server.baseUrl()))), whole);
        QCOMPARE(table(select), expected);
    }

    // A crash during a download leaves its answer's file in the cache folder; a later
    // run removes those left untouched long enough, and nothing else there.
    void answersAnEarlierRunLeftAreRemoved()
    {
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        // Qt takes the cache folder from XDG_CACHE_HOME when it is set, before looking at HOME, so
        // a temporary home alone would not be enough.
        qputenv("XDG_CACHE_HOME", (home->path() + QStringLiteral("/.cache")).toLocal8Bit());
        // A guard rather than a line at the end, since a failing QVERIFY returns early. A null
        // value means the variable was not set, which is different from set to an empty text, so
        // it is then unset again.
        const auto restore = qScopeGuard([&] {
            if (oldCache.isNull())
                qunsetenv("XDG_CACHE_HOME");
            else
                qputenv("XDG_CACHE_HOME", oldCache);
        });
        const QDir cache(QFileInfo(AnswerFiles::fileTemplate()).path());
        // Stops the test before it creates or removes anything if the cache folder is not inside
        // the temporary home.
        QVERIFY(cache.path().startsWith(home->path()));
        const QDateTime now = QDateTime::currentDateTime();
        struct File
        {
            const char *name;
            int hoursOld;
            bool stays;
        };
        // The limit used below is one hour. The first two files match the name pattern and are
        // older, so they go; the third matches but is new; the last two are old but have other
        // names.
        const QList<File> files{
            {"catalogue-answer-Ab12Cd.json", 2, false},
            {"catalogue-answer-Ef34Gh.json", 30 * 24, false},
            {"catalogue-answer-Ij56Kl.json", 0, true}, // a download of now (another run's)
            {"catalogue-answer-Mn78Op.txt", 2, true},
            {"live_db.json", 2, true},
        };
        for (const File &f : files) {
            QFile file(cache.filePath(QString::fromLatin1(f.name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"data\":[");
            // The bytes must be on their way before the time is set. Written later, on close, they
            // would set the modification time back to the present.
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(now.addSecs(-3600 * f.hoursOld), QFileDevice::FileModificationTime));
        }
        QCOMPARE(AnswerFiles::removeLeftBehind(now.addSecs(-3600)), 2);
        for (const File &f : files)
            QVERIFY2(cache.exists(QString::fromLatin1(f.name)) == f.stays, f.name);
    }

    void badAnswerKeepsTablesAndSkipsLaterCatalogues_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a good one, so only the status can make this fail.
        QTest::newRow("HTTP 500") << 500 << answerWith(R"([{"id":9}])");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>oops</html>");
        QTest::newRow("not an object") << 200 << QByteArray("[1,2]");
        QTest::newRow("data missing") << 200 << QByteArray(R"({"ret":200})");
        QTest::newRow("data null") << 200 << answerWith("null");
        QTest::newRow("data an object") << 200 << answerWith(R"({"id":9})");
        QTest::newRow("data a text") << 200 << answerWith(R"("none")");
        // There are good elements before and after the bad one. Neither 9 nor 10 may be stored.
        QTest::newRow("element not an object") << 200 << answerWith(R"([{"id":9,"title":"t"},"x",{"id":10}])");
    }

    void badAnswerKeepsTablesAndSkipsLaterCatalogues()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The live catalogue is asked for first and gets a good answer, so it shows what was
        // stored before the failure. The audio answer is good too, so an unchanged audio table can
        // only mean it was not stored.
        server.answer(liveList, {200, answerWith("[{\"id\":2,\"title\":\"新直播\",\"url\":\"http://x/live.m3u8\"}]")});
        server.answer(videoList, {status, body});
        server.answer(audioList, {200, answerWith(R"([{"id":3}])")});

        awaitTask(sysInit());

        QCOMPARE(table(QStringLiteral("SELECT id,title FROM livestream")), QStringLiteral("2|新直播"));
        QCOMPARE(table(QStringLiteral("SELECT id,title FROM video")), QStringLiteral("1|old video"));
        QCOMPARE(table(QStringLiteral("SELECT id,title FROM video_audio")), QStringLiteral("1|old audio"));
        // Audio is missing from the list: the failure of the video catalogue ended the run before
        // that request was sent.
        QCOMPARE(server.requested(), (QStringList{liveList, videoList}));
    }

    // Answers a hostile or broken server may give. Each is either given up (the
    // table keeps its rows, the cause is named) or stored as it is, literally.
    void hostileAnswers_data()
    {
        QTest::addColumn<FixtureHttpServer::Answer>("answer");
        QTest::addColumn<QString>("givenUp"); // a piece of the failure's text; empty: stored
        QTest::addColumn<int>("cause");       // CatalogueError::Cause when given up
        QTest::addColumn<QString>("stored");  // id|bytes of the title|title, ordered by id, when stored
        QTest::addColumn<int>("rowsLeftOut"); // each one logged

        // An answer that comes too slowly or not at all counts as Unreachable, while one that is
        // too large or malformed counts as ServerError.
        const int unreachable = int(CatalogueError::Cause::Unreachable);
        const int serverError = int(CatalogueError::Cause::ServerError);
        // About 2100 bytes. At 40 bytes a second they would take over 50 seconds, so the drip case
        // can't end by simply finishing within the 5 seconds allowed below.
        const QByteArray hundredItems = answerWith(QByteArray("[") + QByteArray(R"({"id":1,"title":"t"},)").repeated(99) + R"({"id":2}])");
        FixtureHttpServer::Answer drip{200, hundredItems};
        drip.dripBytesPerSecond = 40;
        // Spaces are allowed before a JSON value, so the content gives no reason to stop and the
        // size limit has to.
        FixtureHttpServer::Answer endless{200, QByteArray(64 * 1024, ' ')};
        endless.endless = true;
        // The real body is tiny. Only the announced 8 MiB exceeds the limit, so the refusal has to
        // come from the announcement.
        FixtureHttpServer::Answer oversized{200, answerWith("[]")};
        oversized.announcedLength = 8 * 1024 * 1024;
        QTest::newRow("drip, a byte at a time") << drip << "too slow" << unreachable << "" << 0;
        QTest::newRow("silent") << FixtureHttpServer::Answer{200, {}, true} << "too slow" << unreachable << "" << 0;
        QTest::newRow("endless") << endless << "grew past" << serverError << "" << 0;
        QTest::newRow("announced as too large") << oversized << "more than" << serverError << "" << 0;
        QTest::newRow("deep nesting")
            << FixtureHttpServer::Answer{200, answerWith(QByteArray(100000, '[') + QByteArray(100000, ']'))}
            << "bad answer" << serverError << "" << 0;
        QTest::newRow("invalid UTF-8 in a title")
            << FixtureHttpServer::Answer{200, answerWith("[{\"id\":5,\"title\":\"\xff\xfe\"}]")} << "bad answer" << serverError << "" << 0;

        // The stored title is a, NUL, b: 3 bytes by length(), though the sqlite tool prints only
        // the "a" before the NUL.
        QTest::newRow("NUL in a title")
            << FixtureHttpServer::Answer{200, answerWith(R"([{"id":5,"title":"a\u0000b"}])")} << "" << 0 << "5|3|a" << 0;
        QTest::newRow("a 1 MB title")
            << FixtureHttpServer::Answer{200, answerWith("[{\"id\":6,\"title\":\"" + QByteArray(1000000, 'x') + "\"}]")}
            << "" << 0 << "6|1000000|" + QString(1000000, u'x') << 0;
        // 1.5 and 1e30 can't be integer keys, which makes the 2 rows left out. The last two ids
        // are 2^53+1 and 2^53; read as doubles they would be the same number, and one row would
        // replace the other.
        QTest::newRow("float, negative and huge ids; exact past 2^53")
            << FixtureHttpServer::Answer{200, answerWith(R"([{"id":1.5,"title":"f"},{"id":-3,"title":"neg"},{"id":1e30,"title":"huge"},)"
                                                          R"({"id":9007199254740993,"title":"odd"},{"id":9007199254740992,"title":"even"}])")}
            << "" << 0 << "-3|3|neg\n9007199254740992|4|even\n9007199254740993|3|odd" << 2;
        QTest::newRow("markup in titles is kept as text")
            << FixtureHttpServer::Answer{200, answerWith("[{\"id\":7,\"title\":\"<img src=\\\"http://127.0.0.1:9/x.png\\\"><a href=\\\"x\\\">a</a><b>b</b>\"}]")}
            << "" << 0 << R"(7|61|<img src="http://127.0.0.1:9/x.png"><a href="x">a</a><b>b</b>)" << 0;
    }

    void hostileAnswers()
    {
        QFETCH(FixtureHttpServer::Answer, answer);
        QFETCH(QString, givenUp);
        QFETCH(int, cause);
        QFETCH(QString, stored);
        QFETCH(int, rowsLeftOut);
        server.answer(videoList, answer);
        // Small limits keep the failing cases quick: 1024 bytes a second, judged over windows of
        // 400 ms. The size limit of 1 MiB plus 512 bytes still lets the answer with the
        // 1,000,000-byte title through.
        HttpClient http(HttpLimits{.windowMs = 400, .minimumBytesPerSecond = 1024, .maxBodyBytes = 1024 * 1024 + 512});
        // One expectation for each row left out. QTest fails the test if an expected message never
        // comes, so this also checks that the rows are logged.
        for (int i = 0; i < rowsLeftOut; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("video: row .* not stored: .*")));
        QElapsedTimer clock;
        clock.start();
        try {
            awaitTask(CatalogueDownload::download(http, getIt().get<SqlManager>(), Catalogue::video(), QUrl(server.baseUrl())));
            QVERIFY2(givenUp.isEmpty(), "the answer should have been given up");
            QCOMPARE(table(QStringLiteral("SELECT id,length(CAST(title AS BLOB)),title FROM video ORDER BY id")), stored);
        } catch (const CatalogueError &e) {
            QVERIFY2(!givenUp.isEmpty(), e.what());
            QVERIFY2(QString::fromUtf8(e.what()).contains(givenUp), e.what());
            QCOMPARE(int(e.cause()), cause);
            // Giving up must also be prompt, since the drip and silent cases are about not waiting
            // for as long as the server likes.
            QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(table(QStringLiteral("SELECT title FROM video")), QStringLiteral("old video"));
        }
    }

    void unreachableServerKeepsEveryTable()
    {
        useCatalogueServer(QUrl(QStringLiteral("http://127.0.0.1:9")));
        // Only a warning about the live catalogue is expected, the first to be asked for.
        // sysInit() itself must finish normally without a server.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("live catalogue: http://127.0.0.1:9.*")));
        awaitTask(sysInit());
        QCOMPARE(table(QStringLiteral("SELECT title FROM livestream UNION ALL SELECT title FROM video UNION ALL SELECT title FROM video_audio")),
                 QStringLiteral("old live\nold video\nold audio"));
    }

    void silentServerFailsByTimeOut()
    {
        server.answer(videoList, {200, {}, true});
        // Only the window is shortened; the other limits keep their defaults. The server accepts
        // the request and sends nothing, so the time limit is what ends it.
        HttpClient http(HttpLimits{.windowMs = 300});
        try {
            awaitTask(CatalogueDownload::download(http, getIt().get<SqlManager>(), Catalogue::video(), QUrl(server.baseUrl())));
            QFAIL("a silent server must fail the download");
        } catch (const CatalogueError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("too slow")), e.what());
        }
        QCOMPARE(table(QStringLiteral("SELECT title FROM video")), QStringLiteral("old video"));
    }

    void refreshReportsItsRealOutcome()
    {
        int reloads = 0;
        QString seenByReload;
        // The coroutine uses the locals by reference through this lambda, so the lambda must
        // outlive each run of it. It does, as refresh() is awaited here in the same function. The
        // table is read inside the reload to catch its state at that moment.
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
        // With no server, refresh() returns false and doesn't call the reload: the count stays at
        // 1 and the table keeps the row of the first refresh.
        QVERIFY(!awaitTask(getIt().get<CatalogueSync>().refresh(Catalogue::live(), reload)));
        QCOMPARE(reloads, 1);
        QCOMPARE(table(QStringLiteral("SELECT title FROM livestream")), QStringLiteral("刷新"));
    }

    void maxCatalogueBytesComesFromTheConfigFile_data()
    {
        QTest::addColumn<QString>("line"); // in the config file's [General] section
        QTest::addColumn<qint64>("bytes");
        // Whether the value is turned down with a warning. A missing setting gives the default
        // silently, a bad one gives the same default but is reported.
        QTest::addColumn<bool>("refused");
        QTest::newRow("not set") << "" << Settings::defaultMaxCatalogueBytes << false;
        QTest::newRow("set") << "maxCatalogueBytes=1000" << qint64(1000) << false;
        QTest::newRow("not a number") << "maxCatalogueBytes=lots" << Settings::defaultMaxCatalogueBytes << true;
        QTest::newRow("not positive") << "maxCatalogueBytes=-5" << Settings::defaultMaxCatalogueBytes << true;
    }

    void maxCatalogueBytesComesFromTheConfigFile()
    {
        QFETCH(QString, line);
        QFETCH(qint64, bytes);
        QFETCH(bool, refused);
        // QSettings builds its file path from these two names, so they must match the folder and
        // file name written below.
        QCoreApplication::setOrganizationName(QStringLiteral("Quilmer"));
        QCoreApplication::setApplicationName(QStringLiteral("quilmer"));
        // Qt keeps the settings folder it found first; this test's home is a new one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home->path() + QStringLiteral("/.config"));
        const QString folder = home->path() + QStringLiteral("/.config/Quilmer");
        QVERIFY(QDir().mkpath(folder));
        QFile config(folder + QStringLiteral("/quilmer.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(("[General]\n" + line + "\n").toUtf8());
        // Closed before the setting is read, so that the line is in the file and not still in the
        // buffer.
        config.close();
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ignoring maxCatalogueBytes .*")));
        QCOMPARE(Settings::maxCatalogueBytes(), bytes);
    }

    void requestUrlTakesOnlyTheServersRoot_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "http://127.0.0.1:8686" << "http://127.0.0.1:8686/?s=Message.Audio.List";
        // The slash at the end of the base must not be doubled in front of the query.
        QTest::newRow("trailing slash") << "https://example.org/" << "https://example.org/?s=Message.Audio.List";
    }

    void requestUrlTakesOnlyTheServersRoot()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(CatalogueDownload::requestUrl(QUrl(base), Catalogue::audio()).toString(), expected);
    }
};

// Gives the tests a QCoreApplication, whose event loop the network code and awaitTask() need,
// without asking for a display. The moc file is included after it because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCatalogueSync)
#include "test_catalogue_sync.moc"
