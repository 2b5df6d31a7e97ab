// Scrolling benchmark: the audio list or the video grid as the app shows them, or a
// bare Qt Quick ListView/GridView with plain Text delegates and plain Images over the
// same model, scrolled by the program (no input events), twice over. Each pass flicks
// down and back up at a finger's speed, then runs over the whole view and back at a
// scroll bar's. Prints every phase's frame intervals (QQuickWindow::frameSwapped) and
// the interface thread's longest stall. The catalogue is in $HOME's database.
//   bench_scroll audio|video app|bare
#include "app/cached_network_access.h"
#include "app/command_line.h"
#include "app/qml_plugins.h"
#include "app/screen_fonts.h"
#include "app/setup_service_locator.h"
#include "app/shown_item.h"
#include "common/service_locator.h"
#include "platform/platform_services.h"
#include "stall_meter.h"
#include "storage/library.h"
#include "wait_for.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <thread>

namespace {

// The view is scrolled through `progress` (0 top, 1 bottom), so the run covers the
// whole view whatever its estimated height; the flick covers a fixed distance.
const char *driver = R"(
    property real progress: 0
    property real flickPixels: 0
    property Flickable view: null
    function top() { return view.originY - view.topMargin }
    function travel() { return Math.max(0, view.contentHeight + view.topMargin + view.bottomMargin - view.height) }
    onProgressChanged: if (view) view.contentY = top() + progress * travel()
    onFlickPixelsChanged: if (view) view.contentY = top() + Math.min(flickPixels, travel())
    SequentialAnimation {
        id: run
        ScriptAction { script: bench.phase("flick") }
        NumberAnimation { target: root; property: "flickPixels"; from: 0; to: 20000; duration: 4000 }
        NumberAnimation { target: root; property: "flickPixels"; from: 20000; to: 0; duration: 4000 }
        ScriptAction { script: bench.phase("whole view") }
        NumberAnimation { target: root; property: "progress"; from: 0; to: 1; duration: 8000 }
        NumberAnimation { target: root; property: "progress"; from: 1; to: 0; duration: 8000 }
        ScriptAction { script: bench.phase("") }
        PauseAnimation { duration: 1000 }
        onFinished: Qt.callLater(bench.passDone)
    }
    Timer {
        // Starts once the rows are in and the first pictures had time to arrive.
        interval: 1500; running: true; repeat: true
        onTriggered: {
            const found = bench.find(root, bench.viewName)
            if (!found || found.count === 0 || found.height <= 0) return
            view = found
            running = false
            run.start()
        }
    }
    Connections { target: bench; function onAgain() { run.start() } }
)";

// The window: the audio list one column wide, the video grid three; then what it holds.
QByteArray windowSource(bool video, const char *content)
{
    return QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Quilmer\nimport Quilmer.Catalogue\n"
                      "ApplicationWindow {\n    id: root\n    visible: true\n")
           + (video ? "    width: 1280; height: 800\n" : "    width: 420; height: 780\n") + content + driver + "}\n";
}

const char *appAudio = R"(
    AudioAll { anchors.fill: parent }
)";

const char *appVideo = R"(
    VideoAll { anchors.fill: parent }
)";

const char *bareAudio = R"(
    ListView {
        objectName: "bareView"
        anchors.fill: parent
        model: AudioCatalogue { Component.onCompleted: _fetchAudios() }
        delegate: Item {
            required property var model
            width: ListView.view.width
            height: 68
            Image { x: 16; y: 12; width: 44; height: 44; source: model.thumbnail; asynchronous: true; fillMode: Image.PreserveAspectCrop }
            Column {
                x: 72; y: 14; width: parent.width - 88
                Text { width: parent.width; text: model.title; elide: Text.ElideRight; font.pixelSize: 15 }
                Text { width: parent.width; text: model.subtitle; elide: Text.ElideRight; font.pixelSize: 13 }
            }
        }
    }
)";

const char *bareVideo = R"(
    GridView {
        id: grid
        objectName: "bareView"
        anchors.fill: parent
        anchors.margins: 16
        readonly property real tileWidth: (width - 32) / 3
        cellWidth: tileWidth + 16
        cellHeight: tileWidth * 9 / 16 + 12 + 70 + 16
        model: VideoCatalogue { Component.onCompleted: _fetchVideo() }
        delegate: Column {
            required property var model
            width: grid.tileWidth
            Image { width: parent.width; height: width * 9 / 16; source: model.thumbnail; asynchronous: true; fillMode: Image.PreserveAspectCrop }
            Item { width: 1; height: 12 }
            Text { width: parent.width; text: model.title; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; font.pixelSize: 16; font.bold: true }
            Text { width: parent.width; text: model.number + "  " + model.speaker; elide: Text.ElideRight; font.pixelSize: 14 }
        }
    }
)";

struct Phase
{
    QString name;
    int pass = 0;
    qint64 startNs = 0;
    qint64 endNs = 0;
    double stallMs = 0;
};

class Bench : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString viewName MEMBER m_viewName CONSTANT)

public:
    Bench(QString viewName, int passes) : m_viewName(std::move(viewName)), m_passes(passes) { m_clock.start(); }

    void attach(QQuickWindow *window)
    {
        // Stamped on the thread that swaps, as it happens.
        connect(window, &QQuickWindow::frameSwapped, this, [this] {
            QMutexLocker lock(&m_mutex);
            m_swaps.append(m_clock.nsecsElapsed());
        }, Qt::DirectConnection);
    }

    Q_INVOKABLE QObject *find(QObject *item, const QString &name)
    {
        auto *quick = qobject_cast<QQuickItem *>(item);
        if (auto *window = qobject_cast<QQuickWindow *>(item))
            quick = window->contentItem();
        return findShownItem(quick, name);
    }

    Q_INVOKABLE void phase(const QString &name)
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (!m_phases.isEmpty() && m_phases.last().endNs == 0) {
            m_stalls.stop();
            m_phases.last().endNs = now;
            m_phases.last().stallMs = m_stalls.longestMs();
        }
        if (name.isEmpty())
            return;
        m_phases.append({name, m_pass + 1, now, 0, 0});
        m_stalls.start();
    }

    Q_INVOKABLE void passDone()
    {
        if (++m_pass < m_passes) {
            emit again();
            return;
        }
        report();
        QCoreApplication::quit();
    }

signals:
    void again();

private:
    void report()
    {
        QMutexLocker lock(&m_mutex);
        for (const Phase &p : m_phases) {
            QList<double> intervals;
            for (int i = 1; i < m_swaps.size(); ++i) {
                if (m_swaps.at(i - 1) >= p.startNs && m_swaps.at(i) <= p.endNs)
                    intervals.append((m_swaps.at(i) - m_swaps.at(i - 1)) / 1e6);
            }
            std::sort(intervals.begin(), intervals.end());
            auto at = [&](double q) { return intervals.isEmpty() ? 0.0 : intervals.at(std::min<qsizetype>(intervals.size() - 1, qsizetype(q * intervals.size()))); };
            const long over50 = std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 50; });
            // Frames shown for less than half a 60 Hz refresh: drawn between the paced ones.
            const long short8 = std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms < 8; });
            // The interval within which 95 % of the phase's time was spent: frames drawn
            // between the paced ones take little time, so they do not lower it.
            const double total = std::accumulate(intervals.begin(), intervals.end(), 0.0);
            double covered = 0;
            double timeP95 = 0;
            for (double ms : intervals) {
                covered += ms;
                timeP95 = ms;
                if (covered >= 0.95 * total)
                    break;
            }
            std::printf("pass %d %s: frames %lld median %.2f p95 %.2f max %.2f over50 %ld stall %.2f short %ld tp95 %.2f\n",
                        p.pass, qPrintable(QString(p.name).replace(u' ', u'_')), static_cast<long long>(intervals.size()),
                        at(0.5), at(0.95), intervals.isEmpty() ? 0.0 : intervals.last(), over50, p.stallMs, short8, timeP95);
        }
        std::fflush(stdout);
    }

    QString m_viewName;
    int m_passes;
    int m_pass = 0;
    QElapsedTimer m_clock;
    QMutex m_mutex;
    QList<qint64> m_swaps;
    QList<Phase> m_phases;
    StallMeter m_stalls;
};

} // namespace

int main(int argc, char *argv[])
{
    Platform::setUpProcess(); // as the app does
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    setApplicationIdentity(); // the app's data folder, so the library is the one the app made
    std::jthread fontSharing = readyScreenFonts(); // as the app does
    const QStringList args = app.arguments();
    const bool video = args.value(1) == QLatin1String("video");
    const bool bare = args.value(2) == QLatin1String("bare");
    if (args.size() != 3 || (!video && args.value(1) != QLatin1String("audio"))
        || (!bare && args.value(2) != QLatin1String("app"))) {
        std::fprintf(stderr, "usage: bench_scroll audio|video app|bare\n");
        return 2;
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The services the screens use, as the app registers them; no catalogue server.
    awaitTask(setupServiceLocator({.catalogueServer = QUrl(QStringLiteral("http://127.0.0.1:9"))}));
    awaitTask(getIt().get<Library>().open()); // the places rows show, as the app has them by then

    // The window and its engine go before the services, as in the app.
    const int exitCode = [&]() -> int {
        Bench bench(bare ? QStringLiteral("bareView") : video ? QStringLiteral("videoGrid") : QStringLiteral("audioList"), 2);
        CachedNetworkAccessFactory networkAccess;
        QQmlApplicationEngine engine;
        installPictureAccess(engine, networkAccess);
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.rootContext()->setContextProperty(QStringLiteral("bench"), &bench);
        const char *content = bare ? (video ? bareVideo : bareAudio) : (video ? appVideo : appAudio);
        engine.loadData(windowSource(video, content));
        auto *root = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!root)
            return 1;
        bench.attach(root);
        return app.exec();
    }();
    releaseServices();
    return exitCode;
}

#include "bench_scroll.moc"
