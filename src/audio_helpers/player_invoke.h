#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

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

// QML's way to make a play request.
class PlayRequests : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE void playerPlayProcessDebounce(const QVariantList &trackMaps, int index);
};

namespace PlayRequestTiming {
inline constexpr int debounceMs = 500;
}
