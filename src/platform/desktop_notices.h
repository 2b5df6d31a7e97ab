#pragma once

#include <QObject>
#include <QString>

// Notices the desktop shows outside the window, each with one action the user may
// take (on Linux: org.freedesktop.Notifications).
class DesktopNotices : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows summary as plain text, with one action labelled actionLabel; when the
    // user takes it, actionTaken(key) follows. A desktop without notices shows nothing.
    virtual void show(const QString &key, const QString &summary, const QString &actionLabel) = 0;

signals:
    void actionTaken(const QString &key);
};
