// Qt Quick Test runner: the screens with the real services, a fixture database in a
// temporary HOME, and a catalogue server that is not there.
#include "audio_fixture.h"
#include "common/service_locator.h"
#include "common/settings.h"
#include "common/sql_manager.h"
#include "temp_home.h"
#include "wait_for.h"

#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(QuilmerPlugin)

class Setup : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempHome> home;
    std::unique_ptr<AudioFixture> audio;

public slots:
    void applicationAvailable()
    {
        home = std::make_unique<TempHome>();
        QQuickStyle::setStyle(QStringLiteral("Material"));
        Settings::setCatalogueBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:9")));
        audio = std::make_unique<AudioFixture>(); // the real handler and hub over a fake engine
        getIt().registerLazySingleton<SqlManager>([] { return std::make_shared<SqlManager>(); });

        const SqlManager &sql = getIt().get<SqlManager>();
        const QString live = QStringLiteral("livestream");
        // Stored out of order, and one without a title.
        for (const auto &[id, title] : {std::pair{12, "十二台"}, {3, "三台"}, {7, nullptr}}) {
            Row row{{QStringLiteral("id"), id}, {QStringLiteral("title"), title ? QVariant(QString::fromUtf8(title)) : QVariant()},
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
    }

    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(quilmer_qml, Setup)
#include "tst_main.moc"
