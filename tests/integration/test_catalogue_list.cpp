#include "catalogue/catalogue_list.h"
#include "catalogue/library_list.h"
#include "catalogue/livestream_list.h"
#include "catalogue/model_slice.h"
#include "common/service_locator.h"
#include "net/catalogue_sync.h"
#include "storage/database_thread.h"
#include "storage/library.h"
#include "storage/sql_manager.h"
#include "fixture_http_server.h"
#include "sqlite_cli.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

// The catalogue downloads of the test go to url from now on.
void useCatalogueServer(const QUrl &url)
{
    getIt().registerLazySingleton<CatalogueSync>([url] { return std::make_shared<CatalogueSync>(url); });
}

const QString audioTable = QStringLiteral("video_audio");

Row catalogueRow(qint64 id, QVariant number, QVariant year, QVariant title, QVariant speaker, QVariant url)
{
    return Row{{QStringLiteral("id"), id},
               {QStringLiteral("number"), number},
               {QStringLiteral("year"), year},
               {QStringLiteral("title"), title},
               {QStringLiteral("speaker"), speaker},
               {QStringLiteral("attribution"), QStringLiteral("讲员%1").arg(id)},
               {QStringLiteral("license"), QStringLiteral("CC BY 4.0")},
               {QStringLiteral("url"), url},
               {QStringLiteral("thumbnail"), QStringLiteral("https://img.example.org/%1.jpg").arg(id)}};
}

// Stored out of id order; row 5 lacks number, year, title, speaker and url.
QList<Row> fixtureRows()
{
    const QVariant none;
    return {
        catalogueRow(3, QStringLiteral("第3讲"), QStringLiteral("2021"), QStringLiteral("清晨的盼望"),
                     QStringLiteral("王明道"), QStringLiteral("https://media.example.org/a/主日 3.mp3")),
        catalogueRow(1, QStringLiteral("第1讲"), QStringLiteral("2020"), QStringLiteral("信心与顺服"),
                     QStringLiteral("Bob"), QStringLiteral("https://media.example.org/a/1.mp3")),
        catalogueRow(5, none, none, none, none, none),
        catalogueRow(2, QStringLiteral("第2讲"), QStringLiteral("2021"), QStringLiteral("家庭与信仰"),
                     QStringLiteral("Bob"), QStringLiteral("ftp://media.example.org/a/2.mp3")),
        catalogueRow(4, QString(""), QStringLiteral("2019"), QStringLiteral("主日信息"),
                     QStringLiteral("王明道"), QStringLiteral("http://media.example.org/a/4.mp3")),
    };
}

QList<qint64> shownIds(const CatalogueList &list)
{
    QList<qint64> ids;
    for (int r = 0; r < list.count(); ++r)
        ids.append(list.data(list.index(r), CatalogueList::IdRole).toLongLong());
    return ids;
}

QString role(const CatalogueList &list, int row, CatalogueList::Role r)
{
    return list.data(list.index(row), r).toString();
}

// The rows a model reads true in its `current` role.
QList<int> currentRows(const QAbstractItemModel &model)
{
    QList<int> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.data(model.index(r, 0), CatalogueList::CurrentRole).toBool())
            rows.append(r);
    }
    return rows;
}

// The rows the spied dataChanged signals named, in order, and the roles they named
// (none: every role); the spy is emptied.
QList<int> changedRows(QSignalSpy &changes, QList<int> *roles = nullptr)
{
    QList<int> rows;
    for (const QList<QVariant> &signal : std::as_const(changes)) {
        for (int r = signal.at(0).toModelIndex().row(); r <= signal.at(1).toModelIndex().row(); ++r)
            rows.append(r);
        for (const int role : signal.at(2).value<QList<int>>()) {
            if (roles && !roles->contains(role))
                roles->append(role);
        }
    }
    changes.clear();
    return rows;
}

QList<qint64> idsOf(const QAbstractItemModel &model)
{
    QList<qint64> ids;
    for (int r = 0; r < model.rowCount(); ++r)
        ids.append(model.data(model.index(r, 0), CatalogueList::IdRole).toLongLong());
    return ids;
}

} // namespace

// The catalogue screens' state over a real SQLite file in a temporary HOME.
class TestCatalogueList : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> home;

    const SqlManager &sql() { return getIt().get<SqlManager>(); }

    void store(const QString &table, const QList<Row> &rows) { awaitTask(sql().replaceAll(table, rows)); }

private slots:
    void init()
    {
        home = std::make_unique<TempHome>();
        getIt().reset();
        getIt().registerLazySingleton<SqlManager>([] { return std::make_shared<SqlManager>(); });
        useCatalogueServer(QUrl(QStringLiteral("http://127.0.0.1:9")));
        store(audioTable, fixtureRows());
        store(QStringLiteral("video"), fixtureRows());
    }

    void cleanup() { home.reset(); }

    void loadListsEveryRowAndTheValueLists_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("missingTitle");
        QTest::newRow("audio") << "video_audio" << "error";
        QTest::newRow("video") << "video" << "";
    }

    void loadListsEveryRowAndTheValueLists()
    {
        QFETCH(QString, table);
        QFETCH(QString, missingTitle);
        CatalogueList list;
        QAbstractItemModelTester modelChecks(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setTable(table);
        QCOMPARE(list.count(), 0);
        awaitTask(list.fetch());

        // Table order; the row lacking title, url, year and speaker does not stop the load.
        QCOMPARE(shownIds(list), (QList<qint64>{1, 2, 3, 4, 5}));
        QVERIFY(list.showsFullList());
        QCOMPARE(list.speakers(), (QStringList{"All", "", "Bob", "王明道"}));
        // Row 5 lacks speaker and year: it shows the empty text, which is a value to choose.
        QCOMPARE(list.years(), (QStringList{"All", "2021", "2020", "2019", ""}));

        QCOMPARE(role(list, 4, CatalogueList::TitleRole), missingTitle);
        for (const auto r : {CatalogueList::NumberRole, CatalogueList::YearRole, CatalogueList::SpeakerRole, CatalogueList::UrlRole})
            QCOMPARE(list.data(list.index(4), r), QVariant(QString()));
        QCOMPARE(role(list, 2, CatalogueList::ThumbnailRole), QStringLiteral("https://img.example.org/3.jpg"));

        // The row copy: nine keys in order, a missing value stays missing.
        const Row copy = list.shownRow(4);
        QCOMPARE(copy.keys(), (QStringList{"id", "number", "year", "title", "speaker", "attribution", "license", "url", "thumbnail"}));
        QCOMPARE(copy.value(u"id"), QVariant(qlonglong(5)));
        QVERIFY(!copy.value(u"speaker").isValid());

        // The audio row's second line: the number and its space only when there is a number.
        QCOMPARE(role(list, 2, CatalogueList::SubtitleRole), QStringLiteral("第3讲 王明道 讲员3"));
        QCOMPARE(role(list, 3, CatalogueList::SubtitleRole), QStringLiteral("王明道 讲员4"));
    }

    void emptyTableListsNothing()
    {
        store(audioTable, {});
        AudioCatalogue list;
        awaitTask(list.fetch());
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.speakers(), QStringList{"All"});
        QCOMPARE(list.years(), QStringList{"All"});
        QVERIFY(list.trackMaps().isEmpty());
    }

    void playableOnlyWithAWebAddress_data()
    {
        QTest::addColumn<QVariant>("url");
        QTest::addColumn<bool>("playable");
        QTest::newRow("https, raw Chinese and space") << QVariant("https://media.example.org/a/主日 3.mp3") << true;
        QTest::newRow("http with port") << QVariant("http://127.0.0.1:8686/a.mp3") << true;
        QTest::newRow("scheme in capitals") << QVariant("HTTPS://Media.example.org/a.mp3") << true;
        QTest::newRow("ftp") << QVariant("ftp://media.example.org/a.mp3") << false;
        QTest::newRow("file") << QVariant("file:///etc/passwd") << false;
        QTest::newRow("no host") << QVariant("http:///a.mp3") << false;
        QTest::newRow("user but no host") << QVariant("http://user@:80/a.mp3") << false;
        QTest::newRow("empty") << QVariant("") << false;
        QTest::newRow("missing") << QVariant() << false;
    }

    void playableOnlyWithAWebAddress()
    {
        QFETCH(QVariant, url);
        QFETCH(bool, playable);
        store(audioTable, {catalogueRow(1, "1", "2020", "t", "s", url)});
        AudioCatalogue list;
        awaitTask(list.fetch());
        QCOMPARE(list.isPlayable(0), playable);
        QVERIFY(!list.isPlayable(1));
        QVERIFY(!list.isPlayable(-1));
    }

    // A tap queues the playable shown rows, in list order, from the tapped one, as the
    // list was at the tap.
    void playQueueLeavesOutRowsThatCannotPlay()
    {
        AudioCatalogue list;
        awaitTask(list.fetch()); // ids 1..5: 2 is ftp, 5 has no address
        auto idsOf = [](const LazyList<Row> &tracks) {
            QList<QString> ids;
            for (const Row &track : tracks)
                ids.append(track.text(u"id"));
            return ids;
        };
        const std::optional<PlayQueueSource::Queue> queue = list.queueFrom(2);
        QVERIFY(queue);
        QCOMPARE(idsOf(queue->tracks), (QList<QString>{"1", "3", "4"}));
        QCOMPARE(queue->start, 1);
        QCOMPARE(queue->tracks.at(1).toVariantMap(), list.trackMaps().at(2).toMap());
        QVERIFY(!list.queueFrom(1));

        list._loadYear(QStringLiteral("2019")); // only id 4
        const std::optional<PlayQueueSource::Queue> only = list.queueFrom(0);
        QVERIFY(only);
        QCOMPARE(only->start, 0);
        QCOMPARE(idsOf(only->tracks), (QList<QString>{"4"}));
        // The first queue is what was listed when it was taken, whatever the list shows
        // or reads since.
        store(audioTable, {});
        awaitTask(list.fetch());
        QCOMPARE(list.count(), 0);
        QCOMPARE(idsOf(queue->tracks), (QList<QString>{"1", "3", "4"}));
    }

    // A row's track for the queue's "play next" and "add to queue": the playable rows of
    // either catalogue, a video's marked as one and with the address its page plays.
    void trackOfARowForTheAudioQueue_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("id"); // empty: none
        QTest::addColumn<QString>("url");
        const QString encoded = QStringLiteral("https://media.example.org/a/%E4%B8%BB%E6%97%A5%203.mp3");
        const QString raw = QStringLiteral("https://media.example.org/a/主日 3.mp3");
        QTest::newRow("a recording") << audioTable << 2 << "3" << encoded;
        QTest::newRow("a video") << "video" << 2 << "3" << raw;
        QTest::newRow("a recording that cannot play") << audioTable << 1 << "" << "";
        QTest::newRow("a video without an address") << "video" << 4 << "" << "";
        QTest::newRow("past the end") << "video" << 5 << "" << "";
    }

    void trackOfARowForTheAudioQueue()
    {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(QString, id);
        QFETCH(QString, url);
        CatalogueList list;
        list.setTable(table);
        awaitTask(list.fetch()); // ids 1..5 in id order: 2 is ftp, 5 has no address
        const std::optional<Row> track = list.trackAt(row);
        QCOMPARE(track.has_value(), !id.isEmpty());
        if (!track)
            return;
        QCOMPARE(track->text(u"id"), id);
        QCOMPARE(track->text(u"url"), url);
        QCOMPARE(track->value(u"video").toBool(), table == u"video");
        QCOMPARE(track->keys().mid(0, 9), list.trackMapRows().first().keys().mid(0, 9));
    }

    // The listener's own lists offer their rows to the audio queue too: a video heard
    // without its picture, a recording as it was kept; not what may not be played.
    void libraryRowsForTheAudioQueue()
    {
        auto library = std::make_shared<Library>(std::make_shared<DatabaseThread>(),
                                                 QDir(home->path()).filePath(QStringLiteral("library.db")));
        awaitTask(library->open());
        getIt().registerSingleton<Library>(library);
        ItemSnapshot recording{QStringLiteral("讲"), QStringLiteral("第1讲"), QStringLiteral("2020"), QStringLiteral("王"),
                               QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("https://m.example/a%201.mp3"), {}};
        ItemSnapshot video = recording;
        video.url = QStringLiteral("https://m.example/v 1.mp4");
        ItemSnapshot elsewhere = recording;
        elsewhere.url = QStringLiteral("ftp://m.example/2.mp3");
        library->keepPlace({LibraryItem::Kind::Audio, QStringLiteral("1")}, recording, 60'000, 600'000);
        library->keepPlace({LibraryItem::Kind::Video, QStringLiteral("1")}, video, 60'000, 600'000);
        library->keepPlace({LibraryItem::Kind::Audio, QStringLiteral("2")}, elsewhere, 60'000, 600'000);
        LibraryList list;
        QTRY_COMPARE(list.count(), 3);
        QStringList offered; // kind, id and url of each row's track, in row order
        for (int row = 0; row < list.count(); ++row) {
            const std::optional<Row> track = list.trackAt(row);
            QCOMPARE(track.has_value(), list.idAt(row) != u"2");
            if (track) {
                QCOMPARE(track->value(u"video").toBool(), list.isVideo(row));
                offered.append(QStringLiteral("%1 %2 %3").arg(list.isVideo(row) ? "video" : "audio", track->text(u"id"),
                                                              track->text(u"url")));
            }
        }
        offered.sort();
        QCOMPARE(offered, (QStringList{"audio 1 https://m.example/a%201.mp3", "video 1 https://m.example/v 1.mp4"}));
        QVERIFY(!list.trackAt(3));
    }

    // Filters take the changed attribute from the argument and the other from the
    // stored choice; a choice is stored after filtering and kept when nothing matches.
    void dropdownsFilterAndKeepTheirChoices()
    {
        AudioCatalogue list;
        QAbstractItemModelTester modelChecks(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        awaitTask(list.fetch());
        list._loadYear(QStringLiteral("2021"));
        QCOMPARE(shownIds(list), (QList<qint64>{2, 3}));
        QCOMPARE(list.selectedYear(), QStringLiteral("2021"));
        QCOMPARE(list.selectedSpeaker(), QString());
        list._loadSpeaker(QStringLiteral("Bob"));
        QCOMPARE(shownIds(list), (QList<qint64>{2}));
        list._loadYear(QStringLiteral("All"));
        QCOMPARE(shownIds(list), (QList<qint64>{1, 2}));
        list._loadSpeaker(QStringLiteral("All"));
        QCOMPARE(shownIds(list), (QList<qint64>{1, 2, 3, 4, 5}));
        QVERIFY(list.showsFullList());

        list._loadYear(QStringLiteral("2019"));
        list._loadSpeaker(QStringLiteral("Bob"));
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.selectedYear(), QStringLiteral("2019"));
        QCOMPARE(list.selectedSpeaker(), QStringLiteral("Bob"));
    }

    // Every speaker × year: the pair is offered (the second list, once the first value
    // is picked, holds it) exactly when some row has both, and picking it shows just
    // those rows; either dropdown may be picked first. "All" is always offered.
    void everyOfferedCombinationHasRows()
    {
        AudioCatalogue list;
        QAbstractItemModelTester modelChecks(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        awaitTask(list.fetch());
        const QStringList speakers = list.speakers();
        const QStringList years = list.years();
        QCOMPARE(speakers.size() * years.size(), 4 * 5);

        // The rows having both values, worked out from the fixture (a missing value is
        // the empty text, and "All" matches anything).
        const auto rowsWith = [](const QString &speaker, const QString &year) {
            QList<qint64> ids;
            for (const Row &row : fixtureRows()) {
                const bool speakerFits = speaker == u"All" || row.value(u"speaker").toString() == speaker;
                const bool yearFits = year == u"All" || row.value(u"year").toString() == year;
                if (speakerFits && yearFits)
                    ids.append(row.value(u"id").toLongLong());
            }
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        int offered = 0;
        for (const QString &speaker : speakers) {
            for (const QString &year : years) {
                const QString pair = speaker + QStringLiteral(" × ") + year;
                const QList<qint64> expected = rowsWith(speaker, year);
                for (const bool speakerFirst : {true, false}) {
                    list.clearFilters();
                    QCOMPARE(list.count(), 5);
                    if (speakerFirst)
                        list._loadSpeaker(speaker);
                    else
                        list._loadYear(year);
                    const QStringList second = speakerFirst ? list.years() : list.speakers();
                    const bool isOffered = second.contains(speakerFirst ? year : speaker);
                    QVERIFY2(isOffered == !expected.isEmpty(), qPrintable(pair));
                    QVERIFY2(second.first() == u"All", qPrintable(pair));
                    if (!isOffered)
                        continue;
                    if (speakerFirst) {
                        ++offered;
                        list._loadYear(year);
                    } else {
                        list._loadSpeaker(speaker);
                    }
                    QList<qint64> shown = shownIds(list);
                    std::sort(shown.begin(), shown.end());
                    QCOMPARE(shown, expected);
                    QCOMPARE(list.hiddenByFilters(), 0);
                }
            }
        }
        // Not every pair occurs: the narrowing had something to leave out.
        QVERIFY(offered > 5 && offered < speakers.size() * years.size());
    }

    // What an empty list under the choices tells its screen: how many rows the choices
    // hide (the search's, when something is searched), until a row shows or they are
    // cleared. "All" is chosen but restricts nothing.
    void emptyUnderTheChoicesSaysWhatTheyHide()
    {
        AudioCatalogue list;
        QSignalSpy hidden(&list, &CatalogueList::hiddenByFiltersChanged);
        awaitTask(list.fetch());
        list._loadYear(QStringLiteral("All"));
        QVERIFY(list.yearChosen());
        QVERIFY(!list.yearRestricts());

        // A pair no row has (a dropdown never offers it; a stored choice may meet it).
        list._loadYear(QStringLiteral("2019"));
        list._loadSpeaker(QStringLiteral("Bob"));
        QVERIFY(list.yearRestricts() && list.speakerRestricts());
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.hiddenByFilters(), 5);

        // A search under the choices: the rows it would find without them.
        list.setSearchText(QStringLiteral("信心")); // id 1, Bob's of 2020
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.hiddenByFilters(), 1);
        list.setSearchText(QStringLiteral("没有这样的标题"));
        QCOMPARE(list.hiddenByFilters(), 0);
        list.setSearchText(QStringLiteral("信心"));
        list._loadYear(QStringLiteral("2020"));
        QCOMPARE(shownIds(list), QList<qint64>{1});
        QCOMPARE(list.hiddenByFilters(), 0);

        // Cleared: nothing chosen, the search kept.
        list._loadYear(QStringLiteral("2019"));
        QCOMPARE(list.hiddenByFilters(), 1);
        QSignalSpy years(&list, &CatalogueList::selectedYearChanged);
        QSignalSpy speakers(&list, &CatalogueList::selectedSpeakerChanged);
        list.clearFilters();
        QCOMPARE(shownIds(list), QList<qint64>{1});
        QCOMPARE(list.hiddenByFilters(), 0);
        QVERIFY(!list.yearChosen() && !list.speakerChosen());
        QCOMPARE(years.size(), 1);
        QCOMPARE(speakers.size(), 1);
        QCOMPARE(list.searchText(), QStringLiteral("信心"));
        QCOMPARE(list.speakers(), (QStringList{"All", "", "Bob", "王明道"}));
        QCOMPARE(list.years(), (QStringList{"All", "2021", "2020", "2019", ""}));
        QVERIFY(hidden.size() >= 2);

        // An empty table hides nothing, whatever is chosen: the screen says why it is empty.
        list._loadSpeaker(QStringLiteral("Bob"));
        store(audioTable, {});
        getIt().get<CatalogueSync>().announceReplacement(audioTable);
        QTRY_COMPARE(list.count(), 0);
        QCOMPARE(list.hiddenByFilters(), 0);
        QCOMPARE(list.speakers(), QStringList{"All"});
    }

    // A list the user narrowed before the start-up download (or a periodic check)
    // replaced its table stays narrowed when it reloads (a pull-to-refresh lists every
    // row, as before).
    void startUpReloadKeepsTheFilter()
    {
        AudioCatalogue list;
        awaitTask(list.fetch());
        list._loadYear(QStringLiteral("2021"));
        QCOMPARE(shownIds(list), (QList<qint64>{2, 3}));
        QList<Row> fresh = fixtureRows();
        fresh.append(catalogueRow(6, QStringLiteral("第6讲"), QStringLiteral("2021"), QStringLiteral("六"),
                                  QStringLiteral("Bob"), QStringLiteral("https://m.example/6.mp3")));
        store(audioTable, fresh);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        getIt().get<CatalogueSync>().announceReplacement(audioTable);
        // Told as the one row it is, not as a reset, which would send the view to its top.
        QTRY_COMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(inserted.first().at(2).toInt(), 2);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(shownIds(list), (QList<qint64>{2, 3, 6}));
        QCOMPARE(list.selectedYear(), QStringLiteral("2021"));
        QVERIFY(!list.speakerChosen());
    }

    void trackMapsOfTheShownList()
    {
        AudioCatalogue list;
        awaitTask(list.fetch());

        const QList<Row> all = list.trackMapRows();
        QCOMPARE(all.size(), 5);
        QCOMPARE(all.first().keys(), (QStringList{"id", "title", "album", "artist", "artUri", "attribution", "license", "number", "url"}));
        // The row without a title is queued as "error"; its missing texts as empty, its number unchanged.
        const Row lacking = all.at(4);
        QCOMPARE(lacking.value(u"id"), QVariant(QStringLiteral("5")));
        QCOMPARE(lacking.value(u"title"), QVariant(QStringLiteral("error")));
        QCOMPARE(lacking.value(u"artist"), QVariant(QString()));
        QCOMPARE(lacking.value(u"url"), QVariant(QString()));
        QVERIFY(!lacking.value(u"number").isValid());
        QCOMPARE(all.at(3).value(u"number"), QVariant(QString(""))); // empty text stays empty text

        list._loadSpeaker(QStringLiteral("王明道"));
        const QList<Row> shown = list.trackMapRows();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first(), Row({{"id", "3"}, {"title", "清晨的盼望"}, {"album", "All"}, {"artist", "王明道"},
                                     {"artUri", "https://img.example.org/3.jpg"}, {"attribution", "讲员3"},
                                     {"license", "CC BY 4.0"}, {"number", "第3讲"},
                                     {"url", "https://media.example.org/a/%E4%B8%BB%E6%97%A5%203.mp3"}}));
        QCOMPARE(shown.at(1).value(u"id"), QVariant(QStringLiteral("4")));

        // What QML gets: the same maps.
        const QVariantList forQml = list.trackMaps();
        QCOMPARE(forQml.size(), 2);
        QCOMPARE(forQml.first().toMap(), shown.first().toVariantMap());
    }

    // A refresh ends with a reload: every row of the new table is listed, the value
    // lists are rebuilt, and both choices stay as they were.
    void refreshReloadsAndKeepsTheChoices()
    {
        FixtureHttpServer server;
        server.answer(QStringLiteral("Message.Audio.List"),
                      {200, "{\"ret\":200,\"data\":["
                            "{\"id\":8,\"year\":\"2022\",\"speaker\":\"Bob\",\"title\":\"新\",\"url\":\"https://m.example/8.mp3\"},"
                            "{\"id\":9,\"year\":\"2021\",\"speaker\":\"陈以琳\",\"title\":\"又新\",\"url\":\"https://m.example/9.mp3\"}]}"});
        useCatalogueServer(QUrl(server.baseUrl()));

        AudioCatalogue list;
        awaitTask(list.fetch());
        list._loadYear(QStringLiteral("2021"));
        list._loadSpeaker(QStringLiteral("Bob"));
        QCOMPARE(list.count(), 1);

        QVERIFY(awaitTask(list.refresh()));
        QCOMPARE(shownIds(list), (QList<qint64>{8, 9}));
        QVERIFY(list.showsFullList());
        QCOMPARE(list.selectedYear(), QStringLiteral("2021"));
        QCOMPARE(list.selectedSpeaker(), QStringLiteral("Bob"));
        // Each list is narrowed by the other's kept choice: 2021 is 陈以琳's year, Bob's is 2022.
        QCOMPARE(list.speakers(), (QStringList{"All", "陈以琳"}));
        QCOMPARE(list.years(), (QStringList{"All", "2022"}));
        // The kept choices apply again at the next change of a dropdown.
        list._loadYear(QStringLiteral("2022"));
        QCOMPARE(shownIds(list), (QList<qint64>{8}));
    }

    void refreshAgainstADeadServerKeepsTheRows()
    {
        useCatalogueServer(QUrl(QStringLiteral("http://127.0.0.1:9")));
        AudioCatalogue list;
        awaitTask(list.fetch());
        list._loadSpeaker(QStringLiteral("Bob"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("audio catalogue: .*")));
        QVERIFY(!awaitTask(list.refresh()));
        QCOMPARE(shownIds(list), (QList<qint64>{1, 2}));
        QCOMPARE(list.speakers(), (QStringList{"All", "", "Bob", "王明道"}));
        QCOMPARE(sqliteCli(home->databasePath(), QStringLiteral("SELECT count(*) FROM video_audio")), QStringLiteral("5"));
    }

    // Two loads outstanding, the table replaced between their reads: the list ends
    // with the rows of the load started last, shown once, and value lists without repeats.
    void overlappingLoadsEndWithTheLastStarted()
    {
        AudioCatalogue list;
        QList<int> countsShown;
        connect(&list, &QAbstractItemModel::modelReset, this, [&] { countsShown.append(list.count()); });

        // A long write first keeps the database thread busy, so both reads are
        // queued before either runs.
        QList<Row> many;
        for (int id = 1; id <= 20000; ++id)
            many.append(catalogueRow(id, QString(), QStringLiteral("2000"), QStringLiteral("t"), QStringLiteral("S"), QString()));
        QCoro::Task<int> holding = sql().replaceAll(audioTable, many);
        QCoro::Task<> first = list.fetch();
        QList<Row> fresh = fixtureRows();
        fresh.append(catalogueRow(6, QStringLiteral("第6讲"), QStringLiteral("2021"), QStringLiteral("六"),
                                  QStringLiteral("Bob"), QStringLiteral("https://m.example/6.mp3")));
        QCoro::Task<int> replacing = sql().replaceAll(audioTable, fresh);
        QCoro::Task<> second = list.fetch();
        awaitTask(std::move(holding));
        awaitTask(std::move(first));
        awaitTask(std::move(replacing));
        awaitTask(std::move(second));

        QCOMPARE(shownIds(list), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(countsShown, QList<int>{6}); // the earlier read was never shown
        QCOMPARE(list.speakers(), (QStringList{"All", "", "Bob", "王明道"}));
        QCOMPARE(list.years(), (QStringList{"All", "2021", "2020", "2019", ""}));
    }

    // The row of the player's entry reads `current`. A change of entry signals the rows
    // it touched, in that role alone, and no other; ids past 2^53, which a floating-point
    // number cannot tell apart, are told apart.
    void currentRoleFollowsThePlayersEntry()
    {
        const qint64 big = Q_INT64_C(9007199254740992); // 2^53
        QList<Row> rows = fixtureRows();
        for (const qint64 id : {big, big + 1})
            rows.append(catalogueRow(id, QString(), QStringLiteral("2022"), QStringLiteral("大"), QStringLiteral("Bob"),
                                     QStringLiteral("https://m.example/big.mp3")));
        store(audioTable, rows);
        AudioCatalogue list;
        QAbstractItemModelTester modelChecks(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        awaitTask(list.fetch()); // ids 1, 2, 3, 4, 5, 2^53, 2^53 + 1
        QCOMPARE(list.roleNames().value(CatalogueList::CurrentRole), QByteArray("current"));
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
        const QList<int> currentRole{CatalogueList::CurrentRole};

        struct Step
        {
            QString id;
            QList<int> current;
            QList<int> changed;
        };
        const QList<Step> steps{
            {QStringLiteral("3"), {2}, {2}},
            {QStringLiteral("9007199254740993"), {6}, {2, 6}},
            {QStringLiteral("9007199254740992"), {5}, {5, 6}},
            {QStringLiteral("9007199254740992"), {5}, {}},
            // Only the decimal form names an entry.
            {QStringLiteral("04"), {}, {5}},
            {QStringLiteral("4"), {3}, {3}},
            {QString(), {}, {3}},
        };
        for (const Step &step : steps) {
            list.setCurrentId(step.id);
            QCOMPARE(currentRows(list), step.current);
            QList<int> roles;
            QCOMPARE(changedRows(changes, &roles), step.changed);
            QCOMPARE(roles, step.changed.isEmpty() ? QList<int>{} : currentRole);
        }

        // Narrowed: an entry not shown changes no row; a reload shows the mark where the
        // entry's row now is.
        list._loadSpeaker(QStringLiteral("Bob")); // ids 1, 2, 2^53, 2^53 + 1
        changes.clear();
        list.setCurrentId(QStringLiteral("3"));
        QCOMPARE(changedRows(changes), QList<int>{});
        list.setCurrentId(QStringLiteral("9007199254740993"));
        QCOMPARE(currentRows(list), QList<int>{3});
        QCOMPARE(changedRows(changes), QList<int>{3});
        awaitTask(list.fetch());
        QCOMPARE(currentRows(list), QList<int>{6});
    }

    // A grid row's tiles: a run of the list's rows with the list's roles. Moving the run,
    // the list's changes and its reloads come out as changes of the rows that stay and rows
    // added or taken off the end, never as resets, so a row's tiles are kept.
    void sliceFollowsItsList()
    {
        AudioCatalogue list;
        awaitTask(list.fetch()); // ids 1..5
        ModelSlice slice;
        QAbstractItemModelTester sliceChecks(&slice, QAbstractItemModelTester::FailureReportingMode::QtTest);
        slice.setSource(&list);
        slice.setLength(3);
        slice.setFirst(3);
        QCOMPARE(idsOf(slice), (QList<qint64>{4, 5})); // the last row is short
        QCOMPARE(slice.roleNames(), list.roleNames());
        QCOMPARE(slice.data(slice.index(0), CatalogueList::TitleRole).toString(), QStringLiteral("主日信息"));

        QSignalSpy resets(&slice, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&slice, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&slice, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&slice, &QAbstractItemModel::rowsRemoved);

        slice.setFirst(0);
        QCOMPARE(idsOf(slice), (QList<qint64>{1, 2, 3}));
        QCOMPARE(changedRows(changes), (QList<int>{0, 1}));
        QCOMPARE(inserted.size(), 1);

        // A change of one of the list's rows reaches the slice's row showing it, in its roles.
        list.setCurrentId(QStringLiteral("2"));
        QList<int> roles;
        QCOMPARE(changedRows(changes, &roles), QList<int>{1});
        QCOMPARE(roles, QList<int>{CatalogueList::CurrentRole});
        QCOMPARE(currentRows(slice), QList<int>{1});
        list.setCurrentId(QStringLiteral("5")); // shown elsewhere
        QCOMPARE(changedRows(changes), QList<int>{1});

        // A reload with a new title for the same rows: the slice's rows change in place.
        QList<Row> retitled = fixtureRows();
        retitled[1].insert(QStringLiteral("title"), QStringLiteral("信心"));
        store(audioTable, retitled);
        awaitTask(list.fetch());
        QCOMPARE(changedRows(changes), (QList<int>{0, 1, 2}));
        QCOMPARE(slice.data(slice.index(0), CatalogueList::TitleRole).toString(), QStringLiteral("信心"));

        // A filter that leaves the run fewer rows takes the rest off its end.
        list._loadYear(QStringLiteral("2021")); // ids 2, 3
        QCOMPARE(idsOf(slice), (QList<qint64>{2, 3}));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(changedRows(changes), (QList<int>{0, 1}));
        QCOMPARE(resets.size(), 0);

        // A list that goes leaves an empty slice.
        {
            AudioCatalogue shortLived;
            slice.setSource(&shortLived);
        }
        QCOMPARE(slice.rowCount(), 0);
    }

    // The live list: table order (by id), a stream without a title listed as "error"
    // (an empty one kept empty), ids as text, a missing address missing, the model's
    // contract kept through loads.
    void liveListKeepsTableOrder()
    {
        const QString id = QStringLiteral("id"), title = QStringLiteral("title"), url = QStringLiteral("url");
        store(QStringLiteral("livestream"),
              {Row{{id, 12}, {title, QStringLiteral("十二台")}, {url, QStringLiteral("http://l/12")}},
               Row{{id, 3}, {title, QVariant()}, {url, QStringLiteral("http://l/3")}},
               Row{{id, qlonglong(9007199254740993)}, {title, QStringLiteral("")}, {url, QVariant()}},
               Row{{id, 7}, {title, QStringLiteral("seven")}, {url, QStringLiteral("")}}});
        LivestreamList list;
        QAbstractItemModelTester modelChecks(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        awaitTask(list.fetch());
        struct Expected
        {
            const char *id;
            const char *title;
            QVariant url;
        };
        const QList<Expected> expected{
            {"3", "error", QStringLiteral("http://l/3")},
            {"7", "seven", QStringLiteral("")},
            {"12", "十二台", QStringLiteral("http://l/12")},
            {"9007199254740993", "", QVariant()},
        };
        for (int load = 0; load < 2; ++load) {
            QCOMPARE(list.rowCount(), expected.size());
            for (int i = 0; i < expected.size(); ++i) {
                const QModelIndex index = list.index(i);
                QCOMPARE(list.data(index, LivestreamList::IdRole), QVariant(QString::fromUtf8(expected[i].id)));
                QCOMPARE(list.data(index, LivestreamList::TitleRole), QVariant(QString::fromUtf8(expected[i].title)));
                const QVariant address = list.data(index, LivestreamList::UrlRole);
                QCOMPARE(address.isValid(), expected[i].url.isValid());
                QCOMPARE(address.toString(), expected[i].url.toString());
            }
            awaitTask(list.fetch());
        }
    }

    // A stream that starts as another ends, after a download the screen did not ask
    // for: told as the row that went and the row that came, the others kept.
    void liveListChangesInPlace()
    {
        const QString id = QStringLiteral("id"), title = QStringLiteral("title");
        store(QStringLiteral("livestream"), {Row{{id, 2}, {title, QStringLiteral("二")}}, Row{{id, 5}, {title, QStringLiteral("五")}}});
        LivestreamList list;
        QAbstractItemModelTester modelChecks(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        awaitTask(list.fetch());
        store(QStringLiteral("livestream"), {Row{{id, 1}, {title, QStringLiteral("一")}}, Row{{id, 2}, {title, QStringLiteral("二")}}});
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        awaitTask(list.reloadAfterDownload());
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(list.data(list.index(0), LivestreamList::TitleRole).toString(), QStringLiteral("一"));
        QCOMPARE(list.data(list.index(1), LivestreamList::TitleRole).toString(), QStringLiteral("二"));
    }

    void failedReadEmptiesTheLists()
    {
        AudioCatalogue list;
        awaitTask(list.fetch());
        sqliteCli(home->databasePath(), QStringLiteral("DROP TABLE video_audio"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("reading video_audio failed: .*")));
        awaitTask(list.fetch());
        QCOMPARE(list.count(), 0);
        QVERIFY(list.speakers().isEmpty());
        QVERIFY(list.years().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCatalogueList)
#include "test_catalogue_list.moc"
