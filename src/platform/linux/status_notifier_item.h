#pragma once

#include "platform/tray.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QString>
#include <memory>

class BaseAudioHandler;
class DBusMenu;

// The app's icon in the desktop's tray on Linux: a StatusNotifierItem on the session
// bus, registered with the desktop's org.kde.StatusNotifierWatcher, with its menu as
// com.canonical.dbusmenu. It is shown while the watcher says a tray (a host) is
// there; a watcher or a host that comes later is followed. Its menu and tooltip follow
// the handler's published values; its commands go to the handler.
class StatusNotifierItem : public TrayIcon
{
    Q_OBJECT

public:
    ~StatusNotifierItem() override;

    // Null (logged once) when there is no session bus.
    static std::unique_ptr<StatusNotifierItem> start(BaseAudioHandler &handler,
                                                     QDBusConnection connection = QDBusConnection::sessionBus());

    bool shown() const override { return m_shown; }
    QString serviceName() const { return m_serviceName; }
    static QString objectPath();
    static QString menuPath();

    // What the adaptor shows and asks.
    QString toolTipText() const;
    void activate();
    void secondaryActivate();

private slots:
    // Asks the watcher whether a tray is there (at the watcher's word that a host came or went).
    void readHost();

private:
    StatusNotifierItem(BaseAudioHandler &handler, QDBusConnection connection);
    void requestName();
    void registerWithWatcher();
    void setShown(bool shown);
    void updateMenu();
    void playOrPause();

    BaseAudioHandler &m_handler;
    QDBusConnection m_connection;
    QString m_serviceName;
    QDBusServiceWatcher m_watcherWatch;
    DBusMenu *m_menu;
    class StatusNotifierItemAdaptor *m_adaptor;
    QString m_toolTip;
    bool m_objectsExported = false;
    bool m_nameOwned = false;
    bool m_shown = false;
};
