#include "app/cached_network_access.h"
#include "app/command_line.h"
#include "app/live_notices.h"
#include "app/qml_plugins.h"
#include "app/screen_fonts.h"
#include "app/setup_service_locator.h"
#include "app/startup_marks.h"
#include "app/sys_init.h"
#include "app/translations.h"
#include "app/window_placement.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/place_keeper.h"
#include "audio_helpers/session_keeper.h"
#include "common/async.h"
#include "common/log.h"
#include "common/service_locator.h"
#include "common/settings.h"
#include "interaction/accessible_items.h"
#include "net/catalogue_checks.h"
#include "net/download_queue.h"
#include "platform/keep_playing.h"
#include "platform/platform_services.h"
#include "storage/library.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QThreadPool>
#include <QTimer>

namespace {

constexpr int kStartUpSettledMs = 2000; // after the first frame

// The session is put back once the library is read: an entry it loads that was
// downloaded plays from its file, with no network.
QCoro::Task<> restoreSessionOnceOpened(QCoro::Task<> opening)
{
    try {
        co_await opening;
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "opening the library failed:" << e.what();
    }
    auto restoring = getIt().get<SessionKeeper>().restore();
    co_await restoring;
}

// What the first frame does without: the listener's library and the last listening
// session (opening them must not hold it up; a benchmark's run quits before it would
// matter), the window's icon (reading it loads Qt's image readers), the tray's and
// the periodic catalogue checks (which ask the system about the network), all once
// the window is up.
void afterFirstFrame()
{
    qCDebug(lcApp) << "first frame";
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Quilmer/assets/img/quilmer.png")));
    if (StartupMarks::exitEarly())
        return;
    getIt().get<DownloadQueue>(); // carries on with the downloads left unfinished, once the library is read
    auto opening = getIt().get<Library>().open();
    getIt().get<PlaceKeeper>(); // from here on every recording starts where it was left
    // Goes with the application object; the event loop has ended by then.
    new CatalogueChecks(std::chrono::minutes(Settings::refreshMinutes()), QCoreApplication::instance());
    startDetached(restoreSessionOnceOpened(std::move(opening)), QStringLiteral("restoring the listening session"));
    getIt().get<KeepPlaying>(); // the tray icon, when the listener keeps the app playing with the window closed
    // By then the start-up's passing work is done and its memory free.
    QTimer::singleShot(kStartUpSettledMs, qApp, [] { QThreadPool::globalInstance()->start(&Platform::returnFreedMemory); });
}

QCoro::Task<> startUp(QQmlApplicationEngine &engine, ServiceOptions services)
{
    const QUrl mainView(QStringLiteral("qrc:/Quilmer/qml/MyApp.qml"));
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The first frame waits for the screens' types to be read (on the engine's loader
    // thread) and for the OpenGL driver to be loaded (on this thread, when the first
    // window makes its render loop). Begun side by side, each is done while the other
    // runs, and the load below finds the types read.
    QQmlComponent reading(&engine, mainView, QQmlComponent::Asynchronous);
    QOpenGLContext::supportsThreadedOpenGL(); // what the render loop asks the driver first

    // Awaitables are kept in locals: GCC 12 can destroy temporaries of a co_await expression twice.
    auto orienting = Platform::setPreferredOrientations(Platform::allOrientations());
    co_await orienting;
    auto registering = setupServiceLocator(std::move(services));
    co_await registering;
    qCDebug(lcApp) << "services registered";
    // In the background: the first screen does not wait for the catalogues.
    startDetached(sysInit(), QStringLiteral("the start-up catalogue sync"));
    // Goes with the engine, before the services it follows.
    new LiveNotices(Platform::showAppWindow, &engine);
    installAccessibleItems();
    engine.load(mainView);
    if (engine.rootObjects().isEmpty()) {
        qCCritical(lcApp) << "the main view could not be loaded";
        QCoreApplication::exit(1);
        co_return;
    }
    qCDebug(lcApp) << "main view loaded";
    for (QObject *root : engine.rootObjects()) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window)
            continue;
        StartupMarks::watch(*window, afterFirstFrame);
        // Shown here, once placed: a window shown first and moved after would jump.
        (new WindowPlacement(*window))->show();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    Platform::setUpProcess();
    CommandLine commandLine;
    commandLine.answerInformationRequests(argc, argv);

    // Videos are drawn through mpv's OpenGL renderer, so the windows must draw with OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::jthread fontSharing = readyScreenFonts();
    setApplicationIdentity();
    installTranslations(app);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilmer直播"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quilmer"));
    commandLine.parse(app);
    // A later start of the app shows this one's window instead (asked of the session
    // bus now, the answer read below).
    Platform::claimInstance(Platform::showAppWindow);

    Log::configure(commandLine.verbose());
    if (!Platform::isTheInstance()) {
        qCInfo(lcApp) << "Quilmer runs already: its window is shown.";
        if (!commandLine.catalogueUrl().isEmpty())
            qCInfo(lcApp) << "--catalogue-url is ignored: the running app keeps its catalogue server.";
        return 0;
    }
    const QUrl catalogueServer = Settings::resolveCatalogueBaseUrl(commandLine.catalogueUrl());
    qCInfo(lcApp).noquote() << "catalogue server:" << catalogueServer.toString();
    // Numbers and dates the English way whatever the desktop; the interface's texts
    // follow the desktop's language (installTranslations).
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Platform::quitOnTerminationRequests();
    ServiceOptions services{.catalogueServer = catalogueServer};
    services.downloadLimits.maxBodyBytes = Settings::maxCatalogueBytes();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    int exitCode = 0;
    {
        CachedNetworkAccessFactory networkAccess; // must outlive the engine
        QQmlApplicationEngine engine;
        installPictureAccess(engine, networkAccess);
        startDetached(startUp(engine, std::move(services)), QStringLiteral("starting up"));
        exitCode = app.exec();
        if (getIt().isCreated<PlaceKeeper>())
            getIt().get<PlaceKeeper>().keepNow(); // before the player goes
        if (getIt().isCreated<SessionKeeper>())
            getIt().get<SessionKeeper>().saveNow();
        if (getIt().isCreated<PageManager>())
            getIt().get<PageManager>().dispose();
    }
    releaseServices();
    return exitCode;
}
