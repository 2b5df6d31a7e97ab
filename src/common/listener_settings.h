#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The listener's choices that the window's settings dialog shows and the config file
// keeps (see Settings), for the ones no service of their own holds. QML reaches it
// as ListenerSettings.
class ListenerSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Whether a live stream that starts is told of on the desktop.
    Q_PROPERTY(bool liveNotices READ liveNotices WRITE setLiveNotices NOTIFY liveNoticesChanged)

public:
    using QObject::QObject;

    bool liveNotices() const;
    void setLiveNotices(bool tell);

signals:
    void liveNoticesChanged();
};
