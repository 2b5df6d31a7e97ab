#pragma once

#include "net/catalogue_sync.h"

#include <QObject>
#include <functional>

// Tells the desktop of each live stream a download finds starting
// (CatalogueSync::liveStreamsStarted) with a notice "直播开始：<title>", unless the
// config file turns them off (Settings::liveNotices). Its action "观看" opens the
// stream's page and shows the window. The registry's DesktopNotices shows them. Made
// before the start-up download, whose streams it may tell of.
class LiveNotices : public QObject
{
    Q_OBJECT

public:
    // showWindow: brings the app's window forward.
    explicit LiveNotices(std::function<void()> showWindow, QObject *parent = nullptr);

    // The notice's key for a stream, and the page its action opens.
    static QString keyOf(qint64 id);
    static QString routeOf(const QString &key);

private:
    void tell(const QList<LiveStart> &started);
    void open(const QString &key);

    std::function<void()> m_showWindow;
    bool m_following = false; // of the notices' actions

};
