#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PageManager;
class QJSEngine;
class QQmlEngine;

// Turns taps on audio rows into at most one play request per burst: each call
// restarts a 500 ms wait, and only the last request of the burst is carried out.
void playerPlayProcessDebounce(QVariantList trackMaps, int index);

// Carries out one play request: stop, shuffle off, load the list at the tapped
// entry, play, and shuffle on again if it was on.
class PlayerInvoke
{
public:
    static QCoro::Task<> init(int index, QVariantList trackMaps);

private:
    static PageManager &pageManager();
};

namespace PlayRequestTiming {
inline constexpr int debounceMs = 500;
}

// The play request waiting out its debounce. The registry holds the one instance;
// QML reaches it as PlayRequests.
class PlayRequests : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The registry's one instance. Made only here: a type QML could construct itself
    // would get a second instance from QML instead of this one.
    static std::shared_ptr<PlayRequests> make();
    static PlayRequests *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void playerPlayProcessDebounce(const QVariantList &trackMaps, int index);

    // Tests shorten the wait.
    void setDebounceInterval(int ms) { m_timer.setInterval(ms); }
    bool isWaiting() const { return m_timer.isActive(); }

private:
    PlayRequests();
    void carryOut();

    // One timer, restarted by every request: a request it replaces can never fire,
    // even one already due in the same pass of the event loop.
    QTimer m_timer;
    QVariantList m_trackMaps;
    int m_index = 0;
};
