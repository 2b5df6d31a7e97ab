#pragma once

#include "common/registry_singleton.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "media/media_item.h"

class PageManager;
class PlayQueueSource;

// Turns taps on audio rows into at most one play request per burst: each call
// restarts a 500 ms wait, and only the last request of the burst is carried out.
void playerPlayProcessDebounce(QVariantList trackMaps, int index);

// Carries out one play request: stop, shuffle off, load the list at the tapped
// entry (at startPositionMs when given), play, and shuffle on again if it was on.
class PlayerInvoke
{
public:
    static QCoro::Task<> init(int index, QVariantList trackMaps);
    static QCoro::Task<> init(int index, MediaItemList items, std::optional<qint64> startPositionMs = std::nullopt);

private:
    static PageManager &pageManager();
};

namespace PlayRequestTiming {
inline constexpr int debounceMs = 500;
}

// The play request waiting out its debounce. The registry holds the one instance;
// QML reaches it as PlayRequests.
class PlayRequests : public QObject, public RegistrySingleton<PlayRequests>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    friend RegistrySingleton;
    // The wait in milliseconds; tests shorten it.
    Q_PROPERTY(int debounceInterval READ debounceInterval WRITE setDebounceInterval NOTIFY debounceIntervalChanged)

public:
    Q_INVOKABLE void playerPlayProcessDebounce(const QVariantList &trackMaps, int index);
    // The same for a tap on a row of a list that is a PlayQueueSource: the queue is
    // taken from the list here, in C++.
    Q_INVOKABLE void playQueueOf(QObject *list, int row);
    // The row of a PlayQueueSource (a recording, or a video to be heard) put in the
    // queue right after the current entry, or at its end; at once, without the wait.
    // With nothing current it plays as a queue of its own.
    // Whether the row could be queued (a row with nothing to play cannot).
    Q_INVOKABLE bool playNextOf(QObject *list, int row);
    Q_INVOKABLE bool addToQueueOf(QObject *list, int row);

    int debounceInterval() const { return m_timer.interval(); }
    void setDebounceInterval(int ms);
    bool isWaiting() const { return m_timer.isActive(); }

signals:
    void debounceIntervalChanged();

private:
    PlayRequests();
    void wait(MediaItemList items, int index, std::optional<qint64> startPositionMs = std::nullopt);
    static const PlayQueueSource *sourceOf(QObject *list);
    static std::optional<MediaItem> itemAt(QObject *list, int row);
    void carryOut();

    // One timer, restarted by every request: a request it replaces can never fire,
    // even one already due in the same pass of the event loop.
    QTimer m_timer;
    // The waiting request's queue, already in the player's form.
    MediaItemList m_items;
    int m_index = 0;
    std::optional<qint64> m_startPositionMs;
};
