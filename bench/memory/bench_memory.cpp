// Memory benchmark: the app's window, made as the app makes it, against the catalogue
// server given, driven by the program through a user's afternoon: the live list, the
// video grid, the audio list, a recording played on the now-playing page, then back
// on the audio list with the mini player. Prints the resident memory (VmRSS) at each
// step, the interface thread's longest stall during it, and the process's peak. The
// listening session is kept as the app keeps it.
//   bench_memory CATALOGUE_URL [SECONDS_PER_STEP=10] [STEPS=all]
#include "app/cached_network_access.h"
#include "app/qml_plugins.h"
#include "app/screen_fonts.h"
#include "app/setup_service_locator.h"
#include "app/shown_item.h"
#include "app/sys_init.h"
#include "audio_helpers/session_keeper.h"
#include "common/async.h"
#include "common/service_locator.h"
#include "platform/platform_services.h"
#include "stall_meter.h"
#include "wait_for.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// A tap where a user taps: the control's own `clicked`.
bool tapNamed(QQuickWindow &window, const QString &objectName)
{
    QQuickItem *item = findShownItem(window.contentItem(), objectName);
    return item && QMetaObject::invokeMethod(item, "clicked");
}

} // namespace

int main(int argc, char *argv[])
{
    Platform::setUpProcess(); // as the app does
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::jthread fontSharing = readyScreenFonts(); // as the app does
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_memory CATALOGUE_URL [SECONDS_PER_STEP] [STEPS]\n");
        return 2;
    }
    const QUrl catalogue(args.at(1));
    const int stepMs = args.value(2, QStringLiteral("10")).toInt() * 1000;
    QQuickStyle::setStyle(QStringLiteral("Material"));
    awaitTask(setupServiceLocator({.catalogueServer = catalogue}));
    startDetached(sysInit(), QStringLiteral("downloading the catalogues"));

    // The window and its engine go before the services, as in the app.
    const int code = [&]() -> int {
        CachedNetworkAccessFactory networkAccess;
        QQmlApplicationEngine engine;
        installPictureAccess(engine, networkAccess);
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/Quilmer/qml/MyApp.qml")));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window)
            return 1;
        window->resize(420, 780);
        window->show();
        // The listening session is kept, as the app keeps it (in HOME's data folder).
        startDetached(getIt().get<SessionKeeper>().restore(), QStringLiteral("restoring the listening session"));

        // Each step acts, waits, then reports; a step that finds nothing to tap fails the run.
        struct Step
        {
            const char *name;
            std::function<bool()> act;
        };
        auto home = [window] { return findShownItem(window->contentItem(), QStringLiteral("homePage")); };
        const QList<Step> steps{
            {"live list", [] { return true; }},
            {"video grid", [&] { return home() && QMetaObject::invokeMethod(home(), "_onItemTapped", Q_ARG(int, 1)); }},
            {"audio list", [&] {
                 QQuickItem *tabs = findShownItem(window->contentItem(), QStringLiteral("mediaTabs"));
                 return tabs && tabs->setProperty("currentIndex", 1);
             }},
            {"now playing", [&] {
                 QQuickItem *list = findShownItem(window->contentItem(), QStringLiteral("audioList"));
                 QQuickItem *row = nullptr;
                 return list && QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0))
                        && row && QMetaObject::invokeMethod(row, "clicked");
             }},
            {"audio list with the mini player", [&] { return tapNamed(*window, QStringLiteral("closeButton")); }},
        };
        // The first STEPS of them (a list too long to tap stops at the audio list).
        const qsizetype stepCount = std::clamp<qsizetype>(args.value(3, QString::number(steps.size())).toInt(), 1, steps.size());
        int exitCode = 0;
        StallMeter stalls;
        auto next = std::make_shared<std::function<void(int)>>();
        *next = [&, next](int at) {
            if (at == stepCount) {
                std::printf("peak %ld\n", statusKiB("VmHWM:"));
                std::fflush(stdout);
                QCoreApplication::exit(exitCode);
                return;
            }
            stalls.start();
            if (!steps.at(at).act()) {
                std::fprintf(stderr, "step \"%s\": nothing to act on\n", steps.at(at).name);
                exitCode = 1;
            }
            QTimer::singleShot(stepMs, [&, next, at] {
                std::printf("stall %s: %.1f\n", steps.at(at).name, stalls.longestMs());
                std::printf("step %s: %ld\n", steps.at(at).name, statusKiB("VmRSS:"));
                // How many rows the audio list shows, once it is open: a long catalogue
                // must have loaded by the time it is read.
                if (QQuickItem *list = findShownItem(window->contentItem(), QStringLiteral("audioList")))
                    std::printf("rows %s: %d\n", steps.at(at).name, list->property("count").toInt());
                std::fflush(stdout);
                (*next)(at + 1);
            });
        };
        // The catalogues download at start; the first step waits with the rest.
        QTimer::singleShot(0, [next] { (*next)(0); });
        const int code = app.exec();
        getIt().get<SessionKeeper>().saveNow();
        return code;
    }();
    releaseServices();
    return code;
}
