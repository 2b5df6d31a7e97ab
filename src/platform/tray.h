#pragma once

#include <QObject>
#include <memory>

class BaseAudioHandler;

// The app's icon in the desktop's tray (its status area), with a menu: show the
// window, play or pause, the next entry, quit. Its commands take the same road as
// the app's own buttons.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the desktop shows the icon now, that is, has a tray: one can come and
    // go while the app runs (a panel restarted).
    virtual bool shown() const = 0;

signals:
    void shownChanged(bool shown);
};

// What puts the icon in the tray (the registry holds the system's).
class Tray
{
public:
    virtual ~Tray() = default;

    // An icon over handler for as long as it lives; null when the system has no way
    // to show one (said once in the log).
    virtual std::unique_ptr<TrayIcon> show(BaseAudioHandler &handler) = 0;
};
