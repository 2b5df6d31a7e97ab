// Qt Quick Test runner: the screens with the real services, a fixture database in a
// temporary HOME, and a catalogue server that is not there. Every test file gets a
// registry of its own (a fresh hub, handler, router and play requests), so the files
// pass alone and in any order.
#include "app/cached_network_access.h"
#include "app/qml_plugins.h"
#include "audio_fixture.h"
#include "fake_screen_saver.h"
#include "net/catalogue_sync.h"
#include "platform/platform_services.h"
#include "storage/sql_manager.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// Lets a screen test play the fake engine's part and see what it was asked.
class FakeEngineControl : public QObject
{
    Q_OBJECT
public:
    explicit FakeEngineControl(FakePlaybackEngine *engine)
        : m_engine(engine)
    {
    }
    // The item it was asked for has opened.
    Q_INVOKABLE void finishLoading(int durationMs) { m_engine->finishLoading(durationMs); }
    Q_INVOKABLE void startBuffering() { m_engine->setState(ProcessingState::Buffering); }
    Q_INVOKABLE int playCalls() const { return m_engine->playCalls; }
    Q_INVOKABLE bool levelling() const { return m_engine->levelling; }
    Q_INVOKABLE QVariantList seeks() const
    {
        QVariantList list;
        for (qint64 ms : m_engine->seeks)
            list.append(ms);
        return list;
    }

private:
    FakePlaybackEngine *m_engine;
};

// Lets a screen test change a catalogue table under a shown list, as the start-up
// download or a periodic check does when it lands: the rows are rewritten, then the
// lists hear of it.
class CatalogueTables : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void retitle(const QString &table, int id, const QString &title)
    {
        const SqlManager &sql = getIt().get<SqlManager>();
        const QList<Row> rows = awaitTask(sql.queryByParams(table, QString::number(id)));
        if (rows.size() != 1)
            qFatal("no row %d in %s", id, qPrintable(table));
        Row row = rows.first();
        row.insert(QStringLiteral("title"), title);
        awaitTask(sql.insertMap(table, row));
        getIt().get<CatalogueSync>().announceReplacement(table);
    }
    // Stores recordings or videos (ids from first, count of them) of one speaker, as
    // a periodic check's answer would bring them; restore() puts the table back.
    Q_INVOKABLE void add(const QString &table, int first, int count, const QString &speaker)
    {
        const SqlManager &sql = getIt().get<SqlManager>();
        if (!m_saved.contains(table))
            m_saved.insert(table, awaitTask(sql.queryList(table)));
        for (int id = first; id < first + count; ++id) {
            Row row{{QStringLiteral("id"), id}, {QStringLiteral("number"), QString::number(id)},
                    {QStringLiteral("year"), QStringLiteral("2020")}, {QStringLiteral("title"), QStringLiteral("新%1").arg(id)},
                    {QStringLiteral("speaker"), speaker}, {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/n%1.mp3").arg(id)}};
            awaitTask(sql.insertMap(table, row));
        }
        getIt().get<CatalogueSync>().announceReplacement(table);
    }
    Q_INVOKABLE void restore(const QString &table)
    {
        if (!m_saved.contains(table))
            return;
        awaitTask(getIt().get<SqlManager>().replaceAll(table, m_saved.take(table)));
        getIt().get<CatalogueSync>().announceReplacement(table);
    }
    // The table's last download failed (the server could not be reached).
    Q_INVOKABLE void failDownload(const QString &table)
    {
        for (const Catalogue *catalogue : {&Catalogue::live(), &Catalogue::video(), &Catalogue::audio()}) {
            if (catalogue->table == table)
                getIt().get<CatalogueSync>().markSkipped(*catalogue, CatalogueError::Cause::Unreachable);
        }
    }

private:
    QHash<QString, QList<Row>> m_saved;
};

class Setup : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempHome> home;
    std::unique_ptr<AudioFixture> audio;
    std::unique_ptr<FakeScreenSaver> screenSaver;
    std::unique_ptr<FakeEngineControl> engineControl;
    CatalogueTables catalogueTables;
    CachedNetworkAccessFactory networkAccess; // outlives every file's engine

public slots:
    void applicationAvailable()
    {
        home = std::make_unique<TempHome>();
        QQuickStyle::setStyle(QStringLiteral("Material"));
        SqlManager sql;
        const QString live = QStringLiteral("livestream");
        // Stored out of order, and one without a title.
        for (const auto &[id, title] : {std::pair{12, "十二台"}, {3, "三台"}, {7, nullptr}}) {
            Row row{{QStringLiteral("id"), id}, {QStringLiteral("title"), title ? QVariant(QString::fromUtf8(title)) : QVariant()},
                    {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/%1.m3u8").arg(id)}};
            awaitTask(sql.insertMap(live, row));
        }
        // Ids past 2^53, where a floating-point number can no longer tell them apart.
        for (const auto &[id, title] : {std::pair{Q_INT64_C(9007199254740992), "大偶"}, {Q_INT64_C(9007199254740993), "大奇"}}) {
            Row row{{QStringLiteral("id"), id}, {QStringLiteral("title"), QString::fromUtf8(title)},
                    {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/%1.m3u8").arg(id)}};
            awaitTask(sql.insertMap(live, row));
        }
        const QString video = QStringLiteral("video");
        for (int id = 1; id <= 5; ++id) {
            Row row{{QStringLiteral("id"), id}, {QStringLiteral("number"), id == 2 ? QString() : QString::number(10 + id)},
                    {QStringLiteral("year"), QStringLiteral("202%1").arg(id % 3)}, {QStringLiteral("title"), QStringLiteral("影片%1").arg(id)},
                    {QStringLiteral("speaker"), id == 3 ? QString() : QStringLiteral("S")},
                    {QStringLiteral("attribution"), id == 4 ? QString() : QStringLiteral("A")},
                    {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/v%1.mp4").arg(id)}};
            awaitTask(sql.insertMap(video, row));
        }
        // For the video page's texts: full, without attribution, and with nothing but
        // a missing licence. Their addresses lead nowhere.
        const auto text = [](const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        struct Texts { int id; const char *number, *title, *speaker, *attribution, *license; };
        for (const Texts &t : {Texts{7, "12", "T", "S", "A", "L"}, Texts{8, "12", "T", "S", "", "L"},
                               Texts{9, "", "", "", "", nullptr}}) {
            Row row{{QStringLiteral("id"), t.id}, {QStringLiteral("number"), text(t.number)}, {QStringLiteral("year"), QStringLiteral("2020")},
                    {QStringLiteral("title"), text(t.title)}, {QStringLiteral("speaker"), text(t.speaker)},
                    {QStringLiteral("attribution"), text(t.attribution)}, {QStringLiteral("license"), text(t.license)},
                    {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/v%1.mp4").arg(t.id)}};
            awaitTask(sql.insertMap(video, row));
        }
        // Recordings by two speakers, interleaved: 甲 has 101, 102, 104, 106 and 107.
        for (int id = 101; id <= 108; ++id) {
            const bool first = id != 103 && id != 105 && id != 108;
            Row row{{QStringLiteral("id"), id}, {QStringLiteral("number"), QString::number(id)},
                    {QStringLiteral("year"), QStringLiteral("2020")}, {QStringLiteral("title"), QStringLiteral("音频%1").arg(id)},
                    {QStringLiteral("speaker"), first ? QStringLiteral("甲") : QStringLiteral("乙")},
                    {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:9/a%1.mp3").arg(id)}};
            awaitTask(sql.insertMap(QStringLiteral("video_audio"), row));
        }
        screenSaver = std::make_unique<FakeScreenSaver>();
        if (!screenSaver->isRegistered())
            qFatal("The fake screen saver could not take its name on the session bus");
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The last file's engine is gone by now, and with it every use of its services.
        engineControl.reset();
        audio.reset();
        audio = std::make_unique<AudioFixture>(); // the app's services, over a fake engine
        engineControl = std::make_unique<FakeEngineControl>(audio->engine);

        engine->addImportPath(QStringLiteral("qrc:/"));
        installPictureAccess(*engine, networkAccess);
        engine->rootContext()->setContextProperty(QStringLiteral("screenSaver"), screenSaver.get());
        engine->rootContext()->setContextProperty(QStringLiteral("fakeEngine"), engineControl.get());
        engine->rootContext()->setContextProperty(QStringLiteral("catalogueTables"), &catalogueTables);
    }

    void cleanupTestCase()
    {
        engineControl.reset();
        audio.reset();
    }
};

// Qt Quick Test's main with the platform's process set-up first, as the app's main
// (the player pages make real video engines).
int main(int argc, char **argv)
{
    Platform::setUpProcess();
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "quilmer_qml", QUICK_TEST_SOURCE_DIR, &setup);
}
#include "tst_main.moc"
