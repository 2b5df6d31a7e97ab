#include "app/window_placement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>
#include <algorithm>

namespace {

const QString geometryKey = QStringLiteral("window/geometry");
const QString maximizedKey = QStringLiteral("window/maximized");

// How much of a window's top edge (where it is taken hold of) must lie on a screen.
constexpr int kGrip = 48;

QRect centredIn(const QRect &area, QSize size)
{
    // A window larger than the area is cut down to it, so the offsets below cannot be negative.
    size = size.boundedTo(area.size());
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

} // namespace

QSize WindowPlacement::minimumOn(const QSize &available)
{
    return minimumSize.boundedTo(available);
}

QRect WindowPlacement::placed(const QRect &saved, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return saved.isValid() ? saved : QRect(QPoint(0, 0), preferredSize);
    const QRect primary = screens.first();
    if (!saved.isValid() || saved.isEmpty())
        return centredIn(primary, preferredSize);
    // Back where it was if its top edge is still on a screen, within that screen.
    const QRect grip(saved.x(), saved.y(), saved.width(), std::min(kGrip, saved.height()));
    for (const QRect &screen : screens) {
        const QRect onScreen = screen.intersected(grip);
        // An 1100 wide window needs min(96, 1100) = 96 pixels of its top edge on this screen, a 60
        // wide one all 60.
        if (onScreen.isEmpty() || onScreen.width() < std::min(kGrip * 2, saved.width()))
            continue;
        // Bounded before the clamps: std::clamp requires an upper limit that is not below the
        // lower one.
        const QSize size = saved.size().boundedTo(screen.size());
        // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, an 1100
        // wide window saved at x = 1500 moves to 1920 - 1100 = 820.
        const int x = std::clamp(saved.x(), screen.left(), screen.right() + 1 - size.width());
        const int y = std::clamp(saved.y(), screen.top(), screen.bottom() + 1 - size.height());
        return QRect(QPoint(x, y), size);
    }
    // Its screen is gone: the same size, centred on the primary one.
    return centredIn(primary, saved.size());
}

WindowPlacement::WindowPlacement(QWindow &window)
    : QObject(&window)
    , m_window(window)
{
    // placed() takes the first entry as the primary screen, so that one goes in ahead of the rest.
    QList<QRect> screens;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }
    QSettings settings;
    // With nothing stored, toRect() gives a null rectangle, which placed() treats as a window
    // never seen.
    const QRect geometry = placed(settings.value(geometryKey).toRect(), screens);
    m_maximized = settings.value(maximizedKey, false).toBool();
    m_window.setMinimumSize(minimumOn(screens.isEmpty() ? minimumSize : screens.first().size()));
    m_window.setGeometry(geometry);
    m_normalGeometry = geometry;

    connect(&m_window, &QWindow::xChanged, this, &WindowPlacement::remember);
    connect(&m_window, &QWindow::yChanged, this, &WindowPlacement::remember);
    connect(&m_window, &QWindow::widthChanged, this, &WindowPlacement::remember);
    connect(&m_window, &QWindow::heightChanged, this, &WindowPlacement::remember);
    connect(&m_window, &QWindow::windowStateChanged, this, &WindowPlacement::remember);
    connect(&m_window, &QWindow::screenChanged, this, [this](QScreen *screen) {
        if (screen)
            m_window.setMinimumSize(minimumOn(screen->availableSize()));
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowPlacement::save);
}

void WindowPlacement::show()
{
    if (m_maximized) {
        m_window.showMaximized();
        return;
    }
    m_window.show();
    // The frame is known once the window is shown: on Wayland Qt draws it itself,
    // around the size placed, and a window as tall as the screen would lose its
    // bottom edge below it.
    const QMargins frame = m_window.frameMargins();
    if (!m_window.screen() || frame.isNull())
        return;
    const QSize room = m_window.screen()->availableSize().shrunkBy(frame);
    const QSize fitted = m_window.size().boundedTo(room).expandedTo(m_window.minimumSize());
    if (fitted != m_window.size())
        m_window.resize(fitted);
}

void WindowPlacement::remember()
{
    // Until the window is shown its state must not overwrite m_maximized, which show() still has
    // to read.
    if (!m_window.isVisible())
        return;
    const Qt::WindowStates state = m_window.windowStates();
    if (state & (Qt::WindowFullScreen | Qt::WindowMinimized))
        return; // full screen is the video's, not a size to come back to
    m_maximized = state & Qt::WindowMaximized;
    // While maximised only the flag changes, so the geometry to return to is kept.
    if (state == Qt::WindowNoState)
        m_normalGeometry = m_window.geometry();
}

void WindowPlacement::save() const
{
    QSettings settings;
    settings.setValue(geometryKey, m_normalGeometry);
    settings.setValue(maximizedKey, m_maximized);
}
