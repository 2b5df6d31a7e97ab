#include "platform/platform_services.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace Platform {

void showAppWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // The app's window, not a menu's or a tooltip's.
        if (!qobject_cast<QQuickWindow *>(window))
            continue;
        // Back as it was before it was minimised or hidden: maximised stays maximised.
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->requestActivate();
    }
}

} // namespace Platform
