#include "app/startup_marks.h"

#include "app/shown_item.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <ctime>
#include <memory>

namespace {

bool exitAfterFrame()
{
    return qEnvironmentVariableIsSet("QUILMER_EXIT_AFTER_FIRST_FRAME");
}

bool exitAfterRow()
{
    return qEnvironmentVariableIsSet("QUILMER_EXIT_AFTER_FIRST_ROW");
}

void print(const char *mark)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    QTextStream(stdout) << mark << ' ' << now.tv_sec << '.' << QString::number(now.tv_nsec).rightJustified(9, u'0')
                        << Qt::endl;
}

// A row is in the scene once the live list has a visible delegate.
bool showsRow(QQuickWindow &window)
{
    const QQuickItem *list = findShownItem(window.contentItem(), QStringLiteral("livestreamList"));
    if (!list || list->property("count").toInt() == 0)
        return false;
    const auto *content = list->property("contentItem").value<QQuickItem *>();
    if (!content)
        return false;
    for (const QQuickItem *child : content->childItems()) {
        if (child->isVisible() && child->height() > 0)
            return true;
    }
    return false;
}

struct Watch
{
    bool frameSeen = false;
    bool rowInScene = false; // synchronised into the frame being drawn
    bool rowSeen = false;
    QMetaObject::Connection frames;
    QMetaObject::Connection scenes;
};

void quitSoon(QQuickWindow &window)
{
    QMetaObject::invokeMethod(&window, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace

namespace StartupMarks {

bool exitEarly()
{
    return exitAfterFrame() || exitAfterRow();
}

void watch(QQuickWindow &window, void (*firstFrame)())
{
    auto state = std::make_shared<Watch>();
    QQuickWindow *w = &window;
    if (exitAfterRow()) {
        // Checked after the items are laid out for a frame and before it is
        // synchronised, so the mark is that frame's swap.
        state->scenes = QObject::connect(w, &QQuickWindow::afterAnimating, w, [w, state] {
            if (!state->rowInScene && showsRow(*w))
                state->rowInScene = true;
        });
    }
    state->frames = QObject::connect(w, &QQuickWindow::frameSwapped, w, [w, state, firstFrame] {
        // The render thread may have queued more frames before this runs, so each
        // mark is taken once.
        if (!state->frameSeen) {
            state->frameSeen = true;
            firstFrame();
            if (exitEarly())
                print("first-frame-monotonic");
            if (exitAfterFrame()) {
                QObject::disconnect(state->frames);
                quitSoon(*w);
                return;
            }
            if (!exitAfterRow()) {
                QObject::disconnect(state->frames);
                return;
            }
        }
        if (state->rowInScene && !state->rowSeen) {
            state->rowSeen = true;
            print("first-row-monotonic");
            QObject::disconnect(state->frames);
            QObject::disconnect(state->scenes);
            quitSoon(*w);
        }
    });
}

} // namespace StartupMarks
