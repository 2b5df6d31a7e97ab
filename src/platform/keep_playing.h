#pragma once

#include "common/registry_singleton.h"
#include "platform/tray.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class BaseAudioHandler;

// Whether closing the window leaves the app playing: the listener's setting
// (Settings::keepPlayingWhenClosed) and the tray to come back from. While the
// setting is on the app's icon is in the tray; closing the window hides it only
// while the desktop shows that icon, else the app quits as before.
class KeepPlaying : public QObject, public RegistrySingleton<KeepPlaying>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool trayShown READ trayShown NOTIFY trayShownChanged)
    Q_PROPERTY(bool hidesOnClose READ hidesOnClose NOTIFY hidesOnCloseChanged)
    friend RegistrySingleton;

public:
    ~KeepPlaying() override;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool trayShown() const { return m_icon && m_icon->shown(); }
    bool hidesOnClose() const { return m_enabled && trayShown(); }

signals:
    void enabledChanged();
    void trayShownChanged();
    void hidesOnCloseChanged();

private:
    // tray may be null (a system without one): the setting is kept all the same.
    KeepPlaying(Tray *tray, BaseAudioHandler &handler);
    void followSetting();

    Tray *m_tray;
    BaseAudioHandler &m_handler;
    bool m_enabled;
    std::unique_ptr<TrayIcon> m_icon;
};
