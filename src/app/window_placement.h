#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWindow;

// The main window's size and place on the desktop: a first size that suits the
// screen it opens on, centred; a minimum at which every screen still works; and
// the size, place and maximised state of the last run, kept in the settings and
// put back on a screen that is still there.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize preferredSize{1100, 760};
    static constexpr QSize minimumSize{360, 600};

    // Places the window (before it is shown) and keeps its place from then on; it is
    // written to the settings when the application quits.
    explicit WindowPlacement(QWindow &window);

    // Shows the window where it was placed, maximised if it was.
    void show();

    // The geometry for a window last seen at `saved` (invalid: never), given the
    // screens' available areas, the first of them the primary one.
    static QRect placed(const QRect &saved, const QList<QRect> &screens);
    // The minimum size on a screen this large.
    static QSize minimumOn(const QSize &available);

private:
    void remember();
    void save() const;

    QWindow &m_window;
    QRect m_normalGeometry; // the last geometry while neither maximised nor full screen
    bool m_maximized = false;
};
