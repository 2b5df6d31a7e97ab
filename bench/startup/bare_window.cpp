// The reference for the start-up benchmark: a bare Qt Quick Controls window in the
// Material style, built like the app, that prints the monotonic clock at its first
// frame and quits.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>
#include <ctime>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "ApplicationWindow { width: 420; height: 780; visible: true; title: \"bare\"\n"
                    "  Label { anchors.centerIn: parent; text: \"直播\" } }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    const bool exitAfter = qEnvironmentVariableIsSet("QUILMER_EXIT_AFTER_FIRST_FRAME");
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [exitAfter] {
        static bool seen = false;
        if (seen || !exitAfter)
            return;
        seen = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        QTextStream(stdout) << "first-frame-monotonic " << now.tv_sec << '.'
                            << QString::number(now.tv_nsec).rightJustified(9, u'0') << Qt::endl;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    return app.exec();
}
